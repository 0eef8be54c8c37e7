// The application's built-in pictures (resources/), one accessor each, by the
// names the windows use. Each is loaded from the compiled-in resources on its
// first successful call and then shared: every caller gets the same picture
// (QImage data is shared, so cacheKey() is the same too). A load that fails
// returns a null picture and is tried again next time.
//
// Threads: safe from any thread (one lock over the caches).
#pragma once

#include <QImage>

QImage sunsetpic();
QImage Imvaro();
QImage batchIMG();
QImage SettingsIMG();
QImage ScaleIMG();
QImage EfectIMG();
QImage CropIMG();
QImage rotRight();
QImage rotLeft();
QImage ExportIMG();
QImage ExportAllIMG();
QImage WatermarkExample();

namespace imvaro {

// The picture of a resource name, through the cache of that name.
QImage builtinPicture(const char* resourceName);

} // namespace imvaro
