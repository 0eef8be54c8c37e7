// Publishing a file with POSIX calls, relative to the target's folder opened
// once: an unnamed O_TMPFILE temporary (a hidden O_EXCL one where the file
// system offers none), full write, fsync, then linkat for a new file or a
// link to a fresh name and renameat in place of an existing one. QSaveFile
// is not used because it writes through a symbolic link instead of replacing
// it, and leaves its named temporary behind when the process is killed.
//
// Hidden temporaries: each is locked with flock on its own descriptor from
// before it has a name until it is closed. flock locks belong to the open
// file, so a second open of it, in this process or another, cannot take the
// lock while its writer holds it, and the kernel lets go of it when the
// writer dies. The first publishing of the process into a folder removes
// the hidden temporaries there whose lock it can take: those no live writer
// has open. The folders swept are known by device, inode and birth time, so
// a folder made later where a removed one had its inode is swept too.
#include "platform/files/FileReplacement.h"

#include <QRandomGenerator>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imvaro {

namespace {

// Random names collide only when something else made that very name; a few
// tries are plenty.
constexpr int kTemporaryNameAttempts = 16;
// Any new file: what the umask leaves of read and write for everyone.
constexpr mode_t kNewFileMode = 0666;
// What a replaced file keeps of its mode: its permission bits, never the
// set-user or set-group bits.
constexpr mode_t kKeptModeBits = 0777;

std::atomic<void (*)()> gBeforePublish{nullptr};
std::atomic<void (*)()> gBetweenSteps{nullptr};
std::atomic<void (*)()> gAfterPublish{nullptr};

void runHook(const std::atomic<void (*)()>& hook) {
    if (void (*call)() = hook.load()) call();
}
std::atomic<bool> gNoUnnamed{false};

class Fd {
public:
    explicit Fd(int fd = -1)
        : mFd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    void reset(int fd = -1) {
        if (mFd >= 0) ::close(mFd);
        mFd = fd;
    }
    // Closes it, answering close()'s error (0 when none): it reports
    // write-back errors that write() could not. On Linux the descriptor is
    // released even when it fails, so it is never retried.
    int close() {
        const int rc = mFd >= 0 ? ::close(mFd) : 0;
        mFd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int mFd;
};

constexpr char kTemporaryPrefix[] = ".imvaro-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kTemporaryHexDigits = 16;

QByteArray hiddenTemporaryName() {
    return QStringLiteral(".imvaro-%1.tmp")
        .arg(QRandomGenerator::global()->generate64(), int(kTemporaryHexDigits), 16,
             QLatin1Char('0'))
        .toLatin1();
}

// A name hiddenTemporaryName makes, and nothing else.
bool hiddenTemporary(const char* name) {
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    const std::size_t suffix = sizeof kTemporarySuffix - 1;
    if (std::strlen(name) != prefix + kTemporaryHexDigits + suffix) return false;
    if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
    if (std::strcmp(name + prefix + kTemporaryHexDigits, kTemporarySuffix) != 0) return false;
    for (std::size_t i = prefix; i < prefix + kTemporaryHexDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The writer's lock on its temporary, held until the descriptor is closed.
bool lockTemporary(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name in the folder is the open file, not one put there since.
bool nameIsFile(int folder, const char* name, int fd) {
    struct stat atName = {};
    struct stat open = {};
    return ::fstatat(folder, name, &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           sameInode(atName, open);
}

// A folder as the sweep knows it: device, inode, and birth time where the
// file system keeps one (zero where not).
using FolderKey = std::array<std::uint64_t, 5>;

std::mutex gSweptLock;
std::set<FolderKey> gSwept; // guarded by gSweptLock

// True for the first publishing of the process into the folder, which
// sweeps it; a folder that cannot be told is swept each time.
bool firstPublishingInto(int folder) {
    struct statx stx = {};
    if (::statx(folder, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &stx) !=
            0 ||
        !(stx.stx_mask & STATX_INO))
        return true;
    const bool born = stx.stx_mask & STATX_BTIME;
    const FolderKey key = {stx.stx_dev_major, stx.stx_dev_minor, stx.stx_ino,
                           born ? std::uint64_t(stx.stx_btime.tv_sec) : 0,
                           born ? stx.stx_btime.tv_nsec : 0};
    const std::lock_guard guard(gSweptLock);
    return gSwept.insert(key).second;
}

// Removes the hidden temporaries in the folder that no writer holds: what a
// writer killed between its steps left. Each is opened, and removed only
// while this lock on it is held and its name is still that file, so a
// writer's fresh temporary is never taken: its writer either holds the lock
// already or, coming second, finds its name gone and takes another. A
// temporary this user may not open stays. Nothing here changes the
// publishing's answer.
void removeAbandonedTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!hiddenTemporary(entry->d_name)) continue;
        // Never blocks: O_NONBLOCK for a FIFO put at such a name.
        int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(folder, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            nameIsFile(folder, entry->d_name, fd))
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The bytes' new file: unnamed (name empty) or under a hidden name in the folder.
struct Temporary {
    Fd fd;
    QByteArray name;
    int folder = -1;

    ~Temporary() {
        if (!name.isEmpty()) ::unlinkat(folder, name.constData(), 0);
    }
    // The name now belongs to the published file.
    void release() { name.clear(); }
};

bool openUnnamed(int folder, Temporary& t) {
    int fd;
    do {
        fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    } while (fd < 0 && errno == EINTR);
    t.fd.reset(fd);
    t.folder = folder;
    // Locked before it ever has a name.
    return fd >= 0 && lockTemporary(fd);
}

bool openNamed(int folder, Temporary& t) {
    t.folder = folder;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const QByteArray name = hiddenTemporaryName();
        int fd;
        do {
            fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          kNewFileMode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            t.fd.reset(fd);
            // Another publishing may have taken this one for a leftover
            // between its making and its lock: then its name is gone, and
            // another is made.
            if (!lockTemporary(fd)) {
                ::unlinkat(folder, name.constData(), 0);
                return false;
            }
            if (!nameIsFile(folder, name.constData(), fd)) continue;
            t.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { // a full disk, a file size limit, an I/O error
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
    return rc == 0;
}

// Makes the publishing itself durable. The new contents are already safe, so
// a failure here does not change the answer.
void syncFolder(int folder) {
    const Fd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) syncToDisk(fd.get());
}

// Errors of linking an unnamed file that say this system cannot, rather
// than that this file may not be put there: no /proc, no right to link by
// descriptor, a file system that refuses.
bool cannotLinkUnnamed(int error) {
    return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EINVAL ||
           error == ENOSYS || error == EXDEV;
}

// Links the unnamed file at the name; 0 or the error.
int linkUnnamed(int fd, int folder, const QByteArray& name) {
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // No /proc: by the descriptor itself, which needs a privilege.
    if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

enum class Step { Done, Refused, Unsupported };

// What is at the name now, and whether it may be replaced. The mode (and
// group) it has to keep, when it is a regular file.
struct Standing {
    PublishResult refusal = PublishResult::Published; // Published: it may go
    bool keepsMode = false;
    struct stat st = {};
};

Standing standingFor(int folder, const QByteArray& name, const Publishing& how) {
    Standing s;
    struct stat st = {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) s.refusal = PublishResult::Failed;
        return s; // nothing there
    }
    // One of the kept files says so, whichever way it was to be written,
    // unless it is the picture's own file that it was meant to replace.
    if (how.keep && !how.keep->isEmpty()) {
        const FileIdentity there = FileIdentity::inFolder(folder, name);
        if (how.keep->contains(there) && !(how.own.exists() && sameFile(there, how.own))) {
            s.refusal = PublishResult::Kept;
            return s;
        }
    }
    if (!how.replace) {
        s.refusal = PublishResult::Exists;
        return s;
    }
    if (S_ISDIR(st.st_mode)) {
        s.refusal = PublishResult::Failed;
        return s;
    }
    if (S_ISREG(st.st_mode)) {
        s.keepsMode = true;
        s.st = st;
    }
    return s;
}

// The replaced file's group, where this user may set it, and its permission
// bits onto the new file before it takes the name.
void keepModeOf(const struct stat& old, int fd) {
    struct stat now = {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid)
        (void)::fchown(fd, uid_t(-1), old.st_gid); // refused unless the user is in that group
    ::fchmod(fd, old.st_mode & kKeptModeBits);
}

// The date asked for, on the new file itself: a folder swapped for a link
// after the publishing cannot lead the date to another file.
void dateFile(int fd, const Publishing& how) {
    struct timespec times[2];
    if (how.date && fileTimesOf(*how.date, times)) (void)::futimens(fd, times);
}

// A free hidden name in the folder linked to the unnamed file.
Step linkUnnamedHidden(Temporary& t, PublishResult& result) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const QByteArray name = hiddenTemporaryName();
        const int error = linkUnnamed(t.fd.get(), t.folder, name);
        if (error == 0) {
            t.name = name;
            return Step::Done;
        }
        if (error == EEXIST) continue;
        if (cannotLinkUnnamed(error)) return Step::Unsupported;
        result = PublishResult::Failed;
        return Step::Refused;
    }
    result = PublishResult::Failed;
    return Step::Refused;
}

// A named temporary at the name only while nothing is there. renameat2
// refuses atomically; where the file system cannot (EINVAL), a hard link
// refuses the same way and the temporary's name is dropped afterwards.
PublishResult renameNoReplace(Temporary& t, const QByteArray& name) {
    if (::renameat2(t.folder, t.name.constData(), t.folder, name.constData(), RENAME_NOREPLACE) ==
        0) {
        t.release();
        return PublishResult::Published;
    }
    if (errno == EEXIST) return PublishResult::Exists;
    if (errno != EINVAL && errno != ENOSYS) return PublishResult::Failed;
    if (::linkat(t.folder, t.name.constData(), t.folder, name.constData(), 0) == 0)
        return PublishResult::Published; // the temporary's own name goes with it
    if (errno == EEXIST) return PublishResult::Exists;
    return PublishResult::Failed;
}

// One attempt through an unnamed temporary or a named one; Unsupported when
// the unnamed one cannot be made or linked here, with nothing left behind.
Step writeAndPublish(int folder, const QByteArray& name, const QByteArray& bytes,
                     const Publishing& how, bool unnamed, PublishResult& result) {
    result = PublishResult::Failed;
    Temporary t;
    if (unnamed) {
        if (!openUnnamed(folder, t)) return Step::Unsupported;
    } else if (!openNamed(folder, t)) {
        return Step::Refused;
    }
    if (!writeAll(t.fd.get(), bytes) || !syncToDisk(t.fd.get())) return Step::Refused;
    runHook(gBeforePublish);

    // Looked at again now: the name may have been taken, or its file
    // changed, or the folder swapped, while the bytes were written.
    const Standing standing = standingFor(folder, name, how);
    if (standing.refusal != PublishResult::Published) {
        result = standing.refusal;
        return Step::Refused;
    }
    if (standing.keepsMode) keepModeOf(standing.st, t.fd.get());
    dateFile(t.fd.get(), how);

    if (!how.replace && unnamed) {
        const int error = linkUnnamed(t.fd.get(), folder, name);
        if (error == EEXIST) {
            result = PublishResult::Exists;
            return Step::Refused;
        }
        if (error != 0) {
            if (cannotLinkUnnamed(error)) return Step::Unsupported;
            return Step::Refused;
        }
        result = PublishResult::Published;
    } else if (!how.replace) {
        result = renameNoReplace(t, name);
        if (result != PublishResult::Published) return Step::Refused;
    } else {
        // Replacing takes a name of its own first: rename(2) is what puts a
        // file in place of another in one step.
        if (unnamed) {
            if (const Step linked = linkUnnamedHidden(t, result); linked != Step::Done)
                return linked;
        }
        runHook(gBetweenSteps);
        if (::renameat(folder, t.name.constData(), folder, name.constData()) != 0)
            return Step::Refused;
        t.release();
        result = PublishResult::Published;
    }
    // Flushed already: a close error now has nothing left to lose.
    t.fd.close();
    syncFolder(folder);
    runHook(gAfterPublish);
    return Step::Done;
}

// The folder part of a path, as bytes.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0    ? QByteArrayLiteral(".")
           : slash == 0 ? QByteArrayLiteral("/")
                        : path.left(slash);
}

} // namespace

bool isHiddenTemporaryName(const QByteArray& name) {
    return !name.contains('\0') && hiddenTemporary(name.constData());
}

std::shared_ptr<const OpenFolder> OpenFolder::open(const FolderItem& folder) {
    if (folder.isNull()) return nullptr;
    const int fd = ::open(folder.nativePath().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::shared_ptr<const OpenFolder>(new OpenFolder(fd));
}

OpenFolder::~OpenFolder() {
    ::close(mFd);
}

bool OpenFolder::holds(const QByteArray& name) const {
    struct stat st = {};
    return !name.isEmpty() && ::fstatat(mFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

PublishResult publishFile(const FolderItem& target, const QByteArray& bytes,
                          const Publishing& how) {
    if (target.isNull()) return PublishResult::Failed;
    // The file's own bytes throughout, so a name that is not UTF-8 is kept.
    const QByteArray& targetPath = target.nativePath();
    const qsizetype slash = targetPath.lastIndexOf('/');
    const QByteArray name = targetPath.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") return PublishResult::Failed;
    // Every step below is relative to this folder, as it was when opened:
    // the run's, or the target's own now.
    Fd own;
    if (!how.in) {
        own.reset(::open(folderOf(targetPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!own.valid()) return PublishResult::Failed;
    }
    const int folder = how.in ? how.in->descriptor() : own.get();
    if (firstPublishingInto(folder)) removeAbandonedTemporaries(folder);
    // Checked first so that nothing is written for a name that may not be
    // used; the publishing step is what decides.
    if (const Standing first = standingFor(folder, name, how);
        first.refusal != PublishResult::Published)
        return first.refusal;
    PublishResult result = PublishResult::Failed;
    if (!gNoUnnamed.load() &&
        writeAndPublish(folder, name, bytes, how, true, result) != Step::Unsupported)
        return result;
    // This file system has no unnamed temporaries: a hidden named one, which a
    // killed process leaves behind for a later run's first publishing here
    // to remove.
    writeAndPublish(folder, name, bytes, how, false, result);
    return result;
}

bool replaceFileContents(const FolderItem& target, const QByteArray& bytes) {
    return publishFile(target, bytes, Publishing{true, {}}) == PublishResult::Published;
}

PublishResult publishNewFile(const FolderItem& target, const QByteArray& bytes) {
    return publishFile(target, bytes, Publishing{false, {}});
}

void setBeforePublishHook(void (*hook)()) {
    gBeforePublish.store(hook);
}

void setBetweenStepsHook(void (*hook)()) {
    gBetweenSteps.store(hook);
}

void setAfterPublishHook(void (*hook)()) {
    gAfterPublish.store(hook);
}

void setUnnamedTemporariesDisabled(bool disabled) {
    gNoUnnamed.store(disabled);
}

void forgetSweptFolders() {
    const std::lock_guard guard(gSweptLock);
    gSwept.clear();
}

} // namespace imvaro
