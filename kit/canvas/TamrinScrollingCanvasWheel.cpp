// Wheel and trackpad scrolling. Qt's wheel event becomes the platform's
// kinds of input: a plain wheel (whole notches, no phases) goes to the
// kit's MouseWheel event; a trackpad (gesture phases or pixel deltas)
// goes to the tracking view's handler SwipeGesture. DoScrollWheel then
// offers the event to the layers and moves the layer: eased steps for a
// wheel, direct movement with a rubber band for fingers, momentum steps
// inside overscroll limits. The momentum events that this platform does not
// send come from a kinetic source (CanvasPhysics.h) fed by the velocity of
// the fingers when they lift.
//
// Call flow
//   wheelEvent -> plain: NotchAccumulator -> Event_MouseWheel -> DoScrollWheel
//              -> trackpad: VelocityTracker, SwipeGesture -> DoScrollWheel
//   phase ended (or a silent pixel gesture) -> startKinetic -> mKineticTimer
//     -> kineticTick -> SwipeGesture(momentum 1, 4 ..., 8)
#include "kit/canvas/CanvasGuard.h"
#include "kit/canvas/CanvasPhysics.h"
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using TamrinCanvas::guarded;
using TamrinGeometry::DoublePoint;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntPoint;

namespace {

// The platform's gesture phases.
constexpr std::int64_t kPhaseBegan = 1;
constexpr std::int64_t kPhaseChanged = 4;
constexpr std::int64_t kPhaseEnded = 8;
constexpr std::int64_t kPhaseMayBegin = 32;

// The platform's own scroll view moves this far per line of a wheel that the
// canvas leaves to it.
constexpr double kNativeLinePoints = 10.0;
// Qt's angle deltas: 120 eighths of a degree per notch.
constexpr double kAnglePerLine = 120.0;

std::int64_t trunc64(double v) {
    return imvaro::toInt64Saturating(v);
}

double sane(double v, double limit) {
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0;
}

} // namespace

// ===== Qt's wheel event

void TamrinScrollingCanvas::wheelEvent(QWheelEvent* e) {
    bool taken = false;
    guarded([this, e, &taken] {
        const double x = e->position().x();
        const double y = e->position().y();
        const QPoint pixels = e->pixelDelta();
        const QPoint angle = e->angleDelta();
        const Qt::ScrollPhase phase = e->phase();
        const double now = Microseconds();

        if (phase == Qt::NoScrollPhase && pixels.isNull()) {
            // A plain wheel: whole notches, each the platform's lines.
            stopKinetic();
            const DoublePoint notches = mNotches.add(double(angle.x()), double(angle.y()));
            const double lines = double(std::max(1, QApplication::wheelScrollLines()));
            mCurrentWheel = WheelInput{x, y, notches.x * lines, notches.y * lines, false, 0, 0};
            mInWheelEvent = true;
            struct Done {
                bool& f;
                ~Done() { f = false; }
            } done{mInWheelEvent};
            taken = Event_MouseWheel(trunc64(x), trunc64(y), trunc64(-notches.x * lines),
                                     trunc64(-notches.y * lines));
            return;
        }

        taken = true;
        WheelInput w{x, y, 0.0, 0.0, !pixels.isNull(), 0, 0};
        const double dx = pixels.isNull() ? double(angle.x()) / kAnglePerLine : double(pixels.x());
        const double dy = pixels.isNull() ? double(angle.y()) / kAnglePerLine : double(pixels.y());
        const auto moving = [&](std::int64_t ph) {
            w.scrollingDeltaX = dx;
            w.scrollingDeltaY = dy;
            w.phase = ph;
            mVelocity.add(now, dx, dy);
            deliverGesture(w);
        };
        const auto begin = [&] {
            stopKinetic();
            mVelocity.reset();
            WheelInput touch = w;
            touch.phase = kPhaseMayBegin;
            deliverGesture(touch);
        };
        switch (phase) {
        case Qt::ScrollBegin:
            begin();
            if (dx != 0.0 || dy != 0.0) moving(kPhaseChanged);
            break;
        case Qt::ScrollUpdate:
            if (mKinetic.running()) begin();
            moving(kPhaseChanged);
            break;
        case Qt::ScrollEnd:
            w.scrollingDeltaX = dx;
            w.scrollingDeltaY = dy;
            w.phase = kPhaseEnded;
            deliverGesture(w);
            startKinetic();
            break;
        case Qt::ScrollMomentum: // platforms that send momentum themselves
            w.scrollingDeltaX = dx;
            w.scrollingDeltaY = dy;
            w.momentumPhase = kPhaseChanged;
            deliverGesture(w);
            break;
        case Qt::NoScrollPhase:
            // Pixel deltas without phases (a touchpad through X11): the
            // gesture begins with its first event and ends after a silence.
            if (!mSilentGestureActive) {
                begin();
                mSilentGestureActive = true;
            }
            moving(kPhaseChanged);
            mSilentGestureTimer->set_Mode(TimerTMN::kModeSingle);
            break;
        }
    });
    e->setAccepted(taken);
}

void TamrinScrollingCanvas::deliverGesture(const WheelInput& e) {
    mLastGesture = e;
    SwipeGesture(e);
}

void TamrinScrollingCanvas::endSilentGesture() {
    if (!mSilentGestureActive) return;
    mSilentGestureActive = false;
    WheelInput end = mLastGesture;
    end.scrollingDeltaX = end.scrollingDeltaY = 0.0;
    end.phase = kPhaseEnded;
    end.momentumPhase = 0;
    deliverGesture(end);
    startKinetic();
}

// ===== the kinetic source

void TamrinScrollingCanvas::startKinetic() {
    const DoublePoint v = mVelocity.velocity(Microseconds());
    mVelocity.reset();
    if (mClosed || !mKinetic.start(v, Microseconds())) return;
    WheelInput began = mLastGesture;
    began.scrollingDeltaX = began.scrollingDeltaY = 0.0;
    began.hasPreciseScrollingDeltas = true;
    began.phase = 0;
    began.momentumPhase = kPhaseBegan;
    deliverGesture(began);
    mKineticTimer->set_Mode(TimerTMN::kModeMultiple);
}

void TamrinScrollingCanvas::kineticTick() {
    WheelInput step = mLastGesture;
    step.hasPreciseScrollingDeltas = true;
    step.phase = 0;
    const std::optional<DoublePoint> d = mKinetic.step(Microseconds());
    if (!d) {
        mKineticTimer->set_Mode(TimerTMN::kModeOff);
        step.scrollingDeltaX = step.scrollingDeltaY = 0.0;
        step.momentumPhase = kPhaseEnded;
        deliverGesture(step);
        return;
    }
    if (d->x == 0.0 && d->y == 0.0) return; // less than a point this tick
    step.scrollingDeltaX = d->x;
    step.scrollingDeltaY = d->y;
    step.momentumPhase = kPhaseChanged;
    deliverGesture(step);
}

void TamrinScrollingCanvas::stopKinetic() {
    if (mKineticTimer) mKineticTimer->set_Mode(TimerTMN::kModeOff);
    if (!mKinetic.running()) return;
    mKinetic.stop();
    if (mClosed) return;
    // The momentum ends where it stands, so an overscroll still returns.
    WheelInput end = mLastGesture;
    end.scrollingDeltaX = end.scrollingDeltaY = 0.0;
    end.phase = 0;
    end.momentumPhase = kPhaseEnded;
    deliverGesture(end);
}

// ===== the platform's entry points

bool TamrinScrollingCanvas::Event_MouseWheel(std::int64_t x, std::int64_t y, std::int64_t deltaX,
                                             std::int64_t deltaY) {
    if (HasFullSizeContentView && y < kTitleStripHeight) return false;
    if (deltaX == 0 && deltaY == 0) return true;
    if (!UseNativeScrollers()) {
        const double mx =
            TamrinCanvas::wheelLineMultiplier(double(ScrollingLayerWidth()), double(Width()));
        const double my =
            TamrinCanvas::wheelLineMultiplier(double(ScrollingLayerHeight()), double(Height()));
        return DoScrollWheel(double(x), double(y), double(deltaX) * mx, double(deltaY) * my, 0, 0);
    }
    // The platform's scroll view takes the event being handled.
    if (mInWheelEvent) SwipeGesture(mCurrentWheel);
    return true;
}

void TamrinScrollingCanvas::SwipeGesture(const WheelInput& e) {
    const double mx =
        TamrinCanvas::preciseMultiplier(e.hasPreciseScrollingDeltas, double(ScrollingLayerWidth()));
    const double my = TamrinCanvas::preciseMultiplier(e.hasPreciseScrollingDeltas,
                                                      double(ScrollingLayerHeight()));
    // Zoomed out, a finger moves the content by its on-screen distance.
    const double zf = std::min(1.0, Zoom());
    const double dx = -(zf * e.scrollingDeltaX * mx);
    const double dy = -(zf * e.scrollingDeltaY * my);
    if (!UseNativeScrollers()) {
        DoScrollWheel(e.x, e.y, dx, dy, e.phase, e.momentumPhase);
        return;
    }
    if (DoScrollWheel(e.x, e.y, dx, dy, e.phase, e.momentumPhase)) return;
    // Left to the platform's scroll view, which scrolls by the event itself.
    const double line = e.hasPreciseScrollingDeltas ? 1.0 : kNativeLinePoints;
    nativeScroll(sane(-e.scrollingDeltaX * line, kMaxScrollDelta),
                 sane(-e.scrollingDeltaY * line, kMaxScrollDelta));
}

// ===== DoScrollWheel

bool TamrinScrollingCanvas::DoScrollWheel(double x, double y, double deltaX, double deltaY,
                                          std::int64_t phase, std::int64_t momentumPhase) {
    // Nothing that is not a finite, bounded number goes further.
    x = sane(x, kMaxScrollDelta);
    y = sane(y, kMaxScrollDelta);
    deltaX = sane(deltaX, kMaxScrollDelta);
    deltaY = sane(deltaY, kMaxScrollDelta);
    DuringScroll += 1;
    LastMouseWheelTime = Microseconds();
    if (MouseWheelOverlayLayer(trunc64(x), trunc64(y), trunc64(deltaX), trunc64(deltaY)))
        return true;
    if (MouseWheelScrollingLayer((x - mbounds.left()) / lZoom, (y - mbounds.top()) / lZoom, deltaX,
                                 deltaY))
        return true;
    deltaX = sane(deltaX, kMaxScrollDelta); // the handler may have changed them
    deltaY = sane(deltaY, kMaxScrollDelta);
    if (!ScrollBarHorizontal() || double(mScrollerBoundsRect.Width) >= mbounds.width())
        deltaX = 0.0;
    if (!ScrollBarVertical() || double(mScrollerBoundsRect.Height) >= mbounds.height())
        deltaY = 0.0;
    if (UseNativeScrollers()) return false;
    if (phase + momentumPhase > 0)
        trackpadStep(x, y, deltaX, deltaY, phase, momentumPhase);
    else
        wheelStep(x, y, deltaX, deltaY);
    return true;
}

void TamrinScrollingCanvas::wheelStep(double /*x*/, double /*y*/, double deltaX, double deltaY) {
    isTrackPadScroll = false;
    deltaX = TamrinCanvas::RoundFromZero(deltaX);
    deltaY = TamrinCanvas::RoundFromZero(deltaY);
    IntPoint t;
    if (!mScrollMouseToPoint)
        t = IntPoint{trunc64(-mbounds.left() + deltaX), trunc64(-mbounds.top() + deltaY)};
    else // notches accumulate on the pending target
        t = IntPoint{trunc64(double(mScrollMouseToPoint->X) + deltaX),
                     trunc64(double(mScrollMouseToPoint->Y) + deltaY)};
    const double w = double(Width());
    const double h = double(Height());
    const double lw = mbounds.width();
    const double lh = mbounds.height();
    if (ScrollPast) {
        constexpr double kPast = 6.0; // a sixth of the view beyond either end
        t.X = trunc64(std::max(double(t.X), -w / kPast));
        t.X = trunc64(std::min(double(t.X), lw - w + w / kPast));
        t.Y = trunc64(std::max(double(t.Y), -h / kPast));
        t.Y = trunc64(std::min(double(t.Y), lh - h + h / kPast));
    } else {
        // Only what can be reached: a target beyond it would swallow the
        // notches that scroll back until the animation had caught up.
        t.X = trunc64(std::min(std::max(double(t.X), 0.0), std::max(0.0, lw - w)));
        t.Y = trunc64(std::min(std::max(double(t.Y), 0.0), std::max(0.0, lh - h)));
    }
    ScrollToMouseStartTime = Microseconds();
    set_ScrollMouseTargetPoint(t);
    set_ScrollToMouseTimer(true);
    if (ScrollV && ScrollV->Maximum() > 0.0) ScrollV->Show(true);
    if (ScrollH) ScrollH->Hide(false);
    if (ScrollH && ScrollH->Maximum() > 0.0) ScrollH->Show(true);
    if (ScrollV) ScrollV->Hide(false);
    ScrollToMouseTimerRun(nullptr);
    Invalidate();
}

void TamrinScrollingCanvas::movedCheck(const DoubleRect& before) {
    if (mbounds.left() != before.left() || mbounds.top() != before.top()) Scrolled();
}

void TamrinScrollingCanvas::settleAfterMove(bool showBarsAtOnce, const DoubleRect& before) {
    if (!ScrollPast) {
        set_ScrollPositionX(ScrollPositionX());
        set_ScrollPositionY(ScrollPositionY());
    }
    if (DisableHorizontalBounce()) set_ScrollPositionX(ScrollPositionX());
    if (DisableVerticalBounce()) set_ScrollPositionY(ScrollPositionY());
    const auto show = [this](bool atOnce) {
        if (ScrollH && ScrollH->Maximum() > 0.0) ScrollH->Show(atOnce);
        if (ScrollV && ScrollV->Maximum() > 0.0) ScrollV->Show(atOnce);
    };
    if (showBarsAtOnce) {
        show(true);
        counterpartStep();
    } else {
        counterpartStep();
        show(false);
    }
    Invalidate();
    movedCheck(before);
}

void TamrinScrollingCanvas::trackpadStep(double /*x*/, double /*y*/, double deltaX, double deltaY,
                                         std::int64_t phase, std::int64_t momentumPhase) {
    const DoubleRect before = mbounds.Clone();
    if (ScrollH && ScrollH->Maximum() > 0.0) ScrollH->Show(true);
    if (ScrollV && ScrollV->Maximum() > 0.0) ScrollV->Show(true);
    isTrackPadScroll = true;
    const double w = double(Width());
    const double h = double(Height());

    if (phase == kPhaseMayBegin) {
        // A finger touched the pad: every wheel or return animation stops.
        set_ScrollToMouseTimer(false);
        set_ScrollMouseTargetPoint(std::nullopt);
        ScrollToMouseStartPoint.reset();
        ScrollToViewStartTIme = 0.0;
        return;
    }

    if (phase == kPhaseChanged) {
        const std::int64_t out = ViewIsInBounds();
        if ((out & 2) && WrapAroundMode != WrapMode::Vertical) {
            double overshoot = -1.0;
            if (mbounds.top() > 0.0 && deltaY < 0.0)
                overshoot = mbounds.top() - deltaY;
            else if (mbounds.bottom() < h && deltaY > 0.0)
                overshoot = h - mbounds.bottom() + deltaY;
            const double f = overshoot < 0.0 ? TamrinCanvas::kRubberBandSteps
                                             : TamrinCanvas::rubberBandFactor(overshoot);
            deltaY = deltaY * f / TamrinCanvas::kRubberBandSteps;
        } else {
            CheckWrapVert();
        }
        if ((out & 1) && WrapAroundMode != WrapMode::Horizontal) {
            double overshoot = -1.0;
            if (mbounds.left() > 0.0 && deltaX < 0.0)
                overshoot = mbounds.left() - deltaX;
            else if (mbounds.right() < w && deltaX > 0.0)
                overshoot = w - mbounds.right() + deltaX;
            const double f = overshoot < 0.0
                                 ? TamrinCanvas::kRubberBandSteps
                                 : std::trunc(TamrinCanvas::rubberBandFactor(overshoot));
            deltaX = deltaX * f / TamrinCanvas::kRubberBandSteps;
        } else {
            CheckWrapHoriz();
        }
        set_ScrollToMouseTimer(false);
        ScrollToMouseStartPoint.reset();
        // Directly, past the clamp of the position setters: fingers may pull
        // the layer beyond its edges.
        if (mbounds.width() > w) mbounds.set_left(std::round(mbounds.left() - deltaX));
        if (mbounds.height() > h) mbounds.set_top(std::round(mbounds.top() - deltaY));
        settleAfterMove(false, before);
        return;
    }

    if (momentumPhase == kPhaseBegan) {
        PreventMomentumScrollx = PreventMomentumScrolly = false;
        set_ScrollToMouseTimer(false);
        ScrollToMouseStartPoint.reset();
    }
    if (phase == kPhaseEnded) {
        ScrollToViewBounds();
        if (ScrollH) ScrollH->Hide(false);
        if (ScrollV) ScrollV->Hide(false);
    }
    if (momentumPhase == kPhaseChanged) {
        momentumStep(deltaX, deltaY, before);
        return;
    }
    if (momentumPhase == kPhaseEnded) {
        ScrollToViewBounds();
        if (ScrollH) ScrollH->Hide(false);
        if (ScrollV) ScrollV->Hide(false);
    }
    movedCheck(before);
}

void TamrinScrollingCanvas::momentumStep(double deltaX, double deltaY, const DoubleRect& before) {
    const double w = double(Width());
    const double h = double(Height());
    const bool outV = mbounds.top() > 0.0 || mbounds.bottom() < h;
    const bool outH = mbounds.left() > 0.0 || mbounds.right() < w;
    if (ScrollH && ScrollH->Maximum() > 0.0) ScrollH->Show(true);
    if (ScrollV && ScrollV->Maximum() > 0.0) ScrollV->Show(true);
    if (mScrollToRect) return; // an animated scroll to a rectangle owns the layer
    const double ax = std::abs(deltaX);
    const double ay = std::abs(deltaY);
    if (ay / 2.0 > ax && outV && WrapAroundMode != WrapMode::Vertical) {
        if (!PreventMomentumScrolly) ScrollToViewBounds();
        PreventMomentumScrolly = true;
        movedCheck(before);
        Invalidate();
        return;
    }
    if (ax > ay / 2.0 && outV) PreventMomentumScrolly = true;
    if (ax / 2.0 > ay && outH && WrapAroundMode != WrapMode::Horizontal) {
        if (!PreventMomentumScrollx) ScrollToViewBounds();
        PreventMomentumScrollx = true;
        return;
    }
    if (ay > ax / 2.0 && outH) PreventMomentumScrollx = true;
    set_ScrollToMouseTimer(false);
    set_ScrollMouseTargetPoint(std::nullopt);

    if (mbounds.width() > w) {
        if (WrapAroundMode == WrapMode::Horizontal) {
            CheckWrapHoriz();
            mbounds.set_left(mbounds.left() - deltaX);
        } else if (!PreventMomentumScrollx) {
            mbounds.set_left(
                TamrinCanvas::momentumFreeEdge(mbounds.left(), deltaX, w, mbounds.width()));
        } else {
            mbounds.set_left(TamrinCanvas::momentumReturnEdge(mbounds.left(), mbounds.right(), w));
        }
    }
    if (mbounds.height() > h) {
        if (WrapAroundMode == WrapMode::Vertical) {
            CheckWrapVert();
            mbounds.set_top(mbounds.top() - deltaY);
        } else if (!PreventMomentumScrolly) {
            mbounds.set_top(
                TamrinCanvas::momentumFreeEdge(mbounds.top(), deltaY, h, mbounds.height()));
        } else {
            mbounds.set_top(TamrinCanvas::momentumReturnEdge(mbounds.top(), mbounds.bottom(), h));
        }
    }
    settleAfterMove(true, before);
}
