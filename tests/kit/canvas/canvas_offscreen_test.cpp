// Drawing the canvas elsewhere: snapshot sizes and pixels, what
// RenderToGraphics raises and draws, PrintTo's zoom and its restore on every
// path, drawInto without scroll bars.
#include "kit/canvas/CanvasNativeScrollers.h"
#include "tests/kit/canvas/CanvasProbe.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using canvastest::CanvasProbe;
using TamrinGeometry::DoubleRect;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
// Alpha is zero as well as the colour, so a pixel nobody painted differs from opaque black, whose
// alpha is 255.
const QRgb kClear = qRgba(0, 0, 0, 0);

// The flags ask for the scrolling layer, the drag layer and the overlay, in that order. The
// scrolling layer brings its own size, 600 x 400, while the overlay alone takes the view's 300 x
// 200. With no flag set the image comes back null.
TEST(CanvasOffscreen, SnapshotSizes) {
    CanvasProbe probe;
    probe.openAt(300, 200, 600, 400);
    EXPECT_TRUE(probe.Snapshot(false, false, false).isNull());
    EXPECT_EQ(probe.Snapshot(true, false, false).size(), QSize(600, 400));
    EXPECT_EQ(probe.Snapshot(true, false, true).size(), QSize(600, 400));
    EXPECT_EQ(probe.Snapshot(false, false, true).size(), QSize(300, 200));
    // An emptied layer gives a null image too, although the view is still 300 x 200.
    probe.set_ScrollingLayerSize({0, 0});
    EXPECT_TRUE(probe.Snapshot(true, false, false).isNull());
}

TEST(CanvasOffscreen, SnapshotDrawsTheLayersAtTheirOwnSize) {
    for (std::int64_t mode :
         {TamrinScrollingCanvas::kRenderCached, TamrinScrollingCanvas::kRenderDirect}) {
        CanvasProbe probe;
        probe.UseDragLayer = true;
        probe.UseOverlayLayer = true;
        probe.set_renderMode(mode);
        probe.openAt(100, 100, 50, 40);
        probe.scrolling = {{QRectF(0, 0, 10, 10), Qt::red}};
        probe.drag = {{QRectF(20, 0, 10, 10), Qt::green}};
        probe.overlay = {{QRectF(0, 0, 100, 100), Qt::blue}};
        QImage picture(5, 5, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        probe.set_OverlayImage(picture);
        probe.Refresh();
        // The refresh may already have called the handlers. Dropping those calls leaves the
        // overlay check at the end to see only what the two snapshots caused.
        probe.forget();

        const QImage layer = probe.Snapshot(true, false, false);
        EXPECT_EQ(layer.pixel(5, 5), kRed) << mode;
        EXPECT_EQ(layer.pixel(25, 5), kClear) << mode << ": no drag layer asked for";
        // The view is larger than the 50 x 40 layer here, so the snapshot takes the view's size
        // while the layer must keep its scale. Stretched to 100 x 100, the red square would end at
        // x = 20 and cover the pixel at 15.
        const QImage both = probe.Snapshot(true, true, true);
        ASSERT_EQ(both.size(), QSize(100, 100)) << mode;
        EXPECT_EQ(both.pixel(25, 5), kGreen) << mode;
        EXPECT_EQ(both.pixel(2, 2), qRgb(255, 255, 0)) << mode << ": overlay picture";
        EXPECT_EQ(both.pixel(8, 8), kRed) << mode;
        EXPECT_EQ(both.pixel(15, 5), kClear) << mode << ": not stretched to the snapshot";
        EXPECT_EQ(both.pixel(70, 70), kClear) << mode << ": no overlay layer, no background";
        // The third flag brings in the overlay picture but must not call the overlay handler,
        // whose rectangle would have turned the pixel at 70, 70 blue.
        EXPECT_TRUE(probe.callsOf("overlay").empty()) << mode;
    }
}

TEST(CanvasOffscreen, RenderToGraphicsInDirectMode) {
    CanvasProbe probe;
    probe.openAt(100, 100, 50, 40);
    // The top byte is transparency, so zero there means an opaque blue.
    probe.BorderColor = 0x000000FFu;
    probe.set_Bordered(true);
    QImage target(70, 30, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        // The inner block destroys the painter, so all drawing has ended before the target's
        // pixels are read.
        QPainter g(&target);
        probe.RenderToGraphics(g, true, false, false);
    }
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 1u);
    // The area follows the painter's 70 x 30 image, neither the 100 x 100 view nor the 50 x 40
    // layer.
    EXPECT_EQ(calls[0].area, DoubleRect(0, 0, 70, 30));
    EXPECT_EQ(calls[0].scale, 1.0);
    EXPECT_EQ(calls[0].x0, 0.0);
    EXPECT_TRUE(probe.callsOf("drag").empty());
    EXPECT_EQ(target.pixel(0, 15), qRgb(0, 0, 255)) << "border around the target";
    EXPECT_EQ(target.pixel(69, 29), qRgb(0, 0, 255));
}

TEST(CanvasOffscreen, PrintToPaintsAtItsZoomAndPutsEverythingBack) {
    CanvasProbe probe;
    probe.openAt(100, 100, 300, 200);
    probe.scrolling = {{QRectF(0, 0, 10, 10), Qt::red}};
    const DoubleRect bounds = probe.mbounds;
    QImage page(800, 600, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    probe.forget();
    {
        QPainter g(&page);
        probe.PrintTo(g, 0, 0, 0, 0, 0, 0, 2.0);
    }
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].area, DoubleRect(0, 0, 300, 200)) << "one area of 600 x 400 at zoom 2";
    EXPECT_EQ(calls[0].scale, 2.0);
    // At zoom 2 the 10-point square ends at pixel 20, so 19 lies inside it and 21 outside.
    EXPECT_EQ(page.pixel(19, 19), kRed);
    EXPECT_EQ(page.pixel(21, 21) == kRed, false);
    EXPECT_EQ(probe.mbounds, bounds);
    EXPECT_EQ(probe.mZoom, 1.0);
    EXPECT_EQ(probe.lZoom, 1.0);
    EXPECT_EQ(probe.BackingScale(), 1.0);
    // One change goes to the printing scale and one comes back, so a missing restore would leave a
    // single event.
    EXPECT_EQ(std::count(probe.events.begin(), probe.events.end(), "BackingScaleChanged"), 2);
}

TEST(CanvasOffscreen, PrintToPutsEverythingBackWhenAHandlerFails) {
    CanvasProbe probe;
    probe.openAt(100, 100, 300, 200);
    // A scale other than 1 shows that the earlier value is put back, not a default.
    probe.set_BackingScale(2.0);
    const DoubleRect bounds = probe.mbounds;
    probe.throwInScrolling = true;
    QImage page(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&page);
    EXPECT_THROW(probe.PrintTo(g, 0, 0, 0, 0, 0, 0, 3.0), std::runtime_error);
    EXPECT_EQ(probe.mbounds, bounds);
    EXPECT_EQ(probe.mZoom, 1.0);
    EXPECT_EQ(probe.lZoom, 1.0);
    EXPECT_EQ(probe.BackingScale(), 2.0);
}

TEST(CanvasOffscreen, DrawIntoLeavesTheScrollBarsOut) {
    CanvasProbe probe;
    probe.openAt(100, 100, 400, 400);
    probe.set_BackgroundColor(0x00FFFFFFu);
    probe.set_AutoHideScrollers(false);
    probe.ScrollV->Show(true);
    // Target and background are both white, so any other colour at x = 95, near the right edge,
    // has to come from the vertical bar.
    const auto barPixel = [&](bool hide) {
        QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        {
            QPainter g(&target);
            probe.drawInto(g, 0, 0, hide);
        }
        return target.pixel(95, 10);
    };
    EXPECT_NE(barPixel(false), qRgb(255, 255, 255)) << "the bar is there normally";
    EXPECT_EQ(barPixel(true), qRgb(255, 255, 255));
    // Checked after the hiding call, which must not leave the bars switched off for later paints.
    EXPECT_FALSE(probe.noDrawScrollers);
}

TEST(CanvasOffscreen, DrawIntoHidesThePlatformBarsForTheDrawingOnly) {
    CanvasProbe probe;
    probe.openAt(100, 100, 400, 400);
    probe.set_BackgroundColor(0x00FFFFFFu);
    probe.set_UseNativeScrollers(true);
    ASSERT_TRUE(probe.MyScrollView);
    QWidget* bar = probe.MyScrollView->vertical();
    ASSERT_TRUE(bar->isVisible());
    // The geometry is relative to the parent widget, so it can serve as the crop rectangle in the
    // drawn image.
    const QRect onCanvas = bar->geometry();
    const auto barArea = [&](bool hide) {
        QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        {
            QPainter g(&target);
            probe.drawInto(g, 0, 0, hide);
        }
        return target.copy(onCanvas);
    };
    // It needs the same size and format as the cropped copy, because the images are compared
    // whole.
    QImage white(onCanvas.size(), QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    EXPECT_NE(barArea(false), white) << "the platform's bar is drawn normally";
    EXPECT_EQ(barArea(true), white);
    EXPECT_TRUE(bar->isVisible());
}

} // namespace
