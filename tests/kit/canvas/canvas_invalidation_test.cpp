// Redraw requests and the refresh frame on a probe canvas: what each request
// records, what a frame redraws and shows at zoom 1 and 2, render modes,
// coalescing through the timer (stepped by hand), and the frame's guarantees (a late
// request is served, a handler that re-requests itself cannot hold a frame).
#include "tests/kit/canvas/CanvasProbe.h"

#include <gtest/gtest.h>

namespace {

using canvastest::CanvasProbe;
using TamrinCanvas::RectList;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

DoubleRect R(double l, double t, double w, double h) {
    return DoubleRect(l, t, w, h);
}

TEST(CanvasInvalidation, ScrollingRequestsAreWidenedClippedAndCutAtTheView) {
    struct Case {
        std::int64_t layerH;
        DoubleRect request;
        RectList recorded;
    };
    // A request is floored and widened by three: 10.5 becomes 10, and a width of 10 becomes 13. It
    // is then cut at the layer's edge, so the third case keeps 100 - 90 = 10. The last case spans
    // y 90 to 113 and is split at the view's bottom, 100, into heights 10 and 13.
    const Case cases[] = {
        {100, R(10.5, 10.5, 10, 10), {R(10, 10, 13, 13)}},
        // Touches the layer's top-left edge, so it is clipped, growing by one.
        {100, R(0, 0, 10, 10), {R(0, 0, 14, 14)}},
        {100, R(90, 90, 20, 20), {R(90, 90, 10, 10)}},
        {100, R(200, 200, 5, 5), {}},
        // Straddles the bottom of the visible part of a taller layer.
        {200, R(10, 90, 10, 20), {R(10, 90, 13, 10), R(10, 100, 13, 13)}},
    };
    for (const Case& c : cases) {
        CanvasProbe probe;
        probe.openAt(100, 100, 100, c.layerH);
        probe.invalidateScrolling(c.request.left(), c.request.top(), c.request.width(),
                                  c.request.height());
        EXPECT_EQ(probe.InvalidRegionsScrolling, c.recorded);
        EXPECT_EQ(probe.RefreshTimer->Mode(), c.recorded.empty() ? 0 : 1)
            << "a request that records nothing starts no frame";
    }
}

TEST(CanvasInvalidation, DragAndOverlayRequests) {
    CanvasProbe probe;
    probe.openAt(100, 100, 100, 100);
    probe.invalidateDrag(150, 0, 10, 10);
    ASSERT_EQ(probe.InvalidRegionsDrag.size(), 1u);
    EXPECT_EQ(probe.InvalidRegionsDrag[0].left(), 150.0);
    // The right edge is cut to the layer's 100 while the left stays at 150, and one is added: 100
    // - 150 + 1 = -49. Code that reads this list has to expect negative widths, whereas the
    // scrolling list drops a request outside the layer.
    EXPECT_EQ(probe.InvalidRegionsDrag[0].width(), -49.0) << "recorded though outside the layer";

    probe.invalidateStatic(0, 0, 10, 10);
    probe.invalidateStatic(20, 0, 10, 10);
    // This request spans x 5 to 25 and meets both earlier entries, but it is merged into the first
    // alone, which grows to 0 to 25. The second stays as it was, so entries in the list may
    // overlap.
    probe.invalidateStatic(5, 0, 20, 4);
    EXPECT_EQ(probe.InvalidRegionsStatic, (RectList{R(0, 0, 25, 10), R(20, 0, 10, 10)}));
}

TEST(CanvasInvalidation, DirectModeRequestsGoStraightToTheView) {
    CanvasProbe probe;
    probe.openAt(300, 200, 1000, 1000);
    probe.lZoom = 2.0;
    // Content maps to the view as x * 2 - 50 and y * 2, so (10, 10, 5, 5) becomes (-30, 20, 10,
    // 10) and (0, 0, 1, 1) becomes (-50, 0, 2, 2). These entries are neither widened nor clipped,
    // even left of the view.
    probe.mbounds = R(-50, 0, 2000, 2000);
    ASSERT_TRUE(probe.isVectorMode()); // the default render mode paints directly
    probe.RefreshRectScrollingLayer(10, 10, 5, 5);
    probe.RefreshRect(0, 0, 1, 1);
    EXPECT_EQ(probe.InvalidRegions, (RectList{R(-30, 20, 10, 10), R(-50, 0, 2, 2)}));
    EXPECT_TRUE(probe.InvalidRegionsScrolling.empty());
    EXPECT_TRUE(probe.InvalidRegionsDrag.empty());
}

TEST(CanvasInvalidation, NonFiniteRequestsAreIgnored) {
    CanvasProbe probe;
    probe.openAt(100, 100, 100, 100);
    // A valid entry goes in first, so the test also shows that a NaN request is not merged into it
    // and does not spoil its bounds.
    probe.invalidateArea(R(0, 0, 10, 10));
    probe.invalidateArea(R(std::nan(""), 0, 10, 10));
    probe.invalidateScrolling(0, HUGE_VAL, 1, 1);
    probe.invalidateDrag(std::nan(""), 0, 1, 1);
    EXPECT_EQ(probe.InvalidRegions, (RectList{R(0, 0, 10, 10)}));
    EXPECT_TRUE(probe.InvalidRegionsScrolling.empty());
    EXPECT_TRUE(probe.InvalidRegionsDrag.empty());
}

TEST(CanvasFrame, DisplaysTheVisiblePartOfEachEntry) {
    CanvasProbe probe;
    probe.openAt(300, 200, 300, 200);
    // The rectangle shown is one pixel wider and higher than the entry, 31 x 41 for 30 x 40. The
    // whole 300 x 200 view becomes 301 x 201 in the same way.
    probe.InvalidRegions = {R(10, 20, 30, 40)};
    probe.frame();
    EXPECT_EQ(probe.displayed, (std::vector<IntRect>{{10, 20, 31, 41}}));

    probe.forget();
    probe.frame(); // nothing recorded: the whole view
    EXPECT_EQ(probe.displayed, (std::vector<IntRect>{{0, 0, 301, 201}}));
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0);
}

TEST(CanvasFrame, LayerEntriesAtZoomTwo) {
    struct Case {
        DoubleRect entry;
        bool redrawn;
        IntRect shown;
    };
    const Case cases[] = {
        {R(60, 40, 20, 20), true, {20, 30, 41, 41}},  // inside the view: passed on as it is
        {R(50, 30, 20, 20), true, {0, 10, 42, 42}},   // touches the left edge: clipped
        {R(10, 10, 20, 20), false, {0, 0, 301, 201}}, // out of view: dropped, whole view shown
    };
    for (const Case& c : cases) {
        CanvasProbe probe;
        probe.openCachedAt(300, 200, 1000, 1000); // updates are partial
        probe.lZoom = 2.0;
        // A view point is content * 2 plus the bounds' corner. (60, 40) gives 120 - 100 = 20 and
        // 80 - 50 = 30, shown 20 * 2 + 1 = 41 wide. (50, 30) lands on x 0 and gains one more from
        // clipping, 42. (10, 10) covers x -80 to -40, wholly left of the view.
        probe.mbounds = R(-100, -50, 2000, 2000);
        probe.settle();
        probe.InvalidRegionsScrolling = {c.entry};
        probe.frame();
        const auto redraws = probe.callsOf("scrolling");
        ASSERT_EQ(redraws.size(), c.redrawn ? 1u : 0u) << c.entry.left();
        if (c.redrawn) {
            EXPECT_EQ(redraws[0].area, c.entry);
        }
        EXPECT_EQ(probe.displayed, (std::vector<IntRect>{c.shown})) << c.entry.left();
    }
}

TEST(CanvasFrame, DirectModeShowsWithoutRedrawingAndKeepsTheOverlayList) {
    CanvasProbe probe;
    probe.UseOverlayLayer = true;
    probe.openAt(300, 200, 300, 200);
    probe.InvalidRegionsScrolling = {R(10, 10, 20, 20)};
    probe.InvalidRegionsStatic = {R(0, 0, 5, 5)};
    probe.frame();
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(probe.displayed, (std::vector<IntRect>{{10, 10, 21, 21}}));
    EXPECT_EQ(probe.InvalidRegionsStatic.size(), 1u);
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0) << "an overlay entry kept for later starts no loop";
}

TEST(CanvasFrame, ARequestMadeAfterItsLayerStepGetsTheNextFrame) {
    CanvasProbe probe;
    probe.openCachedAt(300, 200, 300, 200);
    int once = 0;
    // Pre-render runs after the layer step, so its request misses this frame. The counter lets it
    // ask only once; otherwise the second frame would end armed too.
    probe.onPreRender = [&] {
        if (once++ == 0) probe.RefreshRectScrollingLayer(10, 10, 5, 5);
    };
    probe.frame();
    EXPECT_EQ(probe.RefreshTimer->Mode(), 1) << "the frame ends armed while a list waits";
    EXPECT_TRUE(probe.callsOf("scrolling").empty());
    probe.frame();
    EXPECT_EQ(probe.callsOf("scrolling").size(), 1u);
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0);
}

TEST(CanvasFrame, AHandlerThatReRequestsItselfCannotHoldTheFrame) {
    CanvasProbe probe;
    probe.openCachedAt(300, 200, 300, 200);
    // Painting asks for the same rectangle again, so the queue never runs dry by itself. The step
    // therefore stops after the queued request plus kLayerReRequestsPerStep repeats.
    probe.onPaintScrolling = [&] { probe.RefreshRectScrollingLayer(10, 10, 5, 5); };
    probe.RefreshRectScrollingLayer(10, 10, 5, 5);
    probe.frame(); // returns: the step serves its queue and a bounded number of re-requests
    const std::size_t served = probe.callsOf("scrolling").size();
    EXPECT_EQ(served, 1u + TamrinScrollingCanvas::kLayerReRequestsPerStep);
    EXPECT_EQ(probe.RefreshTimer->Mode(), 1) << "the rest waits for the next frame";
    EXPECT_EQ(probe.frames, 1);
}

TEST(CanvasFrame, PreRenderAndEarlyEnds) {
    CanvasProbe probe;
    probe.openAt(300, 200, 300, 200);
    // A true answer from pre-render asks for another frame, so the timer is armed although no
    // entry waits.
    probe.preRenderAnswer = true;
    probe.frame();
    EXPECT_EQ(probe.RefreshTimer->Mode(), 1);
    EXPECT_EQ(probe.displayed, (std::vector<IntRect>{{0, 0, 301, 201}}));

    // A control with no height: the frame stops and keeps every entry.
    probe.preRenderAnswer = false;
    probe.resize(300, 0);
    probe.InvalidRegions = {R(1, 1, 1, 1)};
    probe.InvalidRegionsScrolling = {R(1, 1, 1, 1)};
    probe.forget();
    // The timer stays off although entries wait, since a frame that cannot serve them would only
    // arm itself again and again.
    probe.frame();
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0);
    EXPECT_EQ(probe.frames, 1);
    EXPECT_EQ(probe.InvalidRegions.size(), 1u);
    EXPECT_EQ(probe.InvalidRegionsScrolling.size(), 1u);
}

TEST(CanvasFrame, TwentyRequestsMakeOneFrame) {
    CanvasProbe probe;
    probe.openAt(200, 200, 200, 200);
    // step counts microseconds, so this is ten seconds. A timer still pending afterwards could
    // bring frames of its own and spoil the count.
    probe.step(10'000'000); // what opening started (the bars' fade) runs out
    ASSERT_EQ(probe.timers->pending(), 0);
    probe.frames = 0;
    for (int i = 0; i < 20; ++i) {
        probe.RefreshRectScrollingLayer(i * 5, i * 5, 4, 4);
        // Twenty steps of 20 make 400 microseconds, so the whole burst fits inside that one
        // millisecond.
        probe.step(20); // less than the frame's millisecond
    }
    EXPECT_EQ(probe.frames, 0) << "the frame waits its millisecond after the first request";
    probe.step(30'000);
    EXPECT_EQ(probe.frames, 1);
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0);
    EXPECT_TRUE(probe.InvalidRegionsScrolling.empty());
}

TEST(CanvasRenderMode, SwitchingModes) {
    CanvasProbe probe;
    probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
    probe.UseDragLayer = true;
    probe.UseOverlayLayer = true;
    // The layer is larger than the view, so the last check can tell them apart: the view list gets
    // 100 x 100, not 200 x 300.
    probe.openAt(100, 100, 200, 300);
    probe.Refresh();
    ASSERT_FALSE(probe.RenderImage.isNull());
    ASSERT_FALSE(probe.RenderDrag.isNull());
    ASSERT_FALSE(probe.RenderOverlay.isNull());
    probe.settle();

    probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
    EXPECT_EQ(probe.RefreshTimer->Mode(), 0) << "the same mode changes nothing";

    probe.set_renderMode(TamrinScrollingCanvas::kRenderDirect);
    EXPECT_TRUE(probe.RenderImage.isNull());
    EXPECT_TRUE(probe.RenderDrag.isNull());
    EXPECT_TRUE(probe.RenderOverlay.isNull());

    // Settling here makes sure that the armed timer checked below is the work of the second
    // switch.
    probe.settle();
    probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
    ASSERT_FALSE(probe.InvalidRegionsScrolling.empty()) << "the whole layer is marked";
    EXPECT_EQ(probe.InvalidRegions, (RectList{R(0, 0, 100, 100)}));
    EXPECT_EQ(probe.RefreshTimer->Mode(), 1);
}

TEST(CanvasRenderMode, ALayerAboveTheCacheCapIsPaintedDirectly) {
    CanvasProbe probe;
    probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
    // 2000 x 40000 is 80 million pixels, so painting is direct although the cached mode is set.
    // The choice follows the current layer size: at 2000 x 2000, 4 million pixels, caching is back
    // without setting the mode again.
    probe.openAt(100, 100, 2000, 40000);
    EXPECT_TRUE(probe.isVectorMode());
    probe.Refresh();
    EXPECT_TRUE(probe.RenderImage.isNull()) << "nothing of that size is allocated";
    EXPECT_TRUE(probe.callsOf("scrolling").empty());
    probe.set_ScrollingLayerSize({2000, 2000});
    EXPECT_FALSE(probe.isVectorMode());
}

} // namespace
