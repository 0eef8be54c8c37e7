// imvaro_convert IN OUT LONGSIDE QUALITY
// imvaro_convert --scale IN LONGSIDE
// One conversion through the application's own pipeline as Export All runs
// it (read at the scale the output needs, fit the longer side, turn upright,
// JPEG at the quality), for compare.sh to time against other tools on the
// same files. Exit status 0 on success. With --scale it prints the DCT scale
// the conversion would decode IN at ("1/2", "1/1"), for the floor row: the
// same decode by libjpeg-turbo's own djpeg.
#include "app/shell/PictureStuff.h"
#include "platform/picture/exif.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_file.h"

#include <QCoreApplication>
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
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IN OUT LONGSIDE QUALITY\n", argv[0]);
        return 2;
    }
    // A conversion draws only into pictures (QImage, QPainter on it) and
    // needs no window system: no platform plug-in and no font set-up.
    QCoreApplication app(argc, argv);
    // Fit to size, as the editor's mode 1 and the batch presets do.
    PictureStuff::ExportPlan plan;
    plan.mode = 1;
    plan.scale = std::atoll(argv[3]);
    plan.quality = std::atoll(argv[4]);
    if (!PictureStuff::ExportFromFile(imvaro::FolderItem(argv[1]), imvaro::FolderItem(argv[2]),
                                      plan, std::nullopt)) {
        std::fprintf(stderr, "%s: not converted\n", argv[1]);
        return 1;
    }
    return 0;
}
