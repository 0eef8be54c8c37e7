// The editor's live preview and its loader: the full refresh of a
// 24-megapixel picture fitted to 1920 pixels (scale with the watermark
// setting, JPEG encode and decode, layout and drawing), the quality-only
// refresh that re-encodes the scaled picture, one JPEG encode and decode of
// the same output size for reference, and thumbnails per second over a
// folder of large JPEGs as the loader reads them.
//
// Goal: the full refresh within 1.5 × of the scaling plus one JPEG round
// trip; the quality-only refresh within 1.2 × of the round trip.
#include "app/editor/Editor.h"
#include "app/shell/startup.h"
#include "bench/bench_pictures.h"
#include "platform/picture/jpeg_codec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using benchpictures::photoLike;

constexpr int kCameraWidth = 6000;
constexpr int kCameraHeight = 4000;
constexpr int kFitTo = 1920;
constexpr int kQuality = 80;
constexpr int kCameraQuality = 90;
constexpr int kFolderFiles = 8;

const QImage& camera() {
    static const QImage picture = photoLike(kCameraWidth, kCameraHeight);
    return picture;
}

// One hidden editor showing the camera picture fitted to 1920.
Editor& editor() {
    static Editor* window = [] {
        auto* e = new Editor;
        e->hide();
        e->mode = 1;
        e->set_scale(kFitTo);
        e->quality = kQuality;
        e->add(camera(), QStringLiteral("camera"), QDateTime::currentDateTime(), {});
        e->original = camera();
        e->PerformUpdate();
        return e;
    }();
    return *window;
}

void BM_PerformUpdate_24MP_FitTo1920(benchmark::State& state) {
    Editor& e = editor();
    for (auto _ : state)
        e.PerformUpdate();
    state.counters["width"] = e.scaled.width();
}
BENCHMARK(BM_PerformUpdate_24MP_FitTo1920)->Unit(benchmark::kMillisecond);

void BM_QualityOnly_1920(benchmark::State& state) {
    Editor& e = editor();
    for (auto _ : state)
        e.UpdateTimer_Action();
}
BENCHMARK(BM_QualityOnly_1920)->Unit(benchmark::kMillisecond);

// What the two refreshes are measured against: scaling alone, and one JPEG
// encode and decode of the picture the preview shows.
void BM_ScaleOnly_24MP_To1920(benchmark::State& state) {
    const QSize size = PictureStuff::scaledSize(camera().size(), 1, kFitTo);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureStuff::renderScaledImage(camera(), size, {}));
}
BENCHMARK(BM_ScaleOnly_24MP_To1920)->Unit(benchmark::kMillisecond);

void BM_JpegRoundTrip_1920(benchmark::State& state) {
    const QImage scaled = editor().scaled;
    for (auto _ : state) {
        const QByteArray jpeg = imvaro::picture::encodeJpeg(scaled, kQuality);
        benchmark::DoNotOptimize(imvaro::picture::decodeJpeg(jpeg));
    }
}
BENCHMARK(BM_JpegRoundTrip_1920)->Unit(benchmark::kMillisecond);

// A folder of camera-sized JPEGs without embedded previews, so each
// thumbnail is a scaled decode of the whole file.
const QString& cameraFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QByteArray jpeg = imvaro::picture::encodeJpeg(camera(), kCameraQuality);
        for (int i = 0; i < kFolderFiles; ++i) {
            QFile file(dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i)));
            if (file.open(QIODevice::WriteOnly)) file.write(jpeg);
        }
        return dir.path();
    }();
    return path;
}

void BM_Thumbnails_FolderOf24MPJpegs(benchmark::State& state) {
    const imvaro::FolderItem folder(cameraFolder());
    const std::atomic<bool> cancel{false};
    std::int64_t made = 0;
    for (auto _ : state)
        EditorIntake::loadEntries(folder, cancel, EditorIntake::entryForFile,
                                  [&made](const EditorIntake::Entry&) { ++made; });
    state.SetItemsProcessed(made);
}
BENCHMARK(BM_Thumbnails_FolderOf24MPJpegs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    imvaro::earlyStartup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
