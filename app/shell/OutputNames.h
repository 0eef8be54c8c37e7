// The names of exported files, shared by the editor and the batch window: a
// picture's name from its file name, and the file it is written to in a
// folder. Pure rules on names; nothing here writes a file.
//
// Output names are made of the source name's bytes, not of its display
// text: a name that is not UTF-8 keeps its bytes, so two sources whose names
// only show alike ("x\xfe.jpg" and "x\xff.jpg") keep two outputs.
#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>

namespace OutputNames {

// A picture's name from its file name: the text before the first ".", or the
// whole name when that text is empty ("IMG.0001.JPG" gives "IMG", ".beach.png"
// and "README" stay whole).
QString entryName(const QString& fileName);
// The same rule on the name's bytes; its display text is entryName of the
// name's display text.
QByteArray nativeEntryName(const QByteArray& fileName);

// The bytes an entry's output is named by: while the entry still has the
// name its file gave it, the file name's own bytes before the first "."
// (nativeEntryName); else, renamed or without a file, its name as UTF-8.
QByteArray exportName(const QString& name, const imvaro::FolderItem& file);

// The file a picture of that name (bytes, which need not be UTF-8) is
// exported to in the folder: the name with ".jpg", directly inside it. Nil
// when that would not be one file directly in the folder (a name holding a
// separator, or one that resolves elsewhere).
imvaro::FolderItem outputFileIn(const imvaro::FolderItem& folder, const QByteArray& name);

} // namespace OutputNames
