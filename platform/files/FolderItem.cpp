// The file reference: names, listing and dates over POSIX calls on the
// path's own bytes.
#include "platform/files/FolderItem.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace imvaro {

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

// Gives local time cut to whole milliseconds. tv_nsec counts forward from tv_sec even before 1970,
// so -1 s with 500000000 ns becomes -1000 + 500 = -500 ms.
QDateTime fromTimestamp(const statx_timestamp& t) {
    return QDateTime::fromMSecsSinceEpoch(std::int64_t(t.tv_sec) * kMillisecondsPerSecond +
                                          t.tv_nsec / kNanosecondsPerMillisecond);
}

// The nanoseconds decide only when the seconds are equal; equal times are not earlier.
bool earlier(const statx_timestamp& a, const statx_timestamp& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// The earlier of the birth and modification times, of those statx gave: a
// file's contents older than its birth were dated where they came from (a
// copy keeping its date, an export preserving one), and that date is the
// picture's. Null when it gave neither.
const statx_timestamp* creationTimeOf(const struct statx& stx) {
    // stx_mask tells which of the requested times the file system filled in. A time whose bit is
    // clear must not be read. The pointer returned points into `stx` and is valid only as long as
    // it is.
    const bool born = stx.stx_mask & STATX_BTIME;
    const bool modified = stx.stx_mask & STATX_MTIME;
    if (born && modified)
        return earlier(stx.stx_mtime, stx.stx_btime) ? &stx.stx_mtime : &stx.stx_btime;
    if (born) return &stx.stx_btime;
    if (modified) return &stx.stx_mtime;
    return nullptr;
}

// Takes plain numbers because both a statx_timestamp and a stat timespec end up here.
QDateTime utcFromSeconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return QDateTime::fromMSecsSinceEpoch(
        seconds * kMillisecondsPerSecond + nanoseconds / kNanosecondsPerMillisecond, Qt::UTC);
}

QDateTime fromTimespec(const timespec& t) {
    return QDateTime::fromMSecsSinceEpoch(std::int64_t(t.tv_sec) * kMillisecondsPerSecond +
                                          t.tv_nsec / kNanosecondsPerMillisecond);
}

// Path clean-up on bytes: each byte as one Latin-1 character, so QDir's rules
// for "/", "." and ".." apply and no byte is changed or lost.
QByteArray cleanedNative(const QByteArray& path) {
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

// The buffer doubles from 4096 bytes, up to 524288 on the eighth attempt, while getcwd reports
// ERANGE. Any other error, such as a current folder that was removed, ends the loop and gives "/".
QByteArray currentFolderNative() {
    std::size_t size = 4096;
    for (int attempt = 0; attempt < 8; ++attempt, size *= 2) {
        const std::unique_ptr<char[]> buffer(new char[size]);
        if (::getcwd(buffer.get(), size)) return QByteArray(buffer.get());
        if (errno != ERANGE) break;
    }
    return QByteArrayLiteral("/");
}

// A relative path is taken from the current folder at the time of the call. ".." is resolved in
// the text alone, without following links, so "/a/link/.." becomes "/a" wherever the link leads.
QByteArray absoluteNative(const QByteArray& path) {
    if (path.startsWith('/')) return cleanedNative(path);
    return cleanedNative(currentFolderNative() + '/' + path);
}

// Trailing slashes are dropped first, so "/a/b/" gives "b". The root keeps its one slash in the
// loop and gives an empty name.
QByteArray lastComponent(const QByteArray& path) {
    QByteArray p = path;
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf('/');
    return slash < 0 ? p : p.mid(slash + 1);
}

// Follows links, so a dangling link counts as nothing there. `st` holds a result only when this
// returns true.
bool statOf(const QByteArray& path, struct stat& st) {
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0;
}

} // namespace

// Bytes that are not valid UTF-8 become U+FFFD, so different names can give the same text. The
// result is for showing and comparing, not for reaching the file.
QString displayText(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

FolderItem::FolderItem(const QString& path)
    : mNative(path.toUtf8())
    , mDisplay(path) {
    // A NUL would cut the path short at the system call.
    if (mNative.contains('\0')) {
        mNative.clear();
        mDisplay.clear();
        return;
    }
    // Such a character may stand for bytes that displayText could not decode, in which case the
    // UTF-8 form of the text names no file.
    if (path.contains(QChar::ReplacementCharacter)) resolveReplacedBytes();
}

// Walks the path from its start and builds the real bytes in `resolved`. A component that holds
// U+FFFD and does not exist as spelled is looked up in its folder by its displayed text. mNative
// changes only if the whole walk succeeds, and mDisplay stays as given.
void FolderItem::resolveReplacedBytes() {
    struct stat st = {};
    if (::lstat(mNative.constData(), &st) == 0) return; // a real name after all
    const QByteArray replacement = QString(QChar::ReplacementCharacter).toUtf8();
    const QList<QByteArray> parts = mNative.split('/');
    QByteArray resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        QByteArray next = i == 0 ? part : resolved + '/' + part;
        if (part.contains(replacement) && ::lstat(next.constData(), &st) != 0) {
            // The folder to search is what has been resolved so far. It is empty after the leading
            // slash of an absolute path, which means the root; a relative path's first component
            // is searched in the current folder.
            const QByteArray folder = i == 0               ? QByteArrayLiteral(".")
                                      : resolved.isEmpty() ? QByteArrayLiteral("/")
                                                           : resolved;
            const QString shown = displayText(part);
            QByteArray match;
            int matches = 0;
            if (DIR* d = ::opendir(folder.constData())) {
                while (const dirent* entry = ::readdir(d))
                    if (displayText(QByteArray(entry->d_name)) == shown) {
                        match = entry->d_name;
                        ++matches;
                    }
                ::closedir(d);
            }
            // A folder that cannot be opened also ends here with no match. With two names such as
            // "a\xFF" and "a\xFE", both shown alike, choosing one could reach the wrong file, so
            // the path stays as it was typed.
            if (matches != 1) return; // none, or several that look alike
            next = i == 0 ? match : resolved + '/' + match;
        }
        resolved = std::move(next);
    }
    mNative = std::move(resolved);
}

FolderItem FolderItem::fromNativePath(QByteArray path) {
    FolderItem item;
    if (path.contains('\0')) return item;
    // The displayed text is made before the bytes are moved away.
    item.mDisplay = displayText(path);
    item.mNative = std::move(path);
    return item;
}

FolderItem FolderItem::fromLocalUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // Decoded straight to bytes, so "%FF" stays the single byte 0xFF instead of being read as
    // text. The fully encoded form is plain ASCII, so toLatin1 loses nothing. A "%00" becomes a
    // NUL, which fromNativePath turns down.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // toLocalFile's form for a file on another host.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")) path = "//" + host.toUtf8() + path;
    return fromNativePath(std::move(path));
}

QString FolderItem::name() const {
    return displayText(nativeName());
}

QByteArray FolderItem::nativeName() const {
    return lastComponent(mNative);
}

// The part after the last dot, without the dot: "a.tar.gz" gives "gz", ".profile" gives "profile",
// and "a." gives an empty string.
QString FolderItem::extension() const {
    const QString n = name();
    const qsizetype dot = n.lastIndexOf('.');
    return dot < 0 ? QString() : n.mid(dot + 1);
}

bool FolderItem::Visible() const {
    return !isNull() && !nativeName().startsWith('.');
}

bool FolderItem::exists() const {
    struct stat st = {};
    return statOf(mNative, st);
}

bool FolderItem::isFolder() const {
    struct stat st = {};
    return statOf(mNative, st) && S_ISDIR(st.st_mode);
}

bool FolderItem::isFile() const {
    struct stat st = {};
    return statOf(mNative, st) && S_ISREG(st.st_mode);
}

// lstat looks at the link itself, so a dangling link is reported here although exists() says false
// for it.
bool FolderItem::isSymbolicLink() const {
    struct stat st = {};
    return !isNull() && ::lstat(mNative.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FolderItem::isWritable() const {
    // access checks with the process's real user and group, and also fails on a read-only file
    // system.
    return !isNull() && ::access(mNative.constData(), W_OK) == 0;
}

qint64 FolderItem::size() const {
    struct stat st = {};
    return statOf(mNative, st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

QDateTime FolderItem::creationDate() const {
    if (isNull()) return {};
    struct statx stx = {};
    if (::statx(AT_FDCWD, mNative.constData(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME,
                &stx) == 0) {
        // When statx succeeds but gives neither time, control goes on to the modification date
        // below.
        if (const statx_timestamp* t = creationTimeOf(stx)) return fromTimestamp(*t);
    } else if (errno == ENOENT || errno == ENOTDIR) {
        // Nothing is at the path, so a second call to stat would find nothing either.
        return {};
    }
    // statx missing (an old kernel, a sandbox filter) or silent on both times.
    return modificationDate();
}

// The same choice of time as creationDate, but the result is in UTC rather than local time. The
// two must keep the same order of fallbacks to name the same instant.
QDateTime FolderItem::creationDateUtc() const {
    if (isNull()) return {};
    struct statx stx = {};
    if (::statx(AT_FDCWD, mNative.constData(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME,
                &stx) == 0) {
        if (const statx_timestamp* t = creationTimeOf(stx))
            return utcFromSeconds(t->tv_sec, t->tv_nsec);
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    struct stat st = {};
    if (!statOf(mNative, st)) return {};
    return utcFromSeconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

// Fills both the access and the modification time with the date. `times` is left untouched when
// the date is invalid.
bool fileTimesOf(const QDateTime& date, struct timespec (&times)[2]) {
    if (!date.isValid()) return false;
    const std::int64_t ms = date.toMSecsSinceEpoch();
    // Floor division, so dates before 1970 keep tv_nsec within [0, 1 s).
    std::int64_t seconds = ms / kMillisecondsPerSecond;
    std::int64_t rest = ms % kMillisecondsPerSecond;
    // For -1 ms the division gives 0 and rest -1, which becomes -1 s and 999 ms, so tv_nsec is
    // 999000000.
    if (rest < 0) {
        --seconds;
        rest += kMillisecondsPerSecond;
    }
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = long(rest * kNanosecondsPerMillisecond);
    return true;
}

// Sets the access and modification times, as the birth time cannot be set this way. creationDate
// takes the earlier of birth and modification, so a date older than the birth is read back from
// it, while after a later one it still gives the birth time. A link is followed to its target.
bool FolderItem::set_creationDate(const QDateTime& date) const {
    struct timespec times[2];
    if (isNull() || !fileTimesOf(date, times)) return false;
    return ::utimensat(AT_FDCWD, mNative.constData(), times, 0) == 0;
}

QDateTime FolderItem::modificationDate() const {
    struct stat st = {};
    return statOf(mNative, st) ? fromTimespec(st.st_mtim) : QDateTime();
}

FolderItem FolderItem::parent() const {
    if (isNull()) return {};
    const QByteArray absolute = absoluteNative(mNative);
    // The root has no parent. Ending the walk here lets a loop over parent() finish.
    if (absolute == "/") return {};
    const qsizetype slash = absolute.lastIndexOf('/');
    // For "/a" the last slash is at 0 and the parent is "/"; for "/a/b" it is at 2, which leaves
    // "/a".
    return fromNativePath(slash <= 0 ? QByteArrayLiteral("/") : absolute.left(slash));
}

FolderItem FolderItem::absolute() const {
    return isNull() ? FolderItem() : fromNativePath(absoluteNative(mNative));
}

FolderItem FolderItem::child(const QString& name) const {
    return nativeChild(name.toUtf8());
}

FolderItem FolderItem::nativeChild(const QByteArray& name) const {
    // Only a single real component is accepted, so the result cannot lead out of this folder by
    // its name alone.
    if (isNull() || name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
        name.contains('\0'))
        return {};
    return fromNativePath(mNative.endsWith('/') ? mNative + name : mNative + '/' + name);
}

// Hidden entries are included; only "." and ".." are left out. A folder that cannot be read gives
// an empty list, the same as an empty one.
std::vector<FolderItem> FolderItem::children() const {
    std::vector<FolderItem> items;
    if (!isFolder()) return items;
    DIR* folder = ::opendir(mNative.constData());
    if (!folder) return items;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(folder)) {
        const char* n = entry->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
        names.emplace_back(n);
    }
    ::closedir(folder);
    // readdir gives no fixed order. Sorting by bytes makes the list repeatable whatever the
    // locale, with "Z" before "a".
    std::sort(names.begin(), names.end());
    const QByteArray prefix = mNative.endsWith('/') ? mNative : mNative + '/';
    items.reserve(names.size());
    for (const QByteArray& n : names)
        items.push_back(fromNativePath(prefix + n));
    return items;
}

bool FolderItem::remove() const {
    if (isNull()) return false;
    struct stat st = {};
    // lstat rather than stat, so a link to a folder is unlinked itself and its target stays. rmdir
    // fails on a folder that still has entries, so nothing is removed recursively.
    if (::lstat(mNative.constData(), &st) != 0) return false;
    return (S_ISDIR(st.st_mode) ? ::rmdir(mNative.constData()) : ::unlink(mNative.constData())) ==
           0;
}

} // namespace imvaro
