// Conversion from a file where no preview is shown: the decode plan, the
// reduced-scale JPEG decode scaled before it is turned upright, and the
// fall-back to the usual reading for everything else. The size rule and the
// render are PictureRendering.cpp's; the readers are platform/picture's.
#include "app/shell/PictureStuff.h"
#include "platform/core/logging.h"
#include "platform/picture/exif.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/orientation.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"

#include <array>
#include <new>

namespace PictureStuff {

namespace pic = imvaro::picture;

namespace {

// The decoded side must hold this many times the output's pixels (as
// kMarginNum / kMarginDenom): enough for the area filter to average, while a
// 12 MP photo fitted to 1600 still decodes at half size.
constexpr std::int64_t kMarginNum = 5;
constexpr std::int64_t kMarginDenom = 4;

bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QSize transposedIf(bool swap, QSize size) {
    return swap ? size.transposed() : size;
}

bool roomFor(std::int64_t decoded, std::int64_t target) {
    return decoded * kMarginDenom >= target * kMarginNum;
}

// The JPEG path of renderFromFile; a null picture when it cannot be taken.
QImage reducedRender(const QByteArray& bytes, std::int64_t mode, std::int64_t scale,
                     const WatermarkSettings& watermark) {
    if (!pic::looksLikeJpeg(bytes)) return {};
    const std::optional<pic::JpegHeader> header = pic::readJpegHeader(bytes);
    if (!header || header->cmyk) return {};
    const std::optional<int> orientation = pic::jpegExifOrientation(bytes);
    // Unreadable metadata sends the file to the next decoder, as a read does.
    if (!orientation) return {};
    const DecodePlan plan = planDecode(header->size, *orientation, mode, scale);
    if (plan.target.isEmpty()) return {};
    pic::DecodedPicture decoded = pic::readJpegAtScale(bytes, plan.scale);
    if (decoded.picture.isNull() || !decoded.orientation) return {};
    // Scaled as stored, then turned: the turn works on the small picture.
    const QImage small =
        renderScaledImage(decoded.picture, transposedIf(swapsSides(*orientation), plan.target), {});
    decoded.picture = QImage();
    if (small.isNull()) return {};
    const QImage upright = pic::applyOrientation(small, *orientation);
    if (upright.size() != plan.target) return {};
    return renderScaledImage(upright, plan.target, watermark);
}

} // namespace

DecodePlan planDecode(QSize stored, int orientation, std::int64_t mode, std::int64_t scale) {
    DecodePlan plan;
    const bool swap = swapsSides(orientation);
    plan.target = scaledSize(transposedIf(swap, stored), mode, scale);
    if (plan.target.isEmpty()) return plan;
    // Smallest first: the first that leaves room is the cheapest decode.
    static constexpr std::array<pic::JpegScale, 3> kScales = {
        pic::JpegScale{1, 8}, pic::JpegScale{1, 4}, pic::JpegScale{1, 2}};
    for (const pic::JpegScale candidate : kScales) {
        const QSize decoded = transposedIf(swap, pic::jpegScaledSize(stored, candidate));
        if (roomFor(decoded.width(), plan.target.width()) &&
            roomFor(decoded.height(), plan.target.height())) {
            plan.scale = candidate;
            break;
        }
    }
    return plan;
}

FileRender renderFromFile(const FolderItem& file, std::int64_t mode, std::int64_t scale,
                          const WatermarkSettings& watermark) {
    FileRender out;
    if (file.isNull()) return out;
    // The fall-back below reads the same bytes again without touching the file.
    const pic::OnePictureRead once(file);
    {
        const QByteArray bytes = pic::readFileBytes(file);
        if (bytes.isEmpty()) return out;
        out.rendered = reducedRender(bytes, mode, scale, watermark);
    }
    if (!out.rendered.isNull()) {
        out.read = true;
        return out;
    }
    const QImage picture = GetAsCorrectedPicture(file);
    out.read = !picture.isNull();
    if (out.read)
        out.rendered =
            renderScaledImage(picture, scaledSize(picture.size(), mode, scale), watermark);
    return out;
}

bool ExportFromFile(const FolderItem& source, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate) {
    try {
        const FileRender render = renderFromFile(source, plan.mode, plan.scale, plan.watermark);
        return render.read && ExportRendered(render.rendered, target, plan, creationDate);
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export of" << source.path() << "ran out of memory";
        return false;
    }
}

} // namespace PictureStuff
