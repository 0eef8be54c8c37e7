// Reading-side benchmarks: the thumbnail and full read of a 24-megapixel
// camera-sized JPEG, and our JPEG codec against raw TurboJPEG doing the same
// work. The pictures are made here; JPEG paths given on the command line (or
// in IMVARO_BENCH_JPEGS, separated by ':') are measured as well.
//
// Goals: thumbnail of the 24 MP JPEG under 15 ms; codec round trip within
// 1.2 × of raw TurboJPEG. A camera file carries its own small preview, which
// the thumbnail uses; one without has to be decoded (at 1/8 scale).
// The same 24 MP JPEG with an Adobe RGB profile: the conversion to sRGB adds
// under 15 % to the read. Refusing a non-picture with a picture's name takes
// under 5 ms, the same at 16 MiB and at 1 GiB (sparse files: no disk used).
#include "app/shell/PictureStuff.h"
#include "bench/bench_pictures.h"
#include "platform/picture/colour_profile.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

using benchpictures::photoLike;

using imvaro::FolderItem;

constexpr int kCameraWidth = 6000;
constexpr int kCameraHeight = 4000;
constexpr int kCameraQuality = 90;
constexpr int kWebWidth = 1600;
constexpr int kWebHeight = 1067;
constexpr int kWebQuality = 85;

// A camera's Exif block: the orientation and a 160 x 120 preview, the
// picture letterboxed in black bars as 3:2 cameras store it.
QByteArray withCameraExif(const QByteArray& jpeg, const QImage& picture, int orientation) {
    QImage preview(160, 120, QImage::Format_RGB32);
    preview.fill(Qt::black);
    {
        QPainter painter(&preview);
        const QSize content = picture.size().scaled(preview.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, (preview.height() - content.height()) / 2), content),
                          picture.scaled(content, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picturefixtures::withApp1(
        jpeg, picturefixtures::exifPayload(orientation, EXIF_BYTE_ORDER_INTEL,
                                           picturefixtures::jpegOf(preview, kCameraQuality)));
}

struct Fixtures {
    QTemporaryDir dir;
    QString camera;        // 24 MP, no orientation tag
    QString cameraTagged6; // the same, tagged 6
    QString cameraPreview; // the same with a camera's Exif preview, tagged 6
    QString cameraAdobe;   // the same with an Adobe RGB profile
    std::vector<std::pair<std::string, QString>> nonPictures; // sparse, named .jpg
    QImage web;
    std::vector<QString> extra;
};

Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = fixtures().dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

void BM_Thumbnail(benchmark::State& state, const QString& path) {
    const FolderItem file(path);
    for (auto _ : state) {
        QImage thumb = PictureStuff::AsCGImageThumb(file);
        benchmark::DoNotOptimize(thumb);
        if (thumb.isNull()) state.SkipWithError("no thumbnail");
    }
}

void BM_FullRead(benchmark::State& state, const QString& path) {
    const FolderItem file(path);
    for (auto _ : state) {
        QImage picture = PictureStuff::GetAsCorrectedPicture(file);
        benchmark::DoNotOptimize(picture);
        if (picture.isNull()) state.SkipWithError("not read");
    }
}

void BM_RefuseNonPicture(benchmark::State& state, const QString& path) {
    const FolderItem file(path);
    for (auto _ : state) {
        QImage picture = PictureStuff::GetAsCorrectedPicture(file);
        benchmark::DoNotOptimize(picture);
        if (!picture.isNull()) state.SkipWithError("read");
    }
}

// A file of that size holding nothing (a sparse file: the disk keeps no
// blocks for it), as a disk image or an unfinished download would.
QString sparseFile(const QString& name, std::int64_t size) {
    const QString path = writeFile(name, QByteArray());
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY);
    if (fd >= 0) {
        if (::ftruncate(fd, off_t(size)) != 0) std::perror("ftruncate");
        ::close(fd);
    }
    return path;
}

// The conversion alone, on a decoded 24 MP picture.
void BM_ConvertToSrgb(benchmark::State& state) {
    const QImage photo = photoLike(kCameraWidth, kCameraHeight);
    const QByteArray profile = picturefixtures::adobeRgbProfile();
    for (auto _ : state) {
        state.PauseTiming();
        QImage picture = photo.copy();
        state.ResumeTiming();
        imvaro::picture::convertToSrgb(picture, profile);
        benchmark::DoNotOptimize(picture);
    }
}

void BM_CodecRoundTrip(benchmark::State& state) {
    const QImage& web = fixtures().web;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray jpeg = imvaro::picture::encodeJpeg(web, kWebQuality);
        QImage decoded = imvaro::picture::decodeJpeg(jpeg);
        benchmark::DoNotOptimize(decoded);
        bytes = jpeg.size();
    }
    state.counters["jpeg_bytes"] = double(bytes);
}

// The same encode and decode with TurboJPEG alone: handles kept across
// iterations and buffers reused, the best the library can do.
void BM_RawTurboJpegRoundTrip(benchmark::State& state) {
    const QImage& web = fixtures().web;
    tjhandle compressor = tjInitCompress();
    tjhandle decompressor = tjInitDecompress();
    std::vector<unsigned char> pixels(std::size_t(web.bytesPerLine()) * std::size_t(web.height()));
    unsigned long bytes = 0;
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(compressor, web.constBits(), web.width(), int(web.bytesPerLine()), web.height(),
                    TJPF_BGRX, &jpeg, &size, TJSAMP_420, kWebQuality, 0);
        tjDecompress2(decompressor, jpeg, size, pixels.data(), web.width(), int(web.bytesPerLine()),
                      web.height(), TJPF_BGRX, 0);
        benchmark::DoNotOptimize(pixels.data());
        tjFree(jpeg);
        bytes = size;
    }
    tjDestroy(compressor);
    tjDestroy(decompressor);
    state.counters["jpeg_bytes"] = double(bytes);
}

void registerAll() {
    Fixtures& f = fixtures();
    const QImage photo = photoLike(kCameraWidth, kCameraHeight);
    const QByteArray camera = imvaro::picture::encodeJpeg(photo, kCameraQuality);
    f.camera = writeFile("camera.jpg", camera);
    f.cameraTagged6 = writeFile("camera6.jpg",
                                picturefixtures::withApp1(camera, picturefixtures::exifPayload(6)));
    f.cameraPreview = writeFile("camera_preview.jpg", withCameraExif(camera, photo, 6));
    f.cameraAdobe =
        writeFile("camera_adobe.jpg",
                  picturefixtures::withIccProfile(camera, picturefixtures::adobeRgbProfile()));
    for (const auto& [label, size] :
         {std::pair{"16MiB", std::int64_t(16) << 20}, std::pair{"1GiB", std::int64_t(1) << 30}})
        f.nonPictures.emplace_back(label, sparseFile(QString("nothing_%1.jpg").arg(label), size));
    f.web = photoLike(kWebWidth, kWebHeight);

    const auto unit = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Thumbnail/24MP", BM_Thumbnail, f.camera)->Unit(unit);
    benchmark::RegisterBenchmark("Thumbnail/24MP_tag6", BM_Thumbnail, f.cameraTagged6)->Unit(unit);
    benchmark::RegisterBenchmark("Thumbnail/24MP_exif_preview", BM_Thumbnail, f.cameraPreview)
        ->Unit(unit);
    benchmark::RegisterBenchmark("FullRead/24MP", BM_FullRead, f.camera)->Unit(unit);
    benchmark::RegisterBenchmark("FullRead/24MP_tag6", BM_FullRead, f.cameraTagged6)->Unit(unit);
    benchmark::RegisterBenchmark("FullRead/24MP_AdobeRGB", BM_FullRead, f.cameraAdobe)->Unit(unit);
    benchmark::RegisterBenchmark("ConvertToSrgb/24MP_AdobeRGB", BM_ConvertToSrgb)->Unit(unit);
    for (const auto& [label, path] : f.nonPictures)
        benchmark::RegisterBenchmark(("Refuse/non_picture_" + label).c_str(), BM_RefuseNonPicture,
                                     path)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Codec/encode+decode_1600x1067_q85", BM_CodecRoundTrip)
        ->Unit(unit);
    benchmark::RegisterBenchmark("RawTurboJPEG/encode+decode_1600x1067_q85",
                                 BM_RawTurboJpegRoundTrip)
        ->Unit(unit);
    for (const QString& path : f.extra) {
        const std::string name = QFileInfo(path).fileName().toStdString();
        benchmark::RegisterBenchmark(("Thumbnail/" + name).c_str(), BM_Thumbnail, path)->Unit(unit);
        benchmark::RegisterBenchmark(("FullRead/" + name).c_str(), BM_FullRead, path)->Unit(unit);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Arguments that are not benchmark flags are JPEG paths to measure too.
    std::vector<char*> flags{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--", 0) == 0)
            flags.push_back(argv[i]);
        else
            fixtures().extra.push_back(QString::fromLocal8Bit(argv[i]));
    }
    for (const QString& path :
         qEnvironmentVariable("IMVARO_BENCH_JPEGS").split(':', Qt::SkipEmptyParts))
        fixtures().extra.push_back(path);
    registerAll();
    int flagCount = int(flags.size());
    benchmark::Initialize(&flagCount, flags.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
