// Background colour, pattern and the pictures the canvas shows besides its
// layers (backdrop, scrolling picture, overlay picture), the drawing
// switches, and the conversion of a picture into the copy the painters draw.
// Drawing them is ...Paint.cpp; nothing here paints the screen.
//
// A picture is a QImage; a null QImage is "no picture". A plain picture
// (device pixel ratio 1) is redrawn at the backing scale, so that it stays
// sharp on a high-resolution screen; one that already carries its own pixel
// ratio keeps its pixels. Every copy is drawn at its device-independent size.
#include "kit/canvas/CanvasPainting.h"
#include "kit/canvas/TamrinScrollingCanvas.h"

namespace {

bool isPlainPicture(const QImage& p) {
    return p.devicePixelRatio() == 1.0;
}

} // namespace

QImage TamrinScrollingCanvas::pictureToOSType(const QImage& picture) {
    if (mBackingScale == 0.0) mBackingScale = 1.0;
    const QImage p = picture.isNull() ? QImage(1, 1, QImage::Format_ARGB32_Premultiplied) : picture;
    if (p.hasAlphaChannel()) return p.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double bs = mBackingScale;
    const bool plain = isPlainPicture(p);
    const std::int64_t w = plain ? imvaro::toInt64Saturating(double(p.width()) * bs) : p.width();
    const std::int64_t h = plain ? imvaro::toInt64Saturating(double(p.height()) * bs) : p.height();
    QImage q = TamrinCanvas::newLayerImage(w, h);
    if (q.isNull()) return p.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter g(&q);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QRectF(q.rect()), p, QRectF(p.rect()));
    }
    q.setDevicePixelRatio(plain ? bs : p.devicePixelRatio());
    return q;
}

// ===== background

void TamrinScrollingCanvas::set_BackgroundColor(imvaro::ColorValue c) {
    mBackgroundColor = c;
    mTransparent = ((c >> 24) & 0xFFu) > 0;
    mEraseBackground = !mTransparent;
    // An opaque colour fills every tile, so Qt need not paint what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, !mTransparent);
    set_BackgroundPattern(pBackgroundPattern); // the tile takes the new colour
    Invalidate();
}

void TamrinScrollingCanvas::set_BackgroundPattern(const QImage& p) {
    const double bs = mBackingScale;
    std::int64_t w = kDefaultTileSide;
    std::int64_t h = kDefaultTileSide;
    if (!p.isNull()) {
        const bool plain = isPlainPicture(p);
        w = std::max<std::int64_t>(1, plain ? imvaro::toInt64Saturating(double(p.width()) * bs)
                                            : p.width());
        h = std::max<std::int64_t>(1, plain ? imvaro::toInt64Saturating(double(p.height()) * bs)
                                            : p.height());
    }
    QImage tile = TamrinCanvas::newLayerImage(w, h);
    if (!tile.isNull()) {
        QPainter g(&tile);
        g.fillRect(tile.rect(), imvaro::toQColor(BackgroundColor()));
        if (!p.isNull()) {
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            g.drawImage(QRectF(tile.rect()), p, QRectF(p.rect()));
        }
    }
    if (!p.isNull() && !tile.isNull()) {
        // Small tiles are repeated, so that tiling the view takes fewer copies.
        const TamrinCanvas::TileRepeat n = TamrinCanvas::patternTileRepeat(w, h);
        if (n.across > 1 || n.down > 1) {
            QImage repeated = TamrinCanvas::newLayerImage(w * n.across, h * n.down);
            if (!repeated.isNull()) {
                QPainter g(&repeated);
                for (std::int64_t i = 0; i < n.across; ++i)
                    for (std::int64_t j = 0; j < n.down; ++j)
                        g.drawImage(QPoint(int(w * i), int(h * j)), tile);
                g.end();
                tile = std::move(repeated);
            }
        }
    }
    mBackgroundPattern = pictureToOSType(tile);
    mBackgroundPattern.setDevicePixelRatio(1.0); // the tile is in device pixels
    BGTileRect64.width = double(mBackgroundPattern.width());
    BGTileRect64.height = double(mBackgroundPattern.height());
    CGBGPattern = QImage();
    Invalidate();
    pBackgroundPattern = p;
}

// ===== pictures

void TamrinScrollingCanvas::set_BackdropImage(const QImage& p) {
    mBackdropImage = p.isNull() ? QImage() : pictureToOSType(p);
    Invalidate();
    pBackgroundImage = p;
}

void TamrinScrollingCanvas::set_OverlayImage(const QImage& p) {
    mOverlayImage = p.isNull() ? QImage() : pictureToOSType(p);
    Invalidate();
    pOverlayImage = p;
}

void TamrinScrollingCanvas::set_ScrollingImage(const QImage& p) {
    mImage = QImage();
    ScrollingImageScaled = QImage();
    if (!p.isNull()) {
        mImage = pictureToOSType(p);
        const QSizeF points = p.deviceIndependentSize();
        set_ScrollingLayerSize(Size{imvaro::toInt64Saturating(points.width()),
                                    imvaro::toInt64Saturating(points.height())});
    }
    Invalidate();
    pImage = p;
}

// ===== drawing switches

void TamrinScrollingCanvas::set_UseAlpha(bool v) {
    mUseAlpha = v;
    if (ScrollH) ScrollH->UseAlpha = v;
    if (ScrollV) ScrollV->UseAlpha = v;
}

void TamrinScrollingCanvas::set_Bordered(bool v) {
    mBordered = v;
    Invalidate();
}
