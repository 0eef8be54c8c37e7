// The grid's geometry: the heading space, cell rectangles over spans and for
// group rows, grid-line rectangles resolved to their owner and cached as
// copies, clear rectangles, the scroll bars' area beside locked columns, the
// column under a position, the layer's height, the row cache's size, and the
// column layout fitted by the resizing mode.
#include "kit/grid/engine/CellKey.h"
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;
using TamrinDataView::Internal::engineCellKey;
using IntRect = DataViewInternals::IntRect;

namespace {

// Opens the zoom factors and the backing scale to the tests, which set them directly and then call
// the calculation they check.
class GeometryProbe : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mBackingScale;
    using TamrinScrollingCanvas::mZoom;
};

class EngineLayoutGeometry : public EngineFixture {
protected:
    GeometryProbe* makeGrid(QWidget& parent) override {
        probe = place<GeometryProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
        return probe;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        // Set before the grid is shown, so that no layout stretches the columns first. The test of
        // the resizing mode turns it off again.
        grid->mAllowsUnderflow = true; // the widths as given, not stretched to the control
        show();
        ASSERT_TRUE(settle());
    }
    // Sets both factors together, as a zoomed canvas is meant here. They are separate values that
    // can differ: the row cache test changes lZoom alone.
    void zoom(double z) {
        probe->mZoom = z;
        probe->lZoom = z;
    }
    GeometryProbe* probe = nullptr;
};

} // namespace

TEST_F(EngineLayoutGeometry, HeadingSpace) {
    struct Case {
        bool heading;
        i64 stored, offset;
        double zoom;
        i64 scaled, unscaled;
    };
    // The offset is never zoomed: -1 stands for a heading of 20, so zoom 1.5 gives 20 * 1.5 + 3 =
    // 33. Fractions are cut off: 25 * 1.3 + 4 = 36.5 becomes 36. Without a heading only the offset
    // is left, and -5, unlike -1, is taken as it stands.
    for (const Case& c : {Case{false, 30, 6, 1.0, 6, 6}, Case{false, 30, 6, 2.0, 6, 6},
                          Case{true, -1, 3, 1.5, 33, 23}, Case{true, 25, 0, 1.0, 25, 25},
                          Case{true, 25, 4, 1.3, 36, 29}, Case{true, -5, 0, 1.0, -5, -5}}) {
        grid->miHasHeading = c.heading;
        grid->miHeadingHeight = c.stored;
        grid->miHeaderOffset = c.offset;
        zoom(c.zoom);
        SCOPED_TRACE(testing::Message() << c.heading << " " << c.stored << " " << c.zoom);
        EXPECT_EQ(grid->Calculate_HeadingSpace(true), c.scaled);
        EXPECT_EQ(grid->Calculate_HeadingSpace(false), c.unscaled);
    }
}

TEST_F(EngineLayoutGeometry, CellRectanglesOverSpansAndGroupRows) {
    fill(4, 5);
    grid->set_iColumnWidths(QStringLiteral("50,60,70,80,90"));
    auto ds = source();
    // The first span adds up to 60 + 70 + 80 = 210. The second asks for nine columns where four
    // are left, and ends at the last one: 60 + 70 + 80 + 90 = 300.
    ds->set_ColumnSpan(1, 1, 3);
    ds->set_ColumnSpan(2, 1, 9);
    struct Case {
        i64 row, column;
        IntRect expected;
    };
    // Rows 20 high, no heading.
    for (const Case& c : {Case{0, 0, {0, 0, 50, 20}}, Case{0, 3, {180, 0, 80, 20}},
                          Case{1, 1, {50, 20, 210, 20}}, Case{2, 1, {50, 40, 300, 20}},
                          Case{3, -1, {0, 60, 350, 20}}, Case{3, 9, {0, 60, 0, 20}}}) {
        EXPECT_EQ(grid->Calculate_RectFromCell(c.row, c.column, false, false), c.expected)
            << c.row << "," << c.column;
    }
    // The last column starts at 260 and runs to 400, so it is 140 wide instead of its own 90.
    EXPECT_EQ(grid->Calculate_RectFromCell(0, 4, false, true), (IntRect{260, 0, 140, 20}))
        << "extended to the control's edge";

    ds->set_isGroup(3, true);
    // A group row takes the control's full width, 400, whichever column is asked for, and so
    // reaches past the 350 of the columns.
    EXPECT_EQ(grid->Calculate_RectFromCell(3, 2, false, false), (IntRect{0, 60, 400, 20}));

    // Scaled: zoomed, the top rounded up, width and height down; a
    // fractional unscaled top (the heading divided back) is one point taller.
    grid->miHasHeading = true;
    grid->miHeadingHeight = -1;
    grid->miHeaderOffset = 3;
    zoom(1.5);
    // Left is 50 * 1.5 and top is 20 * 1.5 + 3.
    EXPECT_EQ(grid->Calculate_RectFromCell(0, 1, true, false), (IntRect{75, 33, 90, 30}));
    grid->miHeaderOffset = 4; // 34 / 1.5: the top falls between two points
    // 34 / 1.5 is 22.67, so the top goes down to 22, and the height grows from 20 to 21 to still
    // cover the row's lower edge at 42.67.
    EXPECT_EQ(grid->Calculate_RectFromCell(0, 1, false, false), (IntRect{50, 22, 60, 21}));
}

TEST_F(EngineLayoutGeometry, RowsAddedJustNowAreInTheirRectangle) {
    fillThroughEngine(3, 2);
    // Shows that the completion is still pending, or the check after the rectangle would prove
    // nothing.
    ASSERT_NE(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(grid->Calculate_RectFromCell(2, 0, false, false).Top, 40);
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff) << "completed first";
}

TEST_F(EngineLayoutGeometry, GridLineRectanglesBelongToTheirOwnerAndAreCopies) {
    fill(3, 3);
    grid->set_iColumnWidths(QStringLiteral("50,60,70"));
    source()->set_ColumnSpan(0, 0, 2);
    // Maps a covered cell to the cell that covers it.
    grid->SpannedCells[engineCellKey(0, 1)] = engineCellKey(0, 0);
    i64 row = 0;
    i64 column = 1;
    // Row and column go in as the cell asked for and come back as its owner, so a caller that
    // still needs the original cell must keep its own copy.
    std::optional<IntRect> r = grid->Calculate_GridRect(row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    // 50 + 60 wide over the span, and 19 high, one less than the row.
    EXPECT_EQ(r, (IntRect{0, 0, 110, 19}));
    r->Width = 1;
    i64 r2 = 0;
    i64 c2 = 0;
    EXPECT_EQ(grid->Calculate_GridRect(r2, c2), (IntRect{0, 0, 110, 19})) << "cached, unchanged";
    // The covered cell and its owner were both asked for and share one entry, so the cache goes by
    // the owner.
    EXPECT_EQ(grid->gridLineRects.size(), 1u);
    r2 = 3;
    const std::optional<IntRect> past = grid->Calculate_GridRect(r2, c2);
    ASSERT_TRUE(past.has_value()) << "a row past the data has its lines";
    EXPECT_EQ(past->Top, grid->RowTop(3));
    r2 = -1;
    EXPECT_FALSE(grid->Calculate_GridRect(r2, c2).has_value()) << "outside the table";
    grid->gridLineRects.clear();

    // A taller cell above wins over a span.
    grid->OverlappedCells[engineCellKey(2, 2)] = engineCellKey(1, 2);
    grid->SpannedCells[engineCellKey(2, 2)] = engineCellKey(2, 0);
    row = 2;
    column = 2;
    grid->Calculate_GridRect(row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
}

TEST_F(EngineLayoutGeometry, ClearRectanglesOnlyForSpansAndOverlaps) {
    fill(3, 3);
    grid->set_iColumnWidths(QStringLiteral("50,60,70"));
    EXPECT_FALSE(grid->Calculate_ClearRect(1, 1).has_value());
    grid->OverlappedCells[engineCellKey(1, 1)] = engineCellKey(0, 1);
    // The rectangle is that of the covering cell in row 0, not of the cell asked for, and has the
    // full row height, without the one point the grid lines take off.
    EXPECT_EQ(grid->Calculate_ClearRect(1, 1), (IntRect{50, 0, 60, 20}));
    source()->set_ColumnSpan(2, 0, 2);
    EXPECT_EQ(grid->Calculate_ClearRect(2, 0), (IntRect{0, 40, 110, 20}));
}

TEST_F(EngineLayoutGeometry, ScrollBarsStayClearOfHeadingAndLockedColumns) {
    fill(1, 3);
    grid->set_iColumnWidths(QStringLiteral("100,50,*"));
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    // The last column takes what is left of 400, which is 250. With nothing locked, only the
    // heading is taken off the area: 300 - 20 = 280.
    EXPECT_EQ(grid->Calculate_ScrollerBounds(), (IntRect{0, 20, 400, 280}));
    grid->LockedColumnCount = 2;
    zoom(2.0);
    // Locked columns and heading are both zoomed: (100 + 50) * 2 = 300 from the left, and 20 * 2 =
    // 40 from the top.
    EXPECT_EQ(grid->Calculate_ScrollerBounds(), (IntRect{300, 40, 100, 260}));
    grid->LockedColumnCount = 9; // more than there are: the columns there are
    // All three columns, 400 zoomed to 800, lie beyond the view's right edge.
    EXPECT_EQ(grid->Calculate_ScrollerBounds().Left, 2 * 400);
}

// The columns end at 200 while the layer is 400 wide, so 250 lies in the empty part. Clamping
// gives the nearest visible column and wins when both flags are set; pastEnd gives the number of
// columns, 3, but only to the right of them. With neither flag the answer is -1.
TEST_F(EngineLayoutGeometry, TheColumnAtAPosition) {
    fill(1, 3);
    grid->set_iColumnWidths(QStringLiteral("100,0,100"));
    ASSERT_EQ(grid->ScrollingLayerWidth(), 400);
    struct Case {
        i64 x;
        bool clamp, pastEnd;
        i64 expected;
    };
    // Column 1 is hidden ("0"): never hit; the boundary at 100 is column 2's.
    for (const Case& c :
         {Case{-1, true, false, 0}, Case{-1, false, true, -1}, Case{0, false, false, 0},
          Case{99, false, false, 0}, Case{100, false, false, 2}, Case{199, false, false, 2},
          Case{250, true, false, 2}, Case{250, false, true, 3}, Case{250, false, false, -1},
          Case{401, true, true, 2}, Case{401, false, true, 3}}) {
        EXPECT_EQ(grid->Calculate_ColumnFromXY(c.x, 0, c.clamp, c.pastEnd), c.expected)
            << c.x << " " << c.clamp << c.pastEnd;
    }
    grid->CachedColumnWidths.clear();
    EXPECT_EQ(grid->Calculate_ColumnFromXY(150, 0, false, false), 2) << "laid out again first";
}

TEST_F(EngineLayoutGeometry, LayerHeightAndRowCacheSize) {
    EXPECT_EQ(grid->RowFromY(0, false), -1) << "an empty grid has no row anywhere";
    grid->AdjustScrollingLayerSize();
    EXPECT_EQ(grid->ScrollingLayerHeight(), 300) << "never shorter than the view";
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    grid->miHeaderOffset = 5;
    grid->AdjustScrollingLayerSize();
    // The view's 300 less the heading's 20 and the offset's 5.
    EXPECT_EQ(grid->ScrollingLayerHeight(), 275);
    fill(100, 1);
    grid->AdjustScrollingLayerSize();
    // A hundred rows of 20, plus the same 25 for heading and offset.
    EXPECT_EQ(grid->ScrollingLayerHeight(), 2025);
    grid->DraggingRowsImage = QImage(10, 80, QImage::Format_ARGB32_Premultiplied);
    probe->mBackingScale = 2.0;
    grid->AdjustScrollingLayerSize();
    // The picture is 80 pixels high at two pixels to the point, so it adds 40.
    EXPECT_EQ(grid->ScrollingLayerHeight(), 2065) << "the dragged rows' picture in points";

    struct Case {
        int height;
        i64 rowHeight;
        double zoom;
        i64 expected;
    };
    // Twenty views' worth of rows, cut to a whole number and held between 50 and 2000: 600 / 22 *
    // 20 = 545.45 gives 545, and zoom 2 halves that to 272. A zoom of 0 ends at the upper limit.
    for (const Case& c :
         {Case{600, 22, 1.0, 545}, Case{10, 22, 1.0, 50}, Case{30000, 22, 1.0, 2000},
          Case{600, 22, 2.0, 272}, Case{600, 22, 0.0, 2000}}) {
        grid->resize(400, c.height);
        source()->set_DefaultRowHeight(c.rowHeight);
        probe->lZoom = c.zoom;
        grid->Calculate_cacheRowCount();
        EXPECT_EQ(grid->CacheRowCount, c.expected) << c.height << " " << c.zoom;
    }
}

TEST_F(EngineLayoutGeometry, TheLayoutIsFittedByTheResizingMode) {
    fill(1, 2);
    grid->mAllowsUnderflow = false;
    grid->resize(300, 300);
    // The minimums stay below every width expected here, so the mode alone decides the result.
    source()->Column(0)->MinWidthExpression = QStringLiteral("50");
    source()->Column(1)->MinWidthExpression = QStringLiteral("50");
    struct Case {
        i64 mode;
        std::vector<i64> expected;
    };
    // The columns ask for 400 in a control of 300. Mode 2 takes the missing 100 from the first
    // column, mode 3 from the last, and mode 1 takes 50 from each; mode 0 leaves them wider than
    // the control.
    for (const Case& c :
         {Case{2, {100, 200}}, Case{3, {200, 100}}, Case{1, {150, 150}}, Case{0, {200, 200}}}) {
        grid->mColumnResizingMode = c.mode;
        grid->set_iColumnWidths(QStringLiteral("200,200"));
        EXPECT_EQ(grid->CachedColumnWidths, c.expected) << "mode " << c.mode;
    }
    grid->mColumnResizingMode = 0;
    grid->resize(205, 300);
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    // Spare room is shared out in mode 0 too: of the 5 points each column gets 2, and the odd one
    // goes to the first.
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{103, 102}));
    grid->mColumnResizingIndex = 0; // a heading edge is being dragged
    grid->Calculate_ColumnWidths();
    // During a drag the spare room is not shared out, so the columns keep the widths they were
    // given.
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{100, 100}));
}
