// File identity: device and inode where the file exists, else the path
// resolved as far as it goes.
#include "platform/files/FileIdentity.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace imvaro {

namespace {

// Links followed at most, as the kernel's own limit for one path.
constexpr int kMostLinks = 40;

QByteArray realPathOf(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real) return {};
    QByteArray out(real);
    std::free(real);
    return out;
}

QByteArray linkTarget(const QByteArray& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.constData(), buffer.data(), buffer.size());
        if (n < 0) return {};
        if (std::size_t(n) < buffer.size()) return QByteArray(buffer.data(), qsizetype(n));
        buffer.resize(buffer.size() * 2);
    }
}

QByteArray cleanAbsolute(const QByteArray& path) {
    return FolderItem::fromNativePath(path).absolute().nativePath();
}

// The absolute, clean path with every link followed that leads somewhere;
// where nothing is, its folder resolved and its name kept.
QByteArray resolvedPathOf(const QByteArray& path, int& linksLeft) {
    if (QByteArray real = realPathOf(path); !real.isEmpty()) return real;
    if (path == "/") return path;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
    struct stat st = {};
    if (linksLeft > 0 && ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const QByteArray target = linkTarget(path);
        if (!target.isEmpty()) {
            --linksLeft;
            return resolvedPathOf(
                cleanAbsolute(target.startsWith('/') ? target : folder + '/' + target), linksLeft);
        }
    }
    const QByteArray resolvedFolder = resolvedPathOf(folder, linksLeft);
    const QByteArray name = path.mid(slash + 1);
    return resolvedFolder.endsWith('/') ? resolvedFolder + name : resolvedFolder + '/' + name;
}

} // namespace

FileIdentity::FileIdentity(const FolderItem& item) {
    if (item.isNull()) return;
    struct stat st = {};
    if (::stat(item.nativePath().constData(), &st) == 0) {
        mExists = true;
        mDevice = quint64(st.st_dev);
        mInode = quint64(st.st_ino);
    }
    int linksLeft = kMostLinks;
    mResolved = resolvedPathOf(item.absolute().nativePath(), linksLeft);
}

FileIdentity FileIdentity::inFolder(int folder, const QByteArray& name) {
    // Through /proc the folder's path is the one it has now, and the usual
    // rule applies to the entry; the inode decides where the entry exists.
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d/", folder);
    FileIdentity identity(FolderItem::fromNativePath(QByteArray(proc) + name));
    struct stat st = {};
    if (::fstatat(folder, name.constData(), &st, 0) == 0) {
        identity.mExists = true;
        identity.mDevice = quint64(st.st_dev);
        identity.mInode = quint64(st.st_ino);
    } else {
        identity.mExists = false;
    }
    if (identity.mResolved.startsWith("/proc/")) identity.mResolved = name; // no /proc
    return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.isNull() || b.isNull()) return false;
    if (a.mExists && b.mExists) return a.mDevice == b.mDevice && a.mInode == b.mInode;
    return a.mResolved == b.mResolved;
}

bool sameFile(const FolderItem& a, const FolderItem& b) {
    return sameFile(FileIdentity(a), FileIdentity(b));
}

void FileIdentitySet::insert(const FileIdentity& identity) {
    if (identity.isNull()) return;
    mAllPaths.insert(identity.mResolved);
    if (identity.mExists)
        mFiles.insert({identity.mDevice, identity.mInode});
    else
        mMissingPaths.insert(identity.mResolved);
}

bool FileIdentitySet::contains(const FileIdentity& identity) const {
    if (identity.isNull()) return false;
    // An existing file matches another by inode, or one that was missing by path.
    if (identity.mExists)
        return mFiles.contains({identity.mDevice, identity.mInode}) ||
               mMissingPaths.contains(identity.mResolved);
    return mAllPaths.contains(identity.mResolved);
}

void FileIdentitySet::clear() {
    mFiles.clear();
    mAllPaths.clear();
    mMissingPaths.clear();
}

} // namespace imvaro
