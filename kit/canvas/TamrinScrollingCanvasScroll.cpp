// The scroll and zoom state: scroll bounds and position, the scrolling
// layer's size, zoom and its snap-back, the animation targets, coordinate
// translation and view areas, the scroll-bar settings and layout (the overlay
// bars and the platform's QScrollBar children), and the wrap-around checks.
// Wheel and trackpad are in ...Wheel.cpp, gestures in ...Gestures.cpp, the
// animation frames, edge scrolling and paging in ...Animation.cpp, pointer,
// key, menu and drag routing in ...Input.cpp.
#include "kit/canvas/CanvasNativeScrollers.h"
#include "kit/canvas/CanvasPainting.h"
#include "kit/canvas/TamrinScrollingCanvas.h"

#include <QApplication>
#include <QStyle>
#include <cmath>

using TamrinGeometry::DoublePoint;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntPoint;
using TamrinGeometry::IntRect;

namespace {

constexpr double kMinZoom = 0.001;                    // no zoom goes below this
constexpr double kZoomRoundingSteps = 1000;           // zooms are kept to thousandths
// A factor on the limit, not a distance: with MinZoom 0.5 the zoom can reach 0.4 before it is
// stopped.
constexpr double kOvershootBelowMin = 0.8;            // how far a pinch may go past MinZoom
// With MaxZoom 4 the zoom can reach 5.2. ZoomSnapBackTimerRun then brings it back.
constexpr double kOvershootAboveMax = 1.3;            // and past MaxZoom
constexpr double kSnapBackFraction = 0.5;             // of the distance back, per frame
// Halving the distance alone would approach the limit ever more slowly. The fixed least step
// carries the zoom to the limit or just past it, which ends the run.
constexpr double kSnapBackMinStep = 0.01;             // zoom units per frame at least
constexpr std::int64_t kCustomBarSizeAfterNative = 9; // points
constexpr std::int64_t kDefaultScrollBarSize = 10;    // points, when the style names none
// Zoom requests above this are taken as this: a layer point is then already
// larger than any screen, and every size stays far from the integer limits.
constexpr double kMaxZoomFactor = 10000.0;

// Places a layer of `size` in a view of `view` along one axis.
void placeAxis(double view, double size, double& pos, std::int64_t alignment) {
    // A layer smaller than the view is placed by its alignment: 0 and 2 centre it, 1 puts it at
    // the start, 3 at the end, and other values leave pos alone. The floor keeps whole points:
    // view 300 and size 101 give 99.
    if (view > size) {
        switch (alignment) {
        case 0:
        case 2:
            pos = std::floor((view - size) / 2.0);
            break;
        case 1:
            pos = 0.0;
            break;
        case 3:
            pos = view - size;
            break;
        default:
            break;
        }
    } else if (view >= pos + size) {
        // The layer is large enough but ends before the view does, so its far edge is pulled to
        // the view's. View 300, size 500 and pos -250 leave a gap of 50, and pos becomes -200.
        pos = view - size;
    } else if (pos > 0.0) {
        // The opposite gap, before the start of the layer. A pos that leaves no gap on either side
        // falls through unchanged.
        pos = 0.0;
    }
}

} // namespace

// ===== scroll bounds and position

void TamrinScrollingCanvas::set_scrollBounds(const DoubleRect& bounds) {
    DoubleRect b = bounds.Clone();
    // Positions are kept in whole points, cut towards zero: -10.7 becomes -10. The size keeps its
    // fraction.
    b.set_left(std::trunc(b.left()));
    b.set_top(std::trunc(b.top()));
    // Both comparisons need the old rectangle, so they come before mbounds is replaced.
    const bool moved = mbounds.left() != b.left() || mbounds.top() != b.top();
    const bool resized = mbounds.width() != b.width() || mbounds.height() != b.height();
    mbounds = std::move(b);
    const double w = double(Width());
    const double h = double(Height());
    // The offsets follow only on an axis where the layer exceeds the view. On the other axis the
    // position comes from alignment, and the last offset is kept.
    if (mbounds.width() > w) XOffset = -mbounds.left();
    if (mbounds.height() > h) YOffset = -mbounds.top();
    if (moved || resized) Invalidate();
    // Called after mbounds and the offsets are stored, so a handler that asks for the position
    // gets the new one. A change of size alone does not count as scrolling.
    if (moved) Scrolled();

    // One notice per stretch of overscroll and axis.
    if (std::ceil(mbounds.left()) > 0.0 || w > std::ceil(mbounds.right())) {
        // The argument tells the side: true for a gap at the left, false for one at the right. The
        // flag suppresses further notices until the layer covers the view again.
        if (!NotifiedScrollPastX) ScrollPastX(std::ceil(mbounds.left()) > 0.0);
        NotifiedScrollPastX = true;
    } else {
        // Back inside, so the next overscroll on this axis is announced again.
        NotifiedScrollPastX = false;
    }
    if (std::ceil(mbounds.top()) > 0.0 ||
        h > std::ceil(mbounds.top()) + std::ceil(mbounds.height())) {
        // As for X, with true meaning a gap at the top.
        if (!NotifiedScrollPastY) ScrollPastY(std::ceil(mbounds.top()) > 0.0);
        NotifiedScrollPastY = true;
    } else {
        NotifiedScrollPastY = false;
    }
}

// Takes a position that grows to the right, while mbounds.left() runs the other way: position 200
// is left -200. NaN and infinities are ignored, since they would spread into every later
// calculation.
void TamrinScrollingCanvas::set_ScrollPositionX(double v) {
    if (!std::isfinite(v)) return;
    const double w = double(Width());
    if (w > mbounds.width()) return; // the layer fits: nothing to scroll
    DoubleRect r = mbounds.Clone();
    // Keeps the layer over the view. With a view of 300 and a layer of 1000 the range of left is
    // -700 to 0, so a request for 900 ends at -700.
    r.set_left(std::min(0.0, std::max(w - r.width(), -v)));
    if (WrapAroundMode == WrapMode::Horizontal) {
        // Wrap-around has no end to stop at, so the clamped value is replaced by the plain one.
        // Event_Paint fills the gap this may leave with a second copy of the layer.
        r.set_left(-v);
        CheckWrapHoriz();
    }
    if (UseNativeScrollers()) {
        // The platform's bars move, and their bounds report moves the layer.
        if (!MyScrollView) return;
        // The other coordinate is handed back as it is, so only the horizontal position changes.
        // The ratio turns layer distance into document distance, and doNotification divides by it
        // again.
        MyScrollView->scrollPoint(
            QPointF(v * NSScrollingRatioX, MyScrollView->documentVisibleOrigin().y()));
        didScroll();
    } else {
        set_scrollBounds(r);
    }
    if (ScrollH && ScrollV) {
        ScrollH->AdjustBounds();
        ScrollV->AdjustBounds();
    }
}

void TamrinScrollingCanvas::set_ScrollPositionY(double v) {
    if (!std::isfinite(v)) return;
    const double h = double(Height());
    // The same rule as for X. With equal heights the code goes on, and the clamp below leaves 0 as
    // the only position.
    if (h > mbounds.height()) return;
    DoubleRect r = mbounds.Clone();
    // The clamp of set_ScrollPositionX, for the vertical axis.
    r.set_top(std::min(0.0, std::max(h - r.height(), -v)));
    if (WrapAroundMode == WrapMode::Vertical) {
        r.set_top(-v);
        CheckWrapVert();
    }
    if (UseNativeScrollers()) {
        if (!MyScrollView) return;
        MyScrollView->scrollPoint(
            QPointF(MyScrollView->documentVisibleOrigin().x(), v * NSScrollingRatioY));
        didScroll();
    } else {
        set_scrollBounds(r);
    }
    if (ScrollH && ScrollV) {
        ScrollH->AdjustBounds();
        ScrollV->AdjustBounds();
    }
}

// ===== the scrolling layer's size

TamrinScrollingCanvas::Size TamrinScrollingCanvas::ScrollingLayerSize() {
    // Only fills in the value: mbounds is untouched and no handler is told. Event_Paint calls this
    // first and, on a change of size, passes the result to set_ScrollingLayerSize, which applies
    // it.
    if (!mScrollingLayerSize) mScrollingLayerSize = Size{Width(), Height()};
    return *mScrollingLayerSize;
}

void TamrinScrollingCanvas::set_ScrollingLayerSize(const Size& s) {
    // A size given before the canvas is open is dropped, not remembered.
    if (!isOpen) return;
    DoubleRect r = mbounds.Clone();
    // The size is in unzoomed layer points, while mbounds holds the size on screen: a width of 800
    // at lZoom 1.5 gives 1200.
    r.set_width(double(s.Width) * lZoom);
    r.set_height(double(s.Height) * lZoom);
    mScrollingLayerSize = s;
    mLayerCacheFailed = false; // a new size may fit
    if (!TamrinCanvas::layerCacheFits(s.Width, s.Height)) {
        // Painted directly from now on; the old caches only hold memory.
        RenderImage = QImage();
        RenderDrag = QImage();
        BufferImage = QImage();
        dragbufferimage = QImage();
    }
    if (UseNativeScrollers()) {
        // This return also skips the layout and the size notice below. The size itself is already
        // recorded, and rebuildScrollers applies it again when the platform's bars are switched
        // on.
        if (!MyScrollView) return; // before the platform's bars exist the bounds stay
        mbounds = std::move(r);
        // Reset before nativeDocumentSize is called, because that multiplies by both ratios.
        NSScrollingRatioX = 1.0;
        NSScrollingRatioY = 1.0;
        const IntRect& a = mScrollerBoundsRect;
        const QSizeF doc = nativeDocumentSize(double(s.Width) * lZoom, double(s.Height) * lZoom);
        // Which bars the document needs; a vertical bar may make a horizontal one needed.
        const double bar = double(ScrollbarSpace());
        // The width is tested twice because each bar narrows the room for the other axis. In an
        // area of 300 by 200 with bars of 15, a document of 295 by 250 fits across at first; its
        // height needs a vertical bar, which leaves 285, so a horizontal bar is needed too.
        double hbar = 0.0;
        double vbar = 0.0;
        if (doc.width() > double(a.Width)) hbar = bar;
        if (doc.height() > double(a.Height) - hbar) vbar = bar;
        if (doc.width() > double(a.Width) - vbar) hbar = bar;
        // The setting for a bar is applied only here. The room worked out above does not take it
        // into account.
        const bool needH = doc.width() > double(a.Width) - vbar && ScrollBarHorizontal();
        if (MyScrollView->hasHorizontalScroller() != needH)
            MyScrollView->setHasHorizontalScroller(needH);
        const bool needV = doc.height() > double(a.Height) - hbar && ScrollBarVertical();
        if (MyScrollView->hasVerticalScroller() != needV)
            MyScrollView->setHasVerticalScroller(needV);
        MyScrollView->setDocumentSize(doc);
        set_scrollBounds(mbounds); // the same rectangle: only the overscroll notices
    } else {
        // With the custom bars in use, the platform's bars are kept off if they exist.
        if (MyScrollView) {
            MyScrollView->setHasHorizontalScroller(false);
            MyScrollView->setHasVerticalScroller(false);
        }
        set_scrollBounds(r);
    }
    // Places the layer at its new size before the handler runs, so the handler sees the final
    // position.
    AdjustBounds(nullptr);
    ScrollingLayerSizeChanged();
    Invalidate();
}

QSizeF TamrinScrollingCanvas::nativeDocumentSize(double layerW, double layerH) const {
    // The platform's scroll view covers the scroller area, so its document
    // exceeds that area by exactly the canvas's scroll range.
    const IntRect& a = mScrollerBoundsRect;
    // In a view 800 wide with a scroller area of 785, a layer of 1000 gives a document of 985. Its
    // range, 985 - 785, is 200, the same as 1000 - 800.
    return QSizeF(layerW * NSScrollingRatioX - double(Width() - a.Width),
                  layerH * NSScrollingRatioY - double(Height() - a.Height));
}

// Gives 0 for an unset size, where ScrollingLayerSize would fill one in. Snapshot and PrintTo read
// the size through this and its counterpart without changing it.
std::int64_t TamrinScrollingCanvas::ScrollingLayerWidth() const {
    return mScrollingLayerSize ? mScrollingLayerSize->Width : 0;
}

std::int64_t TamrinScrollingCanvas::ScrollingLayerHeight() const {
    return mScrollingLayerSize ? mScrollingLayerSize->Height : 0;
}

void TamrinScrollingCanvas::set_ScrollingLayerWidth(std::int64_t v) {
    // Ignored until the layer has a size, since the other dimension would have to be made up. An
    // unchanged value returns early to avoid a full layout and a size notice.
    if (!mScrollingLayerSize || v <= 0 || v == mScrollingLayerSize->Width) return;
    Size s = ScrollingLayerSize();
    s.Width = v;
    set_ScrollingLayerSize(s);
}

void TamrinScrollingCanvas::set_ScrollingLayerHeight(std::int64_t v) {
    if (!mScrollingLayerSize || v <= 0 || v == mScrollingLayerSize->Height) return;
    Size s = ScrollingLayerSize();
    s.Height = v;
    set_ScrollingLayerSize(s);
}

// ===== zoom

void TamrinScrollingCanvas::set_Zoom(double v) {
    // Compared with the pending request, not with the zoom in force. NewZoom is -1 once a request
    // has been taken up, so a repeated value usually passes here and is stopped in zoomTimerRun.
    if (v == NewZoom) return;
    // HUGE_VAL is positive infinity. Negative infinity, zero and negative zooms end at kMinZoom
    // instead.
    if (std::isnan(v) || v == HUGE_VAL)
        NewZoom = 1.0;
    else
        NewZoom = v < kMinZoom ? kMinZoom : std::min(v, kMaxZoomFactor);
    // During a touch the limits are not applied here, which lets a pinch overshoot as far as
    // zoomTimerRun permits. The tests use v, so a NaN fails both and stays at 1.0, while infinity
    // becomes MaxZoom where one is set.
    if (!touching()) {
        if (MinZoom > 0.0 && v < MinZoom) NewZoom = MinZoom;
        if (MaxZoom > 0.0 && v > MaxZoom) NewZoom = MaxZoom;
    }
    // Applied at once rather than at the next frame. The null argument means there is no timer to
    // switch off.
    zoomTimerRun(nullptr);
}

void TamrinScrollingCanvas::centreZoomPoint() {
    // The layer point at the middle of the view, from view = left + point * zoom. With a width of
    // 400, left -100 and zoom 2 this is (200 + 100) / 2 = 150.
    mZoomPoint = DoublePoint{(double(Width()) / 2.0 - mbounds.left()) / mZoom,
                             (double(Height()) / 2.0 - mbounds.top()) / mZoom};
}

IntPoint TamrinScrollingCanvas::ZoomPoint() {
    if (!mZoomPoint) centreZoomPoint();
    return mZoomPoint->Operator_Convert();
}

void TamrinScrollingCanvas::set_ZoomPoint(const std::optional<IntPoint>& p) {
    if (p)
        mZoomPoint = DoublePoint{double(p->X), double(p->Y)};
    else
        centreZoomPoint();
    // Also records where that point lies in the view now, because zoomTimerRun holds it there.
    // Point 150 at zoom 2 with left -100 is at 200.
    ZoomMousePoint =
        DoublePoint{mZoomPoint->x * mZoom + mbounds.left(), mZoomPoint->y * mZoom + mbounds.top()}
            .Operator_Convert();
}

void TamrinScrollingCanvas::zoomTimerRun(TimerTMN* timer) {
    // Read before the zoom changes, to tell below whether the change switched between cached and
    // direct painting.
    const bool wasVector = isVectorMode();
    set_ZoomTimer(false);
    if (timer) timer->set_Mode(TimerTMN::kModeOff);
    // -1 marks that no request is waiting.
    if (NewZoom == -1.0) return;
    // The lower bound is needed again here because ZoomSnapBackTimerRun writes NewZoom directly,
    // without the checks in set_Zoom.
    const double z =
        std::max(kMinZoom, std::round(NewZoom * kZoomRoundingSteps) / kZoomRoundingSteps);
    if (z == mZoom) return;
    mZoom = z;
    // The request is marked as taken before any handler runs, so a handler can leave a new one.
    NewZoom = -1.0;
    // The outer stop, for zooms made during a touch. Other requests were already held to MinZoom
    // and MaxZoom in set_Zoom.
    if (MinZoom > 0.0) mZoom = std::max(mZoom, kOvershootBelowMin * MinZoom);
    if (MaxZoom > 0.0) mZoom = std::min(mZoom, kOvershootAboveMax * MaxZoom);

    // Without a layer size there is nothing to lay out: mZoom changes, while lZoom and mbounds
    // stay.
    if (mScrollingLayerSize) {
        DoubleRect r = mbounds.Clone();
        r.set_width(double(mScrollingLayerSize->Width) * mZoom);
        r.set_height(double(mScrollingLayerSize->Height) * mZoom);
        if (!mZoomPoint) centreZoomPoint();
        const double w = double(Width());
        const double h = double(Height());
        // With point 150 held at 200, zoom 3 gives left = 200 - 450 = -250, and 150 * 3 - 250 is
        // 200 again. The clamps prevent a gap at either edge, at the cost of the point moving.
        if (ZoomMousePoint) {
            // The zoom point stays under the pointer as far as the layer allows.
            if (r.width() > w)
                r.set_left(
                    std::max(std::min(0.0, double(ZoomMousePoint->X) - mZoomPoint->x * mZoom),
                             -(r.width() - w)));
            if (r.height() >= h)
                r.set_top(std::max(std::min(0.0, double(ZoomMousePoint->Y) - mZoomPoint->y * mZoom),
                                   -(r.height() - h)));
        }
        // r was copied beforehand and replaces what this call writes to mbounds. The layout for
        // the new size is the call after ZoomChanged.
        AdjustBounds(nullptr);
        // lZoom and mbounds must change together: painting and coordinate translation use one as
        // the scale and the other as the offset.
        lZoom = mZoom;
        mbounds = std::move(r);
        if (isOpen && isVectorMode() != wasVector) update();
        if (UseNativeScrollers()) {
            // Without the platform's bars there is nothing to keep in step,
            // and the step ends here.
            if (!MyScrollView) return;
            // mbounds already holds the new rectangle here, so when the bars report back,
            // doNotification compares against it. The document gets its size before the position
            // that refers to it.
            MyScrollView->setDocumentSize(nativeDocumentSize(mbounds.width(), mbounds.height()));
            MyScrollView->scrollPoint(
                QPointF(-mbounds.left() * NSScrollingRatioX, -mbounds.top() * NSScrollingRatioY));
            didScroll();
        }
        // The handler sees the new zoom, scale and bounds. The layout after it takes in what the
        // handler may have changed.
        ZoomChanged();
        AdjustBounds(nullptr);
        update();
    }
    if (PostResizeTimer) PostResizeTimer->set_Mode(TimerTMN::kModeSingle);
    // A limit of 0 means no limit, yet this test can still start the timer: with MaxZoom 0 each
    // zoom is above it. ZoomSnapBackTimerRun then finds nothing to correct and stops.
    if ((MaxZoom > 0.0 || MinZoom >= 0.0) && (mZoom > MaxZoom || mZoom < MinZoom))
        set_ZoomSnapBackTimer(true);
}

void TamrinScrollingCanvas::ZoomSnapBackTimerRun(TimerTMN* /*timer*/) {
    NewZoom = mZoom;
    // Limits that contradict each other have no inside to return to.
    const bool limitsValid = !(MinZoom > 0.0 && MaxZoom > 0.0 && MinZoom > MaxZoom);
    if (!touching() && limitsValid && MinZoom > 0.0 && mZoom < MinZoom) {
        // With MinZoom 1 and a zoom of 0.8, half the distance is 0.1, so this step asks for 0.9
        // and the next for 0.95.
        NewZoom = mZoom + std::max(kSnapBackMinStep, (MinZoom - mZoom) * kSnapBackFraction);
    } else if (!touching() && limitsValid && MaxZoom > 0.0 && mZoom > MaxZoom) {
        // The same from above: with MaxZoom 4, a zoom of 5.2 goes to 4.6, then to 4.3.
        NewZoom = mZoom - std::max(kSnapBackMinStep, (mZoom - MaxZoom) * kSnapBackFraction);
    } else {
        // Inside the limits, during a touch, or with contradicting limits the run ends. A later
        // zoom outside the limits starts it again.
        set_ZoomSnapBackTimer(false);
        return;
    }
    // The way back is centred on the view, not on the last pinch point.
    set_ZoomPoint(std::nullopt);
    // Nothing is applied here: the new value waits in NewZoom for zoomTimerRun.
    set_ZoomTimer(true);
}

// ===== animation flags

void TamrinScrollingCanvas::set_ZoomTimer(bool v) {
    // The flag marks an animation as pending, and switching it on also asks for a repaint.
    // Switching it off only clears the flag. The setters below work in the same way.
    mZoomTimer = v;
    if (v) Invalidate();
}

void TamrinScrollingCanvas::set_ZoomSnapBackTimer(bool v) {
    mZoomSnapBackTimer = v;
    if (v) Invalidate();
}

void TamrinScrollingCanvas::set_DragScrollTimer(bool v) {
    mDragScrollTimer = v;
    if (v) Invalidate();
}

void TamrinScrollingCanvas::set_ScrollToTimer(bool v) {
    mScrollToTimer = v;
    if (v) Invalidate();
}

void TamrinScrollingCanvas::set_ScrollToMouseTimer(bool v) {
    mScrollToMouseTimer = v;
    if (v) Invalidate();
}

// ===== animation targets

void TamrinScrollingCanvas::set_ScrollTargetRect(const std::optional<IntRect>& r) {
    // Clears the target only; the timer flag is left as it is.
    if (!r) {
        mScrollToRect.reset();
        return;
    }
    mScrollToRect = r;
    set_ScrollToTimer(true);
    // Takes the first step at once, so the target must already be stored.
    ScrollToTimerRun(nullptr);
    set_ScrollToTimer(true); // at least one more frame, which ends a finished run
}

void TamrinScrollingCanvas::set_ScrollMouseTargetPoint(const std::optional<IntPoint>& p) {
    if (!p) {
        mScrollMouseToPoint.reset();
        return;
    }
    IntPoint t = *p;
    const double w = double(Width());
    const double h = double(Height());
    // Without bounce the target is held to the scroll range: a layer of 1000 in a view of 300
    // turns 900 into 700. A layer that fits has no range, and its target is left alone.
    if (DisableHorizontalBounce() && mbounds.width() > w)
        t.X = imvaro::toInt64Saturating(std::max(0.0, std::min(mbounds.width() - w, double(t.X))));
    if (DisableVerticalBounce() && mbounds.height() > h)
        t.Y = imvaro::toInt64Saturating(std::max(0.0, std::min(mbounds.height() - h, double(t.Y))));
    mScrollMouseToPoint = t;
    // The start is stored as a scroll position, the negated left and top, so it is in the same
    // terms as the target.
    ScrollToMouseStartPoint = IntPoint{imvaro::toInt64Saturating(-mbounds.left()),
                                       imvaro::toInt64Saturating(-mbounds.top())};
    set_ScrollToMouseTimer(true);
}

// ===== coordinates and view areas

IntPoint TamrinScrollingCanvas::TranslatePointFromView(const IntPoint& p) const {
    // Scroll is measured in zoomed points, so it is added before the division: view x 50 at scroll
    // 100 and lZoom 2 is layer x 75.
    const double z = lZoom;
    return DoublePoint{(double(p.X) + ScrollPositionX()) / z, (double(p.Y) + ScrollPositionY()) / z}
        .Operator_Convert();
}

IntPoint TamrinScrollingCanvas::TranslatePointToView(const IntPoint& p) const {
    // The inverse order, scale and then shift: 75 * 2 - 100 is 50. The result is in whole points,
    // so a round trip can lose a fraction.
    const double z = lZoom;
    return DoublePoint{double(p.X) * z - ScrollPositionX(), double(p.Y) * z - ScrollPositionY()}
        .Operator_Convert();
}

IntRect TamrinScrollingCanvas::TranslateRectFromView(const IntRect& r) const {
    // Shifted while still in view units, then scaled, as for points. Exchanging the two steps
    // would scale the scroll offset wrongly.
    DoubleRect d(r);
    d.set_left(d.left() + ScrollPositionX());
    d.set_top(d.top() + ScrollPositionY());
    return d.operator_multiply(1.0 / lZoom).Operator_Convert();
}

IntRect TamrinScrollingCanvas::TranslateRectToView(const IntRect& r) const {
    DoubleRect d = DoubleRect(r).operator_multiply(lZoom);
    d.set_left(d.left() - ScrollPositionX());
    d.set_top(d.top() - ScrollPositionY());
    return d.Operator_Convert();
}

std::int64_t TamrinScrollingCanvas::trueLeft() const {
    // Gives 0 before opening and when the canvas is itself the window. Qt's mapTo needs a parent
    // of this widget as its target.
    if (!isOpen) return 0;
    const QWidget* w = TrueWindowOrNil();
    return w && w != this ? mapTo(w, QPoint(0, 0)).x() : 0;
}

std::int64_t TamrinScrollingCanvas::trueTop() const {
    if (!isOpen) return 0;
    const QWidget* w = TrueWindowOrNil();
    return w && w != this ? mapTo(w, QPoint(0, 0)).y() : 0;
}

DoubleRect TamrinScrollingCanvas::ViewArea() const {
    return DoubleRect(0.0, 0.0, double(Width()), double(Height()));
}

DoubleRect TamrinScrollingCanvas::ViewableScrollingArea() const {
    // The visible part of the layer in view coordinates, not in layer points.
    return mbounds.Intersection(ViewArea());
}

std::int64_t TamrinScrollingCanvas::ViewIsInBounds() const {
    const double w = double(Width());
    const double h = double(Height());
    // Starts with both axes out of bounds and takes off 1 for a horizontal and 2 for a vertical
    // axis that is in order. So 0 means both are, 1 only the vertical, 2 only the horizontal, 3
    // neither.
    std::int64_t result = 3;
    // An axis is in order if the layer fits, covers the view, or wraps. Rounding up forgives less
    // than a point at the far edge: a right of 299.2 still covers a view of 300.
    if (w >= mbounds.width() ||
        (std::ceil(mbounds.left()) <= 0.0 && std::ceil(mbounds.right()) >= w) ||
        WrapAroundMode == WrapMode::Horizontal)
        result -= 1;
    if (h >= mbounds.height() ||
        (std::ceil(mbounds.top()) <= 0.0 &&
         std::ceil(mbounds.top()) + std::ceil(mbounds.height()) >= h) ||
        WrapAroundMode == WrapMode::Vertical)
        result -= 2;
    return result;
}

std::int64_t TamrinScrollingCanvas::MaxXOffset() const {
    return imvaro::toInt64Saturating(std::max(0.0, mbounds.width() - double(Width())));
}

std::int64_t TamrinScrollingCanvas::MaxYOffset() const {
    // A started point counts in full: a difference of 700.4 gives 701. A layer that fits gives 0.
    return imvaro::toInt64Saturating(std::max(0.0, std::ceil(mbounds.height() - double(Height()))));
}

// ===== wrap-around

bool TamrinScrollingCanvas::CheckWrapHoriz() {
    // Corrects mbounds directly, without Scrolled or overscroll notices, and returns whether a
    // second copy may be needed. Event_Paint calls it before the main pass for the correction and
    // after it for the answer.
    const double w = double(Width());
    if (w > mbounds.width() || WrapAroundMode != WrapMode::Horizontal) return false;
    if (mbounds.left() > w) {
        // The layer has left the view at the right, so it moves back by its own width. With a view
        // of 300 and a layer of 1000, left 310 becomes -690.
        mbounds.set_left(mbounds.left() - mbounds.width());
        return true;
    }
    if (w - mbounds.width() > mbounds.left()) {
        // A gap has opened at the right, as with left -710. The layer goes to the view's right
        // edge, 300, and the copy drawn one width before it, at -700, fills the view.
        mbounds.set_left(w);
        return true;
    }
    // A gap at the left alone needs no correction, only the second copy.
    return mbounds.left() > 0.0;
}

bool TamrinScrollingCanvas::CheckWrapVert() {
    const double h = double(Height());
    // Works as CheckWrapHoriz does. Returns false outside vertical wrap mode or when the layer is
    // lower than the view.
    if (h > mbounds.height() || WrapAroundMode != WrapMode::Vertical) return false;
    if (mbounds.top() > h) {
        mbounds.set_top(mbounds.top() - mbounds.height());
        return true;
    }
    if (h - mbounds.height() > mbounds.top()) {
        mbounds.set_top(h);
        return true;
    }
    return mbounds.top() > 0.0;
}

// ===== scroll-bar layout

void TamrinScrollingCanvas::AdjustBounds(QPainter* g) {
    const double keptLeft = mbounds.left();
    const double keptTop = mbounds.top();
    if (!isOpen) return;
    const DoubleRect n = mbounds.Normalized();
    double left = n.left();
    double top = n.top();
    const double width = n.width();
    const double height = n.height();
    double viewW = 0.0;
    double viewH = 0.0;
    double vSpace = 0.0;
    double hSpace = 0.0;
    // With a painter the size of its target counts and no room is set aside for bars; otherwise
    // the control's own size does.
    if (g) {
        const QSizeF s = TamrinCanvas::graphicsSize(*g);
        viewW = s.width();
        viewH = s.height();
    } else {
        viewW = double(Width());
        viewH = double(Height());
        vSpace = VScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
        hSpace = HScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
        // A bar's room is taken off unless the layer is aligned to the start, where its position
        // does not depend on the size of the view.
        if (AlignmentHorizonal != 1) viewW -= vSpace;
        if (AlignmentVertical != 1) viewH -= hSpace;
    }
    placeAxis(viewH, height, top, AlignmentVertical);
    placeAxis(viewW, width, left, AlignmentHorizonal);

    IntRect r{0, 0, Width(), Height()};
    // The scroller area shrinks to the layer plus the bar beside it. In a control 500 wide with a
    // centred layer of 300 and a bar of 15, viewW is 485, left is 92 and the area is 315 wide.
    if (viewW > width) {
        r.Left = imvaro::toInt64Saturating(std::max(0.0, left));
        r.Width = imvaro::toInt64Saturating(width + vSpace);
        if (ScrollH) ScrollH->Hide(true);
    }
    if (viewH > height) {
        r.Top = imvaro::toInt64Saturating(top);
        r.Height = imvaro::toInt64Saturating(height + hSpace);
        if (ScrollV) ScrollV->Hide(true);
    }
    AdjustScrollerBounds(r);
    // Kept because nativeDocumentSize, AdjustNSScrollers and set_ScrollingLayerSize measure
    // against it.
    mScrollerBoundsRect = r;

    // A layer larger than the view keeps its place: overscroll survives.
    if (height > viewH) top = keptTop;
    if (width > viewW) left = keptLeft;
    mbounds.set_left(left);
    mbounds.set_top(top);
    mbounds.set_width(width);
    mbounds.set_height(height);

    if (!UseNativeScrollers() && ScrollH && ScrollV) {
        // Both flags are set before either bar is laid out, so neither works with an outdated
        // value for the other.
        ScrollH->HasCounterpart = ScrollV->Maximum() > 0.0;
        ScrollV->HasCounterpart = ScrollH->Maximum() > 0.0;
        ScrollV->AdjustBounds();
        ScrollH->AdjustBounds();
    }
    Invalidate();
    // Comes last, as it reads the scroller area and the bounds stored above.
    if (UseNativeScrollers()) AdjustNSScrollers();
}

void TamrinScrollingCanvas::AdjustNSScrollers() {
    if (!UseNativeScrollers() || !MyScrollView) return;
    // The frame worked out bottom-up as the platform's views are, inset by
    // the border, then turned into view coordinates.
    const IntRect& a = mScrollerBoundsRect;
    std::int64_t x = a.Left;
    // The distance from the bottom: a height of 400 with an area of 300 at top 20 gives 80. The
    // setFrame call turns it back, 400 - 80 - 300 = 20.
    std::int64_t y = Height() - a.Height - a.Top;
    std::int64_t w = a.Width;
    std::int64_t h = a.Height;
    if (Bordered()) {
        h -= 1;
        w -= 1;
        if (y == 0) y = 1;
        // An area that starts at the left edge loses a point on both sides: in a width of 800, x
        // is 1 and w is 798.
        if (x == 0) {
            x = 1;
            w -= 1;
        }
    }
    MyScrollView->setBarThickness(imvaro::toIntSaturating(double(mScrollBarSize)));
    MyScrollView->setDrawsSlots(NSScrollerSlots);
    MyScrollView->setFrame(IntRect{x, Height() - y - h, w, h});

    const QSizeF doc = MyScrollView->documentSize();
    // Both are measured before either bar is switched below, so they describe the bars as they
    // were on entry.
    const double vSpace = VScrollerIsVisible() ? double(ScrollBarSize()) : 0.0;
    const double hSpace = HScrollerIsVisible() ? double(ScrollBarSize()) : 0.0;
    // Compared with what would be set, so a bar switched off by its setting
    // is not switched off again (and announced) on every layout.
    const bool wantH = doc.width() > double(a.Width) - vSpace && ScrollBarHorizontal();
    if (MyScrollView->hasHorizontalScroller() != wantH) {
        MyScrollView->setHasHorizontalScroller(wantH);
        ScrollingLayerSizeChanged();
    }
    const bool wantV = doc.height() > double(a.Height) - hSpace && ScrollBarVertical();
    if (MyScrollView->hasVerticalScroller() != wantV) {
        MyScrollView->setHasVerticalScroller(wantV);
        ScrollingLayerSizeChanged();
    }
}

void TamrinScrollingCanvas::makeNativeScrollers() {
    // Can be called repeatedly; existing bars are kept along with their state.
    if (MyScrollView) return;
    MyScrollView = std::make_unique<TamrinCanvas::CanvasNativeScrollers>(this);
    // The callback holds a plain pointer to the canvas, which owns the bars through MyScrollView.
    MyScrollView->boundsChanged = [this] { doNotification(); };
}

void TamrinScrollingCanvas::doNotification() {
    if (!UseNativeScrollers() || !MyScrollView) return; // the bars are not in use
    // A layer that fills the view follows the visible part of the document;
    // a smaller one is placed by its alignment (the vertical bar's room taken
    // off the width only).
    const QPointF vis = MyScrollView->documentVisibleOrigin();
    DoubleRect b = mbounds.Clone();
    const double w = double(Width());
    const double h = double(Height());
    const double vs = VScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
    if (b.width() + vs >= w) {
        // The document's origin grows as the layer moves left, hence the sign. The ratio undoes
        // the one applied in set_ScrollPositionX.
        b.set_left(-(vis.x() / NSScrollingRatioX));
    } else if (AlignmentHorizonal == 2) {
        // Alignment 0 matches none of these branches, so the layer keeps the position it already
        // has in mbounds.
        b.set_left((w - vs - b.width()) / 2.0);
    } else if (AlignmentHorizonal == 1) {
        b.set_left(0.0);
    } else if (AlignmentHorizonal == 3) {
        b.set_left(w - b.width() - vs);
    }
    if (b.height() >= h) {
        b.set_top(-(vis.y() / NSScrollingRatioY));
    } else if (AlignmentVertical == 2) {
        b.set_top((h - b.height()) / 2.0);
    } else if (AlignmentVertical == 1) {
        b.set_top(0.0);
    } else if (AlignmentVertical == 3) {
        b.set_top(h - b.height());
    }
    // Ends the exchange between canvas and bars: a move the canvas made itself comes back as the
    // same rectangle and goes no further.
    if (mbounds.Operator_Compare(&b) == 0) return;
    set_scrollBounds(b);
    AdjustNSScrollers();
    update();
}

void TamrinScrollingCanvas::didScroll() {
    Invalidate();
}

void TamrinScrollingCanvas::nativeScroll(double deltaX, double deltaY) {
    // What the platform's scroll view does with a wheel the canvas left to it.
    if (!MyScrollView) return;
    // The deltas are in document units and are added to the current origin. The layer follows when
    // the bars report the change to doNotification.
    const QPointF o = MyScrollView->documentVisibleOrigin();
    MyScrollView->scrollPoint(QPointF(o.x() + deltaX, o.y() + deltaY));
    didScroll();
}

void TamrinScrollingCanvas::RefreshScroller(const DoubleRect& area) {
    invalidateArea(area);
}

std::int64_t TamrinScrollingCanvas::ScrollbarSpace() const {
    return UseNativeScrollers() ? mScrollBarSize : 0; // the custom bars take no room
}

bool TamrinScrollingCanvas::HScrollerIsVisible() const {
    if (AutoHideScrollers()) return false; // overlay bars take no room
    // A platform bar counts only when slots are drawn, since the callers use this to decide
    // whether to set room aside.
    if (UseNativeScrollers())
        return NSScrollerSlots && MyScrollView && MyScrollView->hasHorizontalScroller();
    return ScrollH && ScrollH->Maximum() > 0.0;
}

bool TamrinScrollingCanvas::VScrollerIsVisible() const {
    if (AutoHideScrollers()) return false;
    if (UseNativeScrollers())
        return NSScrollerSlots && MyScrollView && MyScrollView->hasVerticalScroller();
    return ScrollV && ScrollV->Maximum() > 0.0;
}

bool TamrinScrollingCanvas::GetAutoHidesScrollers() const {
    // Qt's hint is non-zero for a style whose bars show only while scrolling.
    return style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0;
}

// ===== scroll-bar settings

bool TamrinScrollingCanvas::AutoHideScrollers() const {
    return UseNativeScrollers() ? doesAutoHideScrollers : mAutoHideScrollers;
}

void TamrinScrollingCanvas::set_AutoHideScrollers(bool v) {
    // Reaches the custom bars only. With the platform's bars in use, AutoHideScrollers answers
    // from doesAutoHideScrollers instead.
    mAutoHideScrollers = v;
    if (ScrollH) ScrollH->set_AutoHide(v);
    if (ScrollV) ScrollV->set_AutoHide(v);
}

void TamrinScrollingCanvas::set_UseNativeScrollers(bool b) {
    // Returns early because rebuilding lays everything out and calls Resized.
    if (b == mUseNativeScrollers) return;
    mUseNativeScrollers = b;
    rebuildScrollers();
}

void TamrinScrollingCanvas::rebuildScrollers() {
    const bool b = mUseNativeScrollers;
    if (b) {
        if (MyScrollView) {
            // Both are switched on for now. The layout further down switches off those the
            // document does not need.
            MyScrollView->setHasHorizontalScroller(true);
            MyScrollView->setHasVerticalScroller(true);
            // A style of the canvas's own reaches its platform bars too (Qt
            // gives a child no style of its parent's); else the application's.
            QStyle* own = testAttribute(Qt::WA_SetStyle) ? style() : nullptr;
            for (QScrollBar* bar : {static_cast<QScrollBar*>(MyScrollView->horizontal()),
                                    static_cast<QScrollBar*>(MyScrollView->vertical())})
                if (bar && bar->style() != (own ? own : QApplication::style())) bar->setStyle(own);
        }
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Replaces any size set for the custom bars.
        mScrollBarSize = extent > 0 ? extent : kDefaultScrollBarSize;
        if (MyScrollView) MyScrollView->setAlphaValue(1.0);
    } else {
        if (MyScrollView) {
            MyScrollView->setHasHorizontalScroller(false);
            MyScrollView->setHasVerticalScroller(false);
            MyScrollView->setAlphaValue(0.0);
            // Leaves the unused bars next to nothing to scroll.
            MyScrollView->setDocumentSize(QSizeF(1.0, 1.0));
        }
        set_ScrollBarSize(kCustomBarSizeAfterNative);
    }
    // Switched on while open, the platform's bars get the document at once
    // rather than at the next application of the layer size.
    if (b && isOpen && mScrollingLayerSize) set_ScrollingLayerSize(*mScrollingLayerSize);
    Resized();
    AdjustBounds(nullptr);
    // AdjustBounds does nothing while the canvas is closed, so the platform's bars are laid out
    // here in that case too.
    AdjustNSScrollers();
    Invalidate();
}

void TamrinScrollingCanvas::set_ScrollBarSize(std::int64_t v) {
    if (ScrollH) ScrollH->set_Size(v);
    if (ScrollV) ScrollV->set_Size(v);
    // With the platform's bars in use, mScrollBarSize holds the extent from the style and must not
    // be overwritten.
    if (!UseNativeScrollers()) mScrollBarSize = v;
}

void TamrinScrollingCanvas::set_ScrollbarBorderSize(std::int64_t v) {
    // Either bar may be absent. The canvas keeps the value in its own member in any case, as the
    // colour and border setters below do.
    if (ScrollV) ScrollV->set_BorderWidth(v);
    if (ScrollH) ScrollH->set_BorderWidth(v);
    mScrollbarBorderSize = v;
}

void TamrinScrollingCanvas::set_ScrollbarColor(imvaro::ColorValue v) {
    if (ScrollH) ScrollH->set_FillColor(v);
    if (ScrollV) ScrollV->set_FillColor(v);
    mScrollbarColor = v;
}

void TamrinScrollingCanvas::set_ScrollbarBorderColor(imvaro::ColorValue v) {
    if (ScrollH) ScrollH->set_BorderColor(v);
    if (ScrollV) ScrollV->set_BorderColor(v);
    mScrollbarOutlineColor = v;
}

void TamrinScrollingCanvas::set_ScrollBarsHaveBorder(bool v) {
    mScrollBarsHaveBorder = v;
    if (ScrollH) ScrollH->set_HasBorder(v);
    if (ScrollV) ScrollV->set_HasBorder(v);
}

void TamrinScrollingCanvas::set_ScrollerOnLeft(bool v) {
    mScrollerOnLeft = v;
    if (ScrollV) ScrollV->onLeft = v; // moves at the next layout
}

void TamrinScrollingCanvas::set_PageScroll(bool v) {
    // Stored on the canvas and copied to each existing bar, so later changes must go through this
    // setter to keep the three in step.
    mPageScroll = v;
    if (ScrollV) ScrollV->PageScroll = v;
    if (ScrollH) ScrollH->PageScroll = v;
}

void TamrinScrollingCanvas::set_MouseCursor(const std::optional<QCursor>& cursor) {
    // An empty cursor is different from an arrow: after unsetCursor Qt shows the cursor of the
    // parent widget.
    mMouseCursor = cursor;
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
}
