// The kit's overlay scroll bar: a plain object that a scrolling canvas owns,
// lays out, paints and feeds with pointer events. Model, layout and value
// arithmetic are in TamrinScrollerClass.cpp; visibility, fading, drawing and
// pointer input in TamrinScrollerClassView.cpp. The canvas is reached only
// through ScrollerHost.
//
// Glossary (all coordinates are the canvas's view coordinates, y downwards)
//   knob       the bar's own rectangle (Left, Top, Width, Height = Bounds).
//   track      the strip the knob moves along (TrackBounds), inside the
//              canvas's scroller area sb (ScrollerHost::mScrollerBounds).
//   Maximum    how far the content scrolls along the axis, content points.
//   Scale      content points per track point; always finite and above zero.
//   Value      the knob's offset from the track start, track points; the
//              content offset is Value x Scale.
//   counterpart  the canvas's other bar; while it has something to scroll
//              the corner where the bars meet stays free.
//   Opacity    percent; 0 hidden, 80 fully shown, in steps of about 10 between.
//   hold       the 250 ms a fully shown bar waits before it fades out.
// Main thread only.
#pragma once

#include "kit/foundation/KitRuntime.h"
#include "kit/foundation/ScrollerHost.h"
#include "kit/foundation/TamrinGeometry.h"
#include "kit/foundation/TimerTMN.h"
#include "platform/core/color.h"

#include <QCursor>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

class TamrinScrollerClass {
public:
    static constexpr std::int64_t kShownOpacity = 80; // percent, a bar at rest and shown

    // ----- construction
    // Places the knob at the parent's far edge (1.5 sizes in) and makes the
    // fade timer. The parent must outlive the bar or call close() first.
    TamrinScrollerClass(ScrollerHost* parent, bool vertical, std::int64_t size);
    ~TamrinScrollerClass();
    TamrinScrollerClass(const TamrinScrollerClass&) = delete;
    TamrinScrollerClass& operator=(const TamrinScrollerClass&) = delete;

    // ----- properties
    bool AutoHide() const; // the parent's AutoHideScrollers; false without a parent
    void set_AutoHide(bool v);
    imvaro::ColorValue BorderColor() const { return mBorderColor; }
    void set_BorderColor(imvaro::ColorValue v);
    std::int64_t BorderWidth() const { return mBorderWidth; }
    void set_BorderWidth(std::int64_t v);
    imvaro::ColorValue FillColor() const { return mFillColor; }
    void set_FillColor(imvaro::ColorValue v);
    bool HasBorder() const { return mHasBorder; }
    void set_HasBorder(bool v);
    std::int64_t Height() const { return mHeight; }
    void set_Height(std::int64_t v);
    double Left() const { return mLeft; }
    void set_Left(double v);
    double Maximum() const { return mMaximum; }
    void set_Maximum(double v); // sets the knob length and Scale, shows or hides
    std::int64_t Opacity() const { return mOpacity; }
    void set_Opacity(std::int64_t v);
    std::int64_t Scrollength() const; // knob length along the axis
    void set_Scrollength(std::int64_t v);
    std::int64_t Size() const; // thickness; 0 without a parent
    void set_Size(std::int64_t v);
    double Top() const { return mTop; }
    void set_Top(double v);
    double Value() const { return mValue; }
    void set_Value(double v); // clamps to [0, Maximum] and scrolls the parent
    bool Visible() const { return mVisible; }
    void set_Visible(bool v); // starts the fade in or the hold before the fade out
    std::int64_t Width() const { return mWidth; }
    void set_Width(std::int64_t v);

    // Read-only state.
    const TamrinGeometry::DoubleRect& Bounds() const { return mBounds; }
    const TamrinGeometry::DoubleRect* TrackBounds() const {
        return mTrackBounds ? &*mTrackBounds : nullptr;
    }
    double Scale() const { return mScale; }
    bool vertical() const { return mVertical; }
    bool Hovered() const { return mHovered; }
    bool ignoreDrag() const { return mIgnoreDrag; }
    std::int64_t MouseDownx() const { return mMouseDownx; }
    std::int64_t MouseDownY() const { return mMouseDownY; }
    double LastMS() const { return mLastMS; }
    ScrollerHost* Parent() const { return mParent; }
    TimerTMN* VisibleTimer() const { return mVisibleTimer.get(); }
    // The clock the fade reads, in microseconds; tests step it by hand.
    void set_MicrosecondClock(TamrinKit::MicrosecondClock clock);

    // ----- operations
    std::int64_t AvailableRange() const; // track length for the arithmetic
    void AdjustBounds();                 // lays the bar out against its parent
    void close();                        // drops the timer and the parent
    void Show(bool atOnce);
    void Hide(bool atOnce);
    // Draws the knob in view coordinates. x and y are not used; the bar
    // draws at its own place.
    void DrawInto(QPainter& g, std::int64_t x, std::int64_t y);
    bool MouseDown(std::int64_t x, std::int64_t y); // true when the bar takes the press
    void MouseDrag(std::int64_t x, std::int64_t y);
    bool MouseMove(std::int64_t x, std::int64_t y); // true when the pointer is over the bar

    // ----- fields the canvas sets and reads
    bool Dragging = false;      // a press hit the bar; until the next MouseMove
    bool HasCounterpart = true; // the other bar has something to scroll
    bool onLeft = false;        // a vertical bar at the left edge
    bool PageScroll = false;    // a press in the track pages
    bool UseAlpha = false;      // passed on by the canvas; nothing reads it

    // ----- events
    struct Events {
        // The area of the view to repaint (the track with a margin).
        std::function<void(TamrinScrollerClass& sender, const TamrinGeometry::DoubleRect& area)>
            Refresh;
    } events;

private:
    bool parentAllowsBar() const;
    bool overBar(std::int64_t x, std::int64_t y) const;   // the band a press tests
    bool hoverOver(std::int64_t x, std::int64_t y) const; // the hover test
    void AnimateVisible(TimerTMN& timer);
    void doRefresh();

    ScrollerHost* mParent = nullptr;
    TamrinGeometry::DoubleRect mBounds;
    std::optional<TamrinGeometry::DoubleRect>
        mTrackBounds; // set by the first complete AdjustBounds
    std::unique_ptr<TimerTMN> mVisibleTimer;
    TamrinKit::MicrosecondClock mClock = TamrinKit::Microseconds;
    std::optional<QCursor> mTempCursor; // the canvas's cursor while the pointer is over the bar
    bool mVertical = false;
    bool mHovered = false;
    bool mIgnoreDrag = false; // the current press paged
    bool mAutoHide = false;   // stored only; AutoHide() reads the parent
    bool mHasBorder = false;
    bool mVisible = false;
    imvaro::ColorValue mBorderColor = 0;
    imvaro::ColorValue mFillColor = 0;
    std::int64_t mBorderWidth = 1;
    std::int64_t mHeight = 0;
    std::int64_t mWidth = 0;
    std::int64_t mOpacity = 0;
    std::int64_t mSize = 8;
    std::int64_t mMouseDownx = 0; // grab offset: pointer x minus knob left at the press
    std::int64_t mMouseDownY = 0;
    double mLeft = 0.0;
    double mTop = 0.0;
    double mMaximum = 0.0;
    double mValue = 0.0;
    double mScale = 1.0;      // never 0 or NaN, even before the first layout
    double mLastMS = -1.0;    // time of the last fade step; -1 while no fade runs
    double mMultiplier = 1.0; // the last fade step's factor
};
