// Animated scrolling and the motions built on it: the rectangle animation
// (ScrollToRect, paging), the eased scroll to a target offset (wheel steps,
// edge scrolling, the snap-back of an over-scrolled layer), and edge
// scrolling while a press or a drag hovers beyond an edge. No timers of their
// own: each runs one step per refresh frame while its flag is set, and every
// step reads the time since its start, so it ends whatever the frame rate.
// Wrap-around checks and the largest offsets are in ...Scroll.cpp.
#include "kit/canvas/CanvasNativeScrollers.h"
#include "kit/canvas/CanvasPhysics.h"
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

using TamrinCanvas::Calculate_EaseOut;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntPoint;
using TamrinGeometry::IntRect;

namespace {

constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kPageSideDivisor = 2.0;     // horizontal paging shows half the height
constexpr double kPageDurationSeconds = 0.5; // a page scrolls in half a second
constexpr double kReachBeyondTarget = 6.0;   // a sixth of the target's size before it
constexpr double kReachAcrossTarget = 3.0;   // and a third of it across the layer

std::int64_t trunc64(double v) {
    return imvaro::toInt64Saturating(v);
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN is caught first and becomes
// 0.
std::int64_t round64(double v) {
    return std::isnan(v) ? 0 : imvaro::toInt64Saturating(std::round(v));
}

} // namespace

// ===== helpers shared by the animation frames

void TamrinScrollingCanvas::counterpartStep() {
    // Each bar learns whether the other one has anything to scroll. Both flags are set before
    // either bar adjusts its bounds, so neither adjusts against a stale flag.
    if (UseNativeScrollers() || !ScrollH || !ScrollV) return;
    ScrollH->HasCounterpart = ScrollV->Maximum() > 0.0;
    ScrollV->HasCounterpart = ScrollH->Maximum() > 0.0;
    ScrollV->AdjustBounds();
    ScrollH->AdjustBounds();
}

// ===== edge scrolling

bool TamrinScrollingCanvas::CheckEdgeScroll() {
    // Decides whether the pointer is past an edge that still has content behind it, and switches
    // the edge-scroll timer to match. The right and bottom sides need more than one pixel of
    // hidden content: on a canvas 400 wide, content ending at 401 does not scroll, content ending
    // at 402 does.
    const std::int64_t x = RelativeMouseX();
    const std::int64_t y = RelativeMouseY();
    const double w = double(Width());
    const double h = double(Height());
    bool beyond = false;
    if (!MouseDownOverlay) // a press held by the overlay layer never scrolls at the edges
        beyond = (x < 0 && mbounds.left() < 0.0) || (y < 0 && mbounds.top() < 0.0) ||
                 (double(x) > w && mbounds.right() > w + 1.0) ||
                 (double(y) > h && mbounds.bottom() > h + 1.0);
    // A true result from EdgeScroll keeps the timer off. The return value still reports only the
    // pointer and content test, not whether the timer was started.
    if (beyond)
        set_DragScrollTimer(!EdgeScroll(x, y));
    else
        set_DragScrollTimer(false);
    if (beyond) Invalidate();
    return beyond;
}

// The check runs afresh on each tick, because the pointer may have come back or the content may
// have reached its end since the last one.
void TamrinScrollingCanvas::DragScrollTimerRun(TimerTMN* /*timer*/) {
    if (!CheckEdgeScroll()) {
        set_DragScrollTimer(false);
        return;
    }
    if (MouseButtonDown()) {
        doEdgeScroll();
        return;
    }
    // The button came up beyond the edge. The press's one release is the
    // poll's to raise (the frame runs it first); a drag hover has none.
    if (pressTracked() && !mPollSuspended) dragTimerRun(dragTimer.get());
    set_DragScrollTimer(false);
}

// Performs one time-scaled step towards the edge the pointer has passed. The further out the
// pointer is and the longer since the last step, the larger the move.
void TamrinScrollingCanvas::doEdgeScroll() {
    const double now = Microseconds();
    // Each canvas keeps its own step time: a clock shared between canvases
    // would mix their (injectable) clocks. A clock that went back restarts.
    if (mEdgeScrollLastStep < 0.0 || now < mEdgeScrollLastStep) mEdgeScrollLastStep = now;
    // The factor f runs from 0 to 1 and stops growing at kEdgeFullSpeedMicroseconds, so a long
    // pause cannot cause a jump. With the pointer 30 pixels out and half that time gone, the step
    // is 15 pixels.
    const double elapsed = now - mEdgeScrollLastStep;
    const double f = std::min(kEdgeFullSpeedMicroseconds, elapsed) / kEdgeFullSpeedMicroseconds;
    const double reading = Microseconds();
    // Returning here leaves mEdgeScrollLastStep untouched, so the elapsed time keeps adding up
    // until a step is due.
    if (reading - mEdgeScrollLastStep < kEdgeStepGapMicroseconds) return;
    mEdgeScrollLastStep = reading;
    const std::int64_t x = RelativeMouseX();
    const std::int64_t y = RelativeMouseY();
    // The step time has already advanced here, so turning ScrollOnEdgeDrag on later does not count
    // the time spent while it was off. This return also skips the drag event at the end.
    if (!ScrollOnEdgeDrag) return;

    const IntRect& s = mScrollerBoundsRect;
    double sx = ScrollPositionX();
    double sy = ScrollPositionY();
    // The distance is measured from the scroller bounds, not the widget edge. Rounding up gives at
    // least one pixel as soon as f is above 0, and the result is held between 0 and the content
    // size less the visible size.
    if (y < s.Top)
        sy = std::max(ScrollPositionY() - std::ceil(double(s.Top - y) * f), 0.0);
    else if (y > s.Bottom())
        sy = std::min(ScrollPositionY() + std::max(0.0, std::ceil(double(y - s.Bottom()) * f)),
                      mbounds.height() - double(s.Height));
    if (x < s.Left)
        sx = std::max(0.0, ScrollPositionX() - std::ceil(double(s.Left - x) * f));
    else if (x > s.Right())
        sx = std::min(ScrollPositionX() + std::max(0.0, std::ceil(double(x - s.Right()) * f)),
                      mbounds.width() - double(s.Width));
    // Native scrollers take the new position directly, and only on an axis that changed. Otherwise
    // the position becomes a target for ScrollToMouseTimerRun, which eases towards it.
    if (UseNativeScrollers()) {
        if (sx != ScrollPositionX()) set_ScrollPositionX(sx);
        if (sy != ScrollPositionY()) set_ScrollPositionY(sy);
    } else {
        set_ScrollMouseTargetPoint(IntPoint{trunc64(sx), trunc64(sy)});
    }
    // The receiver holding the press follows the moving content.
    const double z = lZoom;
    // At most one receiver is told. A scroll-bar press sets none of these flags, so it raises no
    // drag here. The scrolling layer gets content coordinates: x 100 with the bounds' left at -300
    // and zoom 2 gives 50 + 150 = 200.
    if (MouseDownOverlay)
        MouseDragOverlayLayer(x, y);
    else if (MouseDownScrolling)
        MouseDragScrollingLayer(double(x) / z - mbounds.left() / z,
                                double(y) / z - mbounds.top() / z);
    else if (MouseDownRegular)
        MouseDrag(x, y);
}

// ===== paging

namespace {

// The visible content rectangle, each value truncated.
IntRect visibleContent(const IntRect& s, const DoubleRect& b, double z) {
    // Converts from view pixels to content units. With the scroller bounds at 0, the content's
    // left at -300 and zoom 2, the visible left is 150.
    return IntRect{trunc64(double(s.Left) / z + (0.0 - b.left() / z)),
                   trunc64(double(s.Top) / z + (0.0 - b.top() / z)), trunc64(double(s.Width) / z),
                   trunc64(double(s.Height) / z)};
}

} // namespace

// Moves the visible rectangle down by its own height in content units: 600 pixels at zoom 2,
// starting from top 100, asks for top 400. Overshooting the end is fine, since ScrollToRect limits
// the result to the layer.
void TamrinScrollingCanvas::PageDown() {
    const double z = lZoom;
    IntRect v = visibleContent(mScrollerBoundsRect, mbounds, z);
    v.Top = trunc64(double(mScrollerBoundsRect.Height) / z + double(v.Top));
    ScrollToRect(v.Left, v.Top, v.Width, v.Height, kPageDurationSeconds);
}

// The top may turn negative near the start; ScrollToRect raises it again to the first reachable
// position.
void TamrinScrollingCanvas::PageUp() {
    const double z = lZoom;
    IntRect v = visibleContent(mScrollerBoundsRect, mbounds, z);
    v.Top = trunc64(double(v.Top) - double(mScrollerBoundsRect.Height) / z);
    ScrollToRect(v.Left, v.Top, v.Width, v.Height, kPageDurationSeconds);
}

// Pages sideways by one visible width. The halved rectangle normally fits within the view's
// height, so ScrollToRect has no reason to move vertically.
void TamrinScrollingCanvas::PageRight() {
    const double z = lZoom;
    IntRect v = visibleContent(mScrollerBoundsRect, mbounds, z);
    v.Left = trunc64(double(mScrollerBoundsRect.Width) / z + double(v.Left));
    v.Height = trunc64(double(v.Height) / kPageSideDivisor);
    ScrollToRect(v.Left, v.Top, v.Width, v.Height, kPageDurationSeconds);
}

void TamrinScrollingCanvas::PageLeft() {
    const double z = lZoom;
    IntRect v = visibleContent(mScrollerBoundsRect, mbounds, z);
    v.Left = trunc64(double(v.Left) - double(mScrollerBoundsRect.Width) / z);
    v.Height = trunc64(double(v.Height) / kPageSideDivisor);
    ScrollToRect(v.Left, v.Top, v.Width, v.Height, kPageDurationSeconds);
}

// ===== the rectangle animation

void TamrinScrollingCanvas::ScrollToRect(std::int64_t x, std::int64_t y, std::int64_t width,
                                         std::int64_t height, double duration) {
    // Only one target is held at a time. Finishing the old run first means the view measured below
    // starts from where that run ends, and its Scrolled event is raised from inside this call.
    if (mScrollToRect) {
        // A run under way first completes on its own target.
        ScrollToStartTime = -1.0;
        ScrollToTimerRun(nullptr);
    }
    // A duration of -1 or one that is not finite selects ScrollToDuration. Zero is valid and makes
    // the first step complete the run.
    if (duration == -1.0 || !std::isfinite(duration)) duration = ScrollToDuration;
    ScrollToDurationTemp = duration;
    ScrollToStartTime = Microseconds();

    const double z = lZoom;
    const IntRect& s = mScrollerBoundsRect;
    const double layerW = double(ScrollingLayerWidth());
    const double layerH = double(ScrollingLayerHeight());
    const double hs = HScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
    const double vs = VScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
    IntRect v{trunc64((double(s.Left) - mbounds.left()) / z),
              trunc64((double(s.Top) - mbounds.top()) / z), trunc64(double(s.Width) / z - vs),
              trunc64(double(s.Height) / z - hs)};
    ScrollToStartRect = v;

    const IntRect r{x, y, width, height};
    // No target is set on this path. If an older run was just completed above, its timer flag is
    // still on, and the next ScrollToTimerRun clears it when it finds no target.
    if (r.Left >= v.Left && r.Top >= v.Top && r.Right() <= v.Right() && r.Bottom() <= v.Bottom())
        return; // already in view

    // What can be brought into view: the layer, widened a little by the target's size.
    const double wd = double(width);
    const double ht = double(height);
    // The third added to the size covers the sixth before the layer and leaves a sixth after it.
    // For a target 600 wide on a layer 2000 wide, at zoom 1 with no bar and bounds starting at 0,
    // the reach is -100 to 2100.
    const IntRect a{trunc64(double(s.Left) / z - wd / kReachBeyondTarget),
                    trunc64(double(s.Top) / z - ht / kReachBeyondTarget),
                    trunc64(layerW - double(s.Left) / z + wd / kReachAcrossTarget - vs),
                    trunc64(layerH - double(s.Top) / z + ht / kReachAcrossTarget - hs)};
    const std::int64_t tl = std::max(a.Left, r.Left);
    const std::int64_t tt = std::max(a.Top, r.Top);
    const std::int64_t tr = std::min(a.Right(), r.Right());
    const std::int64_t tb = std::min(a.Bottom(), r.Bottom());

    // Moves the view as little as needed. For a view from 0 to 400, a target from 500 to 700 gives
    // left 300, so the right edges meet. A target from 500 to 1000 is wider than the view, so the
    // minimum picks 500 and its beginning is shown.
    if (tl < v.Left)
        v.Left = tl;
    else if (v.Right() < tr)
        v.Left = trunc64(std::max(0.0, double(std::min(tl, tr - v.Width))));
    if (tt < v.Top)
        v.Top = tt;
    else if (v.Bottom() < tb)
        v.Top = trunc64(std::max(0.0, double(std::min(tt, tb - v.Height))));

    if (double(s.Top) / z > double(v.Top)) v.Top = trunc64(double(s.Top) / z);
    if (double(s.Left) / z > double(v.Left)) v.Left = trunc64(double(s.Left) / z);
    // The end limits come last and win over the start limits. A layer 300 high in a view 400 high
    // therefore gives top -100, but ScrollToTimerRun moves an axis only where mbounds exceeds the
    // canvas.
    if (layerH < double(v.Bottom())) v.Top = trunc64(layerH) - v.Height;
    if (layerW < double(v.Right())) v.Left = trunc64(layerW) - v.Width;
    set_ScrollTargetRect(v);
}

void TamrinScrollingCanvas::ScrollToTimerRun(TimerTMN* /*timer*/) {
    // Stays false on the completing step and is set again only while the run is still between its
    // start and end.
    Scrolling = false;
    const double now = Microseconds();
    const double d = kMicrosecondsPerSecond * ScrollToDurationTemp;
    DoubleRect b = mbounds.Clone();
    const double w = double(Width());
    const double h = double(Height());
    if (ScrollV && ScrollV->Maximum() > 0.0) ScrollV->Show(true);
    if (ScrollH && ScrollH->Maximum() > 0.0) ScrollH->Show(true);
    if (ScrollH) ScrollH->Hide(false);
    if (ScrollV) ScrollV->Hide(false);
    if (!mScrollToRect) {
        set_ScrollToTimer(false);
        return;
    }
    const double z = lZoom;
    const IntRect& s = mScrollerBoundsRect;
    const IntRect target = *mScrollToRect;
    const double e = now - ScrollToStartTime;
    bool moved = false;
    // Time that runs backwards also completes the run, so a clock change cannot leave it hanging.
    // The final place comes straight from the target: left 150 at zoom 2 with bounds at 0 puts the
    // content at -300.
    if (e >= d || e < 0.0 || !ScrollToStartRect) {
        if (mbounds.width() > w)
            b.set_left(double(round64(double(s.Left) - double(target.Left) * z)));
        if (mbounds.height() > h)
            b.set_top(double(round64(double(s.Top) - double(target.Top) * z)));
        mbounds = b.Clone();
        if (!ScrollPast) {
            set_ScrollPositionX(ScrollPositionX());
            set_ScrollPositionY(ScrollPositionY());
        }
        // A completion forced by a new ScrollToRect leaves the flag to the new run.
        if (ScrollToStartTime > -1.0) set_ScrollToTimer(false);
        mScrollToRect.reset();
        Invalidate();
        moved = true;
    } else {
        const double p = Calculate_EaseOut(e, d);
        const IntRect& start = *ScrollToStartRect;
        // Interpolates in content units, then converts to a pixel offset. From left 0 to 200 at
        // progress 0.5 and zoom 2, the offset is 200 and the content's left becomes -200.
        const double xo =
            (double(start.Left) + double(target.Left - start.Left) * p) * z - double(s.Left);
        const double yo =
            (double(start.Top) + double(target.Top - start.Top) * p) * z - double(s.Top);
        if (mbounds.width() > w && b.left() != double(round64(-xo)))
            b.set_left(double(round64(-xo)));
        if (mbounds.height() > h && b.top() != double(round64(-yo)))
            b.set_top(double(round64(-yo)));
        // Compared before the position setters run, so the old place is still available.
        moved = mbounds.left() != b.left() || mbounds.top() != b.top();
        Scrolling = true;
        if (!UseNativeScrollers()) {
            set_ScrollPositionX(xo);
            set_ScrollPositionY(yo);
        }
        if (!ScrollPast) {
            set_ScrollPositionX(ScrollPositionX());
            set_ScrollPositionY(ScrollPositionY());
        }
    }
    if (UseNativeScrollers() && MyScrollView) {
        // The scroll view expects a positive offset, while the bounds hold the content's negative
        // position.
        MyScrollView->scrollPoint(QPointF(-b.left(), -b.top()));
        didScroll();
    }
    counterpartStep();
    Invalidate();
    // Raised last, after a finished run has cleared its target and flag, so a handler that starts
    // another ScrollToRect does not have its run undone here.
    if (moved) Scrolled();
}

// ===== the scroll-to-mouse animation

void TamrinScrollingCanvas::ScrollToMouseTimerRun(TimerTMN* /*timer*/) {
    if (!mScrollMouseToPoint) {
        set_ScrollToMouseTimer(false);
        return;
    }
    const bool native = UseNativeScrollers();
    const double w = double(Width());
    const double h = double(Height());
    // The offset is the negated content position: a left of -300 is an offset of 300.
    IntPoint c{trunc64(-mbounds.left()), trunc64(-mbounds.top())};
    if (!native) {
        if (ScrollV && ScrollV->Maximum() > 0.0 && ScrollV->Opacity() == 0) ScrollV->Show(true);
        if (ScrollH && ScrollH->Maximum() > 0.0 && ScrollH->Opacity() == 0) ScrollH->Show(true);
    }
    const double now = Microseconds();
    double e = 0.0;
    double d = 0.0;
    // Chooses the clock again on each step. A view within its bounds follows the wheel's start
    // time and duration, one outside them follows the snap-back's, which ScrollToViewBounds
    // starts.
    if (ViewIsInBounds() == 0) {
        e = now - ScrollToMouseStartTime;
        d = kMicrosecondsPerSecond * ScrollwheelDuration;
    } else {
        e = now - ScrollToViewStartTIme;
        d = kMicrosecondsPerSecond * SnapBackDuration;
    }
    const IntPoint target = *mScrollMouseToPoint;
    const double oldLeft = mbounds.left();
    const double oldTop = mbounds.top();
    bool moved = false;
    if (e >= d || e < 0.0) {
        ScrollToViewStartTIme = 0.0;
        if (mbounds.width() > w) c.X = target.X;
        if (mbounds.height() > h) c.Y = target.Y;
        mbounds.set_left(-double(c.X));
        mbounds.set_top(-double(c.Y));
        if (native || !ScrollPast) {
            set_ScrollPositionX(double(c.X));
            set_ScrollPositionY(double(c.Y));
        }
        set_ScrollToMouseTimer(false);
        // The flag and target must be cleared before the next line, because ScrollToViewBounds may
        // set a new target that clearing afterwards would erase.
        mScrollMouseToPoint.reset();
        if (!touching() && ViewIsInBounds() > 0 && !isTrackPadScroll) ScrollToViewBounds();
        // The last step moves the layer too (at once, when the run began
        // long ago): its receivers hear of it like of any other step.
        moved = mbounds.left() != oldLeft || mbounds.top() != oldTop;
    } else {
        // Without a recorded start point, the step eases from the current offset.
        const IntPoint start = ScrollToMouseStartPoint.value_or(c);
        const double p = Calculate_EaseOut(e, d);
        const double x = double(start.X) + double(target.X - start.X) * p;
        const double y = double(start.Y) + double(target.Y - start.Y) * p;
        if (mbounds.width() > w && c.X != round64(x)) c.X = round64(x);
        if (mbounds.height() > h && c.Y != round64(y)) c.Y = round64(y);
        moved = mbounds.left() != -double(c.X) || mbounds.top() != -double(c.Y);
        // Native scrollers receive the unrounded position, while the kit's own bounds are kept on
        // whole pixels.
        if (native) {
            set_ScrollPositionX(x);
            set_ScrollPositionY(y);
        } else {
            mbounds.set_left(-double(c.X));
            mbounds.set_top(-double(c.Y));
        }
    }
    if (!ScrollPast || native) {
        set_ScrollPositionX(ScrollPositionX());
        set_ScrollPositionY(ScrollPositionY());
    }
    counterpartStep();
    // The content moves under a held pointer: its receiver hears where it now is.
    if (pressTracked()) {
        // The press poll reports a drag only when the pointer itself moves. Without this call, a
        // pointer held still over moving content would leave its receiver with an outdated content
        // position.
        const std::int64_t mx = RelativeMouseX();
        const std::int64_t my = RelativeMouseY();
        const double z = lZoom;
        if (MouseDownOverlay)
            MouseDragOverlayLayer(mx, my);
        else if (MouseDownScrolling)
            MouseDragScrollingLayer(double(mx) / z - mbounds.left() / z,
                                    double(my) / z - mbounds.top() / z);
        else if (MouseDownRegular)
            MouseDrag(mx, my);
    }
    Invalidate();
    if (moved) Scrolled();
}

// Sends a view that lies outside its limits back to the nearest allowed offset, by giving
// ScrollToMouseTimerRun a start point, a start time and a target.
void TamrinScrollingCanvas::ScrollToViewBounds() {
    ScrollToViewStartTIme = Microseconds();
    ScrollToMouseStartPoint = IntPoint{trunc64(-mbounds.left()), trunc64(-mbounds.top())};
    IntPoint t = *ScrollToMouseStartPoint;
    const IntRect& s = mScrollerBoundsRect;
    const double hs = HScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
    const double vs = VScrollerIsVisible() ? double(ScrollbarSpace()) : 0.0;
    bool moved = false;
    // An axis is left alone when its content fits the canvas or when it wraps around, since
    // wrapping has no end to snap back to.
    if (mbounds.width() > double(Width()) && WrapAroundMode != WrapMode::Horizontal) {
        if (t.X < 0) {
            t.X = 0;
            moved = true;
        }
        // The vertical bar's space is added so content can scroll clear of it. Bounds 1000 wide, a
        // right edge at 400 and a bar of 15 allow 615, so an offset of 700 returns to 615.
        const double maxX = mbounds.width() - double(s.Right()) + vs;
        if (double(t.X) > maxX) {
            t.X = trunc64(maxX);
            moved = true;
        }
    }
    if (mbounds.height() > double(Height()) && WrapAroundMode != WrapMode::Vertical) {
        if (t.Y < 0) {
            t.Y = 0;
            moved = true;
        }
        // Here the horizontal bar's space counts, as it covers the bottom of the view.
        const double maxY = mbounds.height() - double(s.Bottom()) + hs;
        if (double(t.Y) > maxY) {
            t.Y = trunc64(maxY);
            moved = true;
        }
    }
    // When both axes are within limits, no target is set and an existing one stays as it was.
    if (moved) set_ScrollMouseTargetPoint(t);
    // Both momentum flags are set even when nothing had to move.
    PreventMomentumScrollx = true;
    PreventMomentumScrolly = true;
}
