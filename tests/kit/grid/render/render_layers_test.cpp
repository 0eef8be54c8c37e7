// What the layer paints put over and beside the rows: the overlay's order
// and its one exception while a column is dragged, the floating group
// heading's place, the heading kept without a dragged picture, locked
// columns staying while the rest scrolls with their bounded cache and their
// edge (both lines, at scales 1 and 2), a locked count past the columns,
// grid lines over rows, and the focus ring's colour, width and place.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QPainter>
#include <limits>

namespace rendertest {
namespace {

using TamrinDataView::Pair;
using TamrinGeometry::IntRect;

using enginetest::cellText;

class LayerPaint : public RenderFixture {};

TEST_F(LayerPaint, OnlyTheFeedbackWhileAColumnIsDragged) {
    fill(5, 2);
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    show();
    settle();
    bool ownerPainted = false;
    grid->events.PaintOverlayLayer = [&](QPainter&, const TamrinGeometry::IntRect&, double, double,
                                         double) {
        ownerPainted = true;
        return true;
    };
    grid->ColumnDragImage = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    grid->ColumnDragImage.fill(Qt::red);
    (void)paintOverlay();
    EXPECT_FALSE(ownerPainted);
    grid->ColumnDragImage = QImage();
    (void)paintOverlay();
    EXPECT_TRUE(ownerPainted);
}

TEST_F(LayerPaint, TheHeadingShowsWithoutADraggedPicture) {
    fill(5, 2);
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    show();
    settle();
    const QImage plain = paintOverlay();
    // A row drag whose picture cannot be made (no rows, rows mode).
    grid->DragReordering = true;
    grid->DropInsertionAfterRow = 1;
    const QImage dragging = paintOverlay();
    EXPECT_TRUE(grid->DraggingRowsImage.isNull());
    EXPECT_EQ(dragging.copy(0, 0, kWindowWidth, 20), plain.copy(0, 0, kWindowWidth, 20));
    EXPECT_NE(plain.pixel(5, 10), qRgb(255, 0, 255)); // the heading is there
    grid->DragReordering = false;
    grid->DropInsertionAfterRow = -2;
}

TEST_F(LayerPaint, TheFloatingGroupHeadingSitsUnderTheHeading) {
    std::shared_ptr<TamrinDataView::Internal::DataSource> ds = source();
    fill(0, 2);
    ds->AddRow(QStringList{QStringLiteral("Group")});
    ds->set_isGroup(0, true);
    ds->set_RowExpanded(0, true);
    for (i64 r = 0; r < 40; ++r)
        ds->AddChildRow(0, QStringList{cellText(r, 0), cellText(r, 1)});
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    grid->iFloatGroupRows = true;
    grid->reset_rowtops(0);
    show();
    settle();
    grid->set_ScrollPositionY(100.0);
    (void)paintView();
    ASSERT_EQ(grid->FloatingGroupHeading, 0);
    const i64 hs = grid->Calculate_HeadingSpace(true);
    const i64 h = ds->RowHeight(0);
    EXPECT_EQ(grid->FloatingGroupBottom, hs - 1 + h);
    // Drawn at Min(hs, bottom - h) + 1 with its picture from the row cache.
    const QImage overlay = paintOverlay();
    const i64 y = std::min(hs, grid->FloatingGroupBottom - h) + 1;
    EXPECT_EQ(y, hs);
    EXPECT_NE(overlay.pixel(200, int(y + h / 2)), qRgb(255, 0, 255));
    EXPECT_EQ(overlay.pixel(200, int(y + h + 3)), qRgb(255, 0, 255));
}

TEST_F(LayerPaint, LockedColumnsStayWhileTheRestScrolls) {
    fill(10, 6);
    grid->set_iColumnWidths(QStringLiteral("100,100,100,100,100,100"));
    constexpr imvaro::ColorValue kLocked = 0x0000A000u;
    for (i64 r = 0; r < 10; ++r)
        source()->set_CellBackgroundColor(r, 0, kLocked);
    grid->iLockColumns(1);
    show();
    settle();
    grid->set_ScrollPositionX(150.0);
    ASSERT_EQ(grid->ScrollPositionX(), 150.0);
    const QImage scrolled = paintView();
    // Column 0 stays at the left; the scrolled columns continue right of it.
    EXPECT_EQ(scrolled.pixel(50, 10), rgb(kLocked));
    EXPECT_NE(scrolled.pixel(150, 10), rgb(kLocked));
    // Its edge: the grey line at its last pixel, the same after ten paints.
    const QRgb edge = scrolled.pixel(99, 10);
    EXPECT_NE(edge, rgb(kLocked));
    for (int i = 0; i < 9; ++i)
        (void)paintView();
    EXPECT_EQ(paintView().pixel(99, 10), edge);
}

// A count past the columns stays as set, and locks the columns there are:
// the scroll bars' area and the frame are those of every column locked,
// whatever the count (the largest one never finished a paint).
TEST_F(LayerPaint, ACountPastTheColumnsLocksTheColumnsThereAre) {
    fill(10, 4);
    grid->set_iColumnWidths(QStringLiteral("100,100,100,100"));
    show();
    settle();
    const auto frame = [&](i64 count) {
        grid->iLockColumns(count);
        grid->set_ScrollPositionX(150.0);
        settle();
        return paintView();
    };
    const QImage all = frame(4);
    const IntRect bounds = *grid->ScrollerBounds;
    for (const i64 count : {i64(5), i64(10'000'000), std::numeric_limits<i64>::max()}) {
        SCOPED_TRACE(count);
        const QImage picture = frame(count);
        EXPECT_EQ(grid->LockedColumnCount, count);
        EXPECT_EQ(*grid->ScrollerBounds, bounds);
        EXPECT_EQ(picture, all);
        grid->iLockColumns(0);
    }
}

// Scrolled sideways, the locked columns' edge is two device pixels wide at
// every scale: the grey line on their last pixel and the faint one on the
// first pixel of the scrolled rows right of them, every row, every paint.
TEST_F(LayerPaint, TheLockedEdgeShowsBothLinesOverScrolledRows) {
    fill(10, 6);
    for (i64 r = 0; r < 10; ++r)
        for (i64 c = 0; c < 6; ++c)
            source()->set_CellValue(r, c, QString());
    grid->set_iColumnWidths(QStringLiteral("100,100,100,100,100,100"));
    grid->iLockColumns(1);
    show();
    settle();
    grid->set_ScrollPositionX(150.0);
    ASSERT_EQ(grid->ScrollPositionX(), 150.0);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        grid->set_BackingScale(scale);
        const int edge = int(100.0 * scale); // the locked part's width in device pixels
        for (int paint = 0; paint < 2; ++paint) {
            QImage frame(int(grid->width() * scale), int(grid->height() * scale),
                         QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(scale);
            frame.fill(Qt::magenta);
            {
                QPainter g(&frame);
                grid->Event_Paint(g, {});
            }
            if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
                frame.save(QStringLiteral("/tmp/render_locked_edge_%1.png").arg(scale));
            for (const i64 row : {0, 3}) {
                const int y = int((double(grid->RowTop(row)) + 5.0) * scale);
                const QRgb scrolled = frame.pixel(edge + 4, y);
                const QRgb inner = frame.pixel(edge - 1, y);
                const QRgb outer = frame.pixel(edge, y);
                EXPECT_LT(qGray(inner), qGray(scrolled)) << "the grey line, row " << row;
                EXPECT_LT(qGray(outer), qGray(scrolled)) << "the faint line, row " << row;
                EXPECT_GT(qGray(outer), qGray(inner)) << "fainter than the grey one";
                EXPECT_EQ(frame.pixel(edge + 1, y), scrolled) << "one pixel wide, row " << row;
            }
        }
    }
}

TEST_F(LayerPaint, TheLockedCacheKeepsFiveHeightsOfRows) {
    window->resize(kWindowWidth, 500 + kNeighbourHeight);
    grid->setGeometry(0, 0, kWindowWidth, 500);
    fill(400, 3);
    grid->mAllowsUnderflow = true;
    grid->set_iColumnWidths(QStringLiteral("200,200,200"));
    source()->set_DefaultRowHeight(20);
    grid->iLockColumns(1);
    grid->reset_rowtops(0);
    show();
    settle();
    grid->set_ScrollPositionX(50.0);
    ASSERT_EQ(grid->ScrollPositionX(), 50.0);
    for (i64 top = 0; top < 390 * 20; top += 400) {
        grid->set_ScrollPositionY(double(top));
        (void)paintView();
    }
    // Limit 500 x 5 / 20 = 125: the list stops at 126 entries.
    EXPECT_EQ(grid->CachedLockedColRows.size(), 126u);
}

TEST_F(LayerPaint, TheLockedCacheEvictsFromTheStateHoldingThePicture) {
    fill(400, 3);
    grid->mAllowsUnderflow = true;
    grid->set_iColumnWidths(QStringLiteral("200,200,200"));
    source()->set_DefaultRowHeight(20);
    grid->iLockColumns(1);
    grid->reset_rowtops(0);
    showFocused();
    settle();
    grid->set_ScrollPositionX(50.0);
    ASSERT_EQ(grid->ScrollPositionX(), 50.0);
    (void)paintView(); // pictures of the focused state
    ASSERT_FALSE(grid->mRenderedLockedColumnRows.empty());
    focusNeighbour();
    // The unfocused state's pictures of other rows push the first ones out
    // (limit 300 x 5 / 20 = 75), from the cache that holds them.
    for (i64 top = 2000; top < 6000; top += 300) {
        grid->set_ScrollPositionY(double(top));
        (void)paintView();
    }
    EXPECT_FALSE(grid->mRenderedLockedColumnRowsUnfocus.empty());
    EXPECT_TRUE(grid->mRenderedLockedColumnRows.empty());
}

TEST_F(LayerPaint, GridLinesAndTheFocusRingOverTheRows) {
    fill(10, 3);
    grid->mAllowsUnderflow = true;
    grid->set_iColumnWidths(QStringLiteral("100,100,100"));
    show();
    settle();
    // After opening, which takes the scheme's colours.
    grid->set_iGridLinesHorizontal(3);
    grid->set_iGridLinesVertical(3);
    grid->set_iGridLinesHorizontalColor(0x00FF0000u);
    grid->set_iGridLinesVerticalColor(0x00FF0000u);
    // Black either way: the ring's value becomes 0.85.
    grid->SystemColorsDict[QStringLiteral("FocusColor")] = 0x00000000u;
    grid->miListDisabledHighlightColor = 0x00000000u;
    source()->set_FocusedCell(Pair{2, 1});
    const QImage layer = paintLayer();
    // A horizontal line under row 0 and a vertical one at a column edge.
    EXPECT_EQ(layer.pixel(50, 19), qRgb(255, 0, 0));
    EXPECT_EQ(layer.pixel(100, 5), qRgb(255, 0, 0));
    // The ring: one unit outside the cell (100, 40, 100, 20), over the lines.
    const QColor ring = layer.pixelColor(150, 39);
    EXPECT_EQ(ring.saturation(), 0);
    EXPECT_NEAR(ring.valueF(), 0.85, 0.01);
    EXPECT_EQ(layer.pixelColor(99, 50).rgb(), ring.rgb());
    EXPECT_EQ(layer.pixelColor(150, 60).rgb(), ring.rgb());
    // At zoom 2 it is 2 units wide, its outer unit one outside the zoomed cell.
    probe().lZoom = 2.0;
    QImage zoomed(800, 600, QImage::Format_ARGB32_Premultiplied);
    zoomed.fill(Qt::white);
    {
        QPainter g(&zoomed);
        probe().PaintScrollingLayer(g, TamrinGeometry::DoubleRect(0, 0, 400, 300), 2.0, 0.0, 0.0);
    }
    probe().lZoom = 1.0;
    EXPECT_EQ(zoomed.pixelColor(300, 79).rgb(), ring.rgb());
    EXPECT_EQ(zoomed.pixelColor(300, 80).rgb(), ring.rgb());
    EXPECT_NE(zoomed.pixelColor(300, 81).rgb(), ring.rgb());
}

TEST_F(LayerPaint, AMissingFocusColourTakesTheInactiveSelection) {
    fill(3, 2);
    showFocused();
    grid->SystemColorsDict.remove(QStringLiteral("FocusColor"));
    grid->miListDisabledHighlightColor = 0x00808080u;
    const QColor ring = imvaro::toQColor(grid->focusRingColor());
    EXPECT_NEAR(ring.valueF(), std::abs((0.5 - 0.5) * 0.7) + 0.5, 0.01);
}

TEST_F(LayerPaint, TheFillerTakesTheRowsOwnSlot) {
    fill(3, 2);
    grid->mAllowsUnderflow = true; // the columns end before the layer does
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    show();
    settle();
    grid->set_iGridLinesHorizontal(3);
    ASSERT_GT(grid->ScrollingLayerWidth(), 200);
    std::vector<std::pair<i64, i64>> cells;
    grid->events.GridlinePaint = [&](QPainter&, i64 r, i64 c, const IntRect&) {
        cells.emplace_back(r, c);
        return false;
    };
    (void)paintLayer();
    // Row 1's filler is its own column-count slot, not row 2's first cell.
    EXPECT_NE(std::find(cells.begin(), cells.end(), std::pair<i64, i64>{1, 2}), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), std::pair<i64, i64>{2, 0}), cells.end());
}

} // namespace
} // namespace rendertest
