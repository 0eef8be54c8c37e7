// imvaro_convert IN OUT LONGSIDE QUALITY
// One conversion through the application's own pipeline (read upright, fit
// the longer side, JPEG at the quality), for compare.sh to time against other
// tools on the same files. Exit status 0 on success.
#include "app/shell/PictureStuff.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IN OUT LONGSIDE QUALITY\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage picture = PictureStuff::GetAsCorrectedPicture(imvaro::FolderItem(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: not read\n", argv[1]);
        return 1;
    }
    const double longSide = std::atof(argv[3]);
    const double factor = longSide / std::max(picture.width(), picture.height());
    const bool ok = PictureStuff::ExportImage(picture, imvaro::FolderItem(argv[2]), false, factor,
                                              std::atoi(argv[4]), std::nullopt);
    return ok ? 0 : 1;
}
