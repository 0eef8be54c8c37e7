// The paint event and the composition by their pixels: layer order, one
// composition per area, the wrapped copy, zoom, placement of a short layer,
// the overlay drawn once; the paint event's resize handling and frame
// counting; the background pattern and pictures.
#include "tests/kit/canvas/CanvasProbe.h"

#include <gtest/gtest.h>

namespace {

using canvastest::CanvasProbe;
using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);

constexpr std::int64_t kModes[] = {TamrinScrollingCanvas::kRenderCached,
                                   TamrinScrollingCanvas::kRenderDirect};

// Tests 0 directly, so the names fit only while cached mode is 0 and kModes holds just these two
// modes. The result appears only in failure messages.
const char* modeName(std::int64_t m) {
    return m == 0 ? "cached" : "direct";
}

// A canvas in the given mode whose caches, when it has them, are up to date.
void prepare(CanvasProbe& probe, std::int64_t mode, int w, int h, std::int64_t lw,
             std::int64_t lh) {
    probe.set_renderMode(mode);
    probe.openAt(w, h, lw, lh);
}

// Call this after the test has filled its scrolling, drag and overlay lists, so that the layers
// are drawn from them before a picture is taken. Calls made on the way are recorded too, so a test
// that counts calls has to forget them first.
void build(CanvasProbe& probe) {
    probe.Refresh();
    probe.settle();
}

// Each sample point is chosen so that one layer decides its colour. Red covers 10 to 50 and green
// 30 to 70 on both axes, so 20, 20 shows red alone and 40, 40 shows which of the two lies on top.
TEST(CanvasComposition, LayersStackInOrder) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        probe.UseDragLayer = true;
        probe.UseOverlayLayer = true;
        prepare(probe, mode, 200, 100, 400, 300);
        probe.set_AutoHideScrollers(false);
        probe.set_BackgroundColor(0x00FFFFFFu);
        QImage backdrop(20, 20, QImage::Format_RGB32);
        backdrop.fill(Qt::yellow);
        // Centred in the 200 x 100 view, the 20 x 20 picture covers 90 to 110 across and 40 to 60
        // down. The point 100, 50 falls inside it and 100, 80 below it, on the plain background.
        probe.set_BackdropImage(backdrop);
        probe.BorderColor = 0x00FF00FFu;
        probe.set_Bordered(true);
        probe.scrolling = {{QRectF(10, 10, 40, 40), Qt::red}};
        probe.drag = {{QRectF(30, 30, 40, 40), Qt::green}};
        // Alpha 128 over white leaves 127 of red and keeps blue at 255. The strip ends at x = 170,
        // clear of the scroll bar sampled at 193.
        probe.overlay = {{QRectF(150, 0, 20, 100), QColor(0, 0, 255, 128)}};
        build(probe);
        probe.ScrollV->Show(true);
        const QImage shot = probe.grab().toImage();

        const char* m = modeName(mode);
        EXPECT_EQ(shot.pixel(100, 80), kWhite) << m << ": background";
        EXPECT_EQ(shot.pixel(100, 50), qRgb(255, 255, 0)) << m << ": backdrop, centred";
        EXPECT_EQ(shot.pixel(20, 20), kRed) << m << ": scrolling layer";
        EXPECT_EQ(shot.pixel(40, 40), kGreen) << m << ": drag layer over it";
        const QColor overlay = QColor::fromRgb(shot.pixel(160, 80));
        EXPECT_NEAR(overlay.red(), 127, 2) << m << ": overlay over the background";
        EXPECT_NEAR(overlay.blue(), 255, 1) << m;
        // The background has a red value of 255 here, so a value under 200 can only come from the
        // bar.
        const QColor bar = QColor::fromRgb(shot.pixel(193, 20));
        EXPECT_LT(bar.red(), 200) << m << ": the vertical bar over the content";
        EXPECT_EQ(shot.pixel(0, 50), qRgb(255, 0, 255)) << m << ": border";
        EXPECT_EQ(shot.pixel(199, 99), qRgb(255, 0, 255)) << m;
    }
}

TEST(CanvasComposition, EachAreaIsComposedOnce) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        prepare(probe, mode, 100, 100, 100, 100);
        probe.set_BackgroundColor(0xFF000000u); // fully transparent: nothing hides a second pass
        // Half-transparent content makes a repeated pass visible: one pass leaves alpha 128, a
        // second one over it would give about 192.
        probe.scrolling = {{QRectF(0, 0, 100, 100), QColor(255, 0, 0, 128)}};
        build(probe);
        const QImage one = probe.paintAreas({{0, 0, 100, 100}});
        // The two areas meet at x = 50 and together cover the same view, so 25 and 75 sample one
        // each. If every area set off a pass over the whole view, both points would come out
        // denser than in the single-area picture.
        const QImage two = probe.paintAreas({{0, 0, 50, 100}, {50, 0, 50, 100}});
        EXPECT_EQ(QColor::fromRgba(two.pixel(25, 50)).alpha(),
                  QColor::fromRgba(one.pixel(25, 50)).alpha())
            << modeName(mode);
        EXPECT_EQ(two.pixel(75, 50), one.pixel(75, 50)) << modeName(mode);
    }
}

// The same measure as for the areas, applied to the overlay layer: alpha stays at 128 if it is
// drawn once and rises to about 192 if it is drawn twice.
TEST(CanvasComposition, TheOverlayIsDrawnOnce) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        probe.UseOverlayLayer = true;
        prepare(probe, mode, 100, 100, 100, 100);
        probe.set_BackgroundColor(0xFF000000u);
        probe.overlay = {{QRectF(0, 0, 100, 100), QColor(0, 0, 255, 128)}};
        build(probe);
        const QImage shot = probe.paintAreas({});
        EXPECT_NEAR(QColor::fromRgba(shot.pixel(50, 50)).alpha(), 128, 1) << modeName(mode);
    }
}

TEST(CanvasComposition, TheWrappedCopyLeavesTheMainCopyAlone) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        prepare(probe, mode, 100, 100, 300, 100);
        probe.set_BackgroundColor(0x00FFFFFFu);
        probe.WrapAroundMode = TamrinScrollingCanvas::WrapMode::Horizontal;
        probe.scrolling = {{QRectF(0, 0, 300, 100), Qt::red}};
        build(probe);
        // Set directly after the build, so the layer starts 30 points inside the view. The copy
        // before it runs from -270 to 30, which puts pixel 10 in the copy and pixel 60 in the main
        // layer.
        probe.mbounds = DoubleRect(30, 0, 300, 100); // the copy one layer before shows at 0..30
        const QImage shot = probe.paintAreas({});
        EXPECT_EQ(shot.pixel(10, 50), kRed) << modeName(mode) << ": the wrapped copy";
        // If the second pass filled the white background again, it would wipe out the main copy
        // and this pixel would be white.
        EXPECT_EQ(shot.pixel(60, 50), kRed) << modeName(mode) << ": the main copy";
    }
}

// The wrapped copy is composed over the whole view, whatever areas the
// paint was asked for.
TEST(CanvasComposition, TheWrappedCopyCoversTheWholeView) {
    CanvasProbe probe;
    prepare(probe, TamrinScrollingCanvas::kRenderDirect, 100, 100, 300, 100);
    probe.WrapAroundMode = TamrinScrollingCanvas::WrapMode::Horizontal;
    build(probe);
    probe.mbounds = DoubleRect(30, 0, 300, 100);
    // The build has called the scrolling handler as well; without this the count of two below
    // would include those calls.
    probe.forget();
    probe.paintAreas({IntRect{40, 10, 20, 20}});
    const auto calls = probe.callsOf("scrolling");
    ASSERT_EQ(calls.size(), 2u);
    // Areas reach the handler in layer coordinates: the view's x of 40 less the layer's left edge
    // at 30 gives 10, and y stays 10 because the top is at 0.
    EXPECT_EQ(calls[0].area, DoubleRect(10, 10, 20, 20)) << "the main pass: its area";
    // The copy starts at 30 - 300 = -270, so the view's left edge is at 270 in it. The area runs
    // on to 370, past the layer's width of 300, so a handler must expect an area that reaches
    // beyond its layer.
    EXPECT_EQ(calls[1].area, DoubleRect(270, 0, 100, 100)) << "the copy: the whole view";
}

TEST(CanvasComposition, ZoomTwoScalesTheLayer) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        prepare(probe, mode, 100, 100, 100, 100);
        probe.set_BackgroundColor(0x00FFFFFFu);
        probe.scrolling = {{QRectF(10, 10, 10, 10), Qt::red}};
        build(probe);
        // Zoom and bounds have to be changed together, since the bounds hold the zoomed size: 100
        // points at zoom 2 make 200.
        probe.lZoom = 2.0;
        probe.mbounds = DoubleRect(0, 0, 200, 200);
        const QImage shot = probe.paintAreas({});
        // The square from 10 to 20 lands on 20 to 40. Points 21 and 38 lie just inside; 41 lies
        // beyond it, and 15 would be red only if the layer were still drawn unscaled.
        EXPECT_EQ(shot.pixel(21, 21), kRed) << modeName(mode);
        EXPECT_EQ(shot.pixel(38, 38), kRed) << modeName(mode);
        EXPECT_EQ(shot.pixel(41, 30), kWhite) << modeName(mode);
        EXPECT_EQ(shot.pixel(15, 15), kWhite) << modeName(mode);
        if (mode == TamrinScrollingCanvas::kRenderDirect) {
            const auto calls = probe.callsOf("scrolling");
            ASSERT_FALSE(calls.empty());
            // The build has recorded calls at zoom 1 before this, so only the last call belongs to
            // the zoomed paint.
            EXPECT_EQ(calls.back().scale, 2.0);
            EXPECT_EQ(calls.back().area, DoubleRect(0, 0, 50, 50)) << "the view in content units";
        }
    }
}

// The bounds say where the layer is placed, and the picture has to agree with them. A 50-point
// layer centred in the 100-point view would start at 25 and leave the pixel at y = 5 white.
TEST(CanvasComposition, AShortLayerIsDrawnWhereInputFindsIt) {
    for (std::int64_t mode : kModes) {
        CanvasProbe probe;
        probe.AlignmentVertical = 1; // at the top
        prepare(probe, mode, 100, 100, 100, 50);
        probe.set_BackgroundColor(0x00FFFFFFu);
        probe.scrolling = {{QRectF(0, 0, 100, 50), Qt::red}};
        build(probe);
        ASSERT_EQ(probe.mbounds.top(), 0.0);
        const QImage shot = probe.paintAreas({});
        EXPECT_EQ(shot.pixel(50, 5), kRed) << modeName(mode);
        EXPECT_EQ(shot.pixel(50, 75), kWhite) << modeName(mode);
    }
}

// The first paint sees a size the canvas has not handled yet, so it raises the resize events
// around its work, sets the timer's mode to 1 and counts itself as frame one.
TEST(CanvasPaintEvent, FirstPaintResizesThenCountsFrames) {
    CanvasProbe probe;
    probe.openAt(100, 80, 100, 80);
    probe.paintAreas({});
    ASSERT_GE(probe.events.size(), 2u);
    EXPECT_EQ(probe.events.front(), "Resizing");
    EXPECT_EQ(probe.events.back(), "Resized");
    EXPECT_EQ(probe.PostResizeTimer->Mode(), 1);
    EXPECT_EQ(probe.FPS, 0);
    EXPECT_EQ(probe.mFrameCount, 1);

    probe.forget();
    // Put back to 0 by hand, so that a later paint that wrongly took itself for a resize would
    // show up as mode 1.
    probe.PostResizeTimer->set_Mode(0);
    probe.paintAreas({});
    probe.paintAreas({});
    EXPECT_TRUE(probe.events.empty()) << "the same size is no resize";
    EXPECT_EQ(probe.PostResizeTimer->Mode(), 0);
    probe.clock += 1.5e6;
    probe.paintAreas({});
    // Three paints were counted before the clock moved on. The fourth publishes that 3 and starts
    // the new count with itself. The count is not divided by the elapsed time, which would have
    // given 2 for 1.5 seconds.
    EXPECT_EQ(probe.FPS, 3);
    EXPECT_EQ(probe.mFrameCount, 1);
}

TEST(CanvasPictures, PatternTiles) {
    struct Case {
        const char* name;
        QSize pixels;
        double pixelRatio;
        double backingScale;
        QSize tile;
    };
    // Small patterns are repeated in whole copies: 10 pixels twenty times make 200, and a height
    // of 50 four times makes 200, while a width of 300 stays as it is. Neither the picture's own
    // ratio nor the backing scale changes the resulting size.
    const Case cases[] = {
        {"none", QSize(), 1.0, 1.0, QSize(64, 64)},
        {"plain at 2x", QSize(10, 10), 1.0, 2.0, QSize(200, 200)},
        {"own ratio at 2x", QSize(10, 10), 2.0, 2.0, QSize(200, 200)},
        {"wide", QSize(300, 50), 1.0, 1.0, QSize(300, 200)},
        {"large", QSize(200, 200), 1.0, 1.0, QSize(200, 200)},
    };
    for (const Case& c : cases) {
        CanvasProbe probe;
        probe.openAt(50, 50, 50, 50);
        probe.set_BackingScale(c.backingScale);
        QImage pattern;
        // The first row keeps a null image, and the canvas then falls back to a 64 x 64 tile.
        if (!c.pixels.isEmpty()) {
            pattern = QImage(c.pixels, QImage::Format_RGB32);
            pattern.fill(Qt::gray);
            pattern.setDevicePixelRatio(c.pixelRatio);
        }
        probe.set_BackgroundPattern(pattern);
        EXPECT_EQ(probe.BGTileRect64.width, c.tile.width()) << c.name;
        EXPECT_EQ(probe.BGTileRect64.height, c.tile.height()) << c.name;
        EXPECT_TRUE(probe.CGBGPattern.isNull()) << c.name << ": built again by the next paint";
    }
}

TEST(CanvasPictures, PatternTilesFromTheViewsTopLeft) {
    CanvasProbe probe;
    probe.openAt(100, 100, 100, 100);
    // One red and one green column make every even x red and every odd x green. A tiling origin
    // shifted by a single pixel would swap the colours at all three points.
    QImage pattern(2, 1, QImage::Format_RGB32);
    pattern.setPixel(0, 0, kRed);
    pattern.setPixel(1, 0, kGreen);
    probe.set_BackgroundPattern(pattern);
    const QImage shot = probe.paintAreas({});
    EXPECT_EQ(shot.pixel(0, 0), kRed);
    EXPECT_EQ(shot.pixel(1, 0), kGreen);
    EXPECT_EQ(shot.pixel(98, 99), kRed);
}

TEST(CanvasPictures, ColourAndPictureProperties) {
    CanvasProbe probe;
    probe.openAt(100, 100, 100, 100);
    EXPECT_EQ(probe.BackgroundColor(), 0u);
    EXPECT_EQ(probe.BGTileRect64.width, 64.0) << "an open canvas always has a tile";

    probe.set_BackgroundColor(0x00336699u);
    // This attribute tells Qt that the widget fills all its pixels itself. It may be set only
    // while the colour's top byte, its transparency, is zero.
    EXPECT_TRUE(probe.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(probe.mBackgroundPattern.pixel(10, 10), qRgb(0x33, 0x66, 0x99));
    probe.set_BackgroundColor(0x80336699u);
    EXPECT_FALSE(probe.testAttribute(Qt::WA_OpaquePaintEvent)) << "translucent: Qt paints behind";

    QImage picture(500, 300, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    probe.set_ScrollingImage(picture);
    // Setting a picture makes the layer as large as the picture; removing it below clears the
    // picture but keeps the 500 x 300 size.
    EXPECT_EQ(probe.ScrollingLayerSize(), (TamrinScrollingCanvas::Size{500, 300}));
    EXPECT_TRUE(probe.ScrollingImageScaled.isNull());
    probe.set_ScrollingImage(QImage());
    EXPECT_EQ(probe.ScrollingLayerSize(), (TamrinScrollingCanvas::Size{500, 300}));
    EXPECT_TRUE(probe.ScrollingImage().isNull());

    // Empties the list of areas waiting for a repaint, so that whatever is found in it afterwards
    // comes from the switches that follow.
    probe.settle();
    probe.set_Interpolation(true);
    probe.set_UseAlpha(false);
    EXPECT_TRUE(probe.InvalidRegions.empty()) << "switches that repaint nothing";
    // The canvas hands its alpha switch on to the scroll bar.
    EXPECT_FALSE(probe.ScrollH->UseAlpha);
    probe.set_Bordered(true);
    EXPECT_FALSE(probe.InvalidRegions.empty());
}

} // namespace
