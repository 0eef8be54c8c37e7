// The built-in pictures: one cache per resource name, filled from the
// compiled-in resources on the first successful load.
#include "app/shell/BuiltinPictures.h"

#include <QString>
#include <map>
#include <mutex>
#include <string>

// The resources live in a static library, whose registration the linker
// would drop unless something names it.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace imvaro {

QImage builtinPicture(const char* resourceName) {
    static std::mutex lock;
    static std::map<std::string, QImage> cache;
    static std::once_flag registered;
    std::call_once(registered, initResources);
    std::lock_guard guard(lock);
    QImage& cached = cache[resourceName];
    if (cached.isNull()) cached = QImage(QStringLiteral(":/") + QString::fromLatin1(resourceName));
    return cached;
}

} // namespace imvaro

QImage sunsetpic() {
    return imvaro::builtinPicture("sunsetpic");
}
QImage Imvaro() {
    return imvaro::builtinPicture("Imvaro.png");
}
QImage batchIMG() {
    return imvaro::builtinPicture("batchIMG");
}
QImage SettingsIMG() {
    return imvaro::builtinPicture("SettingsIMG");
}
QImage ScaleIMG() {
    return imvaro::builtinPicture("ScaleIMG");
}
QImage EfectIMG() {
    return imvaro::builtinPicture("EfectIMG");
}
QImage CropIMG() {
    return imvaro::builtinPicture("CropIMG");
}
QImage rotRight() {
    return imvaro::builtinPicture("rotRight");
}
QImage rotLeft() {
    return imvaro::builtinPicture("rotLeft");
}
QImage ExportIMG() {
    return imvaro::builtinPicture("ExportIMG");
}
QImage ExportAllIMG() {
    return imvaro::builtinPicture("ExportAllIMG");
}
QImage WatermarkExample() {
    return imvaro::builtinPicture("Watermark.png");
}
