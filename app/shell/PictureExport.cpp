// The export: render, compress, then put the JPEG in place of the target in
// one step. Compressing comes first so that nothing on disk changes until the
// bytes are ready; the replacement never leaves a half-written file.
#include "app/shell/PictureStuff.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"

#include <new>

namespace PictureStuff {

bool ExportImage(const QImage& picture, const FolderItem& target, bool watermark, double factor,
                 std::int64_t quality, const std::optional<QDateTime>& creationDate) {
    return ExportImage(picture, target, watermark, renderSize(picture.size(), factor), quality,
                       creationDate);
}

bool ExportImage(const QImage& picture, const FolderItem& target, bool /*watermark*/, QSize size,
                 std::int64_t quality, const std::optional<QDateTime>& creationDate) {
    // Whether the watermark is drawn is the render's decision (it reads the
    // settings itself); the flag is kept for the callers' sake only.
    try {
        const QImage rendered = renderScaledImage(picture, size);
        if (rendered.isNull())
            return false;
        const QByteArray jpeg = imvaro::picture::encodeJpeg(rendered, quality);
        if (jpeg.isEmpty() || target.isNull())
            return false;
        if (!imvaro::replaceFileContents(target, jpeg))
            return false;
        // The date goes on after the rename: the file that gets it is the new one.
        if (App::instance().preserveDate.load() && creationDate && creationDate->isValid())
            target.set_creationDate(*creationDate);
        return target.exists();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace PictureStuff
