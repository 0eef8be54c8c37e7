// The cell under a point (heading band, below the rows, right of the columns,
// group rows, spans, tall cells), the keyboard's next cell through the
// engine (the owner's WillNavigateToCell, TabToEditableCellsOnly), the next
// shown column, whether a column is in view, and whether the focus is in the
// grid.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <optional>

namespace {

using namespace inputtest;

class EngineCellSearch : public InputFixture {
protected:
    // Four columns of 50 points with a heading of 20, rows of the default height.
    void layout(i64 rows) {
        // The heading takes up space above the rows, so tests add it to a row's top through rowTop
        // instead of using RowTop directly.
        grid->miHasHeading = true;
        grid->mAllowsUnderflow = true; // the columns keep their widths
        grid->mAllowsOverflow = true;
        open(rows, 4);
        // With 50 points each, the columns start at 0, 50, 100 and 150 and end at 200; the x
        // values in the tests are chosen from these edges.
        grid->set_iColumnWidths(QStringLiteral("50,50,50,50"));
        settle();
    }
    i64 rowTop(i64 row) { return grid->RowTop(row) + grid->Calculate_HeadingSpace(false); }
    // The defaults report a point below the rows as such and do not turn it into the last row.
    // Tests pass the flags only where these matter.
    std::optional<Pair> at(i64 x, i64 y, bool below = true, bool asLast = false) {
        return grid->Find_CellFromXY(x, y, below, asLast);
    }
};

TEST_F(EngineCellSearch, TheCellUnderAPointByTable) {
    layout(5);
    const i64 h = grid->iRowHeight(0);
    // Row 4 is the last of the five, so this lies 5 points past the end of the rows.
    const i64 belowRows = rowTop(4) + h + 5;
    // Without spare room beyond x = 200, no point could be right of the last column and still
    // inside the layer.
    ASSERT_GT(grid->ScrollingLayerWidth(), 200) << "the layer is wider than the columns";
    struct Case {
        const char* what;
        i64 x, y;
        bool below, asLast;
        std::optional<Pair> expected;
    };
    // Rows -1 and -2 are answers, not errors: -1 is the heading, or a point below the rows with
    // the flag off, and -2 is below the rows with it on. Column 4 is one past the last index. Only
    // a point left of 0 or beyond the layer gives nullopt. For example, x = 60 falls in 50 to 100,
    // column 1.
    const Case cases[] = {
        {"a cell", 60, rowTop(2) + 2, true, false, Pair{2, 1}},
        {"left edge of a column belongs to it", 100, rowTop(0) + 2, true, false, Pair{0, 2}},
        {"heading band", 120, 5, true, false, Pair{-1, 2}},
        {"below the rows, flag off", 10, belowRows, false, false, Pair{-1, 0}},
        {"below the rows, reported", 10, belowRows, true, false, Pair{-2, 0}},
        {"below the rows, as the last", 10, belowRows, true, true, Pair{4, 0}},
        {"right of the last column", 250, rowTop(1) + 2, true, false, Pair{1, 4}},
        {"left of 0", -1, rowTop(1) + 2, true, false, std::nullopt},
        {"right of the layer", grid->ScrollingLayerWidth() + 1, rowTop(1), true, false,
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y, c.below, c.asLast), c.expected) << c.what;
}

TEST_F(EngineCellSearch, NoColumnsNoCell) {
    open(0, 0);
    EXPECT_EQ(at(10, 10), std::nullopt);
}

TEST_F(EngineCellSearch, GroupRowsSpansAndTallCellsAnswerWithTheirOwner) {
    layout(6);
    grid->set_iRowIsGroup(1, true);
    grid->set_iColumnSpan(3, 0, 3);                              // (3, 1) and (3, 2) are the span's
    grid->set_iCellHeight(4, 2, false, 3 * grid->iRowHeight(4)); // over rows 5 (and past)
    // The span covers x from 0 to 150, so 120 belongs to it and 170 does not. The tall cell
    // reaches over the height of three rows, 4 to 6, but only in column 2.
    settle();
    EXPECT_EQ(at(170, rowTop(1) + 2), (Pair{1, 0})) << "a group row is column 0 everywhere";
    EXPECT_EQ(at(120, rowTop(3) + 2), (Pair{3, 0})) << "a covered cell: the span's owner";
    EXPECT_EQ(at(170, rowTop(3) + 2), (Pair{3, 3})) << "past the span";
    EXPECT_EQ(at(120, rowTop(5) + 2), (Pair{4, 2})) << "under a tall cell: its row";
    EXPECT_EQ(at(10, rowTop(5) + 2), (Pair{5, 0})) << "another column of that row";

    grid->set_iRowHidden(4, true);
    settle();
    // The row top is computed again because hiding row 4 moves row 5 up. The assert must come
    // first, since the next line dereferences the optional.
    const std::optional<Pair> hidden = at(120, rowTop(5) + 2);
    ASSERT_TRUE(hidden);
    EXPECT_NE(hidden->Left, 4) << "a hidden tall cell covers nothing";
}

TEST_F(EngineCellSearch, ARowAddedInTheSameEventIsFound) {
    layout(2);
    grid->iAddRow(QStringList{QStringLiteral("new")});
    // There is no settle between adding the row and asking for it. With the below flag off, a
    // search that still counted two rows would answer -1 instead of row 2.
    EXPECT_EQ(at(10, rowTop(2) + 2, false, false), (Pair{2, 0}));
}

TEST_F(EngineCellSearch, TheOwnerRedirectsNavigationInViewColumns) {
    layout(4);
    std::vector<std::pair<Pair, std::pair<i64, i64>>> seen;
    // The handler gets row and column by reference, already set to the cell the grid would choose,
    // and may overwrite them. The column step comes before the row step, the same order as in
    // find_nextValidCell.
    grid->events.WillNavigateToCell = [&](i64 fromRow, i64 fromColumn, i64 columnStep, i64 rowStep,
                                          i64& row, i64& column) {
        seen.push_back({Pair{fromRow, fromColumn}, {columnStep, rowStep}});
        if (fromRow == 2) {
            row = 7;
            column = 9; // outside the grid: handed back as it is
        }
    };
    // One step right from column 3 of four wraps to the start of the next row. Moving down from
    // row 3, the last, stays in place.
    EXPECT_EQ(grid->find_nextValidCell(Pair{0, 3}, 1, 0, true), (Pair{1, 0}));
    EXPECT_EQ(grid->find_nextValidCell(Pair{3, 0}, 0, 1, false), (Pair{3, 0}))
        << "raised also when nothing moved";
    // Only moves from row 2 are redirected. (7, 9) is outside the 4 by 4 grid and comes back
    // without being clamped.
    EXPECT_EQ(grid->find_nextValidCell(Pair{2, 0}, 0, 1, false), (Pair{7, 9}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, (Pair{0, 3}));
    EXPECT_EQ(seen[0].second, (std::pair<i64, i64>{1, 0}));
}

TEST_F(EngineCellSearch, EditableOnlyTabSkipsPlainAndAssignOnlyCellsNotCheckBoxes) {
    layout(2);
    // The types are set per column, so both rows behave alike. From (0, 0) Tab passes columns 1
    // and 2 and stops at the check box in 3; the next Tab wraps to the editable column 0 of row 1.
    std::shared_ptr<DataSource> ds = source();
    ds->set_ColumnType(0, TamrinDataView::CellTypeEditable);
    ds->set_ColumnType(1, 0);
    ds->set_ColumnType(2, 9);
    ds->set_ColumnType(3, TamrinDataView::CellTypeCheckBox);
    grid->iTabToEditableCellsOnly = true;
    EXPECT_EQ(grid->find_nextValidCell(Pair{0, 0}, 1, 0, true), (Pair{0, 3}));
    EXPECT_EQ(grid->find_nextValidCell(Pair{0, 3}, 1, 0, true), (Pair{1, 0}));
    grid->iTabToEditableCellsOnly = false;
    EXPECT_EQ(grid->find_nextValidCell(Pair{0, 0}, 1, 0, true), (Pair{0, 1}));
}

TEST_F(EngineCellSearch, HiddenColumnsAndColumnsInView) {
    layout(1);
    grid->set_iColumnHidden(1, true);
    EXPECT_EQ(grid->find_nextVisibleColumn(0), 2);
    EXPECT_EQ(grid->find_nextVisibleColumn(3), 3) << "none after the last: itself";
    EXPECT_EQ(grid->find_nextValidCell(Pair{0, 0}, 1, 0, false), (Pair{0, 2}));

    grid->set_iColumnHidden(1, false);
    // The columns now start at 0, 200, 400 and 600. Column 2 touches the right edge of the view at
    // 400 and still counts, column 3 does not, and the index 9 that does not exist gives false.
    grid->set_iColumnWidths(QStringLiteral("200,200,200,200"));
    settle();
    EXPECT_TRUE(grid->Find_ColumnIsVisible(1));
    EXPECT_TRUE(grid->Find_ColumnIsVisible(2)) << "starting exactly at the right edge";
    EXPECT_FALSE(grid->Find_ColumnIsVisible(3));
    EXPECT_FALSE(grid->Find_ColumnIsVisible(9));
    EXPECT_EQ(grid->find_nextVisibleRow(0, 0), 0);
}

TEST_F(EngineCellSearch, FocusIsChildFollowsTheWindowsFocus) {
    open(1, 1);
    grid->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(grid->FocusIsChild());
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(grid->FocusIsChild());
    // A control inside the grid (the editor's field) counts as the grid.
    ASSERT_TRUE(grid->Edit);
    // A hidden widget cannot receive the focus, so the editor is shown before its control is
    // focused.
    grid->Edit->setVisible(true);
    grid->Edit->EditorWidget()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(grid->FocusIsChild());
}

} // namespace
