// TamrinScrollerClass: construction, the appearance and knob properties,
// layout against the parent (AdjustBounds), and the Maximum, Scale and Value
// arithmetic. Visibility, fading, drawing and pointer input are in
// TamrinScrollerClassView.cpp.
#include "kit/foundation/TamrinScrollerClass.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// Points: a knob is never shorter than this, or than half the track.
constexpr double kMinKnobLength = 50.0;
// A new bar sits this many thicknesses in from the parent's far edge until
// the first layout places it.
constexpr double kInitialInsetInSizes = 1.5;
// The vertical track is cut short by the thickness less this overlap when the
// bars meet in the corner.
constexpr std::int64_t kCornerOverlap = 2;
// The fade timer's period before its first step.
constexpr double kFirstFadePeriodMs = 20.0;
// Both bars sit one point further toward their edge than the scroller area's
// own edge suggests; the vertical bar also steps back by its border width.
constexpr std::int64_t kEdgeOffset = 1; // points

} // namespace

// ----- construction

TamrinScrollerClass::TamrinScrollerClass(ScrollerHost* parent, bool vertical, std::int64_t size) {
    UseAlpha = true;
    mParent = parent;
    // Through the setter while mVertical is still false: a size other than the
    // default lays the bar out once as a horizontal one. The canvas passes the
    // default, so the setter returns at once.
    set_Size(size);
    if (vertical) {
        set_Width(Size());
        set_Top(0.0);
        set_Left(double(parent ? parent->Width() : 0) - double(Size()) * kInitialInsetInSizes);
    } else {
        set_Height(Size());
        set_Left(0.0);
        set_Top(double(parent ? parent->Height() : 0) - double(Size()) * kInitialInsetInSizes);
    }
    mVertical = vertical;
    mVisibleTimer = std::make_unique<TimerTMN>();
    mVisibleTimer->set_Period(kFirstFadePeriodMs);
    mVisibleTimer->set_Mode(TimerTMN::kModeOff);
    mVisibleTimer->events.Action = [this](TimerTMN& timer) { AnimateVisible(timer); };
}

TamrinScrollerClass::~TamrinScrollerClass() = default;

void TamrinScrollerClass::close() {
    mVisibleTimer.reset();
    mParent = nullptr;
}

void TamrinScrollerClass::set_MicrosecondClock(TamrinKit::MicrosecondClock clock) {
    mClock = clock ? std::move(clock) : TamrinKit::Microseconds;
}

// ----- appearance

bool TamrinScrollerClass::AutoHide() const {
    return mParent ? mParent->AutoHideScrollers() : false;
}
void TamrinScrollerClass::set_AutoHide(bool v) {
    mAutoHide = v;
}

// No knob picture is cached on this platform, so the appearance setters only
// store; the knob is drawn afresh on every paint.
void TamrinScrollerClass::set_BorderColor(imvaro::ColorValue v) {
    mBorderColor = v;
}
void TamrinScrollerClass::set_BorderWidth(std::int64_t v) {
    mBorderWidth = v;
}
void TamrinScrollerClass::set_FillColor(imvaro::ColorValue v) {
    mFillColor = v;
}
void TamrinScrollerClass::set_HasBorder(bool v) {
    mHasBorder = v;
}
void TamrinScrollerClass::set_Opacity(std::int64_t v) {
    mOpacity = v;
}

// ----- knob rectangle

void TamrinScrollerClass::set_Height(std::int64_t v) {
    mBounds.set_height(double(v));
    mHeight = v;
}

void TamrinScrollerClass::set_Left(double v) {
    mBounds.set_left(v);
    mLeft = v;
}

void TamrinScrollerClass::set_Top(double v) {
    mBounds.set_top(v);
    mTop = v;
}

void TamrinScrollerClass::set_Width(std::int64_t v) {
    mBounds.set_width(double(v));
    mWidth = v;
}

std::int64_t TamrinScrollerClass::Scrollength() const {
    return mVertical ? mHeight : mWidth;
}

void TamrinScrollerClass::set_Scrollength(std::int64_t v) {
    if (v == Scrollength()) return;
    if (mVertical)
        set_Height(v);
    else
        set_Width(v);
}

std::int64_t TamrinScrollerClass::Size() const {
    return mParent ? mSize : 0;
}

void TamrinScrollerClass::set_Size(std::int64_t v) {
    if (v == mSize) return;
    mSize = v;
    if (mParent) {
        if (mVertical)
            set_Width(Size());
        else
            set_Height(Size());
    }
    AdjustBounds();
}

// ----- range, scale and value

std::int64_t TamrinScrollerClass::AvailableRange() const {
    if (!mParent) return 0;
    const TamrinGeometry::IntRect& sb = mParent->mScrollerBounds();
    const std::int64_t length = mVertical ? sb.Height : sb.Width;
    return HasCounterpart ? length - Size() : length;
}

void TamrinScrollerClass::set_Maximum(double v) {
    const std::int64_t r = AvailableRange();
    const std::int64_t k = imvaro::toInt64Saturating(std::min(kMinKnobLength, double(r) / 2.0));
    if (double(r - k) > v) {
        // The knob moves one to one with the content.
        set_Scrollength(imvaro::toInt64Saturating(double(r) - v));
        mScale = 1.0;
    } else {
        set_Scrollength(k);
        // A track no longer than the minimum knob leaves no travel (r - k <= 0,
        // when the scroller area is about as thin as the bar): count one point
        // of travel. Scale stays finite and above zero whatever Maximum is,
        // since layout and the pointer handlers divide by it.
        const double travel = std::max(double(r - k), 1.0);
        const double scale = v / travel;
        mScale = (std::isfinite(scale) && scale > 0.0) ? scale : 1.0;
    }
    if (v != mMaximum || (!AutoHide() && v > 0.0)) set_Visible(true);
    if (v < 1.0) set_Visible(false);
    // Last, so that the visibility calls above still see the previous range.
    mMaximum = v;
}

void TamrinScrollerClass::set_Value(double v) {
    mValue = TamrinGeometry::MaxD(0.0, TamrinGeometry::MinD(Maximum(), v));
    if (!mParent || !mParent->scrollBounds()) return;
    const TamrinGeometry::IntRect& sb = mParent->mScrollerBounds();
    TamrinGeometry::DoubleRect b = mParent->scrollBounds()->Clone();
    if (mVertical) {
        b.set_top(-mValue * mScale);
        set_Top(double(sb.Top) + mValue);
    } else {
        b.set_left(-mValue * mScale);
        set_Left(double(sb.Left) + mValue);
    }
    if (mParent->scrollBounds()->Operator_Compare(&b) != 0) {
        mParent->set_scrollBounds(b);
        mParent->set_ZoomPoint(std::nullopt);
    }
}

// ----- layout

void TamrinScrollerClass::AdjustBounds() {
    if (!mParent || !mParent->scrollBounds()) return;
    if (mParent->UseNativeScrollers()) {
        set_Maximum(0.0);
        Hide(true);
        return;
    }
    const TamrinGeometry::IntRect sb = mParent->mScrollerBounds();
    if (mVertical) {
        if (onLeft)
            set_Left(double(sb.Left + kEdgeOffset));
        else
            set_Left(double(sb.Right() - Width() - BorderWidth() + kEdgeOffset));
        set_Maximum(std::max(0.0, mParent->scrollBounds()->height() - double(mParent->Height())));
        set_Top(double(sb.Top) - mParent->scrollBounds()->top() / mScale);
        TamrinGeometry::DoubleRect track = mBounds.Clone();
        track.set_top(double(sb.Top));
        track.set_height(double(sb.Height));
        if (HasCounterpart)
            track.set_height(track.height() - double(Size()) + double(kCornerOverlap));
        mTrackBounds = std::move(track);
    } else {
        set_Top(double(sb.Bottom() - Height() + kEdgeOffset));
        // One point less than the vertical formula; kept, the canvas's layout
        // of the horizontal range is built on it.
        set_Maximum(std::max(0.0, mParent->scrollBounds()->width() - double(mParent->Width()) -
                                      double(kEdgeOffset)));
        set_Left(double(sb.Left) - mParent->scrollBounds()->left() / mScale);
        TamrinGeometry::DoubleRect track = mBounds.Clone();
        track.set_left(double(sb.Left));
        track.set_width(double(sb.Width));
        mTrackBounds = std::move(track);
    }
    if (Value() > Maximum()) set_Value(Maximum());
    if (Maximum() == 0.0)
        Hide(true);
    else
        Show(false);
}
