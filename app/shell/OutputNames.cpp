// The names of exported files, shared by the editor and the batch window.
#include "app/shell/OutputNames.h"

namespace OutputNames {

namespace {

// The text before the first "." or, when that is empty, the whole name: one
// rule for text and bytes ("." is one byte in UTF-8 and never part of
// another character, so both cut at the same place).
template <typename Name> Name beforeFirstDot(const Name& fileName) {
    const qsizetype dot = fileName.indexOf('.');
    const Name before = dot < 0 ? Name() : fileName.left(dot);
    return before.isEmpty() ? fileName : before;
}

} // namespace

QString entryName(const QString& fileName) {
    return beforeFirstDot(fileName);
}

QByteArray nativeEntryName(const QByteArray& fileName) {
    return beforeFirstDot(fileName);
}

QByteArray exportName(const QString& name, const imvaro::FolderItem& file) {
    if (!file.isNull()) {
        const QByteArray own = nativeEntryName(file.nativeName());
        if (imvaro::displayText(own) == name) return own;
    }
    return name.toUtf8();
}

imvaro::FolderItem outputFileIn(const imvaro::FolderItem& folder, const QByteArray& name) {
    if (folder.isNull() || name.contains('\0')) return {};
    const imvaro::FolderItem output = folder.nativeChild(name + ".jpg");
    if (output.isNull()) return {};
    // The written file's folder must be the chosen one, whatever the name held.
    return output.parent() == folder.absolute() ? output : imvaro::FolderItem();
}

} // namespace OutputNames
