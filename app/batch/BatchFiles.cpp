// The batch list's folder walk; see BatchFiles.h.
#include "app/batch/BatchFiles.h"

#include <QFileInfo>

namespace BatchFiles {

namespace {

void walk(const FolderItem& item, bool top, std::vector<FolderItem>& out) {
    if (item.isNull() || !item.Visible()) return;
    const QFileInfo info(item.path());
    if (info.isDir()) {
        if (!top && info.isSymLink()) return;
        for (const FolderItem& child : item.children())
            walk(child, false, out);
        return;
    }
    if (info.isFile()) out.push_back(item);
}

} // namespace

std::vector<FolderItem> filesToAdd(const FolderItem& item) {
    std::vector<FolderItem> out;
    walk(item, true, out);
    return out;
}

} // namespace BatchFiles
