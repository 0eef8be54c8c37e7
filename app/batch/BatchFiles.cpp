// The batch list's folder walk; see BatchFiles.h.
#include "app/batch/BatchFiles.h"

namespace BatchFiles {

namespace {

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
    if (item.isFile()) out.push_back(item);
}

} // namespace

std::vector<FolderItem> filesToAdd(const FolderItem& item) {
    std::vector<FolderItem> out;
    walk(item, true, out);
    return out;
}

} // namespace BatchFiles
