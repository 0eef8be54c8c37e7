// One entry of the editor's picture list: its name, preview and source, and
// the full picture read on first use. The list that holds entries and draws
// them is the editor's.
#include "app/shell/PictureStuff.h"
#include "platform/core/errors.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace PictureStuff {

// The left edge may fall between pixels, the top edge is truncated to a
// whole pixel.
QImage squarePreview(const QImage& picture, double pixelRatio) {
    const double ratio = std::max(1.0, pixelRatio);
    const double side = pictureItem::kPreviewSide * ratio;
    const int pixels = int(std::lround(side));
    QImage preview(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (preview.isNull() || picture.isNull()) return {};
    preview.fill(Qt::transparent);
    const double width = picture.width();
    const double height = picture.height();
    const double scale = std::min(side / width, side / height);
    const double drawnWidth = width * scale;
    const double drawnHeight = height * scale;
    const double left = (side - drawnWidth) / 2;
    const double top = imvaro::toIntSaturating((side - drawnHeight) / 2);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A left edge between pixels covers its pixel in part rather than
    // snapping, so a narrow picture stays centred to the fraction.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QRectF(left, top, drawnWidth, drawnHeight), picture,
                      QRectF(0, 0, width, height));
    painter.end();
    preview.setDevicePixelRatio(ratio);
    return preview;
}

QImage pictureItem::image() {
    if (!pimage.isNull()) return pimage;
    // A failed read stores nothing but null, so the next call tries again.
    pimage = GetAsCorrectedPicture(file);
    return pimage;
}

void pictureItem::set_image(const QImage& picture) {
    init(picture, preview, name, creationDate, file);
}

bool pictureItem::init(const QImage& picture, const QImage& previewPicture, const QString& label,
                       const std::optional<QDateTime>& date, const FolderItem& source) {
    pimage = picture;
    file = source;
    if (!source.isNull()) origin = source;
    name = label;
    creationDate = date;
    preview = previewPicture;
    if (preview.isNull() && !pimage.isNull()) preview = squarePreview(pimage);
    if (preview.isNull())
        throw imvaro::NilObjectException("PictureStuff.pictureItem.init: preview");
    previewheight = std::lround(preview.deviceIndependentSize().height());
    return true;
}

} // namespace PictureStuff
