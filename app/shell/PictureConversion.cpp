// Conversion from a file where no preview is shown: the decode plan, the
// reduced-scale JPEG decode scaled before it is turned upright (streamed
// from the file where it can be), and the fall-back to the usual reading for
// everything else. The size rule and the
// render are PictureRendering.cpp's; the readers are platform/picture's.
#include "app/shell/PictureStuff.h"
#include "platform/core/logging.h"
#include "platform/picture/decode_stop.h"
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

// How much larger than the output the decoded picture must be along each
// side, in tenths, for the filter after the DCT scale to match a Lanczos-3
// reduction of the whole picture (measured as PSNR against one, on real
// photos and on fine noise): TurboJPEG's 1/2 decode is a nearly exact
// low-pass reduction and needs 1.8 times the output (at 1.76 times it fell
// behind a whole decode, at 1.875 it did not); its 1/4 and 1/8 decodes alias
// more and need twice the output. The scales are tried cheapest first, and
// only those with libjpeg-turbo's SIMD inverse DCTs are used: 3/8 (plain C,
// 3 × 3 and 6 × 6) cost 1.16 times 1/2 at 45 MP and gained nothing after
// the filter and the encoder, and whenever it leaves room 1/2 does too; 5/8
// to 7/8 would save little over the whole decode, whose entropy decoding
// costs the same at every scale.
struct ScaleRule {
    pic::JpegScale scale;
    std::int64_t marginTenths;
};
// Cheapest first: the first that leaves room is the one decoded at.
constexpr std::array<ScaleRule, 3> kScaleRules = {{
    {{1, 8}, 20},
    {{1, 4}, 20},
    {{1, 2}, 18},
}};

bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QSize transposedIf(bool swap, QSize size) {
    return swap ? size.transposed() : size;
}

// The decoded side is stored × num / denom (before rounding up).
bool roomFor(std::int64_t stored, pic::JpegScale scale, std::int64_t target,
             std::int64_t marginTenths) {
    constexpr std::int64_t kTenths = 10;
    return stored * scale.num * kTenths >= target * marginTenths * scale.denom;
}

// The JPEG path of renderFromFile; a null picture when it cannot be taken.
// The metadata comes from `jpeg`, the whole file or a streaming file's head;
// `decode(scale, size)` gives the picture resampled as stored.
template <typename Decode>
QImage reducedRender(QByteArrayView jpeg, Decode decode, std::int64_t mode, std::int64_t scale,
                     const WatermarkSettings& watermark) {
    if (!pic::looksLikeJpeg(jpeg)) return {};
    const std::optional<pic::JpegHeader> header = pic::readJpegHeader(jpeg);
    if (!header) return {};
    const std::optional<int> orientation = pic::jpegExifOrientation(jpeg);
    // Unreadable metadata sends the file to the next decoder, as a read does.
    if (!orientation) return {};
    const DecodePlan plan = planDecode(header->size, *orientation, mode, scale);
    if (plan.target.isEmpty()) return {};
    // Resampled as stored while it decodes, then turned: the turn works on
    // the small picture, and the decoded picture is never held whole.
    const QImage small = decode(plan.scale, transposedIf(swapsSides(*orientation), plan.target));
    if (small.isNull()) return {};
    const QImage upright = pic::applyOrientation(small, *orientation);
    if (upright.size() != plan.target) return {};
    return renderScaledImage(upright, plan.target, watermark);
}

} // namespace

DecodePlan planDecode(QSize stored, int orientation, std::int64_t mode, std::int64_t scale) {
    DecodePlan plan;
    const QSize upright = transposedIf(swapsSides(orientation), stored);
    plan.target = scaledSize(upright, mode, scale);
    if (plan.target.isEmpty()) return plan;
    for (const ScaleRule& rule : kScaleRules) {
        if (roomFor(upright.width(), rule.scale, plan.target.width(), rule.marginTenths) &&
            roomFor(upright.height(), rule.scale, plan.target.height(), rule.marginTenths)) {
            plan.scale = rule.scale;
            break;
        }
    }
    return plan;
}

FileRender renderFromFile(const FolderItem& file, std::int64_t mode, std::int64_t scale,
                          const WatermarkSettings& watermark, pic::FilterThread filter) {
    FileRender out;
    if (file.isNull()) return out;
    // Not read: stopped when the stop has been asked by now, so a file in
    // hand at Cancel is never counted as one that could not be read.
    const auto notRead = [&out] {
        out.stopped = pic::DecodeStop::stopNow();
        return out;
    };
    // The fall-back below reads the same bytes again without touching the
    // file; a file a JPEG decoder has found damaged it does not read again.
    const pic::OnePictureRead once(file);
    // Opened once. A JPEG streams from it, only its head held; the usual
    // reading reads this open file whole, and only when it is needed.
    pic::PictureFileStream stream(file);
    if (stream.streams()) {
        const auto streamed = [&stream, filter](pic::JpegScale s, QSize size) {
            return pic::readJpegResampled(stream, s, size, filter);
        };
        out.rendered = reducedRender(stream.head(), streamed, mode, scale, watermark);
        if (!out.rendered.isNull()) {
            out.read = true;
            return out;
        }
        if (pic::DecodeStop::stopNow()) return notRead();
    }
    {
        const QByteArray bytes = stream.readWhole().bytes;
        if (bytes.isEmpty()) return notRead();
        const auto fromBytes = [&bytes, filter](pic::JpegScale s, QSize size) {
            return pic::readJpegResampled(bytes, s, size, filter);
        };
        out.rendered = reducedRender(bytes, fromBytes, mode, scale, watermark);
    }
    if (!out.rendered.isNull()) {
        out.read = true;
        return out;
    }
    // A JPEG decode above that heard the stop or judged the file ends it;
    // otherwise no decoder has started, and the reading order's first one
    // reads a file in hand at Cancel, as between files.
    if (pic::DecodeStop::cutShort() || pic::judgedDamaged()) return notRead();
    const QImage picture = GetAsCorrectedPicture(file);
    if (picture.isNull()) return notRead();
    out.read = true;
    out.rendered = renderScaledImage(picture, scaledSize(picture.size(), mode, scale), watermark);
    return out;
}

imvaro::PublishResult ExportFromFile(const FolderItem& source, const FolderItem& target,
                                     const ExportPlan& plan,
                                     const std::optional<QDateTime>& creationDate,
                                     const imvaro::Publishing& how) {
    try {
        const FileRender render = renderFromFile(source, plan.mode, plan.scale, plan.watermark);
        if (!render.read) return imvaro::PublishResult::Failed;
        return ExportRendered(render.rendered, target, plan, creationDate, how);
    } catch (const std::bad_alloc&) {
        qCWarning(imvaro::lcPicture) << "export of" << source.path() << "ran out of memory";
        return imvaro::PublishResult::Failed;
    }
}

bool ExportFromFile(const FolderItem& source, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate) {
    return ExportFromFile(source, target, plan, creationDate, imvaro::Publishing{true, {}}) ==
           imvaro::PublishResult::Published;
}

} // namespace PictureStuff
