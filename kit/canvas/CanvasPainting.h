// Small QPainter and QImage helpers shared by the canvas's painting files:
// the size of a painter's surface, layer images, and copies that replace a
// rectangle. Internal to kit/canvas; nothing here knows the canvas.
#pragma once

#include "kit/canvas/CanvasRegions.h"
#include "kit/foundation/TamrinGeometry.h"
#include "platform/core/numeric.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace TamrinCanvas {

// The width and height of what g paints on, in device-independent points.
inline QSizeF graphicsSize(const QPainter& g) {
    const QPaintDevice* d = g.device();
    if (!d) return {};
    if (d->devType() == QInternal::Widget)
        return QSizeF(double(d->width()), double(d->height())); // already in points
    const double dpr = std::max(1.0, d->devicePixelRatioF());
    return QSizeF(double(d->width()) / dpr, double(d->height()) / dpr);
}

// A transparent ARGB image for a layer cache or scratch picture; null when
// the size is empty, over the cache cap, or cannot be allocated.
inline QImage newLayerImage(std::int64_t w, std::int64_t h) {
    if (w < 1 || h < 1 || !layerCacheFits(w, h)) return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    return image;
}

// r limited to an image of w x h pixels at the origin.
inline TamrinGeometry::IntRect clippedTo(const TamrinGeometry::IntRect& r, std::int64_t w,
                                         std::int64_t h) {
    const std::int64_t left = std::max<std::int64_t>(0, r.Left);
    const std::int64_t top = std::max<std::int64_t>(0, r.Top);
    const std::int64_t right = std::min<std::int64_t>(w, r.Right());
    const std::int64_t bottom = std::min<std::int64_t>(h, r.Bottom());
    return {left, top, std::max<std::int64_t>(0, right - left),
            std::max<std::int64_t>(0, bottom - top)};
}

inline void clearRect(QImage& image, const QRect& r) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, Qt::transparent);
}

// Replaces r of dest with the top-left r.Width x r.Height pixels of src.
inline void replaceRect(QImage& dest, const QImage& src, const TamrinGeometry::IntRect& r) {
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect target = r.toQRect();
    p.drawImage(target.topLeft(), src, QRect(QPoint(0, 0), target.size()));
}

// Saves a painter's state and puts it back when the scope ends, also when a
// paint handler throws.
class SavedState {
public:
    explicit SavedState(QPainter& g)
        : mG(g) {
        mG.save();
    }
    ~SavedState() { mG.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    QPainter& mG;
};

inline int toInt(double v) {
    return imvaro::toIntSaturating(v);
}

} // namespace TamrinCanvas
