// imvaro_convert IN OUT LONGSIDE QUALITY
// One conversion through the application's own pipeline as the batch worker
// runs it (read at the scale the output needs, fit the longer side, turn
// upright, JPEG at the quality), for compare.sh to time against other tools
// on the same files. Exit status 0 on success.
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
