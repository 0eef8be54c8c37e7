// imvaro_read FILE...
// Reads each file through the pipeline's full read and its thumbnail and
// prints one line a file: the sizes read, or "refused"; for running the
// readers over a folder of real files by hand (under a sanitizer build too).
// Exit status 0 when every file was tried.
#include "app/shell/PictureStuff.h"
#include "platform/picture/readers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    imvaro::picture::initPictureLibraries();
    for (int i = 1; i < argc; ++i) {
        const imvaro::FolderItem file = imvaro::FolderItem::fromNativePath(QByteArray(argv[i]));
        QElapsedTimer timer;
        timer.start();
        const QImage full = PictureStuff::GetAsCorrectedPicture(file);
        const QImage thumb = PictureStuff::AsCGImageThumb(file);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (full.isNull() && thumb.isNull())
            std::printf("refused %8.2f ms  %s\n", ms, argv[i]);
        else
            std::printf("read    %8.2f ms  %dx%d thumb %dx%d  %s\n", ms, full.width(),
                        full.height(), thumb.width(), thumb.height(), argv[i]);
    }
    return 0;
}
