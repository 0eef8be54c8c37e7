// Safe replacement of a file's contents with POSIX calls: O_EXCL temporary,
// full write, fsync, checked close, rename(2); and the publishing of a new
// file that never replaces one, with renameat2(RENAME_NOREPLACE). QSaveFile
// is not used because it writes through a symbolic link instead of replacing it.
#include "platform/files/FileReplacement.h"

#include "platform/files/WriteTrouble.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imvaro {

namespace {

// Random names collide only when something else made that very name; a few
// tries are plenty.
constexpr int kTemporaryNameAttempts = 16;
// Any new file: what the umask leaves of read and write for everyone.
constexpr mode_t kNewFileMode = 0666;

struct Temporary {
    int fd = -1;
    QByteArray path;
};

Temporary createTemporary(const QByteArray& folder) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const QByteArray name =
            QStringLiteral("/.imvaro-%1.tmp")
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                .toLatin1();
        Temporary t;
        t.path = folder + name;
        do {
            t.fd =
                ::open(t.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        } while (t.fd < 0 && errno == EINTR);
        if (t.fd >= 0) return t;
        if (errno != EEXIST) {
            noteWriteError(errno);
            return t;
        }
    }
    return {};
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { // a full disk, a file size limit, an I/O error
            noteWriteError(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool syncToDisk(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) noteWriteError(errno);
    return rc == 0;
}

// Makes the rename itself durable. The new contents are already safe, so a
// failure here does not change the answer.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncToDisk(fd);
        ::close(fd);
    }
}

// The bytes in a new hidden temporary beside the target, flushed and closed;
// its path, or empty (and nothing left behind) when any step fails.
QByteArray writeTemporaryBeside(const QByteArray& folder, const QByteArray& bytes) {
    Temporary temporary = createTemporary(folder);
    if (temporary.fd < 0) return {};
    const bool written = writeAll(temporary.fd, bytes) && syncToDisk(temporary.fd);
    // close() reports write-back errors that write() could not; on Linux the
    // descriptor is released even when it fails, so it is never retried.
    const bool closed = ::close(temporary.fd) == 0;
    if (!closed) noteWriteError(errno);
    if (!written || !closed) {
        ::unlink(temporary.path.constData());
        return {};
    }
    return temporary.path;
}

// Puts the temporary at the target only while nothing is there. renameat2
// refuses atomically; where the file system cannot (EINVAL), a hard link
// refuses the same way and the temporary's name is dropped afterwards.
PublishResult renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return PublishResult::Published;
    if (errno == EEXIST) return PublishResult::Exists;
    if (errno != EINVAL && errno != ENOSYS) {
        noteWriteError(errno);
        return PublishResult::Failed;
    }
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return PublishResult::Published;
    }
    if (errno == EEXIST) return PublishResult::Exists;
    noteWriteError(errno);
    return PublishResult::Failed;
}

bool isFolderAt(const QByteArray& path) {
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a path, as bytes.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0    ? QByteArrayLiteral(".")
           : slash == 0 ? QByteArrayLiteral("/")
                        : path.left(slash);
}

} // namespace

bool replaceFileContents(const FolderItem& target, const QByteArray& bytes) {
    if (target.isNull()) return false;
    // The file's own bytes throughout, so a name that is not UTF-8 is kept.
    const QByteArray& targetPath = target.nativePath();
    if (isFolderAt(targetPath)) {
        noteWriteError(EISDIR);
        return false;
    }
    const QByteArray folder = folderOf(targetPath);
    const QByteArray temporary = writeTemporaryBeside(folder, bytes);
    if (temporary.isEmpty()) return false;
    if (::rename(temporary.constData(), targetPath.constData()) != 0) {
        noteWriteError(errno);
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}

PublishResult publishNewFile(const FolderItem& target, const QByteArray& bytes) {
    if (target.isNull()) return PublishResult::Failed;
    const QByteArray& targetPath = target.nativePath();
    struct stat st = {};
    // Checked first so that nothing is written for a name already taken; the
    // publishing step below is what decides a race.
    if (::lstat(targetPath.constData(), &st) == 0) return PublishResult::Exists;
    const QByteArray folder = folderOf(targetPath);
    const QByteArray temporary = writeTemporaryBeside(folder, bytes);
    if (temporary.isEmpty()) return PublishResult::Failed;
    const PublishResult result = renameNoReplace(temporary, targetPath);
    if (result != PublishResult::Published) {
        ::unlink(temporary.constData());
        return result;
    }
    syncFolder(folder);
    return result;
}

} // namespace imvaro
