// The file reference value type: a path with the questions the program asks
// of a file (name, extension, existence, visibility, children, dates).
// It holds no open file; every question looks at the file system anew.
// Replacing a file's contents safely is in FileReplacement.h; whether two
// references reach one file is FileIdentity.h.
//
// Names as the file system has them: a Linux file name is any bytes, and
// not every one is valid UTF-8 (old cameras, archives from other systems).
// The reference keeps the bytes (nativePath) and uses only them to reach the
// file; path() and name() are display texts, with each invalid byte shown as
// U+FFFD, and are never turned back into a path. QFile::encodeName/decodeName
// are not used: they lose invalid bytes.
//
// Dates on Linux:
// - creationDate() is the earlier of the birth time, where the file system
//   records one (statx with STATX_BTIME: ext4, btrfs, xfs, tmpfs), and the
//   modification time. Contents older than the file were dated where they
//   came from (a copy that kept its date, an export that preserved one), so
//   an export in place keeps the date it was given. statx is used rather
//   than QFileInfo::birthTime() because its mask says plainly whether the
//   file system gave a birth time.
// - Linux cannot set a birth time, so set_creationDate() sets the file's
//   modification and access times (utimensat); a later creationDate()
//   answers that date while it is before the birth time. An export dates
//   its new file through the file's descriptor instead (FileReplacement.h).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <ctime>
#include <vector>

namespace imvaro {

class FolderItem {
public:
    FolderItem() = default;
    // A path typed or chosen as text, encoded as UTF-8. Qt's file dialogs
    // show each byte that is not UTF-8 as U+FFFD; where such a path names no
    // file, each of its components is matched against the real names of its
    // folder, and a name that alone shows as that text is taken.
    explicit FolderItem(const QString& path);
    // A path as the file system gave it (argv, a directory listing, a drop).
    static FolderItem fromNativePath(QByteArray path);
    // The local file a file:// address names, its percent-escapes taken as
    // bytes (so an escaped invalid byte survives); nil for anything else.
    static FolderItem fromLocalUrl(const QUrl& url);

    // A default-constructed reference is the "nil" file reference.
    bool isNull() const { return mNative.isEmpty(); }
    // The bytes of the path: the only form handed to the file system.
    const QByteArray& nativePath() const { return mNative; }
    // The path for display (invalid bytes shown as U+FFFD).
    const QString& path() const { return mDisplay; }

    // The last path component, for display.
    QString name() const;
    // The last path component as bytes.
    QByteArray nativeName() const;
    // The name's extension without the dot, as written; empty when none.
    QString extension() const;
    // False for names that begin with ".", which is how Linux marks a hidden
    // file or folder; also false for the nil reference.
    bool Visible() const;

    // exists, isFolder, isFile and size follow symbolic links.
    bool exists() const;
    bool isFolder() const;
    bool isFile() const;
    // The reference itself is a symbolic link (whatever it points to).
    bool isSymbolicLink() const;
    bool isWritable() const;
    // The file's length in bytes; 0 for a folder or a missing file.
    qint64 size() const;

    // The earlier of birth and modification time (see above); invalid when
    // missing.
    QDateTime creationDate() const;
    // The same date in UTC. Making it needs no local-time conversion, which
    // takes glibc's time-zone lock (invisible to ThreadSanitizer), so workers
    // ask for this one.
    QDateTime creationDateUtc() const;
    // Sets the modification and access times; false when the file is missing,
    // the date is invalid or the file system refuses.
    bool set_creationDate(const QDateTime& date) const;
    QDateTime modificationDate() const;

    // The folder that holds this item, as a clean absolute path; nil for the
    // root and the nil reference.
    FolderItem parent() const;
    // This item as a clean absolute path ("." and ".." resolved in the text,
    // links not followed).
    FolderItem absolute() const;
    // The item of that name inside this folder (the name encoded as UTF-8);
    // nil when the name is empty, "." or "..", or holds a "/" or a NUL.
    FolderItem child(const QString& name) const;
    // The same for a name given as bytes, which need not be UTF-8.
    FolderItem nativeChild(const QByteArray& name) const;
    // The items in this folder, hidden ones and those whose names are not
    // valid UTF-8 included, in name order (by byte, which is character-code
    // order, so "B" comes before "a"); empty for anything else.
    std::vector<FolderItem> children() const;

    // Deletes the file, the symbolic link (not what it points to) or the empty
    // folder; true when it is gone.
    bool remove() const;

    friend bool operator==(const FolderItem& a, const FolderItem& b) {
        return a.mNative == b.mNative;
    }

private:
    void resolveReplacedBytes();

    QByteArray mNative;
    QString mDisplay;
};

// The date as the access and modification times of utimensat and futimens,
// to the millisecond (dates before 1970 included); false for an invalid date.
bool fileTimesOf(const QDateTime& date, struct timespec (&times)[2]);

// The bytes as display text: valid UTF-8 as it is, each invalid byte as U+FFFD.
QString displayText(const QByteArray& bytes);

} // namespace imvaro
