// The export: render, compress, then publish the JPEG at the target in one
// step. Compressing comes first so that nothing on disk changes until the
// bytes are ready; the publishing never leaves a half-written file. The
// preserved date goes onto the new file before it is published, through its
// descriptor: dating it by its path afterwards could reach another file
// when the folder is swapped meanwhile.
#include "app/shell/PictureStuff.h"
#include "platform/core/logging.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"

#include <new>

namespace PictureStuff {

using imvaro::PublishResult;

namespace {

const imvaro::Publishing kReplacing{true, {}};

} // namespace

PublishResult ExportImage(const QImage& picture, const FolderItem& target, const ExportPlan& plan,
                          const std::optional<QDateTime>& creationDate,
                          const imvaro::Publishing& how) {
    try {
        return ExportRendered(
            renderScaledImage(picture, plan.sizeFor(picture.size()), plan.watermark), target, plan,
            creationDate, how);
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export to" << target.path() << "ran out of memory";
        return PublishResult::Failed;
    }
}

bool ExportImage(const QImage& picture, const FolderItem& target, const ExportPlan& plan,
                 const std::optional<QDateTime>& creationDate) {
    return ExportImage(picture, target, plan, creationDate, kReplacing) == PublishResult::Published;
}

PublishResult ExportRendered(const QImage& rendered, const FolderItem& target,
                             const ExportPlan& plan, const std::optional<QDateTime>& creationDate,
                             const imvaro::Publishing& how) {
    try {
        if (rendered.isNull()) return PublishResult::Failed;
        const QByteArray jpeg = imvaro::picture::encodeJpeg(rendered, plan.quality);
        if (jpeg.isEmpty() || target.isNull()) return PublishResult::Failed;
        // The publishing leaves an invalid date alone.
        imvaro::Publishing dated = how;
        dated.date = plan.preserveDate ? creationDate : std::nullopt;
        if (const PublishResult result = imvaro::publishFile(target, jpeg, dated);
            result != PublishResult::Published)
            return result;
        // Looked for where it was published: the run's folder, whatever
        // the target's path leads to now.
        const bool there = how.in ? how.in->holds(target.nativeName()) : target.exists();
        return there ? PublishResult::Published : PublishResult::Failed;
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export to" << target.path() << "ran out of memory";
        return PublishResult::Failed;
    }
}

bool ExportRendered(const QImage& rendered, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate) {
    return ExportRendered(rendered, target, plan, creationDate, kReplacing) ==
           PublishResult::Published;
}

} // namespace PictureStuff
