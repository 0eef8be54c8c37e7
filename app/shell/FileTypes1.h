// The application's file types: five named types made once at start-up, the
// text that names them all, and the matching of files against type names
// that drops use; and the table of picture formats the readers take, which
// the Open dialog and resources/org.imvaro.Imvaro.desktop offer.
//
// Threads: made on the main thread before any window; read-only afterwards.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace imvaro {
class FolderItem;
}

// One file type: its name, the extensions it admits and the MIME type the
// desktop entry and the open dialogs use.
struct FileType {
    QString Name;
    QString Extensions; // ";"-separated, case variants written out; "????" admits any file
    QString MacType;    // four characters; stored only, Linux has no type codes
    QString MacCreator;
    QString MimeType;
    bool Imported = false;
    QString ConformsTo;
};

namespace FileTypes1 {

// The types; nullptr until Initialize has run.
const FileType* Jpeg();
const FileType* Gif();
const FileType* Any();
const FileType* Folder();
const FileType* PNG();

// "jpeg;gif;any;Folder;png;": every name followed by a semicolon.
QString All();

// Makes the five types, in the order jpeg, gif, any, Folder, png.
void Initialize();

// The type of that name, or nullptr.
const FileType* byName(const QString& name);

// True when the file or folder is of one of the named types (a text like
// All()): a folder matches "Folder"; a file matches a type whose extension
// list holds its extension as written, or "????".
bool matches(const QString& typeNames, const imvaro::FolderItem& item);

// One picture format the readers take: its name, its MIME types and its
// extensions (lower case).
struct PictureFormat {
    QString label;
    QStringList mimeTypes;
    QStringList extensions;
};

// Every format the readers take: the one table behind the desktop entry's
// MimeType (resources/org.imvaro.Imvaro.desktop, checked against it).
const std::vector<PictureFormat>& pictureFormats();

// What the desktop entry's MimeType lists: every picture format's MIME
// types, then folders.
QStringList desktopMimeTypes();

} // namespace FileTypes1

// Builds the file types; called once by the start sequence.
void InitFileTypes();
