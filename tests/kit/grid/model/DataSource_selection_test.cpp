// Selection and focus: refusals and neutral answers out of range,
// unselectable and group rows, listing with descendants, counting, and the
// selection and focused cell following their rows and columns through
// sorts, moves, insertions and removals.
#include "tests/kit/grid/model/model_fixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::Pair;

namespace {

// A folder F with a child G that has a child g, then two top-level rows.
// Rows: F, G, g, x, y.
void buildNested(DataSource& ds) {
    ds.AddColumn("name");
    addOutline(ds, {"F", "  G", "    g", "x", "y"});
    ds.iHierarchical = true;
}

} // namespace

TEST(DataSourceSelection, IndexesOutsideTheTableAnswerNeutrallyAndChangeNothing) {
    DataSource ds;
    fillTable(ds, 3, 3);
    ds.set_FocusedCell(Pair{1, 1});
    // With three rows, 3 is the first index past the end, so an off-by-one bound fails here as
    // well as a missing check for negatives.
    for (const std::int64_t row : {-1, 3, 100}) {
        EXPECT_FALSE(ds.Selected(row));
        EXPECT_TRUE(ds.Selectable(row));
        ds.set_Selected(row, true);
        ds.set_Selectable(row, false);
    }
    // One coordinate is bad at a time while the other is a valid 0, so checking just the row or
    // just the column is not enough to pass.
    for (const Pair cell : {Pair{0, 99}, Pair{0, -1}, Pair{-1, 0}, Pair{3, 0}}) {
        EXPECT_FALSE(ds.Selected(cell.Left, cell.Right));
        EXPECT_TRUE(ds.Selectable(cell.Left, cell.Right));
        ds.set_Selected(cell.Left, cell.Right, true);
        ds.set_Selectable(cell.Left, cell.Right, false);
    }
    EXPECT_EQ(ds.SelectionCount(), 0);
    EXPECT_TRUE(ds.SelectedRows(true).empty());
    EXPECT_TRUE(ds.SelectedCells().empty());
    // The refused set_Selectable calls must not have landed on a real row or cell either, as they
    // would if an index were clamped into range.
    for (std::int64_t r = 0; r < 3; ++r) {
        EXPECT_TRUE(ds.Selectable(r));
        for (std::int64_t c = 0; c < 3; ++c)
            EXPECT_TRUE(ds.Selectable(r, c));
    }
    EXPECT_EQ(ds.FocusedCell(), (Pair{1, 1}));
}

TEST(DataSourceSelection, UnselectableMarksRefuseSelectingButNeverDeselecting) {
    DataSource ds;
    fillTable(ds, 2, 3);
    // The two rows take opposite orders: row 0 is selected and then marked unselectable, row 1 is
    // marked first and then asked to be selected. The mark is tested at the moment of selecting
    // and does not clear an entry already there.
    ds.set_Selected(0, true);
    ds.set_Selectable(0, false);
    ds.set_Selectable(1, false);
    ds.set_Selected(1, true);
    EXPECT_TRUE(ds.Selected(0)) << "marking a selected row leaves it selected";
    EXPECT_FALSE(ds.Selected(1));
    // Deselecting goes through in spite of the mark, but the reselection that follows is refused,
    // so row 0 ends up unselected with no way back until the mark is lifted.
    ds.set_Selected(0, false);
    ds.set_Selected(0, true);
    EXPECT_FALSE(ds.Selected(0));
    ds.set_Selectable(1, true);
    ds.set_Selected(1, true);
    EXPECT_TRUE(ds.Selected(1));

    // A cell of an unselectable row can be selected; a cell's own mark refuses.
    ds.set_Selectable(0, 1, false);
    // Row 0 still carries its own unselectable mark from above, so cell (0, 0) being selected
    // shows that the row's mark is not consulted for cells.
    ds.set_Selected(0, 0, true);
    ds.set_Selected(0, 1, true);
    EXPECT_TRUE(ds.Selected(0, 0));
    EXPECT_FALSE(ds.Selected(0, 1));
    EXPECT_FALSE(ds.Selected(0)) << "row and cell selections are independent";
    ds.set_Selectable(0, 1, true);
    ds.set_Selected(0, 1, true);
    EXPECT_TRUE(ds.Selected(0, 1));
}

TEST(DataSourceSelection, GroupRowsAreNeverSelectedAndAnyMarkMakesThemUnselectable) {
    DataSource ds;
    fillTable(ds, 1, 2);
    // The row is selected while it is still an ordinary one, so there is an entry for the later
    // request to remove once the row has become a group.
    ds.set_Selected(0, true);
    ds.set_isGroup(0, true);
    EXPECT_TRUE(ds.Selectable(0)) << "an unmarked group row still answers selectable";
    ds.set_Selected(0, true);
    EXPECT_FALSE(ds.Selected(0)) << "asking to select a group row removes its entry";
    // Even passing true turns a group row unselectable: it is the presence of a mark that counts
    // for a group, not its value.
    ds.set_Selectable(0, true);
    EXPECT_FALSE(ds.Selectable(0));
}

TEST(DataSourceSelection, SelectedRowsListEachRowOnceAscendingWithOrWithoutDescendants) {
    DataSource ds;
    buildNested(ds);
    ds.set_RowHidden(2, true); // hidden descendants are listed too
    // The rows are selected in falling order, so the ascending lists below cannot come from the
    // order of selection.
    ds.set_Selected(4, true);
    ds.set_Selected(1, true);
    ds.set_Selected(0, true);
    EXPECT_EQ(ds.SelectedRows(false), (std::vector<std::int64_t>{0, 1, 4}));
    // Row 1 is both selected and a descendant of row 0, and row 2 descends from both, yet each
    // appears once. Row 2 is added although it was not selected itself.
    EXPECT_EQ(ds.SelectedRows(true), (std::vector<std::int64_t>{0, 1, 2, 4}));

    for (int c = 0; c < 5; ++c)
        ds.AddColumn(QString());
    // Three rows and five cells are now selected, so the count is max(3, 5) = 5 and not 8.
    for (int c = 0; c < 5; ++c)
        ds.set_Selected(3, c, true);
    EXPECT_EQ(ds.SelectionCount(), 5) << "the larger count, not the sum";
}

TEST(DataSourceSelection, EntriesOfRowsTakenOutStayAndAreListedOnceAsMinusOne) {
    // F > G > g, all expanded, then x and y; x and y go to another grid.
    DataSource ds;
    ds.AddColumn("name");
    ds.AddColumn("more");
    addOutline(ds, {"F +", "  G +", "    g", "x", "y"});
    ds.iHierarchical = true;
    ds.set_Selected(3, true);
    ds.set_Selected(4, true);
    ds.set_Selected(3, 1, true);
    ds.set_Selected(4, 0, true);
    ds.set_Selected(4, 1, true);
    ds.set_Selected(1, 1, true); // G's, which stays
    // Picking up and then removing takes rows 3 and 4 out of this grid but leaves their selection
    // entries behind. RemoveRow differs: the test that follows rows and columns expects a removed
    // row's cell entry to go too.
    ds.pickUpSelectedRows();
    ds.RemovePickedUpRows();
    ASSERT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "G", "g"}));
    // Neither identifier resolves to an index any more, so both entries read as -1, and the list
    // without repeats holds a single -1.
    EXPECT_EQ(ds.SelectedRows(false), std::vector<std::int64_t>{-1}) << "two entries, one -1";
    EXPECT_EQ(ds.SelectedRows(true), std::vector<std::int64_t>{-1});
    // The cells are sorted by row and then column before comparing, so the test does not depend on
    // the order in which SelectedCells lists them.
    const auto cells = [&] {
        std::vector<Pair> listed = ds.SelectedCells();
        std::sort(listed.begin(), listed.end(), [](const Pair& a, const Pair& b) {
            return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
        });
        return listed;
    };
    // Cells (3, 1), (4, 0) and (4, 1) turn into (-1, 1), (-1, 0) and (-1, 1). Unlike rows, cells
    // are not merged, so the equal pair stays double.
    EXPECT_EQ(cells(), (std::vector<Pair>{{-1, 0}, {-1, 1}, {-1, 1}, {1, 1}}))
        << "each cell of a gone row is listed, with row -1";
    EXPECT_EQ(ds.SelectionCount(), 4) << "the entries stay: four cells, two rows";
    for (std::int64_t c = 0; c < 2; ++c)
        EXPECT_EQ(ds.Selected(1, c), c == 1) << "G keeps only its own cell";

    // A column removed after the rows went leaves their cells in it, listed
    // with column -1; the cells of the rows there go with the column.
    ds.RemoveColumn(1);
    EXPECT_EQ(cells(), (std::vector<Pair>{{-1, -1}, {-1, -1}, {-1, 0}}));
    EXPECT_EQ(ds.SelectionCount(), 3) << "the larger count: the cells'";

    // The row entries now number three, two gone rows plus G, and equal the three cell entries, so
    // the count stays at 3.
    ds.set_Selected(1, true);
    EXPECT_EQ(ds.SelectedRows(false), (std::vector<std::int64_t>{-1, 1}));
    EXPECT_EQ(ds.SelectedRows(true), (std::vector<std::int64_t>{-1, 1, 2}))
        << "-1 first, adding no descendants; G adds g";
    EXPECT_EQ(ds.SelectionCount(), 3);

    // The model's own readers of the list pass over the -1.
    ds.pickUpSelectedRows();
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, true, true}));
    // Cancelling shows both rows again and keeps the selection, which the collapse below needs in
    // order to find G.
    ds.CancelRowPickup(true);
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, false, false}));
    ds.CollapseSelectedRows();
    EXPECT_TRUE(ds.RowExpanded(0));
    EXPECT_FALSE(ds.RowExpanded(1));

    // Clearing also discards the entries whose rows or columns are gone, which no index could
    // address any more.
    ds.ClearSelections();
    EXPECT_TRUE(ds.SelectedRows(true).empty());
    EXPECT_TRUE(ds.SelectedCells().empty());
    EXPECT_EQ(ds.SelectionCount(), 0);
}

TEST(DataSourceSelection, ClearingEmptiesBothSelectionsOnly) {
    DataSource ds;
    fillTable(ds, 2, 3);
    ds.set_Selected(0, true);
    ds.set_Selected(1, 1, true);
    // The unselectable marks and the focus are set up as bystanders: they sit beside the
    // selections and must outlive the clearing.
    ds.set_Selectable(2, false);
    ds.set_Selectable(2, 1, false);
    ds.set_FocusedCell(Pair{2, 1});
    ds.ClearSelections();
    EXPECT_EQ(ds.SelectionCount(), 0);
    EXPECT_FALSE(ds.Selectable(2));
    EXPECT_FALSE(ds.Selectable(2, 1));
    EXPECT_EQ(ds.FocusedCell(), (Pair{2, 1}));
}

TEST(DataSourceSelection, SelectionAndFocusFollowTheirRowsAndColumns) {
    DataSource ds;
    fillTable(ds, 3, 4); // column 0 holds "0.0" .. "3.0"
    ds.set_Selected(1, true);
    ds.set_Selected(2, 2, true);
    ds.set_FocusedCell(Pair{2, 1});
    // Identifiers are taken before anything moves, because an index is stale after the first step.
    // indexOf looks up the current index each time it is called.
    const std::uint32_t rowOne = idAt(ds, 1), rowTwo = idAt(ds, 2);
    auto indexOf = [&](std::uint32_t id) { return ds.RowByID(id); };

    struct Step {
        const char* what;
        std::function<void()> apply;
    } steps[] = {
        {"insert above", [&] { ds.InsertRow(0, QStringLiteral("9.9")); }},
        {"sort descending", [&] { ds.SortByColumn(0, false); }},
        {"remove another row", [&] { ds.RemoveRow(ds.Count() - 1); }},
        {"move the focused column", [&] { ds.MoveColumn(1, 0); }},
        {"swap rows", [&] { ds.SwapRows(0, ds.Count() - 1); }},
    };
    std::int64_t focusColumn = 1;
    // The steps build on one another. After the insert and the descending sort the rows read 9.9,
    // 3.0, 2.0, 1.0, 0.0; the last is removed, and the final swap exchanges 9.9 with row one
    // (1.0), which moves from index 3 to 0 while row two stays at 2.
    for (const Step& step : steps) {
        step.apply();
        // Moving column 1 to the front shifts old column 0 to 1 and leaves column 2 in place, so
        // the expected focus column changes but the selected cell is still looked up in column 2.
        if (std::string(step.what) == "move the focused column") focusColumn = 0;
        EXPECT_TRUE(ds.Selected(indexOf(rowOne))) << step.what;
        EXPECT_EQ(ds.SelectedRows(false), (std::vector<std::int64_t>{indexOf(rowOne)}))
            << step.what;
        EXPECT_TRUE(ds.Selected(indexOf(rowTwo), 2)) << step.what;
        EXPECT_EQ(ds.FocusedCell(), (Pair{indexOf(rowTwo), focusColumn})) << step.what;
    }
    // The focused column now stands at index 0, so this removes the very column that has the
    // focus. The focus is dropped, not handed to a neighbour.
    ds.RemoveColumn(0);
    EXPECT_EQ(ds.FocusedCell(), Pair{}) << "the focused column is gone";
    ds.set_FocusedCell(Pair{indexOf(rowTwo), 0});
    // Both the focus and the selected cell belong to row two and vanish with it, leaving row one's
    // entry as the one counted.
    ds.RemoveRow(indexOf(rowTwo));
    EXPECT_EQ(ds.FocusedCell(), Pair{}) << "the focused row is gone";
    EXPECT_EQ(ds.SelectionCount(), 1) << "the removed row's cell went with it";
}

TEST(DataSourceSelection, AFocusOutsideTheTableIsNone) {
    DataSource ds;
    fillTable(ds, 3, 3);
    for (const Pair cell : {Pair{-1, -1}, Pair{}, Pair{0, 7}, Pair{3, 0}, Pair{0, -2}}) {
        // A valid focus is set first, so the test tells clearing apart from ignoring: an
        // out-of-range cell must replace (1, 1) with no focus.
        ds.set_FocusedCell(Pair{1, 1});
        ds.set_FocusedCell(cell);
        EXPECT_EQ(ds.FocusedCell(), Pair{}) << cell.Left << "," << cell.Right;
    }
}

TEST(DataSourceSelection, AVirtualCountKeepsTheFocusAsGivenAndSelectsNothing) {
    DataSource ds;
    ds.AddColumn("a");
    ds.set_Count(false, 1000);
    // Column 2 lies past the single column, yet the pair comes back unchanged: with a virtual
    // count the focus is not checked against the table.
    ds.set_FocusedCell(Pair{500, 2});
    EXPECT_EQ(ds.FocusedCell(), (Pair{500, 2}));
    ds.set_Selected(500, true);
    EXPECT_FALSE(ds.Selected(500));
    EXPECT_EQ(ds.SelectionCount(), 0);
}

TEST(DataSourceSelection, CollapsingSelectedFoldersWorksFromTheBottomUp) {
    // F > f1, f2; S > s1 (selected); T > t1 (not selected). Collapsing F
    // first would shift T to S's old index and collapse the wrong folder.
    DataSource ds;
    ds.AddColumn("name");
    for (const char* name : {"F", "S", "T"})
        ds.AddRow(name);
    // Expanded while still empty: children that do not persist are removed
    // on every expansion, and the owner adds them afterwards.
    for (const std::int64_t folder : {0, 1, 2})
        ds.set_RowExpanded(folder, true);
    // Parent indexes are those at the time of each call: after f1 and f2 go in below F, S has
    // moved from 1 to 3, and after s1 T stands at 5.
    ds.AddChildRow(0, Variant("f1"));
    ds.AddChildRow(0, Variant("f2"));
    ds.AddChildRow(3, Variant("s1"));
    ds.AddChildRow(5, Variant("t1"));
    ds.iHierarchical = true;
    ASSERT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "f1", "f2", "S", "s1", "T", "t1"}));
    ds.set_Selected(0, true);
    ds.set_Selected(3, true);
    ds.set_Selected(4, true); // a selected leaf is skipped
    // Going up, S at 3 collapses first and then F at 0, and neither index has moved by then. Going
    // down, F would lose two rows, and index 3 would be T.
    ds.CollapseSelectedRows();
    // The children do not persist, so collapsing takes them out of the row list and does not
    // merely hide them. T, unselected, keeps t1.
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "S", "T", "t1"}));
    EXPECT_FALSE(ds.RowExpanded(0));
    EXPECT_FALSE(ds.RowExpanded(1));
    EXPECT_TRUE(ds.RowExpanded(2));

    // With nothing selected the call must leave the whole outline as it is.
    DataSource none;
    buildNested(none);
    none.CollapseSelectedRows();
    EXPECT_EQ(firstColumn(none), (std::vector<std::string>{"F", "G", "g", "x", "y"}));
}
