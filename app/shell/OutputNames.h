// The names of exported files, shared by the editor and the batch window: a
// picture's name from its file name, and the file it is written to in a
// folder. Pure rules on names; nothing here writes a file.
#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

namespace OutputNames {

// A picture's name from its file name: the text before the first ".", or the
// whole name when that text is empty ("IMG.0001.JPG" gives "IMG", ".beach.png"
// and "README" stay whole).
QString entryName(const QString& fileName);

// The file a picture of that name is exported to in the folder: the name with
// ".jpg", directly inside it. Nil when that would not be one file directly in
// the folder (a name holding a separator, or one that resolves elsewhere).
imvaro::FolderItem outputFileIn(const imvaro::FolderItem& folder, const QString& name);

} // namespace OutputNames
