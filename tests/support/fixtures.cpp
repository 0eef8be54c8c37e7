#include "tests/support/fixtures.h"

#include <QFile>

namespace testsupport {

TempDir::TempDir() = default;

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

QImage patternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int quadrant = (x * 2 >= width ? 1 : 0) + (y * 2 >= height ? 2 : 0);
            line[x] =
                qRgb(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1), quadrant * 80);
        }
    }
    return image;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &mSaved);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &mSavedAction);
    rlimit lowered = mSaved;
    lowered.rlim_cur = bytes;
    mActive = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &mSaved);
    ::sigaction(SIGXFSZ, &mSavedAction, nullptr);
}

} // namespace testsupport
