// The layer caches: one QImage per cached layer (scrolling, drag, overlay),
// brought up to date a rectangle at a time from the layer's paint event, or
// rebuilt whole when missing or of the wrong size; and ClipGraphics for
// subclasses. Which rectangles are redrawn is decided in ...Invalidation.cpp;
// drawing the caches on screen is ...Paint.cpp.
//
// Every update works on the one image of its cache in place, so a request is
// never dropped for the state a cache is in. A partial update paints into a
// scratch image of the snapped rectangle and, when the handler painted,
// replaces exactly that rectangle of the cache.
#include "kit/canvas/CanvasPainting.h"
#include "kit/canvas/TamrinScrollingCanvas.h"

using TamrinCanvas::clippedTo;
using TamrinCanvas::newLayerImage;
using TamrinCanvas::replaceRect;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

namespace {

bool hasSize(const QImage& image, std::int64_t w, std::int64_t h) {
    return !image.isNull() && image.width() == w && image.height() == h;
}

bool coversWhole(const IntRect& c, std::int64_t w, std::int64_t h) {
    return c.Left == 0 && c.Top == 0 && c.Width == w && c.Height == h;
}

} // namespace

void TamrinScrollingCanvas::cacheAllocationFailed(const Size& s) {
    if (s.Width < 1 || s.Height < 1) return; // nothing to cache, not a failure
    // Out of memory for a cache of this size: paint directly, and show it.
    mLayerCacheFailed = true;
    RenderImage = QImage();
    RenderDrag = QImage();
    Invalidate();
}

// ===== whole-layer forms

void TamrinScrollingCanvas::RedrawScrollingLayer() {
    const Size s = mScrollingLayerSize.value_or(Size{});
    RedrawScrollingLayerCG(DoubleRect(0.0, 0.0, double(s.Width), double(s.Height)));
}

void TamrinScrollingCanvas::RedrawScrollingLayer(const DoubleRect& area) {
    RedrawScrollingLayerCG(area);
}

void TamrinScrollingCanvas::RedrawStaticLayer() {
    RedrawStaticLayerCG(DoubleRect(0.0, 0.0, double(Width()), double(Height())));
}

void TamrinScrollingCanvas::RedrawStaticLayer(const DoubleRect& area) {
    RedrawStaticLayerCG(area);
}

void TamrinScrollingCanvas::RedrawDragLayer() {
    const Size s = mScrollingLayerSize.value_or(Size{});
    RedrawDragLayer(DoubleRect(0.0, 0.0, double(s.Width), double(s.Height)));
}

void TamrinScrollingCanvas::RedrawDragLayer(const DoubleRect& area) {
    if (Width() < 1 || Height() < 1) return;
    RedrawDragLayerCG(area);
}

// ===== the scrolling layer

void TamrinScrollingCanvas::RedrawScrollingLayerCG(const DoubleRect& area) {
    if (isVectorMode()) {
        RenderImage = QImage();
        return;
    }
    const IntRect r = area.Operator_Convert();
    if (!(area.width() >= 1.0) || !(area.height() >= 1.0)) return;
    const Size s = mScrollingLayerSize.value_or(Size{});
    if (!hasSize(RenderImage, s.Width, s.Height)) {
        // Missing or of the wrong size: the whole layer is painted again.
        RenderImage = QImage();
        QImage p = newLayerImage(s.Width, s.Height);
        if (p.isNull()) {
            cacheAllocationFailed(s);
            return;
        }
        {
            QPainter g(&p);
            PaintScrollingLayer(g, DoubleRect(0.0, 0.0, double(s.Width), double(s.Height)), 1.0,
                                0.0, 0.0);
        }
        RenderImage = std::move(p);
        return;
    }
    const IntRect c = clippedTo(r, s.Width, s.Height);
    if (c.Width < 1 || c.Height < 1) return;
    if (coversWhole(c, s.Width, s.Height)) {
        // A scratch as large as the layer would stay allocated; paint a new
        // cache and keep it only when the handler painted.
        QImage p = newLayerImage(s.Width, s.Height);
        if (p.isNull()) return;
        bool handled = false;
        {
            QPainter g(&p);
            handled = PaintScrollingLayer(g, area, 1.0, 0.0, 0.0);
        }
        if (handled) RenderImage = std::move(p);
        return;
    }
    if (hasSize(BufferImage, c.Width, c.Height))
        BufferImage.fill(Qt::transparent);
    else
        BufferImage = newLayerImage(c.Width, c.Height);
    if (BufferImage.isNull()) return;
    bool handled = false;
    {
        QPainter g(&BufferImage);
        handled = PaintScrollingLayer(g, area, 1.0, double(c.Left), double(c.Top));
    }
    if (handled) replaceRect(RenderImage, BufferImage, c);
}

// ===== the overlay layer

void TamrinScrollingCanvas::RedrawStaticLayerCG(const DoubleRect& area) {
    if (Width() < 1 || Height() < 1) return;
    if (!UseOverlayLayer) {
        RenderOverlay = QImage();
        return;
    }
    const IntRect r = area.Operator_Convert();
    const std::int64_t w = Width();
    const std::int64_t h = Height();
    if (!hasSize(RenderOverlay, w, h)) {
        RenderOverlay = QImage();
        QImage p = newLayerImage(w, h);
        if (p.isNull()) return;
        {
            QPainter g(&p);
            PaintOverlayLayer(g, IntRect{0, 0, w, h}, 1.0, 0.0, 0.0);
        }
        RenderOverlay = std::move(p);
        return;
    }
    const IntRect c = clippedTo(r, w, h);
    if (c.Width < 1 || c.Height < 1) return;
    if (hasSize(BufferImageAbsolute, c.Width, c.Height))
        BufferImageAbsolute.fill(Qt::transparent);
    else
        BufferImageAbsolute = newLayerImage(c.Width, c.Height);
    if (BufferImageAbsolute.isNull()) return;
    {
        QPainter g(&BufferImageAbsolute);
        PaintOverlayLayer(g, r, 1.0, area.left() + double(c.Left - r.Left),
                          area.top() + double(c.Top - r.Top));
    }
    // Taken whatever the handler answered: a declined rectangle is cleared.
    replaceRect(RenderOverlay, BufferImageAbsolute, c);
}

// ===== the drag layer

void TamrinScrollingCanvas::RedrawDragLayerCG(const DoubleRect& area) {
    if (!UseDragLayer) {
        RenderDrag = QImage();
        return;
    }
    const IntRect r = area.Operator_Convert();
    const DoubleRect visible =
        DoubleRect(0.0, 0.0, double(Width()), double(Height())).Intersection(mbounds);
    if (r.Width < 1 || r.Height < 1 || !(visible.width() >= 1.0) || !(visible.height() >= 1.0))
        return;
    const Size s = mScrollingLayerSize.value_or(Size{});
    if (!hasSize(RenderDrag, s.Width, s.Height)) {
        // Only the request is announced; the rest of the new cache stays clear.
        RenderDrag = QImage();
        QImage p = newLayerImage(s.Width, s.Height);
        if (p.isNull()) {
            cacheAllocationFailed(s);
            return;
        }
        {
            QPainter g(&p);
            PaintDragLayer(g, DoubleRect(r), 1.0, 0.0, 0.0);
        }
        RenderDrag = std::move(p);
        return;
    }
    const IntRect c = clippedTo(r, s.Width, s.Height);
    if (c.Width < 1 || c.Height < 1) return;
    if (dragbufferimage.isNull() || dragbufferimage.width() < c.Width ||
        dragbufferimage.height() < c.Height)
        dragbufferimage = newLayerImage(c.Width, c.Height);
    if (dragbufferimage.isNull()) return;
    // The scratch may be larger than the request: only the request's part is
    // cleared and copied back, so nothing beyond it is touched in the cache.
    const QRect part(0, 0, int(c.Width), int(c.Height));
    TamrinCanvas::clearRect(dragbufferimage, part);
    bool handled = false;
    {
        QPainter g(&dragbufferimage);
        handled = PaintDragLayer(g, DoubleRect(r), 1.0, double(c.Left), double(c.Top));
    }
    if (!handled) {
        RenderDrag = QImage();
        return;
    }
    replaceRect(RenderDrag, dragbufferimage, c);
}

// ===== clip helper

void TamrinScrollingCanvas::ClipGraphics(QPainter& g, std::int64_t x, std::int64_t y,
                                         std::int64_t offsetX, std::int64_t offsetY,
                                         std::int64_t width, std::int64_t height, bool clip) {
    if (!clip) {
        g.restore();
        return;
    }
    const QSizeF gs = TamrinCanvas::graphicsSize(g);
    const std::int64_t X = TamrinGeometry::MaxInt(x, 0);
    const std::int64_t Y = TamrinGeometry::MaxInt(y, 0);
    // Summed in doubles and saturated: the caller's numbers may be any.
    const auto sum = [](double a, double b) { return imvaro::toInt64Saturating(a + b); };
    const std::int64_t w =
        TamrinGeometry::MinInt(sum(double(width), double(x) - double(X)),
                               sum(double(imvaro::toInt64Saturating(gs.width())), -double(X)));
    const std::int64_t h =
        TamrinGeometry::MinInt(sum(double(height), double(y) - double(Y)),
                               sum(double(imvaro::toInt64Saturating(gs.height())), -double(Y)));
    g.save();
    g.setClipRect(
        IntRect{sum(double(X), double(offsetX)), sum(double(Y), double(offsetY)), w, h}.toQRect(),
        Qt::IntersectClip);
}
