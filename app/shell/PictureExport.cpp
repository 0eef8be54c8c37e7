// The export: render, compress, then put the JPEG in place of the target in
// one step. Compressing comes first so that nothing on disk changes until the
// bytes are ready; the replacement never leaves a half-written file.
#include "app/shell/PictureStuff.h"
#include "platform/core/logging.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"

#include <new>

namespace PictureStuff {

bool ExportImage(const QImage& picture, const FolderItem& target, const ExportPlan& plan,
                 const std::optional<QDateTime>& creationDate) {
    try {
        return ExportRendered(
            renderScaledImage(picture, plan.sizeFor(picture.size()), plan.watermark), target, plan,
            creationDate);
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export to" << target.path() << "ran out of memory";
        return false;
    }
}

bool ExportRendered(const QImage& rendered, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate) {
    try {
        if (rendered.isNull()) return false;
        const QByteArray jpeg = imvaro::picture::encodeJpeg(rendered, plan.quality);
        if (jpeg.isEmpty() || target.isNull()) return false;
        if (!imvaro::replaceFileContents(target, jpeg)) return false;
        // The date goes on after the rename: the file that gets it is the new one.
        if (plan.preserveDate && creationDate && creationDate->isValid())
            target.set_creationDate(*creationDate);
        return target.exists();
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export to" << target.path() << "ran out of memory";
        return false;
    }
}

} // namespace PictureStuff
