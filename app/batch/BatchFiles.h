// What adding a dropped file or folder puts in the batch list, decided over
// the file layer alone: the list itself, and where the walk runs, are the
// window's.
//
// Threads: any; it only reads the file system.
#pragma once

#include "platform/files/FolderItem.h"

#include <vector>

namespace BatchFiles {

using imvaro::FolderItem;

// The files that adding the item lists, in order. A visible folder is walked
// depth first in the file layer's order (FolderItem::children), each
// subfolder where it stands; a hidden folder (name beginning with ".") adds
// nothing. Only visible regular files are listed (a link to one counts as
// the file); FIFOs, devices and sockets are passed over, so reading them can
// never block the worker. A link to a file inside a walked folder is listed
// as the file it points to (its name, its folder): that is the picture
// converted, and its name the output's. A link to a folder is followed only
// where it is the item itself: inside a walk it is passed over, so a link
// back up the tree cannot make the walk endless. Nil and missing items add
// nothing.
std::vector<FolderItem> filesToAdd(const FolderItem& item);

} // namespace BatchFiles
