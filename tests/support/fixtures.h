// Small helpers that tests share to make their own fixtures: temporary
// folders and files, solid and patterned pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace testsupport {

// The bound of a wait that only guards against a hang (a worker to finish,
// a window to load): minutes, so that a loaded machine never fails a test
// that would pass, while a real hang still ends the run. A test that needs
// an order between threads makes it with a latch or a hook, never a bound.
inline constexpr int kHangGuardMs = 5 * 60 * 1000;
inline constexpr std::chrono::milliseconds kHangGuard{kHangGuardMs};

// A temporary folder removed with the object, names that are not UTF-8
// included (QTemporaryDir alone leaves those, and so the folder, behind).
class TempDir {
public:
    TempDir();
    ~TempDir();
    QString path() const { return mDir.path(); }
    QString file(const QString& name) const { return mDir.filePath(name); }
    // Writes bytes to a file in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // The folder's path as bytes (it is always valid UTF-8).
    QByteArray nativePath() const { return mDir.path().toUtf8(); }
    // Writes bytes to a file whose name is given as raw bytes (which need not
    // be UTF-8) and returns the file's full path as bytes, or empty.
    QByteArray writeNative(const QByteArray& name, const QByteArray& bytes) const;

private:
    QTemporaryDir mDir;
};

// A picture whose every pixel is distinct enough to tell where it came from:
// red grows with x, green with y, blue marks the quadrant.
QImage patternImage(int width, int height);

QByteArray readAll(const QString& path);
// The file at a path given as raw bytes, or empty.
QByteArray readAllNative(const QByteArray& path);

// Lowers this process's file size limit, so writes beyond it fail with EFBIG
// (SIGXFSZ ignored meanwhile). Permission bits would not stop root, which the
// CI runs as; the limit stops everyone. Restored when the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return mActive; }

private:
    rlimit mSaved = {};
    struct sigaction mSavedAction = {};
    bool mActive = false;
};

} // namespace testsupport
