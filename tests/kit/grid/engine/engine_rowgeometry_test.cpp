// Row geometry: row tops, heights and the row under a vertical position,
// with uniform rows, hidden rows and rows of their own height (a table of
// cases), how height changes and count changes forget cached tops, rows
// hidden for a drag, and the total height a virtual count keeps when all
// rows are deleted.
#include "EngineFixture.h"

#include <algorithm>
#include <vector>

namespace enginetest {
namespace {

class EngineRowGeometry : public EngineFixture {};

struct GeometryCase {
    const char* name;
    std::vector<i64> hidden;
    std::vector<std::pair<i64, i64>> heights; // row, own height
    std::vector<std::pair<i64, i64>> tops;    // row, top
    std::vector<std::pair<i64, i64>> rowAt;   // y, RowFromY(y, false)
    i64 total;
};

// Ten rows of the default height 20.
const GeometryCase kGeometry[] = {
    {"uniform",
     {},
     {},
     {{0, 0}, {3, 60}, {9, 180}, {12, 240}, {-4, 0}},
     // y = 60 lies on the boundary of rows 2 and 3; the search starts at the
     // row the average height gives (3) and keeps it.
     {{0, 0}, {59, 2}, {60, 3}, {199, 9}, {250, 12}, {-1, -1}},
     200},
    {"row 2 hidden, row 5 of height 40",
     {2},
     {{5, 40}},
     {{2, 40}, {3, 40}, {5, 80}, {6, 120}, {9, 180}, {11, 220}},
     // A hidden row holds nothing, not even its top: y = 40 is row 3's.
     {{39, 1}, {40, 3}, {50, 3}, {100, 5}, {119, 5}, {120, 6}, {200, 9}, {230, 11}},
     200},
    {"first and last rows hidden, row 0 tall",
     {0, 9},
     {{0, 100}, {4, 5}},
     {{0, 0}, {1, 0}, {4, 60}, {5, 65}, {9, 145}, {10, 145}},
     {{0, 1}, {10, 1}, {62, 4}, {66, 5}, {144, 8}},
     145},
};

TEST_F(EngineRowGeometry, TopsHeightsAndTheRowAtAPosition) {
    show();
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.name);
        grid->iDeleteAllRows();
        fill(10, 2);
        auto ds = source();
        for (const auto& [row, height] : c.heights)
            grid->set_iRowHeight(row, height);
        for (const i64 row : c.hidden)
            ds->set_RowHidden(row, true);
        grid->reset_rowtops(0);
        for (const auto& [row, top] : c.tops)
            EXPECT_EQ(grid->RowTop(row), top) << "top of row " << row;
        // The first fill brings the data source's total to the last row's bottom.
        EXPECT_EQ(ds->TotalRowsHeight(), c.total);
        for (const auto& [y, row] : c.rowAt)
            EXPECT_EQ(grid->RowFromY(y, false), row) << "row at " << y;
        EXPECT_EQ(grid->RowFromY(c.total + 50, true), 10);
        for (i64 row = 0; row < 10; ++row) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), row) != c.hidden.end();
            EXPECT_EQ(grid->RowHeightBase(row, false), hidden ? 0 : grid->iRowHeight(row));
        }
        EXPECT_EQ(grid->iRowHeight(-1), 20);
        EXPECT_EQ(grid->iRowHeight(10), 20);
    }
}

TEST_F(EngineRowGeometry, ANewHeightForgetsOnlyTheTopsBelowItsRow) {
    show();
    fill(10, 2);
    grid->set_iRowHeight(5, 40);
    ASSERT_TRUE(settle());
    ASSERT_EQ(grid->RowTop(9), 200);
    ASSERT_EQ(grid->RowTops.size(), 10u);

    // The same height again: nothing at all.
    grid->set_iRowHeight(5, 40);
    EXPECT_EQ(grid->RowTops.size(), 10u);
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_TRUE(grid->InvalidRows.empty());

    grid->set_iRowHeight(7, 30);
    EXPECT_EQ(grid->RowTops.size(), 8u); // rows 0 to 7 keep their tops
    EXPECT_EQ(grid->RowTops[5], 100);
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    EXPECT_TRUE(grid->InvalidRows.count(7));
    EXPECT_EQ(grid->RowTop(8), 190);
    EXPECT_EQ(source()->TotalRowsHeight(), 230);

    // Rows outside the table keep no height.
    grid->set_iRowHeight(10, 50);
    grid->set_iRowHeight(-1, 50);
    EXPECT_EQ(grid->iRowHeight(10), 20);
}

TEST_F(EngineRowGeometry, RowsAppendedAfterTheCountWasCutGetTopsOfTheirOwn) {
    show();
    fill(10, 2);
    grid->set_iRowHeight(5, 40);
    ASSERT_EQ(grid->RowTop(9), 200);
    grid->set_iListCount(5); // rows 5 to 9 go, with row 5's height
    for (int i = 0; i < 5; ++i)
        grid->iAddRow();
    EXPECT_EQ(grid->RowTop(5), 100);
    EXPECT_EQ(grid->RowTop(9), 180);
    EXPECT_EQ(grid->RowFromY(185, false), 9);
}

TEST_F(EngineRowGeometry, ARowPickedUpForADragCountsAsHiddenOnlyWhenAsked) {
    show();
    fill(6, 1);
    source()->pickUpRow(2);
    ASSERT_TRUE(source()->RowHidden(2, false));
    // Lifted, the row leaves the list (the rows below close up); only the
    // dragged rows' picture, asking with true, measures it as shown.
    EXPECT_EQ(grid->RowHeightBase(2, false), 0);
    EXPECT_EQ(grid->RowHeightBase(2, true), 20);
    grid->reset_rowtops(0);
    EXPECT_EQ(grid->RowTop(3), 40);
}

TEST_F(EngineRowGeometry, DeletingAllRowsOfAVirtualCountKeepsItsHeight) {
    show();
    fill(0, 2);
    source()->set_Count(false, 50);
    ASSERT_TRUE(settle());
    grid->iDeleteAllRows();
    auto ds = source();
    EXPECT_EQ(ds->Count(), 50);
    EXPECT_EQ(ds->TotalRowsHeight(), 50 * 20);
    EXPECT_EQ(grid->RowTop(49), 980);
    EXPECT_EQ(grid->RowFromY(990, false), 49);
    EXPECT_EQ(grid->RowFromY(1001, true), 50);
    EXPECT_GE(grid->ScrollingLayerHeight(), 50 * 20);
}

TEST_F(EngineRowGeometry, VisibilityAndCellRectanglesFollowTheScrollPosition) {
    show();
    fill(100, 2);
    grid->HandeDataSource_CountChanged(); // rows added behind the engine's back
    ASSERT_TRUE(settle());
    EXPECT_TRUE(grid->iRowIsVisible(0));
    EXPECT_TRUE(grid->iRowIsVisible(14)); // partly shown at the bottom edge
    EXPECT_FALSE(grid->iRowIsVisible(40));
    grid->set_ScrollPositionY(600.0);
    EXPECT_FALSE(grid->iRowIsVisible(0));
    EXPECT_TRUE(grid->iRowIsVisible(40));
    const auto layer = grid->iRectFromCell(40, 0);
    const auto view = grid->iViewRectFromCell(40, 0);
    EXPECT_EQ(layer.Top, 800);
    EXPECT_EQ(layer.Height, 20);
    EXPECT_EQ(view.Top, 200);
    EXPECT_EQ(grid->iRowFromXY(5, 205, true), 40);
    EXPECT_EQ(grid->iRowFromXY(5, 805, false), 40);
}

} // namespace
} // namespace enginetest
