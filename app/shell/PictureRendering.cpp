// The scaled render and the watermark of the picture pipeline: the size
// rule, the scaled picture on opaque white, the watermark's place. The
// blend-mode compositing itself is in platform/picture/blend.
#include "app/shell/PictureStuff.h"
#include "platform/picture/blend.h"
#include "platform/picture/limits.h"
#include "platform/picture/resample.h"

#include <QPainter>
#include <algorithm>
#include <limits>
#include <utility>

namespace PictureStuff {

namespace {

// Pixels between the watermark and the edge it is aligned to.
constexpr std::int64_t kWatermarkMargin = 5;
// The source resampled to the size with the Lanczos-3 filter: as sharp as a
// reduction can be without aliasing, and the same filter for every size, so
// the preview, the export and the conversion from a file all agree.
QImage resampled(const QImage& picture, QSize size) {
    return imvaro::picture::resampleLanczos3(picture, size);
}

std::int64_t alignedOffset(std::int64_t room, std::int64_t align) {
    if (align == 0) return kWatermarkMargin;
    if (align == 1) return room / 2; // toward zero, also for a watermark larger than the picture
    return room - kWatermarkMargin;
}

int clampToInt(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace

QPoint watermarkPosition(QSize picture, QSize watermark, std::int64_t halign, std::int64_t valign) {
    const std::int64_t roomX = std::int64_t(picture.width()) - watermark.width();
    const std::int64_t roomY = std::int64_t(picture.height()) - watermark.height();
    return QPoint(clampToInt(alignedOffset(roomX, halign)),
                  clampToInt(alignedOffset(roomY, valign)));
}

QSize scaledSize(QSize source, std::int64_t mode, std::int64_t scale) {
    if (source.isEmpty()) return {};
    const std::int64_t width = source.width();
    const std::int64_t height = source.height();
    std::int64_t toWidth = 1;
    std::int64_t toHeight = 1;
    if (mode == 0 && scale > 0) {
        constexpr std::int64_t kPercent = 100;
        // Beyond this every side is past the cap; below it the products fit.
        if (scale > std::int64_t(imvaro::picture::kMaxSide) * kPercent) return {};
        toWidth = std::max<std::int64_t>(1, width * scale / kPercent);
        toHeight = std::max<std::int64_t>(1, height * scale / kPercent);
    } else if (mode == 1 && scale > 0) {
        const std::int64_t longer = std::max(width, height);
        const std::int64_t side = std::min(scale, longer);
        toWidth = std::max<std::int64_t>(1, width * side / longer);
        toHeight = std::max<std::int64_t>(1, height * side / longer);
    }
    if (!imvaro::picture::sizeAllowed(toWidth, toHeight)) return {};
    return QSize(int(toWidth), int(toHeight));
}

QImage renderScaledImage(const QImage& picture, QSize size, const WatermarkSettings& watermark) {
    if (picture.isNull() || size.isEmpty() ||
        !imvaro::picture::sizeAllowed(size.width(), size.height()))
        return {};
    QImage scaled = resampled(picture, size);
    if (scaled.isNull()) return {};
    // Moved when opaque, so the watermark draws into it without a copy.
    QImage result = scaled.hasAlphaChannel()
                        ? onWhite(scaled)
                        : std::move(scaled).convertToFormat(QImage::Format_RGB32);
    if (result.isNull()) return {};
    if (watermark.watermark && !watermark.watermarkimage.isNull()) watermarkit(result, watermark);
    return result;
}

QImage onWhite(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel()) return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull()) return {};
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPointF(0, 0), picture);
    return flat;
}

void watermarkit(QImage& picture, const WatermarkSettings& watermark) {
    if (picture.isNull() || watermark.watermarkimage.isNull()) return;
    const QPoint at = watermarkPosition(picture.size(), watermark.watermarkimage.size(),
                                        watermark.watermarkhalign, watermark.watermarkvalign);
    imvaro::picture::drawBlended(
        picture, watermark.watermarkimage, at,
        imvaro::picture::blendModeFromNumber(watermark.watermarkBlendMode));
}

} // namespace PictureStuff
