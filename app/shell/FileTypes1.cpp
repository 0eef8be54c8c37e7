// The five file types, the matching of files against type names, and the
// MIME types the desktop entry lists for them.
#include "app/shell/FileTypes1.h"

#include "platform/files/FolderItem.h"

#include <memory>

namespace FileTypes1 {

namespace {

// Owned here, while the accessors hand out plain pointers: a second Initialize would replace the
// objects and leave pointers taken earlier dangling.
std::unique_ptr<FileType> pJpeg;
std::unique_ptr<FileType> pGif;
std::unique_ptr<FileType> pAny;
std::unique_ptr<FileType> pFolder;
std::unique_ptr<FileType> pPNG;

std::unique_ptr<FileType> makeType(const char* name, const char* extensions, const char* macType,
                                   const char* macCreator) {
    auto type = std::make_unique<FileType>();
    type->Name = QString::fromLatin1(name);
    type->Extensions = QString::fromLatin1(extensions);
    type->MacType = QString::fromLatin1(macType);
    type->MacCreator = QString::fromLatin1(macCreator);
    type->MimeType = QString();
    type->Imported = true;
    type->ConformsTo = QString();
    return type;
}

// Looked up as a whole entry of an extension list, never expanded as a wildcard.
constexpr const char* kAnyExtension = "????";

} // namespace

const FileType* Jpeg() {
    return pJpeg.get();
}
const FileType* Gif() {
    return pGif.get();
}
const FileType* Any() {
    return pAny.get();
}
const FileType* Folder() {
    return pFolder.get();
}
const FileType* PNG() {
    return pPNG.get();
}

QString All() {
    // These names must equal those given in Initialize, case included, because byName compares
    // exactly. The last semicolon leaves an empty piece, which matches() skips.
    return QStringLiteral("jpeg;gif;any;Folder;png;");
}

void Initialize() {
    pJpeg = makeType("jpeg", "jpg;jpeg;JPG;JPEG", "JPEG", "");
    pGif = makeType("gif", "gif;GIF", "", "");
    pAny = makeType("any", kAnyExtension, "", "");
    // With no extensions, this type can never admit a file; matches() recognises it by its pointer
    // instead.
    pFolder = makeType("Folder", "", "fold", "fndr");
    // Case variants are spelled out because the comparison is case-sensitive. The leading space
    // fills the Mac type up to four characters.
    pPNG = makeType("png", "png;Png;PNG", " PNG", "");
}

// Before Initialize every pointer is null, so any name gives nullptr.
const FileType* byName(const QString& name) {
    for (const FileType* type : {Jpeg(), Gif(), Any(), Folder(), PNG()})
        if (type && type->Name == name) return type;
    return nullptr;
}

// One fitting name is enough. For "jpeg;Folder;" an item with extension "JPG" matches through
// jpeg, one with "Jpg" does not, since that spelling is not in the list, and a folder matches at
// the second name.
bool matches(const QString& typeNames, const imvaro::FolderItem& item) {
    if (item.isNull()) return false;
    const bool folder = item.isFolder();
    const QString extension = item.extension();
    for (const QString& name : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FileType* type = byName(name);
        // An unknown name is passed over, so the names after it still count.
        if (!type) continue;
        if (folder) {
            if (type == Folder()) return true;
            // Folders never reach the extension test, so "any" admits files only.
            continue;
        }
        const QStringList extensions = type->Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Tested before the check for an empty extension, so that a file without one still matches
        // "any".
        if (extensions.contains(QLatin1String(kAnyExtension))) return true;
        if (!extension.isEmpty() && extensions.contains(extension)) return true;
    }
    return false;
}

// Built at the first call and independent of Initialize, so it can be used before the file types
// exist.
const std::vector<PictureFormat>& pictureFormats() {
    // The formats the picture reader knows by their first bytes, with the
    // names shared-mime-info gives their files.
    static const std::vector<PictureFormat> formats = {
        {"JPEG", {"image/jpeg"}, {"jpg", "jpeg", "jpe"}},
        {"PNG", {"image/png"}, {"png"}},
        {"GIF", {"image/gif"}, {"gif"}},
        {"TIFF", {"image/tiff"}, {"tif", "tiff"}},
        {"BMP", {"image/bmp"}, {"bmp"}},
        {"WebP", {"image/webp"}, {"webp"}},
        {"ICO", {"image/vnd.microsoft.icon", "image/x-win-bitmap"}, {"ico", "cur"}},
        {"PNM",
         {"image/x-portable-bitmap", "image/x-portable-graymap", "image/x-portable-pixmap",
          "image/x-portable-anymap"},
         {"pbm", "pgm", "ppm", "pnm"}},
        {"XBM", {"image/x-xbitmap"}, {"xbm"}},
        {"XPM", {"image/x-xpixmap"}, {"xpm"}},
        {"ICNS", {"image/x-icns"}, {"icns"}},
        {"TGA", {"image/x-tga"}, {"tga"}},
        {"MNG", {"video/x-mng"}, {"mng"}},
    };
    return formats;
}

QStringList desktopMimeTypes() {
    QStringList result;
    for (const PictureFormat& format : pictureFormats())
        result << format.mimeTypes;
    result << QStringLiteral("inode/directory");
    return result;
}

} // namespace FileTypes1

void InitFileTypes() {
    FileTypes1::Initialize();
}
