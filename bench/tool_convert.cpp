// imvaro_convert IN OUT LONGSIDE QUALITY
// imvaro_convert --scale IN LONGSIDE
// imvaro_convert --stop-after MS IN OUT LONGSIDE QUALITY
// One conversion through the application's own pipeline as Export All runs
// it (read at the scale the output needs, fit the longer side, turn upright,
// JPEG at the quality), for compare.sh to time against other tools on the
// same files. Exit status 0 on success. With --scale it prints the DCT scale
// the conversion would decode IN at ("1/2", "1/1"), for the floor row: the
// same decode by libjpeg-turbo's own djpeg. With --stop-after the decode's
// stop is asked MS milliseconds in, as Cancel asks it, and the time from
// then to the conversion's end is printed ("stopped after 12 ms", or
// "converted" when it ended first).
#include "app/shell/PictureStuff.h"
#include "platform/picture/decode_stop.h"
#include "platform/picture/exif.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_file.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int printScale(const char* path, long long side) {
    namespace pic = imvaro::picture;
    const QByteArray bytes = pic::readPictureFile(imvaro::FolderItem(path)).bytes;
    const std::optional<pic::JpegHeader> header = pic::readJpegHeader(bytes);
    const std::optional<int> orientation = pic::jpegExifOrientation(bytes);
    if (!header || !orientation) return 1;
    const PictureStuff::DecodePlan plan =
        PictureStuff::planDecode(header->size, *orientation, 1, side);
    std::printf("%d/%d\n", plan.scale.num, plan.scale.denom);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--scale") == 0)
        return printScale(argv[2], std::atoll(argv[3]));
    using Clock = std::chrono::steady_clock;
    const bool stopping = argc == 7 && std::strcmp(argv[1], "--stop-after") == 0;
    const Clock::time_point stopAt =
        Clock::now() + std::chrono::milliseconds(stopping ? std::atoll(argv[2]) : 0);
    if (stopping) {
        argv += 2;
        argc -= 2;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s [--stop-after MS] IN OUT LONGSIDE QUALITY\n", argv[0]);
        return 2;
    }
    const imvaro::picture::DecodeStop stop(
        stopping ? std::function<bool()>([stopAt] { return Clock::now() >= stopAt; }) : nullptr);
    // A conversion draws only into pictures (QImage, QPainter on it) and
    // needs no window system: no platform plug-in and no font set-up.
    QCoreApplication app(argc, argv);
    // Fit to size, as the editor's mode 1 and the batch presets do.
    PictureStuff::ExportPlan plan;
    plan.mode = 1;
    plan.scale = std::atoll(argv[3]);
    plan.quality = std::atoll(argv[4]);
    const bool converted = PictureStuff::ExportFromFile(
        imvaro::FolderItem(argv[1]), imvaro::FolderItem(argv[2]), plan, std::nullopt);
    if (stopping) {
        const auto late =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAt);
        if (late.count() >= 0)
            std::printf("%s %lld ms after the stop\n", converted ? "converted" : "stopped",
                        static_cast<long long>(late.count()));
        else
            std::printf("converted before the stop\n");
    }
    if (!converted) {
        std::fprintf(stderr, "%s: not converted\n", argv[1]);
        return 1;
    }
    return 0;
}
