// The names of exported files, shared by the editor and the batch window.
#include "app/shell/OutputNames.h"

namespace OutputNames {

QString entryName(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString before = dot < 0 ? QString() : fileName.left(dot);
    return before.isEmpty() ? fileName : before;
}

imvaro::FolderItem outputFileIn(const imvaro::FolderItem& folder, const QString& name) {
    if (folder.isNull() || name.contains(QChar(u'\0'))) return {};
    const imvaro::FolderItem output = folder.child(name + QStringLiteral(".jpg"));
    if (output.isNull()) return {};
    // The written file's folder must be the chosen one, whatever the name held.
    return output.parent() == folder.absolute() ? output : imvaro::FolderItem();
}

} // namespace OutputNames
