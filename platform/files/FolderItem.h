// The file reference value type: a path with the questions the program asks
// of a file (name, extension, existence, visibility, children, dates).
// It holds no open file; every question looks at the file system anew.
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

    bool exists() const;
    bool isFolder() const;

    friend bool operator==(const FolderItem&, const FolderItem&) = default;

private:
    QString mPath;
};

} // namespace imvaro
