// The file reference: names, listing and dates over QFileInfo and POSIX.
#include "platform/files/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imvaro {

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QDateTime fromTimestamp(const statx_timestamp& t) {
    return QDateTime::fromMSecsSinceEpoch(std::int64_t(t.tv_sec) * kMillisecondsPerSecond +
                                          t.tv_nsec / kNanosecondsPerMillisecond);
}

QDateTime utcFromSeconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return QDateTime::fromMSecsSinceEpoch(
        seconds * kMillisecondsPerSecond + nanoseconds / kNanosecondsPerMillisecond, Qt::UTC);
}

} // namespace

FolderItem::FolderItem(QString path)
    : mPath(std::move(path)) {}

QString FolderItem::name() const {
    return QFileInfo(mPath).fileName();
}

QString FolderItem::extension() const {
    const QString n = name();
    const qsizetype dot = n.lastIndexOf('.');
    return dot < 0 ? QString() : n.mid(dot + 1);
}

bool FolderItem::Visible() const {
    return !isNull() && !name().startsWith(QLatin1Char('.'));
}

bool FolderItem::exists() const {
    return !isNull() && QFileInfo::exists(mPath);
}

bool FolderItem::isFolder() const {
    return !isNull() && QFileInfo(mPath).isDir();
}

bool FolderItem::isWritable() const {
    return !isNull() && QFileInfo(mPath).isWritable();
}

qint64 FolderItem::size() const {
    if (isNull()) return 0;
    const QFileInfo info(mPath);
    return info.isFile() ? info.size() : 0;
}

QDateTime FolderItem::creationDate() const {
    if (isNull()) return {};
    struct statx stx = {};
    if (::statx(AT_FDCWD, nativePath(mPath).constData(), AT_STATX_SYNC_AS_STAT,
                STATX_BTIME | STATX_MTIME, &stx) == 0) {
        if (stx.stx_mask & STATX_BTIME) return fromTimestamp(stx.stx_btime);
        if (stx.stx_mask & STATX_MTIME) return fromTimestamp(stx.stx_mtime);
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    // statx missing (an old kernel, a sandbox filter) or silent on both times.
    return modificationDate();
}

QDateTime FolderItem::creationDateUtc() const {
    if (isNull()) return {};
    const QByteArray path = nativePath(mPath);
    struct statx stx = {};
    if (::statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME,
                &stx) == 0) {
        if (stx.stx_mask & STATX_BTIME)
            return utcFromSeconds(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
        if (stx.stx_mask & STATX_MTIME)
            return utcFromSeconds(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0) return {};
    return utcFromSeconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

bool FolderItem::set_creationDate(const QDateTime& date) const {
    if (isNull() || !date.isValid()) return false;
    const std::int64_t ms = date.toMSecsSinceEpoch();
    // Floor division, so dates before 1970 keep tv_nsec within [0, 1 s).
    std::int64_t seconds = ms / kMillisecondsPerSecond;
    std::int64_t rest = ms % kMillisecondsPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kMillisecondsPerSecond;
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = long(rest * kNanosecondsPerMillisecond);
    return ::utimensat(AT_FDCWD, nativePath(mPath).constData(), times, 0) == 0;
}

QDateTime FolderItem::modificationDate() const {
    if (isNull()) return {};
    const QFileInfo info(mPath);
    return info.exists() ? info.lastModified() : QDateTime();
}

FolderItem FolderItem::parent() const {
    if (isNull()) return {};
    const QString absolute = QDir::cleanPath(QFileInfo(mPath).absoluteFilePath());
    if (absolute == QLatin1String("/")) return {};
    return FolderItem(QFileInfo(absolute).absolutePath());
}

FolderItem FolderItem::child(const QString& name) const {
    if (isNull() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return {};
    return FolderItem(mPath.endsWith(QLatin1Char('/')) ? mPath + name
                                                       : mPath + QLatin1Char('/') + name);
}

std::vector<FolderItem> FolderItem::children() const {
    std::vector<FolderItem> items;
    if (!isFolder()) return items;
    const QStringList names = QDir(mPath).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    items.reserve(size_t(names.size()));
    for (const QString& n : names)
        items.push_back(child(n));
    return items;
}

bool FolderItem::remove() const {
    if (isNull()) return false;
    const QByteArray path = nativePath(mPath);
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0) return false;
    return (S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
}

} // namespace imvaro
