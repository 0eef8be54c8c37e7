#include "platform/files/FolderItem.h"

#include <QFileInfo>

namespace imvaro {

FolderItem::FolderItem(QString path) : mPath(std::move(path)) {}

QString FolderItem::name() const { return QFileInfo(mPath).fileName(); }

QString FolderItem::extension() const {
    const QString n = name();
    const qsizetype dot = n.lastIndexOf('.');
    return dot < 0 ? QString() : n.mid(dot + 1);
}

bool FolderItem::exists() const { return !isNull() && QFileInfo::exists(mPath); }

bool FolderItem::isFolder() const { return !isNull() && QFileInfo(mPath).isDir(); }

} // namespace imvaro
