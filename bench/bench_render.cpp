// The scaled render (24 megapixels to the common export width, with and
// without a watermark, and a large reduction), the conversion of a
// 24-megapixel JPEG file to 1600 with its filter on the decoding thread and
// on a thread of its own (wall time, CPU time of every thread beside it), the
// same for an 8-megapixel progressive file (4:2:0, as phones write them),
// and the blend-mode compositor on a watermark-sized picture in a few modes.
#include "app/shell/PictureStuff.h"
#include "bench/bench_pictures.h"
#include "platform/picture/blend.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/resample.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using benchpictures::photoLike;

constexpr int kSourceWidth = 6000;
constexpr int kSourceHeight = 4000;
constexpr int kExportWidth = 1600;
constexpr int kSmallWidth = 600;

const QImage& source() {
    static const QImage picture = photoLike(kSourceWidth, kSourceHeight, QImage::Format_RGB32);
    return picture;
}

QImage watermarkPicture() {
    QImage mark(400, 300, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    for (int y = 40; y < 260; ++y)
        for (int x = 40; x < 360; ++x)
            mark.setPixel(x, y, qPremultiply(qRgba(x % 256, 200, y % 256, 180)));
    return mark;
}

// The export width by the size rule (fit the longer side).
QSize fitted(int longSide) {
    return PictureStuff::scaledSize(source().size(), 1, longSide);
}

void BM_RenderScaled_24MP_To1600(benchmark::State& state) {
    WatermarkSettings settings;
    if (state.range(0) != 0) settings = {true, watermarkPicture(), 1, 1, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PictureStuff::renderScaledImage(source(), fitted(kExportWidth), settings));
}
BENCHMARK(BM_RenderScaled_24MP_To1600)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("watermark")
    ->Unit(benchmark::kMillisecond);

// A tenfold reduction.
void BM_RenderScaled_24MP_To600(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PictureStuff::renderScaledImage(source(), fitted(kSmallWidth), {}));
}
BENCHMARK(BM_RenderScaled_24MP_To600)->Unit(benchmark::kMillisecond);

// The same reduction by Qt's smooth filter alone, for comparison.
void BM_QtSmoothOnly_24MP_To600(benchmark::State& state) {
    const QSize size = fitted(kSmallWidth);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            source().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_QtSmoothOnly_24MP_To600)->Unit(benchmark::kMillisecond);

// The Lanczos filter alone, in its SSE2 loops and in the plain ones.
void BM_Lanczos_24MP_To1600(benchmark::State& state) {
    const auto loops = state.range(0) != 0 ? imvaro::picture::ResampleLoops::Plain
                                           : imvaro::picture::ResampleLoops::Fast;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            imvaro::picture::resampleLanczos3(source(), fitted(kExportWidth), loops));
}
BENCHMARK(BM_Lanczos_24MP_To1600)->Arg(0)->Arg(1)->ArgName("plain")->Unit(benchmark::kMillisecond);

// Qt's smooth filter at the export width, for comparison.
void BM_QtSmoothOnly_24MP_To1600(benchmark::State& state) {
    const QSize size = fitted(kExportWidth);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            source().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_QtSmoothOnly_24MP_To1600)->Unit(benchmark::kMillisecond);

// A source with alpha: drawn over white after scaling.
void BM_RenderScaled_24MP_Alpha_To1600(benchmark::State& state) {
    static const QImage alpha = source().convertToFormat(QImage::Format_ARGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureStuff::renderScaledImage(alpha, fitted(kExportWidth), {}));
}
BENCHMARK(BM_RenderScaled_24MP_Alpha_To1600)->Unit(benchmark::kMillisecond);

// Conversions of the file to the export width with the filter beside the
// decode (filter:1, as Export All) or between its reads (filter:0, as the
// batch).
void convertEach(benchmark::State& state, const QString& path) {
    using imvaro::picture::FilterThread;
    const FilterThread filter = state.range(0) ? FilterThread::Own : FilterThread::Decoder;
    const imvaro::FolderItem file(path);
    for (auto _ : state) {
        const PictureStuff::FileRender render =
            PictureStuff::renderFromFile(file, 1, kExportWidth, {}, filter);
        if (!render.read) state.SkipWithError("not read");
        benchmark::DoNotOptimize(render.rendered);
    }
}

// Both filter places, wall time with the CPU time of every thread beside it.
void bothFilters(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("filter")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(
        benchmark::kMillisecond);
}

// One conversion from a file as Export All and the batch run it.
void BM_ConvertFile_24MP_To1600(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("photo.jpg");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(imvaro::picture::encodeJpeg(source(), 90));
        return file;
    }();
    convertEach(state, path);
}
BENCHMARK(BM_ConvertFile_24MP_To1600)->Apply(bothFilters);

// A progressive photo of 3264 x 2448, 4:2:0, quality 90, to 1600.
void BM_ConvertFile_8MP_Progressive_To1600(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("progressive.jpg");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(picturefixtures::jpegOf(photoLike(3264, 2448), 90, TJFLAG_PROGRESSIVE));
        return file;
    }();
    convertEach(state, path);
}
BENCHMARK(BM_ConvertFile_8MP_Progressive_To1600)->Apply(bothFilters);

void BM_Blend_Watermark400x300(benchmark::State& state) {
    using imvaro::picture::BlendMode;
    const auto mode = BlendMode(state.range(0));
    const QImage base = photoLike(kExportWidth, 1066, QImage::Format_RGB32);
    const QImage mark = watermarkPicture();
    QImage target = base;
    for (auto _ : state) {
        imvaro::picture::drawBlended(target, mark, QPoint(600, 380), mode);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Blend_Watermark400x300)
    ->ArgName("mode")
    ->Arg(int(imvaro::picture::BlendMode::Normal))
    ->Arg(int(imvaro::picture::BlendMode::Multiply))
    ->Arg(int(imvaro::picture::BlendMode::SoftLight))
    ->Arg(int(imvaro::picture::BlendMode::Hue))
    ->Arg(int(imvaro::picture::BlendMode::Luminosity))
    ->Arg(int(imvaro::picture::BlendMode::Copy))
    ->Arg(int(imvaro::picture::BlendMode::PlusDarker))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
