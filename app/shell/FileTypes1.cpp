// The five file types, the matching of files against type names, and the
// MIME types the desktop entry lists for them.
#include "app/shell/FileTypes1.h"

#include "platform/files/FolderItem.h"

#include <memory>

namespace FileTypes1 {

namespace {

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

constexpr const char* kAnyExtension = "????";

// The desktop has no type codes; these stand for our named types there.
QString desktopMimeTypeOf(const QString& name) {
    if (name == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (name == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (name == QLatin1String("png")) return QStringLiteral("image/png");
    if (name == QLatin1String("Folder")) return QStringLiteral("inode/directory");
    return {};
}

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
    return QStringLiteral("jpeg;gif;any;Folder;png;");
}

void Initialize() {
    pJpeg = makeType("jpeg", "jpg;jpeg;JPG;JPEG", "JPEG", "");
    pGif = makeType("gif", "gif;GIF", "", "");
    pAny = makeType("any", kAnyExtension, "", "");
    pFolder = makeType("Folder", "", "fold", "fndr");
    pPNG = makeType("png", "png;Png;PNG", " PNG", "");
}

const FileType* byName(const QString& name) {
    for (const FileType* type : {Jpeg(), Gif(), Any(), Folder(), PNG()})
        if (type && type->Name == name) return type;
    return nullptr;
}

bool matches(const QString& typeNames, const imvaro::FolderItem& item) {
    if (item.isNull()) return false;
    const bool folder = item.isFolder();
    const QString extension = item.extension();
    for (const QString& name : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FileType* type = byName(name);
        if (!type) continue;
        if (folder) {
            if (type == Folder()) return true;
            continue;
        }
        const QStringList extensions = type->Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (extensions.contains(QLatin1String(kAnyExtension))) return true;
        if (!extension.isEmpty() && extensions.contains(extension)) return true;
    }
    return false;
}

QStringList desktopMimeTypes(const QString& typeNames) {
    QStringList result;
    for (const QString& name : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString mime = desktopMimeTypeOf(name);
        if (!mime.isEmpty()) result << mime;
    }
    return result;
}

} // namespace FileTypes1

void InitFileTypes() {
    FileTypes1::Initialize();
}
