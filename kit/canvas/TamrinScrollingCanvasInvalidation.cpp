// Redraw requests and the refresh frame: the four lists of invalid
// rectangles with their merge rules, the 1 ms frame that serves them, the
// render modes, and the post-resize and zoom re-render timer actions. What a
// layer step paints is in ...Layers.cpp; what reaches the screen, in ...Paint.cpp.
//
// Call flow of one frame (RefreshTimerRun):
//   scrolling list -> RedrawScrollingLayer + invalidateArea (visible part)
//   drag list      -> RedrawDragLayer + invalidateArea
//   overlay list   -> RedrawStaticLayer + invalidateArea   (cached modes only)
//   coalesce the view list, doPrerender (animations, doPreRender)
//   display: setNeedsDisplayInRect for each view rectangle
//   re-arm while an animation runs, the subclass asks, or a list still waits
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <cmath>

using TamrinGeometry::DoubleRect;

namespace {

bool isFiniteRect(double x, double y, double w, double h) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
}

// A request rectangle snapped outwards and widened by the margin.
DoubleRect widenedRequest(double x, double y, double width, double height) {
    return DoubleRect(std::floor(x), std::floor(y),
                      std::ceil(width) + TamrinScrollingCanvas::kRequestMarginPoints,
                      std::ceil(height) + TamrinScrollingCanvas::kRequestMarginPoints);
}

} // namespace

// ===== requests

void TamrinScrollingCanvas::requestFrame() {
    if (mClosed) return; // no frame runs once the canvas has closed
    if (RefreshTimer && RefreshTimer->Mode() == TimerTMN::kModeOff)
        RefreshTimer->set_Mode(TimerTMN::kModeSingle);
}

void TamrinScrollingCanvas::Invalidate() {
    invalidateArea(DoubleRect(0.0, 0.0, double(Width()), double(Height())));
}

void TamrinScrollingCanvas::invalidateArea(const DoubleRect& area) {
    // A rectangle that is not finite would swallow every later request in
    // the merge (nothing compares false with NaN) and then show nothing.
    if (!isFiniteRect(area.left(), area.top(), area.width(), area.height())) return;
    TamrinCanvas::mergeInvalidRect(InvalidRegions, area);
    requestFrame();
}

void TamrinScrollingCanvas::invalidateScrolling(double x, double y, double width, double height) {
    if (!isFiniteRect(x, y, width, height)) return;
    DoubleRect r = widenedRequest(x, y, width, height);
    const double lw = double(ScrollingLayerWidth());
    const double lh = double(ScrollingLayerHeight());
    const DoubleRect layer(0.0, 0.0, lw - 1.0, lh - 1.0);
    if (!layer.Overlaps(r)) return;
    if (r.Intersects(layer)) r = r.Intersection(layer);
    TamrinCanvas::mergeInvalidRect(InvalidRegionsScrolling, r);

    // Cut what was recorded along the visible part of the layer, so that the
    // frame can drop the pieces that lie out of view.
    const double z = lZoom;
    const DoubleRect visible(
        double(TamrinGeometry::MaxInt(0, imvaro::toInt64Saturating(-mbounds.left() / z))),
        double(TamrinGeometry::MaxInt(0, imvaro::toInt64Saturating(-mbounds.top() / z))),
        double(TamrinGeometry::MinInt(ScrollingLayerWidth(),
                                      imvaro::toInt64Saturating(double(Width()) / z))),
        double(TamrinGeometry::MinInt(ScrollingLayerHeight(),
                                      imvaro::toInt64Saturating(double(Height()) / z))));
    if (visible.Overlaps(InvalidRegionsScrolling.back())) {
        const DoubleRect last = InvalidRegionsScrolling.back();
        InvalidRegionsScrolling.pop_back();
        for (DoubleRect& piece : last.operator_divide(visible))
            InvalidRegionsScrolling.push_back(std::move(piece));
    }
    requestFrame();
}

void TamrinScrollingCanvas::invalidateDrag(double x, double y, double width, double height) {
    if (!isFiniteRect(x, y, width, height)) return;
    DoubleRect r = widenedRequest(x, y, width, height);
    r = r.Intersection(
        DoubleRect(0.0, 0.0, double(ScrollingLayerWidth()), double(ScrollingLayerHeight())));
    TamrinCanvas::mergeInvalidRect(InvalidRegionsDrag, r);
    requestFrame();
}

void TamrinScrollingCanvas::invalidateStatic(std::int64_t x, std::int64_t y, std::int64_t width,
                                             std::int64_t height) {
    TamrinCanvas::mergeFirstOverlap(
        InvalidRegionsStatic, DoubleRect(double(x), double(y), double(width), double(height)));
    requestFrame();
}

void TamrinScrollingCanvas::invalidateContentArea(std::int64_t x, std::int64_t y,
                                                  std::int64_t width, std::int64_t height) {
    // Painted directly: only the view needs showing again, unrounded.
    const double z = lZoom;
    invalidateArea(DoubleRect(double(x) * z + mbounds.left(), double(y) * z + mbounds.top(),
                              double(width) * z, double(height) * z));
}

void TamrinScrollingCanvas::RefreshRect(std::int64_t x, std::int64_t y, std::int64_t width,
                                        std::int64_t height) {
    if (isVectorMode()) {
        invalidateContentArea(x, y, width, height);
        return;
    }
    invalidateDrag(double(x), double(y), double(width), double(height));
    invalidateScrolling(double(x), double(y), double(width), double(height));
}

void TamrinScrollingCanvas::RefreshRectDragLayer(std::int64_t x, std::int64_t y, std::int64_t width,
                                                 std::int64_t height) {
    if (isVectorMode()) {
        invalidateContentArea(x, y, width, height);
        return;
    }
    invalidateDrag(double(x), double(y), double(width), double(height));
}

void TamrinScrollingCanvas::RefreshRectScrollingLayer(std::int64_t x, std::int64_t y,
                                                      std::int64_t width, std::int64_t height) {
    if (isVectorMode()) {
        invalidateContentArea(x, y, width, height);
        return;
    }
    invalidateScrolling(double(x), double(y), double(width), double(height));
}

void TamrinScrollingCanvas::RefreshRectStaticLayer(std::int64_t x, std::int64_t y,
                                                   std::int64_t width, std::int64_t height) {
    if (isVectorMode()) {
        invalidateArea(DoubleRect(double(x), double(y), double(width), double(height)));
        return;
    }
    invalidateStatic(x, y, width, height);
}

void TamrinScrollingCanvas::Refresh() {
    if (Width() < 1 || Height() < 1) return;
    if (!isVectorMode()) {
        RedrawScrollingLayer();
        RedrawDragLayer();
        RedrawStaticLayer();
    }
    Invalidate();
    requestFrame();
}

// ===== render modes

bool TamrinScrollingCanvas::isVectorMode() const {
    if (TamrinCanvas::isVectorModeFor(mrenderMode, lZoom)) return true;
    // A layer too large to cache, or whose cache could not be allocated, is
    // painted directly instead.
    return mLayerCacheFailed ||
           !TamrinCanvas::layerCacheFits(ScrollingLayerWidth(), ScrollingLayerHeight());
}

void TamrinScrollingCanvas::set_renderMode(std::int64_t value) {
    if (value == mrenderMode) return;
    mrenderMode = value;
    if (value == kRenderDirect || (value == kRenderDirectZoomedIn && Zoom() >= 1.0)) {
        RenderImage = QImage();
        RenderDrag = QImage();
        RenderOverlay = QImage();
    } else {
        if (mScrollingLayerSize)
            invalidateScrolling(0.0, 0.0, double(mScrollingLayerSize->Width),
                                double(mScrollingLayerSize->Height));
        update();
    }
    Invalidate();
    requestFrame();
}

// ===== the frame

std::size_t TamrinScrollingCanvas::serveLayerList(TamrinCanvas::RectList& list, bool drag,
                                                  const DoubleRect& view) {
    const std::size_t budget = list.size() + kLayerReRequestsPerStep;
    std::size_t served = 0;
    while (!list.empty() && served < budget) {
        const DoubleRect r = list.back();
        list.pop_back();
        ++served;
        const double z = lZoom;
        const DoubleRect v(r.left() * z + mbounds.left(), r.top() * z + mbounds.top(),
                           std::ceil(r.width() * z), std::ceil(r.height() * z));
        if (!view.Overlaps(v)) continue; // out of view: neither painted nor shown
        if (!isVectorMode()) {
            if (drag)
                RedrawDragLayer(r);
            else
                RedrawScrollingLayer(r);
        }
        if (v.Contains(view))
            invalidateArea(view);
        else if (v.Intersects(view))
            invalidateArea(v.Intersection(view));
        else
            invalidateArea(v);
    }
    return served;
}

bool TamrinScrollingCanvas::layerListsPending() const {
    return !InvalidRegions.empty() || !InvalidRegionsScrolling.empty() ||
           !InvalidRegionsDrag.empty() || (!isVectorMode() && !InvalidRegionsStatic.empty());
}

void TamrinScrollingCanvas::RefreshTimerRun(TimerTMN* timer) {
    // A frame started from inside a frame (a print from a paint handler)
    // leaves the work to the frame already running.
    if (mInFrame) return;
    if (!isOpen || mClosed) return;
    if (!TrueWindowOrNil()) return;
    const DoubleRect view(0.0, 0.0, double(Width()), double(Height()));
    if (Width() < 1 || Height() < 1) {
        if (timer) timer->set_Mode(TimerTMN::kModeOff);
        return;
    }
    struct FrameScope {
        bool& flag;
        explicit FrameScope(bool& f)
            : flag(f) {
            flag = true;
        }
        ~FrameScope() { flag = false; }
    } scope(mInFrame);

    serveLayerList(InvalidRegionsScrolling, false, view);
    serveLayerList(InvalidRegionsDrag, true, view);
    if (!isVectorMode()) {
        const std::size_t budget = InvalidRegionsStatic.size() + kLayerReRequestsPerStep;
        for (std::size_t served = 0; !InvalidRegionsStatic.empty() && served < budget; ++served) {
            const DoubleRect r = InvalidRegionsStatic.back();
            InvalidRegionsStatic.pop_back();
            RedrawStaticLayer(r);
            invalidateArea(r);
        }
    }
    TamrinCanvas::coalesceInvalidRects(InvalidRegions);
    const bool keep = doPrerender();

    if (InvalidRegions.empty()) InvalidRegions.push_back(view); // a frame always shows something
    while (!InvalidRegions.empty()) {
        const DoubleRect r = InvalidRegions.back();
        InvalidRegions.pop_back();
        const IntRect c = r.Intersection(view).Operator_Convert();
        if (c.Width < 1 || c.Height < 1) continue;
        setNeedsDisplayInRect(c);
    }

    // Anything still waiting in a list gets the next frame, so a request
    // made after its layer's step ran is never left unpainted.
    if (timer) {
        const bool again = !mClosed && (keep || layerListsPending());
        timer->set_Mode(again ? TimerTMN::kModeSingle : TimerTMN::kModeOff);
    }
}

void TamrinScrollingCanvas::setNeedsDisplayInRect(const IntRect& r) {
    update(r.toQRect());
}

bool TamrinScrollingCanvas::doPrerender() {
    if (!isOpen) return false;
    if (dragTimer && dragTimer->Mode() != TimerTMN::kModeOff) dragTimerRun(dragTimer.get());
    if (DragScrollTimer()) DragScrollTimerRun(nullptr);
    if (ZoomTimer()) zoomTimerRun(nullptr);
    if (ZoomSnapBackTimer()) ZoomSnapBackTimerRun(nullptr);
    if (ScrollToTimer()) ScrollToTimerRun(nullptr);
    if (ScrollToMouseTimer()) ScrollToMouseTimerRun(nullptr);
    if (Microseconds() - LastMouseWheelTime > kWheelBurstGapMicroseconds) DuringScroll = 0;
    const bool wanted = doPreRender();
    return wanted || DragScrollTimer() || ZoomTimer() || ZoomSnapBackTimer() || ScrollToTimer() ||
           ScrollToMouseTimer();
}

// ===== timer actions of the paint path

void TamrinScrollingCanvas::DoPostResize(TimerTMN* /*timer*/) {
    if (!UseNativeScrollers()) return;
    set_ScrollingLayerSize(ScrollingLayerSize());
    AdjustBounds(nullptr);
}

void TamrinScrollingCanvas::ReRenderZoom(TimerTMN* /*timer*/) {
    ScrollingImageScaled = QImage();
    Invalidate();
}
