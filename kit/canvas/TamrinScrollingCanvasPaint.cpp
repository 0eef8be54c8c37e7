// The paint event and the composition of a frame: size checks and frame
// timing (Event_Paint), then, per area to repaint and clipped to it, the
// background, the scrolling and drag layers (from their caches or painted
// directly), the overlay layer and the scroll bars, and the border last.
// The caches are filled in ...Layers.cpp, the pictures in ...Pictures.cpp.
#include "kit/canvas/CanvasPainting.h"
#include "kit/canvas/TamrinScrollingCanvas.h"

#include <cmath>

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

// ===== the paint event

void TamrinScrollingCanvas::Event_Paint(QPainter& g, const std::vector<IntRect>& areas) {
    (void)ScrollingLayerSize(); // gives an unset layer the control's size
    const double t = Microseconds();
    const std::int64_t w = Width();
    const std::int64_t h = Height();
    const bool sizeChanged = h != oldheight || w != oldwidth;
    if (w < 1 || h < 1) return; // the size stays unrecorded, so the next real size is a change
    oldheight = h;
    oldwidth = w;
    if (sizeChanged) {
        Resizing();
        AdjustBounds(nullptr);
        set_ScrollingLayerSize(ScrollingLayerSize());
        Resized();
        CGBGPattern = QImage(); // tiled again for the new size
    }
    CheckWrapHoriz();
    CheckWrapVert();
    PaintCocoa(g, areas, false, mbounds.left(), mbounds.top(), true);
    // Wrap-around shows a second copy one layer before the first, over the
    // whole view.
    if (CheckWrapHoriz())
        PaintCocoa(g, {}, false, mbounds.left() - mbounds.width(), mbounds.top(), false);
    if (CheckWrapVert())
        PaintCocoa(g, {}, false, mbounds.left(), mbounds.top() - mbounds.height(), false);
    if (sizeChanged && PostResizeTimer)
        PostResizeTimer->set_Mode(TimerTMN::kModeSingle); // moves on while the resize goes on
    LastFrameDuration = Microseconds() - t;
    if (Microseconds() - kFrameRateWindowMicroseconds > FrameCountResetTime) {
        FrameCountResetTime = Microseconds();
        FPS = mFrameCount;
        mFrameCount = 0;
    }
    ++mFrameCount;
}

// ===== composition

void TamrinScrollingCanvas::PaintCocoa(QPainter& g, const std::vector<IntRect>& areas,
                                       bool /*useTransparencyLayer*/, double originX,
                                       double originY, bool isMainPass) {
    // A transparency layer would group each area's drawing; with the
    // source-over drawing done here the pixels are the same without it.
    const QSizeF gs = TamrinCanvas::graphicsSize(g);
    const double wg = gs.width();
    const double hg = gs.height();
    // Where the scrolling layer lies for this pass: the same place that input
    // and coordinate translation use, in cached and direct painting alike.
    const QRectF layerRect(originX, originY, mbounds.width(), mbounds.height());

    const TamrinCanvas::SavedState pass(g);
    if (isMainPass && !mBackgroundPattern.isNull() && CGBGPattern.isNull())
        buildTiledBackground(wg, hg);

    std::vector<IntRect> todo = areas;
    if (todo.empty())
        todo.push_back(IntRect{0, 0, imvaro::toInt64Saturating(std::ceil(wg)),
                               imvaro::toInt64Saturating(std::ceil(hg))});
    for (const IntRect& area : todo) {
        const TamrinCanvas::SavedState areaState(g);
        // Each area is drawn only inside itself, so translucent content is
        // composed once however many areas overlap it.
        g.setClipRect(area.toQRect(), Qt::IntersectClip);
        const std::optional<DirectLayerPass> pass =
            isVectorMode() ? directLayerPass(area, originX, originY) : std::nullopt;
        if (isMainPass) drawBackground(g, wg, hg, opaqueLayerCover(area, originX, originY, pass));
        if (lZoom != 1.0) SetInterpolationQuality(&g, mInterpolation, false);
        if (!isMainPass) g.setClipRect(layerRect, Qt::IntersectClip); // the second copy only
        paintLayers(g, area, layerRect, originX, originY, pass);
        SetInterpolationQuality(&g, false, true);
        if (isMainPass) {
            // The overlay is painted directly only while it has no cache, so
            // it is never composed twice.
            if (UseOverlayLayer && RenderOverlay.isNull()) {
                const TamrinCanvas::SavedState handler(g);
                PaintOverlayLayer(g, area, 1.0, 0.0, 0.0);
            }
            if (!RenderOverlay.isNull()) g.drawImage(QPointF(0.0, 0.0), RenderOverlay);
            if (!mOverlayImage.isNull()) g.drawImage(QPointF(0.0, 0.0), mOverlayImage);
            if (!noDrawScrollers && BuiltInScrollers && !UseNativeScrollers()) {
                bool drawn = false;
                {
                    const TamrinCanvas::SavedState handler(g);
                    drawn = PaintScrollers(g);
                }
                if (!drawn) doPaintScrollers(g, area);
            }
        }
    }
    if (isMainPass && Bordered()) drawBorder(g, wg, hg);
}

void TamrinScrollingCanvas::paintLayers(QPainter& g, const IntRect& area, const QRectF& layerRect,
                                        double originX, double originY,
                                        const std::optional<DirectLayerPass>& pass) {
    const double z = lZoom;
    if (!isVectorMode()) {
        if (!mImage.isNull() && ScrollingImageScaled.isNull()) {
            // The scrolling picture at its on-screen size, made once.
            const double bs = std::max(1.0, mBackingScale);
            const std::int64_t sw = imvaro::toInt64Saturating(std::ceil(layerRect.width() * bs));
            const std::int64_t sh = imvaro::toInt64Saturating(std::ceil(layerRect.height() * bs));
            if (sw > 0 && sh > 0 && TamrinCanvas::layerCacheFits(sw, sh)) {
                ScrollingImageScaled = mImage.scaled(int(sw), int(sh), Qt::IgnoreAspectRatio,
                                                     mInterpolation ? Qt::SmoothTransformation
                                                                    : Qt::FastTransformation);
                ScrollingImageScaled.setDevicePixelRatio(bs);
            }
        }
        if (!ScrollingImageScaled.isNull())
            g.drawImage(layerRect, ScrollingImageScaled);
        else if (!mImage.isNull())
            g.drawImage(layerRect, mImage);
        if (!RenderImage.isNull()) g.drawImage(layerRect, RenderImage);
        if (!RenderDrag.isNull()) g.drawImage(layerRect, RenderDrag);
        return;
    }

    if (!mImage.isNull()) g.drawImage(layerRect, mImage);
    RelativeArea = layerArea(area, originX, originY);
    if (!pass) return;
    const DoubleRect& c = pass->clip;
    const auto paintClipped = [&](auto&& paint) {
        const TamrinCanvas::SavedState handler(g);
        g.translate(c.left(), c.top());
        g.setClipRect(QRectF(0.0, 0.0, c.width(), c.height()), Qt::IntersectClip);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(Qt::black);
        paint();
    };
    paintClipped([&] { PaintScrollingLayer(g, *RelativeArea, z, pass->x0, pass->y0); });
    paintClipped([&] { PaintDragLayer(g, *RelativeArea, z, pass->x0, pass->y0); });
}

DoubleRect TamrinScrollingCanvas::layerArea(const IntRect& area, double originX,
                                            double originY) const {
    const double z = lZoom;
    return DoubleRect((double(area.Left) - originX) / z, (double(area.Top) - originY) / z,
                      double(area.Width) / z, double(area.Height) / z);
}

std::optional<TamrinScrollingCanvas::DirectLayerPass>
TamrinScrollingCanvas::directLayerPass(const IntRect& area, double originX, double originY) const {
    const double z = lZoom;
    DoubleRect b = mbounds.Clone();
    b.set_left(originX);
    b.set_top(originY);
    if (!b.Overlaps(area)) return std::nullopt;
    const DoubleRect c = b.Intersection(area).Normalized();
    return DirectLayerPass{c, std::ceil(c.left() - originX) / z, std::ceil(c.top() - originY) / z};
}

QRect TamrinScrollingCanvas::opaqueLayerCover(const IntRect& area, double originX, double originY,
                                              const std::optional<DirectLayerPass>& pass) {
    // Only a direct paint draws the layer in this pass; a cached one shows
    // pictures whose opacity nobody has promised. At a backing scale that is
    // not whole, points fall between device pixels and pictures that meet in
    // points can leave a pixel row between them: the background fills it.
    const double bs = std::max(1.0, mBackingScale);
    if (!pass || lZoom <= 0.0 || bs != std::floor(bs)) return {};
    const DoubleRect& c = pass->clip;
    const QRectF promised =
        OpaqueScrollingArea(layerArea(area, originX, originY), lZoom, pass->x0, pass->y0);
    if (promised.isEmpty()) return {};
    // In view units, inside the layer's part of the area, and shrunk to whole
    // points inside the promise so that no edge pixel is left unpainted.
    const QRectF inView = promised.translated(c.left(), c.top())
                              .intersected(QRectF(c.left(), c.top(), c.width(), c.height()));
    const double left = std::ceil(inView.left()) + 1.0;
    const double top = std::ceil(inView.top()) + 1.0;
    const double right = std::floor(inView.right()) - 1.0;
    const double bottom = std::floor(inView.bottom()) - 1.0;
    if (!(right > left) || !(bottom > top)) return {};
    return QRect(TamrinCanvas::toInt(left), TamrinCanvas::toInt(top),
                 TamrinCanvas::toInt(right - left), TamrinCanvas::toInt(bottom - top));
}

void TamrinScrollingCanvas::buildTiledBackground(double viewW, double viewH) {
    // In device pixels, with the tile grid anchored at the view's top-left.
    const double bs = std::max(1.0, mBackingScale);
    const std::int64_t pw = imvaro::toInt64Saturating(std::ceil(viewW * bs));
    const std::int64_t ph = imvaro::toInt64Saturating(std::ceil(viewH * bs));
    QImage tiled = TamrinCanvas::newLayerImage(pw, ph);
    if (tiled.isNull()) return;
    {
        QPainter p(&tiled);
        p.fillRect(tiled.rect(), QBrush(mBackgroundPattern));
    }
    // Over an opaque colour the tiles are opaque: marked so, the view's
    // background is copied at each frame instead of blended.
    if (!mTransparent) tiled.reinterpretAsFormat(QImage::Format_RGB32);
    tiled.setDevicePixelRatio(bs);
    CGBGPattern = std::move(tiled);
}

void TamrinScrollingCanvas::drawBackground(QPainter& g, double viewW, double viewH,
                                           const QRect& covered) {
    const bool tiles = !CGBGPattern.isNull() && !backgroundIsClear();
    if (!tiles && mBackdropImage.isNull()) return;
    const TamrinCanvas::SavedState state(g);
    if (!covered.isEmpty()) {
        // Nothing under what the layer covers opaquely: it would be hidden.
        const QRect view(0, 0, TamrinCanvas::toInt(std::ceil(viewW)),
                         TamrinCanvas::toInt(std::ceil(viewH)));
        g.setClipRegion(QRegion(view).subtracted(QRegion(covered)), Qt::IntersectClip);
    }
    if (tiles) g.drawImage(QPointF(0.0, 0.0), CGBGPattern);
    if (!mBackdropImage.isNull()) {
        // Centred, at one device pixel per picture pixel.
        const QSizeF s = mBackdropImage.deviceIndependentSize();
        g.drawImage(QPointF(viewW / 2.0 - s.width() / 2.0, viewH / 2.0 - s.height() / 2.0),
                    mBackdropImage);
    }
}

void TamrinScrollingCanvas::drawBorder(QPainter& g, double w, double h) const {
    // A one-point outline inside the rectangle.
    const QColor c = imvaro::toQColor(BorderColor);
    g.fillRect(QRectF(0.0, 0.0, w, 1.0), c);
    g.fillRect(QRectF(0.0, h - 1.0, w, 1.0), c);
    g.fillRect(QRectF(0.0, 1.0, 1.0, h - 2.0), c);
    g.fillRect(QRectF(w - 1.0, 1.0, 1.0, h - 2.0), c);
}

void TamrinScrollingCanvas::doPaintScrollers(QPainter& g, const IntRect& /*area*/) {
    SetInterpolationQuality(&g, true, true);
    if (ScrollH && ScrollH->Opacity() > 0) ScrollH->DrawInto(g, 0, Height());
    if (ScrollV && ScrollV->Opacity() > 0) ScrollV->DrawInto(g, 0, Height());
    SetInterpolationQuality(&g, mInterpolation, false);
}

void TamrinScrollingCanvas::SetInterpolationQuality(QPainter* g, bool interpolate, bool /*force*/) {
    if (g) g->setRenderHint(QPainter::SmoothPixmapTransform, interpolate);
}
