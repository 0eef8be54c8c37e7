// The scrolling layer's paint on a probe grid, checked by pixels: rows at
// their tops (own heights, scrolled, at a backing scale of 2), the last row
// one unit taller, empty rows below the data, the selection colour, text in
// its column, the early exits, the owner's PaintScrollingLayer, and the same
// rows through the canvas's own paint.
#include "tests/kit/grid/render/RenderFixture.h"

namespace rendertest {
namespace {

using TamrinDataView::Variant;
using TamrinGeometry::DoubleRect;

constexpr imvaro::ColorValue kGround = 0x00FF00FFu;

class ScrollPaintTest : public RenderFixture {
protected:
    static constexpr int kColumnWidth = 100;
    static constexpr int kRows = 10;
    void SetUp() override {
        RenderFixture::SetUp();
        fill(kRows, 4);
        source()->set_RowHeight(2, 30); // rows at 0, 20, 40, 70, 90, ...
        // Only row 1 column 2 and row 4 column 0 show text.
        for (i64 r = 0; r < kRows; ++r)
            for (i64 c = 0; c < 4; ++c)
                if (!((r == 1 && c == 2) || (r == 4 && c == 0)))
                    source()->set_CellValue(r, c, Variant(QString()));
        source()->set_CellValue(1, 2, Variant("WWWWWW"));
    }
    static i64 top(i64 r) { return r <= 2 ? r * 20 : 70 + (r - 3) * 20; }
    static QRgb rowColour(i64 r) { return rgb(r % 2 == 0 ? kRowA : kRowB); }
};

TEST_F(ScrollPaintTest, RowsLieAtTheirTops) {
    showFocused();
    const QImage image = paintLayer(kGround);
    for (i64 r = 0; r < kRows; ++r) {
        EXPECT_EQ(image.pixel(50, int(top(r))), rowColour(r)) << "row " << r << " top";
        const i64 bottom = r == 2 ? top(r) + 29 : top(r) + 19;
        EXPECT_EQ(image.pixel(350, int(bottom)), rowColour(r)) << "row " << r << " bottom";
    }
    // The last row reaches one unit further; below it nothing is painted.
    const int end = int(top(kRows - 1)) + 20;
    EXPECT_EQ(image.pixel(50, end), rowColour(kRows - 1));
    EXPECT_EQ(image.pixel(50, end + 1), rgb(kGround));
    EXPECT_EQ(image.pixel(50, grid->height() - 1), rgb(kGround));
}

TEST_F(ScrollPaintTest, EmptyRowsContinueBelowTheDataWhenAskedFor) {
    grid->mPaintEmptyRows = true;
    showFocused();
    const QImage image = paintLayer(kGround);
    const i64 firstEmpty = top(kRows - 1) + 20;
    for (i64 k = 0; k < 3; ++k) {
        const int y = int(firstEmpty + 20 * k + 10);
        EXPECT_NE(image.pixel(50, y), rgb(kGround)) << "empty row " << k;
        EXPECT_NE(image.pixel(50, y), image.pixel(50, y + 20)) << "empty rows alternate";
    }
}

// Three rows in a control ten rows high, lines in both directions: the empty
// rows below the data get the grid lines too.
class ScrollPaintEmptyRows : public RenderFixture {};

TEST_F(ScrollPaintEmptyRows, EmptyRowsGetGridLines) {
    grid->setGeometry(0, 0, kWindowWidth, 200);
    fill(3, 2);
    for (i64 r = 0; r < 3; ++r)
        for (i64 c = 0; c < 2; ++c)
            source()->set_CellValue(r, c, Variant(QString()));
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    grid->mPaintEmptyRows = true;
    grid->miGridLinesHorizontal = 3;
    grid->miGridLinesVertical = 3;
    showFocused();
    const QImage image = paintLayer(kGround);
    // A line's pixel: neither row colour nor the ground.
    const auto line = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return p != rgb(kRowA) && p != rgb(kRowB) && p != rgb(kGround);
    };
    for (int r = 0; r < 10; ++r) {
        bool horizontal = false;
        for (int y = 20 * r; y < 20 * r + 21; ++y)
            horizontal = horizontal || line(50, y);
        bool vertical = false;
        for (int x = 95; x <= 105; ++x)
            vertical = vertical || line(x, 20 * r + 10);
        EXPECT_TRUE(horizontal) << (r < 3 ? "data row " : "empty row ") << r;
        EXPECT_TRUE(vertical) << (r < 3 ? "data row " : "empty row ") << r;
    }
}

TEST_F(ScrollPaintTest, TheSelectionAndTheTextShow) {
    source()->set_Selected(3, true);
    showFocused();
    const QImage image = paintLayer(kGround);
    for (int x : {5, 150, 250, 399})
        EXPECT_EQ(image.pixel(x, int(top(3)) + 10), rgb(kHighlight)) << "x " << x;
    // Row 1's text is in column 2, not in column 1.
    const QRect band1(0, int(top(1)), 0, 20);
    EXPECT_GT(inkPixels(image, band1.adjusted(200, 0, 300, 0), rowColour(1)), 20);
    EXPECT_EQ(inkPixels(image, band1.adjusted(100, 0, 200, 0), rowColour(1)), 0);
    EXPECT_EQ(inkPixels(image, band1.adjusted(0, 0, 100, 0), rowColour(1)), 0);
    // Row 4's text is in column 0.
    EXPECT_GT(inkPixels(image, QRect(0, int(top(4)), 100, 20), rowColour(4)), 20);
}

TEST_F(ScrollPaintTest, ScrolledRowsMoveUp) {
    showFocused();
    QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(imvaro::toQColor(kGround));
    {
        QPainter g(&image);
        // The layer point (0, 45) at the painter's origin.
        probe().PaintScrollingLayer(g, DoubleRect(0.0, 45.0, 400.0, 300.0), 1.0, 0.0, 45.0);
    }
    EXPECT_EQ(image.pixel(50, 0), rowColour(2)); // row 2: 40 to 70
    EXPECT_EQ(image.pixel(50, 24), rowColour(2));
    EXPECT_EQ(image.pixel(50, 25), rowColour(3)); // row 3 from 70
    EXPECT_EQ(image.pixel(50, 45), rowColour(4));
}

TEST_F(ScrollPaintTest, RowsAreSharpAtABackingScaleOfTwo) {
    showFocused();
    grid->set_BackingScale(2.0);
    grid->InvalidateAllCells();
    QImage image(2 * grid->width(), 2 * grid->height(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(imvaro::toQColor(kGround));
    {
        QPainter g(&image);
        probe().PaintScrollingLayer(g, DoubleRect(0.0, 0.0, 400.0, 300.0), 1.0, 0.0, 0.0);
    }
    for (i64 r : {0, 1, 2, 3}) {
        EXPECT_EQ(image.pixel(100, int(2 * top(r))), rowColour(r)) << "row " << r;
        EXPECT_EQ(image.pixel(100, int(2 * top(r)) - 1 + (r == 0 ? 1 : 0)),
                  r == 0 ? rowColour(0) : rowColour(r - 1))
            << "above row " << r;
    }
    const QImage cached = grid->mRenderedRows.at(0).at(0);
    EXPECT_EQ(cached.width(), 2 * grid->width());
}

// A layer wider than the view is shown as two segments side by side, each
// the view's width, from the one under the view's left edge.
TEST_F(ScrollPaintTest, ScrolledSidewaysTwoSegmentsMeet) {
    const imvaro::ColorValue columns[] = {0x00E00000u, 0x0000C000u, 0x000000E0u, 0x00C0C000u};
    for (i64 c = 0; c < 4; ++c)
        source()->Column(c)->BGColor = columns[c];
    showFocused();
    grid->set_iColumnWidths(QStringLiteral("300,300,300,300"));
    ASSERT_EQ(grid->ScrollingLayerWidth(), 1200);
    grid->set_ScrollPositionX(250.0);
    ASSERT_LT(probe().mbounds.left(), 0.0);
    grid->InvalidateAllCells();
    QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(imvaro::toQColor(kGround));
    {
        QPainter g(&image);
        // The layer point (250, 0) at the painter's origin.
        probe().PaintScrollingLayer(g, DoubleRect(250.0, 0.0, 400.0, 300.0), 1.0, 250.0, 0.0);
    }
    // View x: 0 to 49 column 0 (layer 250 to 300), then column 1 across the
    // seam of the segments at view x 150 (layer 400), column 2 from 350.
    EXPECT_EQ(image.pixel(10, 5), rgb(columns[0]));
    EXPECT_EQ(image.pixel(60, 5), rgb(columns[1]));
    EXPECT_EQ(image.pixel(149, 5), rgb(columns[1]));
    EXPECT_EQ(image.pixel(150, 5), rgb(columns[1]));
    EXPECT_EQ(image.pixel(349, 5), rgb(columns[1]));
    EXPECT_EQ(image.pixel(351, 5), rgb(columns[2]));
    EXPECT_TRUE(grid->mRenderedRows.at(0).count(0) == 1 && grid->mRenderedRows.at(0).count(1) == 1);
}

TEST_F(ScrollPaintTest, NothingIsPaintedWhileAColumnMovesOrWithoutColumns) {
    showFocused();
    grid->ColumnDragImage = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(imvaro::toQColor(kGround));
    {
        QPainter g(&image);
        EXPECT_TRUE(
            probe().PaintScrollingLayer(g, DoubleRect(0.0, 0.0, 40.0, 40.0), 1.0, 0.0, 0.0));
        grid->ColumnDragImage = QImage();
        grid->mColumnResizingIndex = 0;
        EXPECT_TRUE(
            probe().PaintScrollingLayer(g, DoubleRect(0.0, 0.0, 40.0, 40.0), 1.0, 0.0, 0.0));
        grid->mColumnResizingIndex = -1;
        while (source()->ColumnCount() > 0)
            source()->RemoveColumn(0);
        EXPECT_TRUE(
            probe().PaintScrollingLayer(g, DoubleRect(0.0, 0.0, 40.0, 40.0), 1.0, 0.0, 0.0));
    }
    EXPECT_EQ(image.pixel(5, 5), rgb(kGround));
    QImage none(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&none);
    EXPECT_FALSE(probe().PaintDragLayer(g, DoubleRect(0.0, 0.0, 4.0, 4.0), 1.0, 0.0, 0.0));
    EXPECT_FALSE(probe().PaintScrollers(g));
}

TEST_F(ScrollPaintTest, TheOwnerDrawsLastInBoldAndTheTextColour) {
    showFocused();
    int calls = 0;
    grid->events.PaintScrollingLayer = [&](QPainter& g, const DoubleRect& area, double zoom,
                                           double x0, double y0) {
        ++calls;
        EXPECT_TRUE(g.font().bold());
        EXPECT_EQ(g.pen().color().rgba(), rgb(kText));
        EXPECT_DOUBLE_EQ(area.height(), 300.0);
        EXPECT_DOUBLE_EQ(zoom, 1.0);
        EXPECT_DOUBLE_EQ(x0, 0.0);
        EXPECT_DOUBLE_EQ(y0, 0.0);
        g.fillRect(QRect(0, 0, 4, 4), Qt::black); // over the rows
        return true;
    };
    const QImage image = paintLayer(kGround);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 10), rowColour(0));
}

TEST_F(ScrollPaintTest, TheCanvasShowsTheRows) {
    source()->set_Selected(1, true);
    showFocused();
    const QImage shot = grid->grab().toImage();
    EXPECT_EQ(shot.pixel(50, int(top(0)) + 5), rowColour(0));
    EXPECT_EQ(shot.pixel(50, int(top(1)) + 5), rgb(kHighlight));
    EXPECT_EQ(shot.pixel(50, int(top(3)) + 5), rowColour(3));
}

} // namespace
} // namespace rendertest
