// The background the canvas leaves out under rows the grid promises to
// cover: a frame drawn from cached rows, with the promise, is the frame drawn
// while the rows were rendered, without it, pixel for pixel, and leaves no
// pixel unpainted that the rendered frame painted, at several scroll
// positions and backing scales, over a clear and an opaque background.
#include "tests/kit/grid/render/RenderFixture.h"

namespace rendertest {
namespace {

class OpaqueCoverTest : public RenderFixture {
protected:
    // The whole view as the canvas paints it, into a picture filled first
    // with a colour no row or background has.
    QImage frame(double scale, QColor ground) {
        QImage image(int(std::ceil(grid->width() * scale)), int(std::ceil(grid->height() * scale)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(ground);
        QPainter g(&image);
        grid->Event_Paint(g, {});
        return image;
    }
    QRectF promise() {
        const double y = grid->ScrollPositionY();
        const TamrinGeometry::DoubleRect area(0.0, y, double(grid->width()),
                                              double(grid->height()));
        return probe().OpaqueScrollingArea(area, 1.0, 0.0, y);
    }
    // Over a clear background translucent rows show the picture's own
    // colour; over an opaque one every pixel is painted, whatever was there.
    void checkFrames(bool opaqueBackground, std::initializer_list<double> scrolls) {
        for (const double scale : {1.0, 2.0, 1.5}) {
            grid->set_BackingScale(scale);
            for (const double y : scrolls) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", scrolled to " << y);
                grid->set_ScrollPositionY(y);
                grid->InvalidateAllCells();
                const QImage rendered = frame(scale, Qt::magenta);
                EXPECT_TRUE(promise().height() > 0.0) << "the cached rows make a band";
                const QImage cached = frame(scale, Qt::magenta);
                ASSERT_EQ(cached.size(), rendered.size());
                EXPECT_TRUE(cached == rendered) << "a pixel differs";
                if (opaqueBackground) {
                    EXPECT_TRUE(frame(scale, Qt::green) == cached) << "a pixel was left unpainted";
                }
            }
        }
    }
};

TEST_F(OpaqueCoverTest, CachedFramesEqualRenderedOnes) {
    fill(200, 4);
    showFocused();
    checkFrames(false, {0.0, 37.0, 1234.0, 3700.0});
    grid->set_BackgroundColor(0x00306090u);
    checkFrames(true, {0.0, 37.0, 1234.0, 3700.0});
}

TEST_F(OpaqueCoverTest, AShortListKeepsTheBackgroundBelowItsRows) {
    fill(6, 4);
    showFocused();
    grid->set_BackgroundColor(0x00306090u);
    checkFrames(true, {0.0});
}

TEST_F(OpaqueCoverTest, NothingIsPromisedForRowsNotYetCached) {
    fill(200, 4);
    showFocused();
    grid->set_ScrollPositionY(0.0);
    grid->InvalidateAllCells();
    EXPECT_TRUE(promise().isEmpty());
    (void)frame(1.0, Qt::magenta);
    EXPECT_FALSE(promise().isEmpty());
}

} // namespace
} // namespace rendertest
