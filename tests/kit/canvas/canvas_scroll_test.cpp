// Scroll position and bounds, zoom and its snap-back, pinch gestures from
// QNativeGestureEvents, coordinate translation round trips, and the scroll
// bars: layout and alignment, the overlay bars' auto-hide, the platform's
// QScrollBar children and the settings.
#include "kit/canvas/CanvasNativeScrollers.h"
#include "tests/kit/canvas/InputProbe.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QProxyStyle>
#include <gtest/gtest.h>

namespace {

using canvastest::InputProbe;
using canvastest::only;
using Log = std::vector<std::string>;
using TamrinGeometry::IntPoint;
using TamrinGeometry::IntRect;

// The layer is 1000 wide in a view of 400, so positions run from 0 to 600 and fractions are cut
// off: 250.9 gives 250. One probe serves the whole table, so each row starts from the position the
// row before it left.
TEST(CanvasScrollPosition, ClampTruncationAndWrap) {
    InputProbe p;
    p.openAt(400, 100, 1000, 100);
    for (auto [v, expected] : {std::pair{700.0, 600.0},
                               {-5.0, 0.0},
                               {250.9, 250.0},
                               {1e300, 600.0},
                               {std::nan(""), 600.0}}) {
        p.set_ScrollPositionX(v);
        EXPECT_EQ(p.ScrollPositionX(), expected) << v;
    }
    p.WrapAroundMode = TamrinScrollingCanvas::WrapMode::Horizontal;
    p.set_ScrollPositionX(5000);
    // The wrapped axis has no end to clamp to, so 5000 is taken as it is. The position is the
    // negated left edge of mbounds, hence -5000.
    EXPECT_EQ(p.mbounds.left(), -5000.0);
    InputProbe narrow;
    narrow.openAt(400, 100, 300, 100);
    narrow.set_ScrollPositionX(50);
    // A layer of 300 in a view of 400 has no scroll range. The request for 50 must not push its
    // left edge below 0, and the position reported is still the negated edge.
    EXPECT_EQ(narrow.ScrollPositionX(), -narrow.mbounds.left());
    EXPECT_GE(narrow.mbounds.left(), 0.0) << "a layer that fits does not scroll";
}

// The left edge may stand between -600 and 0. Three of the four positions set here lie outside
// that, yet two notices come: 20 and -700 form one stretch, as no position in range lies between
// them. Then -100 ends it, so that -650 begins a second stretch.
TEST(CanvasScrollPosition, OverscrollNoticesOncePerStretch) {
    InputProbe p;
    p.openAt(400, 100, 1000, 100);
    p.take();
    TamrinGeometry::DoubleRect b = p.mbounds.Clone();
    b.set_left(20);
    p.set_scrollBounds(b);
    b.set_left(-700); // straight past the other end
    p.set_scrollBounds(b);
    b.set_left(-100);
    p.set_scrollBounds(b);
    b.set_left(-650);
    p.set_scrollBounds(b);
    EXPECT_EQ(only(p.take(), "ScrollPastX"), (Log{"ScrollPastX start", "ScrollPastX end"}));
    // The take() above emptied the log, so a Scrolled entry found below could come from the change
    // of width alone.
    b.set_width(1200); // same place, new size
    p.set_scrollBounds(b);
    EXPECT_TRUE(only(p.take(), "Scrolled").empty());
}

// The order of the first reads matters. ScrollingLayerWidth() reports the stored width, still 0,
// while ScrollingLayerSize() adopts the control's size as a side effect of being read, so it has
// to come last.
TEST(CanvasLayerSize, BeforeOpenAndIgnoredSizes) {
    InputProbe p;
    p.resize(300, 200);
    EXPECT_EQ(p.ScrollingLayerWidth(), 0);
    p.set_ScrollingLayerSize({900, 900});
    EXPECT_EQ(p.ScrollingLayerWidth(), 0) << "no effect before open";
    EXPECT_EQ(p.ScrollingLayerSize().Width, 300) << "reading it takes the control's size";
    p.openAt(300, 200, 900, 900);
    p.take();
    // Two requests that must stay silent: a width of 0 is ignored, and 900 is the width already in
    // force. The change to 500 further down is the one that is announced.
    p.set_ScrollingLayerWidth(0);
    p.set_ScrollingLayerWidth(900);
    EXPECT_TRUE(only(p.take(), "ScrollingLayerSizeChanged").empty());
    p.set_ScrollingLayerWidth(500);
    EXPECT_EQ(only(p.take(), "ScrollingLayerSizeChanged").size(), 1u);
}

TEST(CanvasCoordinates, TranslationRoundTripsAndBounds) {
    InputProbe p;
    p.openAt(400, 300, 1000, 800);
    p.lZoom = 2.0;
    p.mbounds = TamrinGeometry::DoubleRect(-100, -50, 2000, 1600);
    // From view to layer the offset is taken off first and the zoom divided out after: (10 + 100)
    // / 2 = 55 and (20 + 50) / 2 = 35. The way back multiplies first, then adds the offset.
    EXPECT_EQ(p.TranslatePointFromView({10, 20}), (IntPoint{55, 35}));
    EXPECT_EQ(p.TranslatePointToView({55, 35}), (IntPoint{10, 20}));
    p.mbounds = TamrinGeometry::DoubleRect(0, 0, 2000, 1600);
    // At zoom 2 a view rectangle of 3 x 3 covers 1.5 layer points each way. The size is rounded up
    // to 2, so the result still covers the whole rectangle.
    EXPECT_EQ(p.TranslateRectFromView({0, 0, 3, 3}), (IntRect{0, 0, 2, 2}));
    p.lZoom = 1.0;
    EXPECT_EQ(p.TranslateRectFromView({7, 9, 30, 40}), (IntRect{7, 9, 30, 40}));
    EXPECT_EQ(p.TranslateRectToView({7, 9, 30, 40}), (IntRect{7, 9, 30, 40}));
    struct Case {
        double left, top;
        TamrinScrollingCanvas::WrapMode wrap;
        std::int64_t expected;
    };
    // The answer is a set of bits in which 0 means in bounds. A left edge of 20 is past the start
    // and counts 1; a top of 5 as well adds 2, which makes 3. Horizontal wrapping takes the x axis
    // out of the check, so the last row gives 0 again.
    for (const Case& c : {Case{-10, -10, TamrinScrollingCanvas::WrapMode::None, 0},
                          Case{20, -10, TamrinScrollingCanvas::WrapMode::None, 1},
                          Case{20, 5, TamrinScrollingCanvas::WrapMode::None, 3},
                          Case{20, -10, TamrinScrollingCanvas::WrapMode::Horizontal, 0}}) {
        p.mbounds = TamrinGeometry::DoubleRect(c.left, c.top, 1000, 800);
        p.WrapAroundMode = c.wrap;
        EXPECT_EQ(p.ViewIsInBounds(), c.expected) << c.left << "," << c.top;
    }
}

// Limits of -1 stand for no limit of the owner's, which leaves the built-in range of 0.001 to
// 10000. NaN and infinity fall back to 1.0, whereas a huge finite request such as 1e300 is
// clamped. A request of exactly -1.0 equals the marker for nothing pending, so the zoom stays at
// 1.5.
TEST(CanvasZoom, RequestsAreCoercedAndRounded) {
    struct Case {
        double minZ, maxZ, request, expected;
    };
    for (const Case& c :
         {Case{-1, -1, 0.0, 0.001}, Case{-1, -1, std::nan(""), 1.0}, Case{-1, -1, 2.0004, 2.0},
          Case{-1, -1, -5, 0.001}, Case{0.5, 4, 0.2, 0.5}, Case{-1, -1, 1e300, 10000.0},
          Case{-1, -1, HUGE_VAL, 1.0}, Case{-1, -1, -1.0, 1.5}}) {
        InputProbe p;
        p.openAt(200, 100, 1000, 1000);
        // Set before the limits, so that the starting zoom is 1.5 in each row and does not depend
        // on MinZoom or MaxZoom.
        p.set_Zoom(1.5); // a completed step: no request pending (-1.0)
        p.MinZoom = c.minZ;
        p.MaxZoom = c.maxZ;
        p.set_Zoom(c.request);
        EXPECT_DOUBLE_EQ(p.Zoom(), c.expected) << c.request;
        EXPECT_TRUE(std::isfinite(p.mbounds.width())) << c.request;
    }
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.set_Zoom(2.0);
    p.take();
    // The request is rounded before it is compared with the present zoom, so 2.0004 counts as the
    // 2.0 already in force.
    p.set_Zoom(2.0004);
    EXPECT_TRUE(only(p.take(), "ZoomChanged").empty()) << "the zoom in force";
}

TEST(CanvasZoom, TheCentreStaysAndAPinchSnapsBack) {
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.set_ScrollPositionX(300);
    p.set_ScrollPositionY(200);
    // Without a zoom point the view's centre is the anchor: 300 + 200 / 2 = 400 and 200 + 100 / 2
    // = 250. That layer point has to be at (100, 50) in the view after the zoom as well.
    p.set_ZoomPoint(std::nullopt); // (400, 250) at the view centre
    p.set_Zoom(2.0);
    EXPECT_EQ(p.TranslatePointToView({400, 250}), (IntPoint{100, 50}));

    p.MaxZoom = 4.0;
    p.set_touching(true);
    p.set_Zoom(10.0);
    EXPECT_DOUBLE_EQ(p.Zoom(), 5.2) << "1.3 x MaxZoom while touching";
    // Run by hand while the touch lasts. The snap-back must not start pulling the zoom down under
    // the fingers; TouchEnded() is what lets it go ahead.
    p.ZoomSnapBackTimerRun(nullptr);
    EXPECT_FALSE(p.ZoomSnapBackTimer()) << "fingers still down: it waits";
    p.TouchEnded();
    int frames = 0;
    // The snap-back is carried by either of two timers, so both have to be gone before it is over.
    // The cap of 100 frames turns an animation that does not end into a failed check instead of a
    // hang.
    while ((p.ZoomSnapBackTimer() || p.ZoomTimer()) && frames < 100) {
        p.frame();
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_LE(p.Zoom(), 4.0);
    EXPECT_GE(p.Zoom(), 3.99);
}

// With MinZoom 4 above MaxZoom 2 no zoom satisfies both limits. A snap-back that ran until the
// zoom was within them would never finish, so it has to give up within a few frames.
TEST(CanvasZoom, ContradictoryLimitsEndTheSnapBack) {
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.MinZoom = 4.0;
    p.MaxZoom = 2.0;
    p.set_Zoom(3.0);
    int frames = 0;
    while ((p.ZoomSnapBackTimer() || p.ZoomTimer()) && frames < 100) {
        p.frame();
        ++frames;
    }
    EXPECT_LT(frames, 5) << "no endless 1 ms frames";
}

TEST(CanvasMagnify, StepsLimitsAndTheOwner) {
    struct Case {
        double minZ, maxZ, zoom, pending, m, expected;
    };
    for (const Case& c : {Case{2, 2, 2, -1, 0.5, 2}, Case{-1, -1, 1, -1, -0.9, 0.3},
                          Case{-1, -1, 1, -1, -2.0, 0.3}, Case{-1, -1, 1, 2, 0.5, 3},
                          Case{0.5, -1, 0.6, -1, -0.5, 0.5}, Case{0.5, -1, 0.4, -1, 0.1, 0.5}}) {
        InputProbe p;
        p.openAt(200, 100, 1000, 1000);
        // The zoom goes in before the limits; otherwise the row that starts at 0.4 would be raised
        // to its MinZoom of 0.5 before the step under test.
        p.set_Zoom(c.zoom);
        p.MinZoom = c.minZ;
        p.MaxZoom = c.maxZ;
        if (c.pending > 0) p.NewZoom = c.pending;
        // Drops what the setup logged, so that the check for a fixed zoom sees the events of
        // DoMagnify64 alone.
        p.take();
        p.DoMagnify64(c.m, {100, 50});
        EXPECT_DOUBLE_EQ(p.Zoom(), c.expected) << c.m << " from " << c.zoom;
        if (c.minZ == 2) {
            EXPECT_TRUE(p.take().empty()) << "a fixed zoom raises no Magnify";
        }
    }
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    // The owner now handles Magnify itself. The canvas must then leave the zoom alone and not keep
    // the mouse point as an anchor either.
    p.takes = {"Magnify"};
    p.DoMagnify64(0.5, {100, 50});
    EXPECT_EQ(p.Zoom(), 1.0);
    EXPECT_FALSE(p.ZoomMousePoint);
    p.DoMagnify64(std::nan(""), {100, 50});
    EXPECT_EQ(p.Zoom(), 1.0);
}

TEST(CanvasGestures, NativePinchTouchesAndRotate) {
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.MaxZoom = 2.0;
    const QPointingDevice* pad = QPointingDevice::primaryPointingDevice();
    // Sends one gesture event at view point (40, 30). sendEvent delivers it before it returns, so
    // the state can be checked right after each call.
    const auto send = [&](Qt::NativeGestureType t, double value, int fingers) {
        QNativeGestureEvent e(t, pad, fingers, QPointF(40, 30), p.mapToGlobal(QPointF(40, 30)),
                              p.mapToGlobal(QPointF(40, 30)), value, QPointF(), 0);
        QCoreApplication::sendEvent(&p, &e);
    };
    send(Qt::BeginNativeGesture, 0, 3);
    EXPECT_FALSE(p.touching()) << "three fingers are not a pinch";
    send(Qt::BeginNativeGesture, 0, 2);
    EXPECT_TRUE(p.touching());
    // The value is the relative change, so 1.0 doubles the zoom to 2.0. The next event asks for
    // 2.0 x 1.5 = 3.0 and is held at 1.3 x 2.0 = 2.6.
    send(Qt::ZoomNativeGesture, 1.0, 2);
    EXPECT_DOUBLE_EQ(p.Zoom(), 2.0);
    send(Qt::ZoomNativeGesture, 0.5, 2);
    EXPECT_DOUBLE_EQ(p.Zoom(), 2.6) << "past MaxZoom while the fingers are down";
    EXPECT_EQ(p.TranslatePointToView({40, 30}), (IntPoint{40, 30})) << "about the fingers";
    send(Qt::EndNativeGesture, 0, 2);
    EXPECT_FALSE(p.touching());
    EXPECT_TRUE(p.ZoomSnapBackTimer());
    p.take();
    send(Qt::RotateNativeGesture, 15, 2);
    ASSERT_EQ(only(p.take(), "Rotate").size(), 1u);
}

// A layer of 300 in a view of 400 leaves 100 points to share out. Alignments 0 and 2 put half of
// them above the layer, 1 puts none there and 3 all of them. With 301 the half is 49.5, cut to 49.
TEST(CanvasScrollBars, AlignmentOfAShortLayer) {
    struct Case {
        std::int64_t layerH, alignment;
        double top;
    };
    for (const Case& c : {Case{300, 0, 50}, Case{300, 2, 50}, Case{300, 1, 0}, Case{300, 3, 100},
                          Case{301, 0, 49}}) {
        InputProbe p;
        p.AlignmentVertical = c.alignment;
        p.openAt(200, 400, 200, c.layerH);
        p.AdjustBounds(nullptr);
        EXPECT_EQ(p.mbounds.top(), c.top) << c.layerH << "/" << c.alignment;
        EXPECT_EQ(p.mScrollerBoundsRect.Top, std::int64_t(c.top));
        EXPECT_EQ(p.mScrollerBoundsRect.Height, c.layerH);
    }
    InputProbe p;
    p.openAt(200, 100, 200, 1000);
    // This layer is taller than the view, so alignment does not apply, and the layout must not
    // pull back an edge that stands 30 points past the top.
    p.mbounds.set_top(30);
    p.AdjustBounds(nullptr);
    EXPECT_EQ(p.mbounds.top(), 30.0) << "overscroll survives a layout";
    // The layout rounds a fractional width up, 300.3 to 301, but leaves the fractional left edge
    // as it is.
    p.mbounds = TamrinGeometry::DoubleRect(10.5, 0, 300.3, 1000);
    p.AdjustBounds(nullptr);
    EXPECT_EQ(p.mbounds.left(), 10.5);
    EXPECT_EQ(p.mbounds.width(), 301.0);
}

TEST(CanvasScrollBars, OverlayBarsShowWhileScrollingAndHide) {
    InputProbe p;
    p.openAt(200, 100, 200, 1000);
    p.set_AutoHideScrollers(true);
    // A duration of 0 lands the wheel step at once, so the bar's state can be read without
    // stepping the clock.
    p.ScrollwheelDuration = 0.0;
    p.DoScrollWheel(50, 50, 0, 40, 0, 0);
    EXPECT_TRUE(p.ScrollV->Visible()) << "shown while scrolling";
    EXPECT_GT(p.ScrollV->Maximum(), 0.0);
    // VScrollerIsVisible() tells whether a bar takes room from the view, not whether it is drawn:
    // the overlay bar is visible at this point. Once auto-hide is off the same bar counts. The
    // horizontal one does not, as the layer is exactly as wide as the view.
    EXPECT_FALSE(p.HScrollerIsVisible() || p.VScrollerIsVisible()) << "overlay bars take no room";
    EXPECT_EQ(p.ScrollbarSpace(), 0);
    p.set_AutoHideScrollers(false);
    EXPECT_TRUE(p.VScrollerIsVisible());
    EXPECT_FALSE(p.HScrollerIsVisible());
}

TEST(CanvasScrollBars, SettingsAndTheSwitchToTheNativeBars) {
    InputProbe p;
    EXPECT_EQ(p.ScrollbarColor(), 0x00555555u);
    EXPECT_EQ(p.ScrollbarBorderColor(), 0x00000000u);
    EXPECT_EQ(p.ScrollbarBorderSize(), 1);
    EXPECT_EQ(p.ScrollBarSize(), 10);
    EXPECT_FALSE(p.PageScroll());
    p.openAt(200, 100, 1000, 1000);
    p.take();
    p.set_UseNativeScrollers(false);
    EXPECT_TRUE(only(p.take(), "Resized").empty()) << "its present value changes nothing";
    p.set_UseNativeScrollers(true);
    EXPECT_EQ(only(p.take(), "Resized").size(), 1u);
    const std::int64_t native = p.ScrollBarSize();
    EXPECT_GT(native, 0);
    // Two widths exist side by side. With the platform's bars in use ScrollBarSize() reports
    // theirs, while set_ScrollBarSize() still goes to the canvas's own bars, as the 14 below
    // shows.
    EXPECT_EQ(p.ScrollV->Size(), TamrinScrollingCanvas::kScrollBarThickness);
    p.set_ScrollBarSize(14);
    EXPECT_EQ(p.ScrollBarSize(), native) << "the platform's width stays";
    EXPECT_EQ(p.ScrollV->Size(), 14);
    ASSERT_TRUE(p.MyScrollView);
    EXPECT_TRUE(p.MyScrollView->vertical()->isVisible());
    EXPECT_TRUE(p.MyScrollView->horizontal()->isVisible());
    // QRect::right() is left + width - 1, so a bar flush with the edge of a view 200 wide ends at
    // 199.
    EXPECT_EQ(p.MyScrollView->vertical()->geometry().right(), 199);

    // The native bar scrolls the layer, and the layer's position moves the bar.
    p.MyScrollView->vertical()->setValue(120);
    EXPECT_EQ(p.ScrollPositionY(), 120.0);
    p.set_ScrollPositionY(300);
    EXPECT_EQ(p.MyScrollView->vertical()->value(), 300);
    EXPECT_EQ(p.ScrollPositionY(), 300.0);
    p.set_UseNativeScrollers(false);
    // Switching back brings neither the 14 set meanwhile nor the initial 10: the width reads 9.
    EXPECT_EQ(p.ScrollBarSize(), 9);
    EXPECT_FALSE(p.MyScrollView->vertical()->isVisible());
}

// With the platform's bars, a layer narrower than the view is placed by its
// alignment in the width the vertical bar leaves; alignment 0 leaves it alone.
TEST(CanvasScrollBars, NativeBarsPlaceANarrowLayerByItsAlignment) {
    InputProbe p;
    p.openAt(200, 100, 100, 1000);
    p.set_UseNativeScrollers(true);
    // With auto-hide off the vertical bar takes room, and the placement below depends on that
    // width.
    p.set_AutoHideScrollers(false);
    ASSERT_TRUE(p.VScrollerIsVisible());
    const double vs = double(p.ScrollbarSpace());
    ASSERT_GT(vs, 0.0);
    const double before = p.scrollBounds()->left();
    p.doNotification();
    EXPECT_EQ(p.scrollBounds()->left(), before) << "alignment 0";
    struct Case {
        std::int64_t alignment;
        double left;
    };
    // The free width is 200 - 100 - vs. For example, a bar of 16 would leave 84: alignment 2 would
    // put the left edge at 42 and alignment 3 at 84.
    for (const Case c : {Case{2, std::trunc((200.0 - vs - 100.0) / 2.0)}, Case{1, 0.0},
                         Case{3, 200.0 - 100.0 - vs}}) {
        p.AlignmentHorizonal = c.alignment;
        p.doNotification();
        EXPECT_EQ(p.scrollBounds()->left(), c.left) << c.alignment;
    }
    // The tall layer still follows the bar.
    p.MyScrollView->vertical()->setValue(120);
    EXPECT_EQ(p.ScrollPositionY(), 120.0);
}

TEST(CanvasScrollBars, NativeBarSwitchedOffIsAnnouncedOnlyOnAChange) {
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.set_UseNativeScrollers(true);
    p.set_ScrollBarHorizontal(false);
    p.take();
    // The setting is carried over to the platform's bars here, and the change is announced once.
    // The repeated calls further down find nothing changed and must stay silent.
    p.AdjustNSScrollers();
    EXPECT_EQ(only(p.take(), "ScrollingLayerSizeChanged").size(), 1u);
    EXPECT_FALSE(p.MyScrollView->hasHorizontalScroller());
    for (int i = 0; i < 3; ++i)
        p.AdjustNSScrollers();
    EXPECT_TRUE(only(p.take(), "ScrollingLayerSizeChanged").empty());

    p.set_Bordered(true);
    p.AdjustNSScrollers();
    // The border takes one point at the left, the right and the bottom but none at the top, so 200
    // x 100 becomes 198 x 99 at (1, 0).
    EXPECT_EQ(p.MyScrollView->frame(), (IntRect{1, 0, 198, 99}));
}

} // namespace

namespace {

// A style whose scroll bars are wider than the platform's default.
class WideBars : public QProxyStyle {
public:
    // Replaces the scroll bar width alone; other metrics come from the base style, so the rest of
    // the look is unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        return metric == PM_ScrollBarExtent ? 23 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A new style rebuilds the platform's bars for it: their width and their look.
TEST(CanvasScrollBars, AStyleChangeRebuildsTheNativeBars) {
    InputProbe p;
    p.openAt(200, 100, 1000, 1000);
    p.set_UseNativeScrollers(true);
    ASSERT_TRUE(p.MyScrollView);
    // If the platform's own width were 23 already, the checks below could not show a change.
    ASSERT_NE(p.ScrollBarSize(), 23);
    WideBars wide;
    p.setStyle(&wide);
    EXPECT_EQ(p.ScrollBarSize(), 23);
    EXPECT_EQ(p.MyScrollView->vertical()->style(), &wide);
    EXPECT_EQ(p.MyScrollView->vertical()->width(), 23);
    // setStyle() does not take ownership, and wide, declared after p, is destroyed before it. The
    // canvas therefore has to let go of the style before the test ends.
    p.setStyle(nullptr);
    EXPECT_NE(p.ScrollBarSize(), 23);
    EXPECT_EQ(p.MyScrollView->vertical()->style(), QApplication::style());
}

} // namespace

namespace {

// Platform bars asked for before the canvas opens show once it is open.
TEST(CanvasScrollBars, NativeBarsAskedForBeforeOpeningShowWhenOpen) {
    InputProbe p;
    // Asked for first and opened second, the reverse of the other tests: the setting must be
    // remembered until there is something to show it on.
    p.set_UseNativeScrollers(true);
    p.openAt(200, 100, 1000, 1000);
    ASSERT_TRUE(p.MyScrollView);
    EXPECT_TRUE(p.MyScrollView->vertical()->isVisible());
    EXPECT_GT(p.ScrollbarSpace(), 0);
}

} // namespace
