// The layer caches by their pixels: rebuilds, partial updates and what a
// declining handler does to each cache, the snapped rectangle and offsets a
// handler gets, and the drag layer's scratch that must not spill.
#include "tests/kit/canvas/CanvasProbe.h"

#include <gtest/gtest.h>

namespace {

using canvastest::CanvasProbe;
using canvastest::Content;
using TamrinGeometry::DoubleRect;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kClear = qRgba(0, 0, 0, 0);

// A cached canvas with a 200 x 200 layer painted red all over.
struct CachedCanvas : ::testing::Test {
    CanvasProbe probe;
    void SetUp() override {
        probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
        probe.UseDragLayer = true;
        probe.UseOverlayLayer = true;
        probe.openAt(100, 100, 200, 200);
        probe.scrolling = {{QRectF(0, 0, 200, 200), Qt::red}};
        probe.drag = {{QRectF(0, 0, 200, 200), Qt::red}};
        probe.overlay = {{QRectF(0, 0, 100, 100), Qt::red}};
        probe.Refresh();
        probe.settle();
        // The handlers turn blue only after the caches were filled with red, so a blue pixel later
        // means a redraw and a red one means that the cache was left alone.
        probe.scrolling = {{QRectF(0, 0, 200, 200), Qt::blue}};
        probe.drag = {{QRectF(0, 0, 200, 200), Qt::blue}};
        probe.overlay = {{QRectF(0, 0, 100, 100), Qt::blue}};
    }
};

TEST_F(CachedCanvas, RebuildPaintsTheWholeLayerOnce) {
    probe.set_ScrollingLayerSize({300, 250});
    // The cache still has the old 200 x 200 size, so this small request rebuilds it and the
    // handler is asked for the full 300 x 250. Once the sizes match, requests stay partial.
    probe.RedrawScrollingLayer(DoubleRect(5, 5, 2, 2));
    probe.RedrawScrollingLayer(DoubleRect(6, 6, 2, 2));
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].area, DoubleRect(0, 0, 300, 250));
    EXPECT_EQ(calls[0].x0, 0.0);
    EXPECT_EQ(calls[0].device, QSize(300, 250));
    EXPECT_EQ(calls[1].area, DoubleRect(6, 6, 2, 2)) << "the next request is a partial update";
    EXPECT_EQ(probe.RenderImage.size(), QSize(300, 250));
}

TEST_F(CachedCanvas, PartialUpdateSnapsTheRequestAndReplacesOnlyIt) {
    // Left and top are rounded down, right and bottom up: 10.2 to 13.3 becomes 10 to 14, 4 wide,
    // and 5.7 to 7.7 becomes 5 to 8, 3 high. x0 and y0 give the layer point at the device's
    // corner.
    probe.RedrawScrollingLayer(DoubleRect(10.2, 5.7, 3.1, 2.0));
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].area, DoubleRect(10.2, 5.7, 3.1, 2.0)) << "the area arrives unsnapped";
    EXPECT_EQ(calls[0].x0, 10.0);
    EXPECT_EQ(calls[0].y0, 5.0);
    EXPECT_EQ(calls[0].device, QSize(4, 3));
    // The handler painted only what meets the area, so the snapped pixels of
    // the cache (10..13, 5..7) now hold what it drew and nothing else moved.
    EXPECT_EQ(probe.RenderImage.pixel(11, 6), kBlue);
    EXPECT_EQ(probe.RenderImage.pixel(9, 6), kRed);
    EXPECT_EQ(probe.RenderImage.pixel(14, 6), kRed);
    EXPECT_EQ(probe.RenderImage.pixel(11, 8), kRed);
}

TEST_F(CachedCanvas, NarrowRequestsDoNothing) {
    // A width of 0.5 is enough to drop the request, even with a height of 10.
    probe.RedrawScrollingLayer(DoubleRect(3.0, 4.0, 0.5, 10.0));
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(CachedCanvas, EachCacheTakesADeclineItsOwnWay) {
    probe.scrollingAnswer = false;
    probe.overlayAnswer = false;
    probe.dragAnswer = false;
    // The overlay handler now paints nothing, so a clear pixel shows that the rectangle is wiped
    // and that a decline does not bring the old pixels back.
    probe.overlay = {};

    probe.RedrawScrollingLayer(DoubleRect(20, 20, 10, 10));
    EXPECT_EQ(probe.RenderImage.pixel(25, 25), kRed) << "scrolling: pixels unchanged";

    probe.RedrawStaticLayer(DoubleRect(20, 20, 10, 10));
    EXPECT_EQ(probe.RenderOverlay.pixel(25, 25), kClear) << "overlay: the rectangle is cleared";
    EXPECT_EQ(probe.RenderOverlay.pixel(35, 25), kRed);

    probe.RedrawDragLayer(DoubleRect(20, 20, 10, 10));
    EXPECT_TRUE(probe.RenderDrag.isNull()) << "drag: the whole cache is emptied";
}

TEST_F(CachedCanvas, DragUpdateTouchesNothingBeyondTheRequest) {
    probe.RedrawDragLayer(DoubleRect(0, 0, 50, 50)); // grows the scratch to 50 x 50
    probe.drag = {};                                 // the handler now paints nothing
    // The scratch is still 50 x 50 while only 20 x 20 are wanted. Copying it whole would spill
    // over 100 to 150 both ways, which is why 125 and 145 are checked.
    probe.RedrawDragLayer(DoubleRect(100, 100, 20, 20));
    // Without a scratch larger than the request no spill could happen, and the test would prove
    // nothing.
    ASSERT_GE(probe.dragbufferimage.width(), 50);
    EXPECT_EQ(probe.RenderDrag.pixel(110, 110), kClear) << "the request is repainted";
    EXPECT_EQ(probe.RenderDrag.pixel(125, 125), kRed) << "beyond it the cache is untouched";
    EXPECT_EQ(probe.RenderDrag.pixel(145, 145), kRed);
}

TEST_F(CachedCanvas, SwitchedOffLayersLoseTheirCaches) {
    probe.UseOverlayLayer = false;
    probe.UseDragLayer = false;
    // A redraw request for a switched-off layer frees its cache and raises no handler.
    probe.RedrawStaticLayer(DoubleRect(0, 0, 5, 5));
    probe.RedrawDragLayer(DoubleRect(0, 0, 5, 5));
    EXPECT_TRUE(probe.RenderOverlay.isNull());
    EXPECT_TRUE(probe.RenderDrag.isNull());
    EXPECT_TRUE(probe.calls.empty());
}

TEST(CanvasLayers, DragRebuildAnnouncesOnlyTheRequestAndNeedsAVisibleLayer) {
    CanvasProbe probe;
    probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
    probe.UseDragLayer = true;
    probe.openAt(100, 100, 200, 200);
    probe.drag = {{QRectF(0, 0, 200, 200), Qt::red}};
    // Unlike the scrolling layer, a drag rebuild does not ask for the whole layer. Painting is
    // held to the request, so even a handler that fills 200 x 200 leaves (50, 50) clear.
    probe.RedrawDragLayer(DoubleRect(10, 10, 5, 5));
    ASSERT_EQ(probe.callsOf("drag").size(), 1u);
    EXPECT_EQ(probe.callsOf("drag")[0].area, DoubleRect(10, 10, 5, 5));
    EXPECT_EQ(probe.RenderDrag.pixel(12, 12), kRed);
    EXPECT_EQ(probe.RenderDrag.pixel(50, 50), kClear) << "the rest of the new cache stays clear";

    // A layer wholly outside the view skips drag requests; one whose left
    // edge touches the view's right edge still counts as visible.
    probe.forget();
    probe.mbounds = DoubleRect(100, 0, 200, 200);
    probe.RedrawDragLayer(DoubleRect(10, 10, 5, 5));
    EXPECT_EQ(probe.callsOf("drag").size(), 1u);
    probe.forget();
    probe.mbounds = DoubleRect(101, 0, 200, 200);
    probe.RedrawDragLayer(DoubleRect(10, 10, 5, 5));
    EXPECT_TRUE(probe.calls.empty());
}

TEST(CanvasLayers, RequestsBeyondTheCacheAllocateOnlyWhatFits) {
    CanvasProbe probe;
    probe.openCachedAt(100, 100, 200, 200);
    // The request is cut at the layer's edge before the device is made: 200 - 150 = 50 each way.
    // Uncut, it would need 1e18 pixels.
    probe.RedrawScrollingLayer(DoubleRect(150, 150, 1e9, 1e9));
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].device, QSize(50, 50));
}

TEST(CanvasLayers, ClipGraphicsStaysInsideThePainter) {
    CanvasProbe probe;
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    // The clip asked for spans x -5 to 15 and is cut at the image's left edge, leaving 15 x 10.
    // Pixels 14 and 15 lie on either side of that border.
    probe.ClipGraphics(g, -5, 0, 0, 0, 20, 10, true);
    EXPECT_EQ(g.clipBoundingRect().toRect(), QRect(0, 0, 15, 10));
    g.fillRect(image.rect(), Qt::red);
    // With false the clip is removed, and the zero size is not taken as an empty clip.
    probe.ClipGraphics(g, 0, 0, 0, 0, 0, 0, false);
    EXPECT_FALSE(g.hasClipping());
    g.end();
    EXPECT_EQ(image.pixel(14, 9), kRed);
    EXPECT_EQ(image.pixel(15, 9), kClear);
}

} // namespace
