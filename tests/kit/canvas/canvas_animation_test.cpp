// Animated scrolling with a stepped clock: ScrollToRect's alignment, clamps,
// immediate and eased runs; the scroll-to-mouse run and its snap-back; edge
// scrolling's gates and speeds; paging; wrap-around checks and the largest
// offsets.
#include "tests/kit/canvas/InputProbe.h"

#include <gtest/gtest.h>

namespace {

using canvastest::InputProbe;
using canvastest::only;
using TamrinGeometry::IntPoint;

// 200 x 100 on a 1000 x 1000 layer: the visible content is (offset, 200 x 100).
void open(InputProbe& p) {
    p.openAt(200, 100, 1000, 1000);
    // Discards what opening logged, so each test starts from an empty log.
    p.take();
}

TEST(CanvasScrollToRect, AlignmentAndClamps) {
    struct Case {
        const char* what;
        std::int64_t x, y, w, h;
        double fromX, fromY, toX, toY;
    };
    // The largest offsets are 1000 - 200 = 800 and 1000 - 100 = 900. In the second case the right
    // edge is 400 + 50 = 450, so the view starts at 450 - 200 = 250. The third rectangle cannot
    // fit, so its left edge wins.
    const Case cases[] = {
        {"already visible", 110, 110, 20, 20, 100, 100, 100, 100},
        {"right of the view: its right edge meets the view's", 400, 120, 50, 10, 100, 100, 250,
         100},
        {"wider than the view: shown from its left edge", 400, 120, 500, 10, 100, 100, 400, 100},
        {"beyond the layer's end", 990, 995, 50, 50, 100, 100, 800, 900},
        {"near the start", -30, -30, 10, 10, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        p.set_ScrollPositionX(c.fromX);
        p.set_ScrollPositionY(c.fromY);
        // With duration 0 the positions can be read straight after the call, without stepping the
        // clock.
        p.ScrollToRect(c.x, c.y, c.w, c.h, 0.0);
        EXPECT_EQ(p.ScrollPositionX(), c.toX) << c.what;
        EXPECT_EQ(p.ScrollPositionY(), c.toY) << c.what;
    }
}

TEST(CanvasScrollToRect, ImmediateAndEasedRuns) {
    InputProbe p;
    open(p);
    // The bottom edge is 500 + 10 = 510, and 510 - 100 gives the offset 410.
    p.ScrollToRect(0, 500, 10, 10, 0.0);
    EXPECT_EQ(p.ScrollPositionY(), 410.0) << "duration 0 lands within the call";
    EXPECT_FALSE(only(p.take(), "Scrolled").empty());
    // Landing does not stop the timer at once; the next frame does.
    EXPECT_TRUE(p.ScrollToTimer());
    p.frame();
    EXPECT_FALSE(p.ScrollToTimer()) << "the extra frame finds no target";

    // The default duration (0.5 s) along the ease-out curve.
    p.ScrollToRect(0, 0, 10, 10, -1.0);
    EXPECT_NEAR(p.ScrollPositionY(), 410.0, 1.0) << "the first frame moves by about 0";
    // The clock counts microseconds, so this is 0.25 s, half the run. The ease-out has covered 1 -
    // 0.5 * 0.5 = 0.75 of the way, leaving 410 * 0.25 = 102.5.
    p.clock += 250000.0;
    p.frame();
    EXPECT_NEAR(p.ScrollPositionY(), 410.0 * (1 - 0.75), 1.0);
    // In total 0.51 s have passed, more than the duration, so the position must equal the target
    // exactly.
    p.clock += 260000.0;
    p.frame();
    EXPECT_EQ(p.ScrollPositionY(), 0.0);
    EXPECT_FALSE(p.ScrollTargetRect());
    // A layer no taller than the view never moves vertically.
    InputProbe q;
    // The layer is as tall as the view, so the only vertical offset is 0.
    q.openAt(200, 100, 1000, 100);
    q.ScrollToRect(0, 50, 10, 10, 0.0);
    EXPECT_EQ(q.ScrollPositionY(), 0.0);
}

TEST(CanvasScrollToRect, ANewRunFirstCompletesTheOldOne) {
    InputProbe p;
    open(p);
    p.ScrollToRect(0, 500, 10, 10, 0.5);
    // The clock has not moved since the first call, so the offset 410 checked next can only come
    // from this call finishing the earlier run.
    p.ScrollToRect(600, 0, 10, 10, 0.5);
    EXPECT_EQ(p.ScrollPositionY(), 410.0) << "the first run is at its target";
    EXPECT_TRUE(p.ScrollToTimer());
    p.clock += 600000.0;
    p.frame();
    // 600 + 10 - 200 = 410. It equals the first run's vertical target only by the choice of
    // numbers.
    EXPECT_EQ(p.ScrollPositionX(), 410.0);
    EXPECT_EQ(p.ScrollPositionY(), 0.0);
}

TEST(CanvasScrollToMouse, EndsOnTargetAndSnapsBackFromOverscroll) {
    for (bool trackpad : {false, true}) {
        InputProbe p;
        open(p);
        // The target is set directly, so the run's start time is set by hand to give the frames a
        // known elapsed time.
        p.ScrollToMouseStartTime = p.clock;
        // The bounds move opposite to the offset: a target of -40 puts the top of the bounds at
        // +40.
        p.set_ScrollMouseTargetPoint(IntPoint{0, -40}); // past the top
        p.isTrackPadScroll = trackpad;
        p.clock += 100000.0;
        p.frame();
        EXPECT_GT(p.mbounds.top(), 0.0);
        EXPECT_LT(p.mbounds.top(), 40.0);
        // Now 600 ms after the start, the run is over and the top is exactly on target.
        p.clock += 500000.0;
        p.frame();
        EXPECT_EQ(p.mbounds.top(), 40.0) << "on target";
        EXPECT_EQ(p.ScrollToMouseTimer(), !trackpad) << "a wheel snaps back, a trackpad does not";
        if (trackpad) continue;
        // Only the wheel case gets here: after another 600 ms the snap-back has returned the top
        // to 0 and the timer is off.
        p.clock += 600000.0;
        p.frame();
        EXPECT_EQ(p.mbounds.top(), 0.0);
        EXPECT_FALSE(p.ScrollToMouseTimer());
    }
}

TEST(CanvasScrollToMouse, BounceSettingsAndTheHeldPointer) {
    InputProbe p;
    open(p);
    p.set_DisableVerticalBounce(true);
    // With vertical bounce disabled the setter itself clamps the target to the range 0 to 900,
    // where 900 is 1000 - 100.
    p.set_ScrollMouseTargetPoint(IntPoint{0, -30});
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 0);
    p.set_ScrollMouseTargetPoint(IntPoint{0, 5000});
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 900);

    // In range, ScrollToViewBounds sets no target but starts the return's clock.
    p.set_ScrollMouseTargetPoint(std::nullopt);
    // Cleared first, so that finding both set afterwards proves ScrollToViewBounds did it.
    p.PreventMomentumScrollx = p.PreventMomentumScrolly = false;
    p.ScrollToViewBounds();
    EXPECT_FALSE(p.ScrollMouseTargetPoint());
    EXPECT_TRUE(p.PreventMomentumScrollx && p.PreventMomentumScrolly);

    // With the pointer held on the scrolling layer, each frame tells it where it is.
    p.takes = {"MouseDownScrollingLayer"};
    p.press(50, 50);
    p.ScrollToMouseStartTime = p.clock;
    p.set_ScrollMouseTargetPoint(IntPoint{0, 100});
    p.take();
    p.clock += 100000.0;
    p.frame();
    const auto drags = only(p.take(), "MouseDragScrollingLayer");
    ASSERT_EQ(drags.size(), 1u);
    // The pointer stayed at 50,50 in the view, but the layer moved beneath it, so its position on
    // the layer differs.
    EXPECT_NE(drags[0], "MouseDragScrollingLayer 50,50");
    p.release(50, 50);
}

TEST(CanvasEdgeScroll, GatesAtEachEdge) {
    struct Case {
        const char* what;
        int x, y;
        double left, top;
        bool beyond;
    };
    // A drag must be past the edge, 201 and not 200, and more than one point must be hidden there.
    // With left at -799 the content ends at 1000 - 799 = 201, one point beyond the 200 wide view,
    // which is not enough.
    const Case cases[] = {
        {"left, at the start", -1, 50, 0, 0, false},
        {"left, content hidden", -1, 50, -10, 0, true},
        {"right edge itself", 200, 50, 0, 0, false},
        {"right, content beyond", 201, 50, 0, 0, true},
        {"right, exactly one point more", 201, 50, -799, 0, false},
        {"below", 50, 101, 0, 0, true},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        p.takes = {"MouseDownScrollingLayer"};
        p.press(50, 50);
        // The bounds are changed after the press and before the move, so the move is judged
        // against them.
        p.mbounds.set_left(c.left);
        p.mbounds.set_top(c.top);
        p.move(c.x, c.y);
        EXPECT_EQ(p.CheckEdgeScroll(), c.beyond) << c.what;
        EXPECT_EQ(p.DragScrollTimer(), c.beyond) << c.what;
        p.release(c.x, c.y);
    }
    InputProbe p;
    open(p);
    p.takes = {"MouseDownOverlayLayer", "EdgeScroll"};
    p.press(50, 50);
    p.move(50, 150);
    EXPECT_FALSE(p.CheckEdgeScroll()) << "an overlay press never edge-scrolls";
    p.release(50, 150);
    // Same pointer path as above, but the scrolling layer owns the press. The check now passes,
    // and EdgeScroll's true answer keeps the timer off.
    p.takes = {"MouseDownScrollingLayer", "EdgeScroll"};
    p.press(50, 50);
    p.move(50, 150);
    EXPECT_TRUE(p.CheckEdgeScroll());
    EXPECT_FALSE(p.DragScrollTimer()) << "the owner handles the edge";
    p.release(50, 150);
}

TEST(CanvasEdgeScroll, StepsAreGatedAndGrowWithDistanceAndTime) {
    InputProbe p;
    open(p);
    p.set_ScrollPositionY(100);
    p.takes = {"MouseDownScrollingLayer"};
    p.press(50, 50);
    p.move(50, 101);  // one point beyond the scroller frame
    p.doEdgeScroll(); // the first step only starts the clock
    EXPECT_FALSE(p.ScrollMouseTargetPoint());
    p.clock += 5000.0;
    p.doEdgeScroll();
    EXPECT_FALSE(p.ScrollMouseTargetPoint()) << "under 10 ms: no step";
    p.clock += 10000.0;
    // The refused step at 5 ms did not restart the clock, so 15 ms count, not 10. One point beyond
    // times 0.75 still moves a whole point, from 100 to 101.
    p.doEdgeScroll(); // 15 ms after the first: f = 0.75
    ASSERT_TRUE(p.ScrollMouseTargetPoint());
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 101);
    // 40 points beyond the 100 high view times 0.75 gives 30. The step is added to the scroll
    // position, still 100 because no frame has run, and not to the earlier target of 101.
    p.move(50, 140);
    p.clock += 15000.0;
    p.doEdgeScroll();
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 100 + 30) << "40 beyond, f 0.75";
    // Only 20 points remain before the largest offset, 1000 - 100 = 900, so the step is cut short
    // there.
    p.set_ScrollPositionY(880);
    p.clock += 40000.0;
    p.doEdgeScroll();
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 900) << "stops at the end";
    p.ScrollOnEdgeDrag = false;
    p.set_ScrollMouseTargetPoint(std::nullopt);
    p.clock += 40000.0;
    // Empties the log so that the check below sees only what the disabled step does.
    p.take();
    p.doEdgeScroll();
    EXPECT_FALSE(p.ScrollMouseTargetPoint());
    EXPECT_TRUE(p.take().empty()) << "no movement and no drag";
    p.release(50, 140);
}

TEST(CanvasPaging, PagesTheVisibleFrame) {
    InputProbe p;
    p.openAt(200, 400, 1000, 4000);
    // The zoom is set directly, so the bounds are doubled by hand to match it: 1000 becomes 2000
    // and 4000 becomes 8000. A page is then 400 / 2 = 200 layer points.
    p.lZoom = 2.0;
    p.mbounds.set_width(2000);
    p.mbounds.set_height(8000);
    p.PageDown();
    ASSERT_TRUE(p.ScrollTargetRect());
    EXPECT_EQ(p.ScrollTargetRect()->Top, 200) << "S.Height / z";
    InputProbe q;
    // The odd height shows the rounding: half of 301 is logged as 150. The left edge is one view
    // width back, 400 - 200 = 200.
    q.openAt(200, 301, 1000, 1000);
    q.set_ScrollPositionX(400);
    q.take();
    q.PageLeft();
    EXPECT_EQ(only(q.take(), "ScrollToRect"),
              std::vector<std::string>{"ScrollToRect 200,0,200,150 0.5"})
        << "half the visible height";
    ASSERT_TRUE(q.ScrollTargetRect());
    EXPECT_EQ(q.ScrollTargetRect()->Left, 200);
}

TEST(CanvasWrap, ChecksAndLargestOffsets) {
    struct Case {
        double left, width;
        double after;
        bool wrapped;
    };
    // The result tells whether wrapping applies, not whether the bounds moved: left 30 answers
    // true and stays. At -50 the bounds span -50 to 250 and cover the view, so the answer is
    // false. A width of 80 is narrower than the view and does not wrap.
    for (const Case& c :
         {Case{150, 300, -150, true}, Case{-250, 300, 100, true}, Case{30, 300, 30, true},
          Case{-50, 300, -50, false}, Case{30, 80, 30, false}}) {
        InputProbe p;
        p.openAt(100, 100, 300, 300);
        p.WrapAroundMode = TamrinScrollingCanvas::WrapMode::Horizontal;
        p.mbounds.set_left(c.left);
        p.mbounds.set_width(c.width);
        EXPECT_EQ(p.CheckWrapHoriz(), c.wrapped) << c.left;
        EXPECT_EQ(p.mbounds.left(), c.after) << c.left;
    }
    InputProbe p;
    p.openAt(100, 100, 300, 300);
    // The fractions show that the two axes round differently: 110.2 - 100 = 10.2 goes up to 11
    // vertically, while 110.8 - 100 = 10.8 goes down to 10 horizontally.
    p.mbounds.set_height(110.2);
    p.mbounds.set_width(110.8);
    EXPECT_EQ(p.MaxYOffset(), 11);
    EXPECT_EQ(p.MaxXOffset(), 10);
    // Narrower than the view, 50 - 100 would be negative; the offset stops at 0.
    p.mbounds.set_width(50);
    EXPECT_EQ(p.MaxXOffset(), 0);
}

} // namespace
