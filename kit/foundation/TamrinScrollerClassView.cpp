// TamrinScrollerClass: visibility (Visible, Show, Hide), the opacity fade on
// VisibleTimer, the repaint request (Refresh), drawing the knob, and pointer
// input (press, drag, hover and the cursor). Layout and values are in
// TamrinScrollerClass.cpp.
#include "kit/foundation/TamrinScrollerClass.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using TamrinGeometry::MaxInt;
using TamrinGeometry::MinInt;

namespace {

constexpr double kHoldBeforeFadeMs = 250.0; // a fully shown bar waits this long, then fades
constexpr double kFadeStepMs = 10.0;        // one fade step per timer period
constexpr double kFadeStepOpacity = 10.0;   // percent per step when steps come on time
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kMillisecondsPerSecond = 1e3;
// The drawn knob is never shorter than this, even when cut by the view edge.
constexpr std::int64_t kMinDrawnKnob = 20; // points
// Alpha per unit of opacity: a held knob is drawn at full strength.
constexpr double kAlphaDragging = 1.0;
constexpr double kAlphaResting = 0.8;
constexpr double kPercent = 100.0;
// The repaint area is the track grown by the border and a margin for the
// antialiased edge: 1 point before, 5 after.
constexpr double kRefreshLead = 1.0;
constexpr double kRefreshGrowth = 6.0;

constexpr imvaro::ColorValue kRgbBytes = 0x00FFFFFFu; // the bar ignores the top byte
// The bar's colours use the red, green and blue bytes only; alpha is clamped,
// since a late fade step may carry Opacity past 100 for one frame.
QColor knobColor(imvaro::ColorValue c, double alpha) {
    QColor q = imvaro::toQColor(c & kRgbBytes);
    q.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return q;
}

} // namespace

// ----- visibility

bool TamrinScrollerClass::parentAllowsBar() const {
    if (!mParent) return false;
    return mVertical ? mParent->ScrollBarVertical() : mParent->ScrollBarHorizontal();
}

void TamrinScrollerClass::set_Visible(bool v) {
    if (!parentAllowsBar()) return;
    mLastMS = -1.0;
    if (Maximum() > 0.0 && !AutoHide() && Opacity() < kShownOpacity) {
        set_Opacity(kShownOpacity);
        doRefresh();
        return;
    }
    if (v && Maximum() == 0.0) return;
    if (!mVisibleTimer) return;
    mVisible = v;
    if (!v && Opacity() == kShownOpacity) mVisibleTimer->set_Period(kHoldBeforeFadeMs);
    mVisibleTimer->set_Mode(TimerTMN::kModeMultiple);
}

void TamrinScrollerClass::Show(bool atOnce) {
    if (Maximum() == 0.0 || mVisible) return;
    if (!parentAllowsBar()) return;
    mVisible = true;
    if (!atOnce) {
        set_Visible(true);
        return;
    }
    if (Opacity() < kShownOpacity) {
        mOpacity = kShownOpacity;
        doRefresh();
        if (mVisibleTimer) mVisibleTimer->set_Mode(TimerTMN::kModeOff);
        mLastMS = -1.0;
    }
}

void TamrinScrollerClass::Hide(bool atOnce) {
    // A fade or hold in progress is left to finish.
    if (!atOnce && mVisibleTimer && mVisibleTimer->Mode() >= TimerTMN::kModeSingle) return;
    if (Dragging) return;
    if (mParent && !mParent->AutoHideScrollers() && Maximum() > 0.0)
        set_Opacity(kShownOpacity); // a bar that does not auto-hide stays shown
    else if (atOnce)
        set_Opacity(0);
    else
        set_Visible(false);
}

void TamrinScrollerClass::AnimateVisible(TimerTMN& timer) {
    if (Maximum() > 0.0 && mParent && !mParent->AutoHideScrollers() && Opacity() < kShownOpacity) {
        set_Opacity(kShownOpacity);
        timer.set_Mode(TimerTMN::kModeOff);
        doRefresh();
        return;
    }
    timer.set_Period(kFadeStepMs);
    // Scale the step by the time since the last one, so a late step catches up.
    const double now = mClock();
    mMultiplier = mLastMS <= 0.0 ? 1.0
                                 : ((now - mLastMS) / kMicrosecondsPerSecond) /
                                       (timer.Period() / kMillisecondsPerSecond);
    mLastMS = now;
    if (mVisible) {
        if (Opacity() >= kShownOpacity) {
            timer.set_Mode(TimerTMN::kModeOff);
            set_Opacity(kShownOpacity);
            mLastMS = -1.0;
            doRefresh();
            return;
        }
        set_Opacity(imvaro::toInt64Saturating(double(Opacity()) + kFadeStepOpacity * mMultiplier));
    } else {
        if (Opacity() < 1) {
            timer.set_Mode(TimerTMN::kModeOff);
            set_Opacity(0);
            mLastMS = -1.0;
            doRefresh();
            return;
        }
        set_Opacity(imvaro::toInt64Saturating(double(Opacity()) - kFadeStepOpacity * mMultiplier));
    }
    doRefresh();
}

void TamrinScrollerClass::doRefresh() {
    if (!mParent || !mTrackBounds || mParent->UseNativeScrollers()) return;
    if (!events.Refresh) return;
    const double b = double(BorderWidth());
    const TamrinGeometry::DoubleRect& t = *mTrackBounds;
    const TamrinGeometry::DoubleRect area(t.left() - b - kRefreshLead, t.top() - b - kRefreshLead,
                                          t.width() + 2.0 * b + kRefreshGrowth,
                                          t.height() + 2.0 * b + kRefreshGrowth, 0.0);
    events.Refresh(*this, area);
}

// ----- drawing

void TamrinScrollerClass::DrawInto(QPainter& g, std::int64_t, std::int64_t) {
    if (!mParent) return;
    // The knob rectangle is worked out bottom-up (origin at the canvas's
    // bottom-left) as the bar always has, then turned into view coordinates.
    const std::int64_t W = mParent->Width();
    const std::int64_t H = mParent->Height();
    double rx = 0.0;
    double ry = 0.0;
    double rw = 0.0;
    double rh = 0.0;
    if (mVertical) {
        rx = Left();
        const std::int64_t y0 = imvaro::toInt64Saturating(double(H) - (Top() + double(Height())));
        const std::int64_t y = MinInt(H - kMinDrawnKnob, MaxInt(0, y0));
        ry = double(y);
        rh = double(
            MaxInt(kMinDrawnKnob, MinInt(Height(), MinInt(imvaro::toInt64Saturating(double(H) - ry),
                                                          Height() + MinInt(0, y0)))));
        rw = double(Width());
    } else {
        ry = double(H) - (double(Height()) + Top());
        rh = double(Height());
        const std::int64_t x = MaxInt(0, imvaro::toInt64Saturating(Left()));
        const std::int64_t w = MaxInt(
            kMinDrawnKnob, MinInt(imvaro::toInt64Saturating(double(Width()) - (double(x) - Left())),
                                  imvaro::toInt64Saturating(
                                      double(Width()) - ((Left() + double(Width())) - double(W)))));
        rw = double(w);
        rx = double(MinInt(x, W - w));
    }
    const QRectF knob(rx, double(H) - (ry + rh), rw, rh);
    const double radius = double(std::min(Width(), Height())) / 2.0;
    const double alpha = double(Opacity()) / kPercent * (Dragging ? kAlphaDragging : kAlphaResting);

    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(knob, radius, radius);
    g.fillPath(path, knobColor(mFillColor, alpha));
    if (mHasBorder) {
        g.setPen(QPen(knobColor(mBorderColor, alpha), double(BorderWidth()) / 2.0));
        g.setBrush(Qt::NoBrush);
        g.drawPath(path);
    }
    g.restore();
}

// ----- pointer input

bool TamrinScrollerClass::overBar(std::int64_t x, std::int64_t y) const {
    if (mVertical) return Left() < double(x) && double(x) <= Left() + double(Width());
    return Top() < double(y) && double(y) <= Top() + double(Height());
}

bool TamrinScrollerClass::hoverOver(std::int64_t x, std::int64_t y) const {
    // Past the bar's inner edge, the other coordinate untested. A bar on the
    // left tests its own band instead: past its inner edge is the whole view.
    if (mVertical && onLeft) return overBar(x, y);
    return mVertical ? double(x) > Left() : double(y) > Top();
}

bool TamrinScrollerClass::MouseDown(std::int64_t x, std::int64_t y) {
    if (Maximum() < 1.0) return false;
    bool hit = false;
    if (overBar(x, y) && mParent) {
        const TamrinGeometry::IntRect sb = mParent->mScrollerBounds();
        const double p = double(mVertical ? y : x);
        const double start = mVertical ? Top() : Left();
        const double end = start + double(Scrollength());
        if (start <= p && p <= end) {
            mParent->Invalidate();
            hit = true;
        } else if (PageScroll) {
            if (mVertical)
                p < start ? mParent->PageUp() : mParent->PageDown();
            else
                p < start ? mParent->PageLeft() : mParent->PageRight();
            mIgnoreDrag = true;
            Dragging = true;
            mParent->Invalidate();
            return true;
        } else {
            // Jump so that the knob's middle is under the pointer.
            const double limit = Maximum() / mScale;
            if (mVertical) {
                mMouseDownY = imvaro::toInt64Saturating(double(Height()) / 2.0);
                set_Value(
                    std::max(0.0, std::min(limit, (double(y - mMouseDownY)) - double(sb.Top))));
            } else {
                mMouseDownx = imvaro::toInt64Saturating(double(Width()) / 2.0);
                set_Value(
                    std::max(0.0, std::min(limit, (double(x - mMouseDownx)) - double(sb.Left))));
            }
            if (mParent) mParent->Invalidate();
            hit = true;
        }
    }
    // Grab offsets from the knob as it now stands.
    mMouseDownY = imvaro::toInt64Saturating(double(y) - Top());
    mMouseDownx = imvaro::toInt64Saturating(double(x) - Left());
    Dragging = hit;
    if (hit) Show(true);
    mIgnoreDrag = false;
    if (mParent) mParent->Invalidate();
    return hit;
}

void TamrinScrollerClass::MouseDrag(std::int64_t x, std::int64_t y) {
    if (mIgnoreDrag || !mParent) return;
    const TamrinGeometry::IntRect sb = mParent->mScrollerBounds();
    const double limit = mMaximum / mScale;
    const double n =
        mVertical ? std::min(limit, std::max(0.0, double(y - mMouseDownY) - double(sb.Top)))
                  : std::min(limit, std::max(0.0, double(x - mMouseDownx) - double(sb.Left)));
    if (Value() != n) set_Value(n);
    Show(false);
    if (mParent) mParent->Invalidate();
}

bool TamrinScrollerClass::MouseMove(std::int64_t x, std::int64_t y) {
    if (Maximum() < 1.0) return false;
    mIgnoreDrag = false;
    Dragging = false;
    const bool w = mVisible;
    const bool h = hoverOver(x, y);
    mHovered = h;
    if (AutoHide() && h != w) {
        if (!h) set_Visible(false);
        if (mVisible && Opacity() == kShownOpacity) {
            // Only when the setter above did nothing.
            if (mVisibleTimer) mVisibleTimer->set_Mode(TimerTMN::kModeOff);
            if (AutoHide()) doRefresh();
            return h;
        }
        if (!h) {
            if (mParent) mParent->set_MouseCursor(mTempCursor);
        } else {
            Show(true);
            if (mParent) {
                mTempCursor = mParent->MouseCursor();
                mParent->set_MouseCursor(std::nullopt);
            }
        }
    }
    if (h != w && AutoHide()) doRefresh();
    return h;
}
