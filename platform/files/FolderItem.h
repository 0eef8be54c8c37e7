// The file reference value type: a path with the questions the program asks
// of a file (name, extension, existence, visibility, children, dates).
// It holds no open file; every question looks at the file system anew.
// Replacing a file's contents safely is in FileReplacement.h.
//
// Dates on Linux:
// - creationDate() is the birth time where the file system records one
//   (statx with STATX_BTIME: ext4, btrfs, xfs, tmpfs), else the modification
//   time. statx is used rather than QFileInfo::birthTime() because its mask
//   says plainly whether the file system gave a birth time.
// - Linux cannot set a birth time, so set_creationDate() sets the file's
//   modification and access times (utimensat); a later creationDate() still
//   answers the birth time where there is one.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace imvaro {

class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(QString path);

    // A default-constructed reference is the "nil" file reference.
    bool isNull() const { return mPath.isEmpty(); }
    const QString& path() const { return mPath; }

    // The last path component.
    QString name() const;
    // The name's extension without the dot, as written; empty when none.
    QString extension() const;
    // False for names that begin with ".", which is how Linux marks a hidden
    // file or folder; also false for the nil reference.
    bool Visible() const;

    bool exists() const;
    bool isFolder() const;
    bool isWritable() const;
    // The file's length in bytes; 0 for a folder or a missing file.
    qint64 size() const;

    // Birth time, else modification time (see above); invalid when missing.
    QDateTime creationDate() const;
    // The same date in UTC. Making it needs no local-time conversion, which
    // takes glibc's time-zone lock (invisible to ThreadSanitizer), so workers
    // ask for this one.
    QDateTime creationDateUtc() const;
    // Sets the modification and access times; false when the file is missing,
    // the date is invalid or the file system refuses.
    bool set_creationDate(const QDateTime& date) const;
    QDateTime modificationDate() const;

    // The folder that holds this item; nil for the root and the nil reference.
    FolderItem parent() const;
    // The item of that name inside this folder; nil when the name is empty,
    // "." or "..", or holds a "/".
    FolderItem child(const QString& name) const;
    // The items in this folder, hidden ones included, in name order (by
    // character code, so "B" comes before "a"); empty for anything else.
    std::vector<FolderItem> children() const;

    // Deletes the file, the symbolic link (not what it points to) or the empty
    // folder; true when it is gone.
    bool remove() const;

    friend bool operator==(const FolderItem&, const FolderItem&) = default;

private:
    QString mPath;
};

} // namespace imvaro
