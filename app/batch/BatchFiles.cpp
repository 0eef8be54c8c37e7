// The batch list's folder walk; see BatchFiles.h.
#include "app/batch/BatchFiles.h"

#include <cstdlib>
#include <limits.h>
#include <memory>
#include <stdlib.h>

namespace BatchFiles {

namespace {

// The file a link inside a folder points to, links all resolved; nil for a
// dangling link.
FolderItem target(const FolderItem& link) {
    std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(link.nativePath().constData(), nullptr), &std::free);
    return resolved ? FolderItem::fromNativePath(QByteArray(resolved.get())) : FolderItem();
}

// Asked by the path's bytes: a name that is not UTF-8 has no text form that
// finds the file again.
void walk(const FolderItem& item, bool top, std::vector<FolderItem>& out) {
    if (item.isNull() || !item.Visible()) return;
    if (item.isFolder()) {
        if (!top && item.isSymbolicLink()) return;
        for (const FolderItem& child : item.children())
            walk(child, false, out);
        return;
    }
    if (!item.isFile()) return;
    if (!top && item.isSymbolicLink()) {
        if (const FolderItem file = target(item); !file.isNull() && file.isFile())
            out.push_back(file);
        return;
    }
    out.push_back(item);
}

} // namespace

std::vector<FolderItem> filesToAdd(const FolderItem& item) {
    std::vector<FolderItem> out;
    walk(item, true, out);
    return out;
}

} // namespace BatchFiles
