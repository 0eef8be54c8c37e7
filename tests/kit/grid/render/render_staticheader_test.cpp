// The static heading: segments picked by the sideways scroll and drawn from
// the cache (solid-colour stand-ins made by the test), a repeat rendering
// none, the heading following an overscroll unless static, the locked
// columns' heading with its edge, nothing while a column is dragged, the
// heading view's picture, the translucency switches, and on screen the
// heading staying over rows that scroll under it.
#include "kit/grid/render/FeedbackRules.h"
#include "tests/kit/grid/render/RenderFixture.h"

#include <QImage>
#include <QPainter>
#include <limits>

using namespace rendertest;
using TamrinDataView::Internal::DataSource;

namespace {

// The size counts device pixels. The ratio only sets how large the picture is drawn, so a 200
// pixel wide one at ratio 2 covers 100 units. The colour's top byte is its alpha, which fromRgba
// keeps.
QImage solid(int w, int h, QRgb c, double ratio = 1.0) {
    QImage p(w, h, QImage::Format_ARGB32_Premultiplied);
    p.fill(QColor::fromRgba(c));
    p.setDevicePixelRatio(ratio);
    return p;
}

class Heading : public RenderFixture {
protected:
    void withHeading() {
        grid->miHasHeading = true;
        grid->miHeadingHeight = 20;
    }
    // Paints on white at one pixel per unit, so a pixel still 0xFFFFFFFF was left alone or covered
    // with white. The result pointer receives Draw_StaticHeader's return value for tests that
    // check it.
    QImage paint(bool forHeaderView = false, bool* result = nullptr) {
        QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        const bool r = grid->Draw_StaticHeader(g, forHeaderView);
        if (result) *result = r;
        return image;
    }
};

} // namespace

TEST_F(Heading, SegmentsFollowTheSidewaysScrollAndComeFromTheCache) {
    grid->setGeometry(0, 0, 100, 300);
    fill(3, 8);
    withHeading();
    grid->RenderedHeading[1] = solid(100, 20, 0xFFCC0000u);
    grid->RenderedHeading[2] = solid(100, 20, 0xFF0000CCu);
    // The view is 100 wide, so each segment is too. With the layer's left edge at -150.5, segment
    // 1 (layer 100 to 200) lies at view x -50.5 to 49.5 and segment 2 follows up to 149.5, so
    // these two fill the view.
    probe().mbounds = TamrinGeometry::DoubleRect(-150.5, 0.0, 800.0, 300.0);
    EXPECT_EQ(TamrinDataView::Internal::FeedbackRules::headingSegment(-150.5, 100, 0), 1);
    EXPECT_EQ(TamrinDataView::Internal::FeedbackRules::headingSegment(-150.5, 100, 1), 2);
    const QImage image = paint();
    EXPECT_EQ(image.pixel(10, 10), 0xFFCC0000u) << "segment 1 from -50.5";
    // Pixels 48 and 51 keep clear of the seam at 49.5, where the two colours may share a pixel.
    EXPECT_EQ(image.pixel(48, 10), 0xFFCC0000u);
    EXPECT_EQ(image.pixel(51, 10), 0xFF0000CCu) << "segment 2 from 49.5";
    EXPECT_EQ(image.pixel(50, 30), 0xFFFFFFFFu) << "nothing below the heading";
    // Uses count, because operator[] would itself add the missing entry.
    EXPECT_EQ(grid->RenderedHeading.count(0), 0u) << "segment 0 was not needed";

    // Rendered once, then drawn from the cache.
    grid->RenderedHeading.clear();
    paint();
    // The size must be asserted before the indexing below, which would add empty pictures for
    // absent segments. An equal cacheKey after the second paint means the stored picture was
    // neither replaced nor redrawn.
    ASSERT_EQ(grid->RenderedHeading.size(), 2u);
    const qint64 k1 = grid->RenderedHeading[1].cacheKey();
    const qint64 k2 = grid->RenderedHeading[2].cacheKey();
    paint();
    EXPECT_EQ(grid->RenderedHeading.size(), 2u);
    EXPECT_EQ(grid->RenderedHeading[1].cacheKey(), k1);
    EXPECT_EQ(grid->RenderedHeading[2].cacheKey(), k2);
    EXPECT_DOUBLE_EQ(grid->RenderedHeading[1].devicePixelRatio(), 1.0);

    // Not scrolled sideways: one segment, index 0.
    grid->RenderedHeading.clear();
    // At 0 segment 0 covers the view exactly, from 0 to 100, so no neighbour is needed.
    probe().mbounds.set_left(0.0);
    paint();
    EXPECT_EQ(grid->RenderedHeading.size(), 1u);
    EXPECT_EQ(grid->RenderedHeading.count(0), 1u);
}

TEST_F(Heading, AHeadingThatIsNotStaticFollowsAnOverscrollDown) {
    fill(3, 2);
    withHeading();
    grid->RenderedHeading[0] = solid(grid->width(), 20, 0xFF00AA00u);
    struct Case {
        double top;
        bool isStatic;
        int y;
    };
    // Only a positive top moves the heading, and only when it is not static: 30 puts it at y 30,
    // while -50 leaves it at 0. The heading is 20 high, so y + 19 is its last row and y + 20 the
    // first one outside it.
    for (const Case& c : {Case{30.0, false, 30}, Case{30.0, true, 0}, Case{-50.0, false, 0},
                          Case{-50.0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.top << (c.isStatic ? " static" : ""));
        probe().mbounds = TamrinGeometry::DoubleRect(0.0, c.top, 400.0, 800.0);
        grid->iStaticHeader = c.isStatic;
        const QImage image = paint();
        EXPECT_EQ(image.pixel(100, c.y), 0xFF00AA00u);
        EXPECT_EQ(image.pixel(100, c.y + 19), 0xFF00AA00u);
        EXPECT_NE(image.pixel(100, c.y + 20), 0xFF00AA00u);
    }
    // The greater of the two positions wins, without its fraction: 30.7 beats 5 and gives 30,
    // while 2.0 loses to 5.
    EXPECT_EQ(TamrinDataView::Internal::FeedbackRules::headingTop(5, 30.7, false), 30);
    EXPECT_EQ(TamrinDataView::Internal::FeedbackRules::headingTop(5, 2.0, false), 5);
}

TEST_F(Heading, LockedColumnsAreDrawnAgainWithTheirEdge) {
    fill(3, 4);
    withHeading();
    grid->set_iColumnWidths(QStringLiteral("51,31,100,*"));
    grid->ColumnWidths();
    grid->mUsesSystemHeaders = false;
    probe().lZoom = 1.5;
    grid->LockedColumnCount = 2;
    // A left edge other than 0 is needed here, as the locked heading is drawn only when scrolled
    // sideways. The last check of this kind below sets it back to 0.
    probe().mbounds = TamrinGeometry::DoubleRect(-10.0, 0.0, 400.0, 300.0);
    // White segments make every darker pixel near the edge come from the edge's own lines.
    for (i64 k = 0; k < 3; ++k)
        grid->RenderedHeading[k] = solid(grid->width(), 20, 0xFFFFFFFFu);
    const QImage image = paint();
    // lw = trunc(trunc(0 + 76.5) + 46.5) = 122: the grey line at 121 over
    // the locked heading, the faint black one at 122 over the white segment.
    EXPECT_NEAR(image.pixelColor(122, 10).red(), 238, 3);
    EXPECT_LT(image.pixelColor(121, 10).red(), 150);
    EXPECT_EQ(image.pixel(123, 10), 0xFFFFFFFFu);

    // More locked columns than there are: the missing ones add nothing.
    grid->mAllowsUnderflow = true;
    grid->set_iColumnWidths(QStringLiteral("51,31,30,20"));
    ASSERT_EQ(grid->ColumnWidths(), (std::vector<i64>{51, 31, 30, 20}));
    grid->LockedColumnCount = 9;
    for (i64 k = 0; k < 3; ++k)
        grid->RenderedHeading[k] = solid(grid->width(), 20, 0xFFFFFFFFu);
    // The sum is truncated after each column: 76.5 to 76, 76 + 46.5 to 122, 122 + 45 = 167, 167 +
    // 30 = 197. Truncating just the total, 132 x 1.5, would give 198, which is why pixel 198 must
    // stay white.
    const QImage more = paint(); // 76, 122, 167, 197
    EXPECT_NEAR(more.pixelColor(197, 10).red(), 238, 3) << "the edge after the last column";
    EXPECT_EQ(more.pixel(198, 10), 0xFFFFFFFFu);
    probe().mbounds.set_left(0.0);
    grid->LockedColumnCount = 2;
    EXPECT_EQ(paint().pixel(122, 10), 0xFFFFFFFFu) << "not scrolled: no locked heading";

    // Extreme header offsets: the edge's end is summed without overflow
    // (UBSan), native cells or not; the largest puts the heading out of sight.
    probe().mbounds.set_left(-10.0);
    for (const i64 offset : {std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min()})
        for (const bool system : {false, true}) {
            SCOPED_TRACE(system);
            grid->miHeaderOffset = offset;
            grid->mUsesSystemHeaders = system;
            const QImage extreme = paint();
            // Only the largest offset has a pixel to check, at the x where the edge otherwise
            // shows. For the smallest one the test is that painting runs through.
            if (offset > 0) {
                EXPECT_EQ(extreme.pixel(122, 10), 0xFFFFFFFFu);
            }
        }
    grid->miHeaderOffset = 0;
}

TEST_F(Heading, NothingIsDrawnWhileAColumnIsDraggedOrAHeadingViewShowsIt) {
    fill(3, 2);
    withHeading();
    grid->RenderedHeading[0] = solid(grid->width(), 20, 0xFF00AA00u);
    bool result = false;
    // Index 0 already counts as dragging; -1 means no column. The return value is true in the
    // passes that leave the heading out and false in the one that draws it.
    grid->ColumnDraggingIndex = 0;
    EXPECT_EQ(paint(false, &result).pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(result);
    grid->ColumnDraggingIndex = -1;
    grid->hasVibrantHeader = true;
    EXPECT_EQ(paint(false, &result).pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(result);
    EXPECT_EQ(paint(true, &result).pixel(10, 10), 0xFF00AA00u) << "the heading view's pass draws";
    EXPECT_FALSE(result);
}

TEST_F(Heading, TheHeadingViewsPictureIsTheControlsWidthAtTheBackingScale) {
    grid->setGeometry(0, 0, 300, 200);
    fill(2, 2);
    withHeading();
    probe().mBackingScale = 2.0;
    const DataViewInternals::HeaderViewPicture p = grid->headerDrawRect(QRectF(0, 0, 300, 30.4));
    // The height is rounded up before it is scaled: 30.4 becomes 31, then 62 pixels. Scaling first
    // would give 60.8 and so 61. A height that is not a number ends up as 1.
    EXPECT_EQ(p.picture.size(), QSize(600, 62));
    EXPECT_DOUBLE_EQ(p.picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(p.rect, QRectF(0, 0, 300, 31));
    EXPECT_EQ(grid->headerDrawRect(QRectF(0, 0, 300, std::nan(""))).rect.height(), 1.0);
}

TEST_F(Heading, TranslucencyIsUnavailableButTheHeadingStillMovesBelowATitleBar) {
    show();
    int themes = 0;
    grid->events.ThemeChanged = [&] { ++themes; };
    struct Case {
        int top;
        bool fullSize;
        i64 offset;
    };
    // With a full-size window the offset is what is left of 22 above the control: 22 - 10 = 12,
    // and 0 from 22 on. Without full size it stays 0.
    for (const Case& c : {Case{0, true, 22}, Case{10, true, 12}, Case{22, true, 0},
                          Case{40, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.top << (c.fullSize ? " full size" : ""));
        // Cleared so that no case passes on the offset left by the one before.
        grid->miHeaderOffset = 0;
        grid->move(0, c.top);
        EXPECT_FALSE(grid->iEnableVibrancy(c.fullSize, false, 1,
                                           DataViewInternals::NSVisualEffectMaterials::Light));
        EXPECT_EQ(grid->iHeaderOffset(), c.offset);
    }
    EXPECT_EQ(themes, 5) << "the theme change runs every time";
    grid->iEnableVibrantHeader();
    // The second call shows that a repeat ends in the same two flags.
    grid->iEnableVibrantHeader();
    EXPECT_TRUE(grid->iStaticHeader);
    EXPECT_FALSE(grid->hasVibrantHeader);
}

// On screen: scrolling the rows leaves the heading's pixels as they were.
TEST_F(Heading, TheHeadingStaysOverScrollingRows) {
    fill(100, 3);
    withHeading();
    show();
    settle();
    grid->InvalidateAllCells();
    const QImage before = grid->grab().toImage();
    grid->set_ScrollPositionY(200.0);
    settle();
    const QImage after = grid->grab().toImage();
    // The rightmost 20 pixels are left out of both comparisons, so a change there, such as a
    // scroller's, does not count.
    const QRect strip(0, 0, grid->width() - 20, 20);
    EXPECT_EQ(before.copy(strip), after.copy(strip));
    // Starts below the heading's 20 pixels. Without this check the test would also pass if nothing
    // had scrolled.
    const QRect rows(0, 40, grid->width() - 20, 100);
    EXPECT_NE(before.copy(rows), after.copy(rows)) << "the rows did scroll";
}
