// Selection through the engine: one coalesced Change per burst, the cell last
// clicked, unselectable and group rows, rows and columns outside the table,
// columns by insertion order, selecting everything and clearing in both
// modes, and the tests the rendering asks.
#include "EngineFixture.h"

#include <algorithm>
#include <limits>

namespace enginetest {
namespace {

using TamrinDataView::Pair;

class EngineSelection : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(6, 3);
        ASSERT_TRUE(settle());
        grid->events.Change = [this] { ++changes; };
    }

    // Lets every pending pass run, then answers how many Change events came.
    int changesAfterSettling() {
        EXPECT_TRUE(settle());
        return changes;
    }

    // A picture in the row cache, to see whether a call drops it.
    void cacheRow(i64 row) { grid->mRenderedRows[row][0] = QImage(1, 1, QImage::Format_ARGB32); }

    int changes = 0;
};

TEST_F(EngineSelection, SelectingARowMarksItMovesTheClickAndAsksForOneChange) {
    grid->set_iSelected(4, true);
    EXPECT_TRUE(grid->iSelected(4));
    EXPECT_TRUE(grid->InvalidRows.count(4));
    EXPECT_EQ(grid->LastClickedCell, (Pair{4, 0}));
    EXPECT_EQ(changesAfterSettling(), 1);

    // The same again changes nothing: no mark, no event.
    grid->LastClickedCell = Pair{};
    grid->set_iSelected(4, true);
    EXPECT_TRUE(grid->InvalidRows.empty());
    EXPECT_EQ(grid->LastClickedCell, Pair{});
    EXPECT_EQ(changesAfterSettling(), 1);

    // Three rows in one pass: one event.
    grid->set_iSelected(0, true);
    grid->set_iSelected(1, true);
    grid->set_iSelected(4, false);
    EXPECT_EQ(changesAfterSettling(), 2);
    EXPECT_EQ(grid->iSelectedRows(), (std::vector<i64>{0, 1}));
    EXPECT_EQ(grid->iSelCount(), 2);
}

TEST_F(EngineSelection, AnUnselectableRowStaysUnselectedButCountsAsTheClick) {
    grid->set_iSelectable(3, false);
    EXPECT_FALSE(grid->iSelectable(3));
    EXPECT_TRUE(grid->InvalidRows.empty());
    EXPECT_EQ(changesAfterSettling(), 0);

    grid->set_iSelected(3, true);
    EXPECT_FALSE(grid->iSelected(3));
    EXPECT_TRUE(grid->InvalidRows.count(3));
    EXPECT_EQ(grid->LastClickedCell, (Pair{3, 0}));
    EXPECT_EQ(changesAfterSettling(), 1);

    // A group row is never selected, not even by selecting everything.
    source()->set_isGroup(2, true);
    grid->iSelectAll();
    EXPECT_EQ(grid->iSelectedRows(), (std::vector<i64>{0, 1, 4, 5}));
    EXPECT_EQ(changesAfterSettling(), 1); // row mode asks for none
}

// Outside the table the readers answer False (a column past the last is
// selectable, as the data source says), and the setters go to the data
// source, which selects nothing there; the redraw, the click and the Change
// still follow.
TEST_F(EngineSelection, RowsAndColumnsOutsideTheTableGoToTheDataSource) {
    constexpr i64 kMax = std::numeric_limits<i64>::max();
    constexpr i64 kMin = std::numeric_limits<i64>::min();
    EXPECT_FALSE(grid->iSelected(5, 0)) << "one past the last of six rows is row 6";
    EXPECT_FALSE(grid->iSelected(6, 0));
    EXPECT_FALSE(grid->iSelected(0, -1));
    EXPECT_FALSE(grid->iSelectable(6, 0));
    EXPECT_FALSE(grid->iSelectable(-1, 0));
    EXPECT_FALSE(grid->iSelectable(0, -1));
    EXPECT_TRUE(grid->iSelectable(0, 99)) << "column 99 of three";
    EXPECT_TRUE(grid->iSelectable(0, 3));

    for (const Pair& cell :
         {Pair{6, 0}, Pair{-1, 0}, Pair{0, -1}, Pair{0, 3}, Pair{kMax, kMin}, Pair{kMin, kMax}}) {
        SCOPED_TRACE(testing::Message() << cell.Left << ", " << cell.Right);
        grid->LastClickedCell = Pair{1, 1};
        grid->set_iSelected(cell.Left, cell.Right, true);
        EXPECT_TRUE(grid->InvalidRows.count(cell.Left));
        EXPECT_EQ(grid->LastClickedCell, cell);
        EXPECT_FALSE(grid->iSelected(cell.Left, cell.Right));
        grid->InvalidRows.clear();
    }
    for (const i64 row : {i64(6), i64(-1), kMax, kMin}) {
        SCOPED_TRACE(row);
        grid->set_iSelected(row, true);
        EXPECT_TRUE(grid->InvalidRows.count(row));
        EXPECT_EQ(grid->LastClickedCell, (Pair{row, 0}));
        EXPECT_FALSE(grid->iSelected(row));
        // Deselecting a row that is not selected is no change at all.
        grid->InvalidRows.clear();
        grid->set_iSelected(row, false);
        EXPECT_TRUE(grid->InvalidRows.empty());
    }
    EXPECT_EQ(grid->iSelCount(), 0);
    EXPECT_EQ(changesAfterSettling(), 1) << "one burst, one Change";
    EXPECT_FALSE(grid->grab().isNull()) << "and the grid still paints";
}

TEST_F(EngineSelection, CellsAreKeptUnderTheTranslatedColumn) {
    auto ds = source();
    ds->MoveColumn(2, 0); // display order C2, C0, C1; insertion numbers 2, 0, 1
    grid->iAccessColumnsByInsertionOrder = true;
    grid->set_iSelected(2, 1, true); // the column inserted second, now at position 2
    EXPECT_TRUE(ds->Selected(2, 2));
    EXPECT_EQ(grid->LastClickedCell, (Pair{2, 2}));
    EXPECT_TRUE(grid->iSelected(2, 1));
    EXPECT_FALSE(grid->iSelected(2, 2));
    EXPECT_EQ(grid->iSelectedCells(), (std::vector<Pair>{Pair{2, 2}}));
    EXPECT_EQ(changesAfterSettling(), 1);

    grid->set_iSelectable(3, 0, false);
    EXPECT_FALSE(ds->Selectable(3, 1));
    EXPECT_TRUE(ds->Selectable(3, 0));
}

TEST_F(EngineSelection, SelectingEveryCellAsksForOneChange) {
    grid->mCellSelectionMode = true;
    source()->set_Selectable(1, 1, false);
    grid->iSelectAll();
    EXPECT_EQ(grid->iSelCount(), 6 * 3 - 1);
    EXPECT_FALSE(grid->iSelected(1, 1));
    EXPECT_EQ(grid->LastClickedCell, (Pair{5, 2}));
    EXPECT_EQ(grid->InvalidRows.size(), 6u);
    EXPECT_EQ(changesAfterSettling(), 1);
}

TEST_F(EngineSelection, ClearingEmptiesBothStoresAndDropsTheModesRows) {
    auto ds = source();
    struct Case {
        bool cellMode;
        std::vector<i64> dropped; // rows whose pictures go
    };
    for (const Case& c : {Case{true, {1, 4}}, Case{false, {0, 2}}}) {
        SCOPED_TRACE(c.cellMode);
        ds->set_Selected(0, true);
        ds->set_Selected(2, true);
        ds->set_Selected(1, 0, true);
        ds->set_Selected(4, 2, true);
        grid->mCellSelectionMode = c.cellMode;
        for (i64 r = 0; r < 6; ++r)
            cacheRow(r);
        grid->iClearSelections();
        EXPECT_EQ(ds->SelectionCount(), 0);
        for (i64 r = 0; r < 6; ++r) {
            const bool dropped =
                std::find(c.dropped.begin(), c.dropped.end(), r) != c.dropped.end();
            EXPECT_EQ(grid->mRenderedRows.count(r) == 0, dropped) << "row " << r;
        }
    }
    EXPECT_EQ(changesAfterSettling(), 0);
}

TEST_F(EngineSelection, TheRenderingAsksByTheSelectionMode) {
    auto ds = source();
    ds->set_Selected(1, true);
    ds->set_Selected(2, 2, true);
    struct Case {
        bool cellMode;
        i64 row, column;
        bool cellSelected, rowHasSelection;
    };
    for (const Case& c : {Case{false, 1, 0, true, true}, Case{false, 1, 2, true, true},
                          Case{false, 2, 2, false, false}, Case{true, 1, 0, false, false},
                          Case{true, 2, 2, true, true}, Case{true, 2, 1, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.cellMode << " " << c.row << "," << c.column);
        grid->mCellSelectionMode = c.cellMode;
        EXPECT_EQ(grid->isCellSelected(c.row, c.column), c.cellSelected);
        EXPECT_EQ(grid->RowHasSelection(c.row), c.rowHasSelection);
    }
}

TEST_F(EngineSelection, TheSelectedRowsLeaveOutTheDescendants) {
    grid->iAddChildRow(0, QStringList{"child"});
    ASSERT_EQ(source()->RowParent(1), 0);
    grid->set_iSelected(0, true);
    EXPECT_EQ(grid->iSelectedRows(), (std::vector<i64>{0}));
}

TEST_F(EngineSelection, AClosedGridSelectsNothing) {
    closeWindow();
    grid->set_iSelected(0, true);
    grid->iSelectAll();
    EXPECT_EQ(grid->iSelCount(), 0);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace enginetest
