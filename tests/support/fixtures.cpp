/*
 * Creates files and pictures for tests and makes writes fail on demand. The native variants pass
 * paths as bytes straight to POSIX calls, so names that no QString can hold still work. Failed
 * writes return an empty path, which callers must check. FileSizeLimit changes state of the whole
 * process, so it affects every thread, and nested limits must end in reverse order.
 */
#include "tests/support/fixtures.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() = default;

TempDir::~TempDir() {
    // By bytes, deepest first, links not followed.
    // What cannot go is left to QTemporaryDir.
    const auto remove = [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);
        // Zero keeps the walk going after an entry that could not be removed.
        return 0;
    };
    // Runs before mDir is destroyed, so QTemporaryDir finds the odd names already gone.
    if (mDir.isValid()) ::nftw(nativePath().constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

QByteArray TempDir::writeNative(const QByteArray& name, const QByteArray& bytes) const {
    const QByteArray path = nativePath() + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written ? path : QByteArray();
}

QImage patternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Right adds 1 and bottom adds 2, so the bottom right quadrant is 3 and its blue 240.
            const int quadrant = (x * 2 >= width ? 1 : 0) + (y * 2 >= height ? 2 : 0);
            // qMax avoids dividing by zero when a side is one pixel.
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

QByteArray readAllNative(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

// The signal is ignored before the limit drops, as SIGXFSZ would end the process by default. The
// hard limit stays, so the soft one can be raised again.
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
