// The reading side of the picture pipeline: the reading order over the three
// decoders, the decoders themselves and the thumbnail. The readers and the
// pixel work are in platform/picture; rendering and export are elsewhere.
// Each decoder's one guard is its reader's (platform/picture/readers.h):
// nothing here catches, so a fault of ours reaches the error report instead
// of reading as "not readable".
//
// What stands for "decodes but yields no property dictionary": the first
// decoder's picture decoded, but its metadata could not be read at all
// (libexif could not even make its data object). A file without Exif, or with
// a damaged Exif block, has metadata without an orientation (0) and stays
// with the first decoder.
#include "app/shell/PictureStuff.h"
#include "platform/core/errors.h"
#include "platform/picture/decode_stop.h"
#include "platform/picture/exif.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/orientation.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace PictureStuff {

namespace pic = imvaro::picture;

namespace {

constexpr int kThumbnailSide = 120;

// The tests' replacement decoders, or null for the real ones.
std::atomic<const Decoders*> gReplacement{nullptr};

// After a decoder: a JPEG decoder has found the file damaged, or the stop has
// been asked, and no other decoder takes the file (a second decode of a
// damaged file would only fail again, later). The stop is asked here, not
// only whether a decode heard it: a reader that cannot be stopped (Qt's PNG
// reader, say) finishes or fails without asking, and the next one would
// decode the file whole again.
bool readsNoFurther() {
    return pic::judgedDamaged() || pic::DecodeStop::stopNow();
}

// The first decoder's read: TurboJPEG for JPEG content, Qt's reader for the
// rest; maxSide 0 reads the whole picture.
pic::DecodedPicture firstRead(const QByteArray& bytes, int maxSide) {
    return pic::looksLikeJpeg(bytes) ? pic::readJpeg(bytes, maxSide)
                                     : pic::readWithQt(bytes, maxSide);
}

QImage uprightFirstRead(const FolderItem& file, int maxSide) {
    if (file.isNull()) return {};
    const QByteArray bytes = pic::readFileBytes(file);
    if (bytes.isEmpty()) return {};
    // A whole JPEG is put upright as it decodes: a turned photo never stands
    // in memory twice.
    if (maxSide == 0 && pic::looksLikeJpeg(bytes))
        if (const std::optional<int> orientation = pic::jpegExifOrientation(bytes))
            if (std::optional<QImage> upright = pic::readJpegUpright(bytes, *orientation))
                return *std::move(upright);
    // Only a decode above that heard the stop or judged the file ends it
    // here: a file in hand at Cancel is read by the first decoder, which
    // asks the stop itself where it can hear it.
    if (pic::judgedDamaged() || pic::DecodeStop::cutShort()) return {};
    const pic::DecodedPicture decoded = firstRead(bytes, maxSide);
    if (decoded.picture.isNull() || !decoded.orientation) return {};
    return pic::applyOrientation(decoded.picture, *decoded.orientation);
}

const Decoders* replacement() {
    return gReplacement.load(std::memory_order_acquire);
}

QImage runAsCGImage(const FolderItem& file) {
    const Decoders* r = replacement();
    return r && r->AsCGImage ? r->AsCGImage(file) : AsCGImage(file);
}

QImage runAsNSImage(const FolderItem& file) {
    const Decoders* r = replacement();
    return r && r->AsNSImage ? r->AsNSImage(file) : AsNSImage(file);
}

QImage runAsGMImage(const FolderItem& file) {
    const Decoders* r = replacement();
    return r && r->asGMImage ? r->asGMImage(file) : asGMImage(file);
}

QImage runCheckAndRotate(const FolderItem& file, const QImage& picture) {
    const Decoders* r = replacement();
    return r && r->CheckAndRotate ? r->CheckAndRotate(file, picture)
                                  : CheckAndRotate(file, picture);
}

} // namespace

QImage GetAsCorrectedPicture(const FolderItem& file) {
    if (file.isNull()) throw imvaro::NilObjectException("PictureStuff.GetAsCorrectedPicture");
    // The decoders below share one read of the file.
    const pic::OnePictureRead once(file);
    if (QImage picture = runAsCGImage(file); !picture.isNull()) return picture;
    if (readsNoFurther()) return {};
    if (QImage picture = runAsNSImage(file); !picture.isNull()) return picture;
    if (readsNoFurther() || !isCommonImageFormat(file)) return {};
    return runCheckAndRotate(file, runAsGMImage(file));
}

QImage AsCGImageThumb(const FolderItem& file, double pixelRatio) {
    if (file.isNull()) throw imvaro::NilObjectException("PictureStuff.AsCGImageThumb");
    const double ratio = std::max(1.0, pixelRatio);
    QImage thumbnail = uprightFirstRead(file, int(std::lround(kThumbnailSide * ratio)));
    if (!thumbnail.isNull()) thumbnail.setDevicePixelRatio(ratio);
    return thumbnail;
}

QImage AsCGImage(const FolderItem& file) {
    return uprightFirstRead(file, 0);
}

QImage AsNSImage(const FolderItem& file) {
    if (!file.exists()) return {};
    return pic::readWithQt(pic::readFileBytes(file)).picture;
}

QImage asGMImage(const FolderItem& file) {
    if (file.isNull()) return {};
    return pic::readWithMagick(pic::readFileBytes(file), file.extension()).picture;
}

QImage CheckAndRotate(const FolderItem& file, const QImage& picture) {
    // A reader that fails answers nothing, and the picture stays as it is.
    QImage result = picture;
    if (file.isNull()) return result;
    const QByteArray bytes = pic::readFileBytes(file);
    std::optional<int> orientation;
    if (result.isNull()) {
        // Nothing to correct yet: this opening decodes the picture too.
        const pic::DecodedPicture decoded = pic::readWithMagick(bytes, file.extension());
        result = decoded.picture;
        orientation = decoded.orientation;
    } else {
        orientation = pic::magickOrientation(bytes, file.extension());
    }
    if (result.isNull() || !orientation) return result;
    const QImage upright = pic::applyOrientation(result, *orientation);
    return upright.isNull() ? result : upright;
}

bool isCommonImageFormat(const FolderItem& file) {
    const QString extension = file.extension().toLower();
    for (const char* common : {"tif", "tiff", "xmb", "jpg", "jpeg", "gif"})
        if (extension == QLatin1String(common)) return true;
    return false;
}

Decoders standardDecoders() {
    return {AsCGImage, AsNSImage, asGMImage, CheckAndRotate};
}

ScopedDecoders::ScopedDecoders(Decoders replacement)
    : mDecoders(std::move(replacement))
    , mPrevious(gReplacement.exchange(&mDecoders, std::memory_order_acq_rel)) {}

ScopedDecoders::~ScopedDecoders() {
    gReplacement.store(mPrevious, std::memory_order_release);
}

} // namespace PictureStuff
