// Picking rows up and putting them down: the insertion index, the walk past
// hidden rows, the parent a drop gives, re-parenting with depths, rows hidden
// for the drag shown again and listed until the next pick-up, take-out with
// its purge, cancel, and a group pick-up's mark.
#include "tests/kit/grid/model/model_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::Pair;

namespace {

// Rows A, B, C, D, E, one column; with B and C picked up when asked.
void buildFive(DataSource& ds, bool pickUpBC) {
    ds.AddColumn("name");
    for (const char* name : {"A", "B", "C", "D", "E"})
        ds.AddRow(name);
    if (!pickUpBC) return;
    // Picked-up rows are hidden but keep their indexes until the drop, so B and C still occupy 1
    // and 2 and an insertion index has to count them.
    ds.set_Selected(1, true);
    ds.set_Selected(2, true);
    ds.pickUpSelectedRows();
}

// F (an expanded folder) > F1, F2; then the top-level row B.
void buildFolder(DataSource& ds) {
    ds.AddColumn("name");
    addOutline(ds, {"F +", "  F1", "  F2", "B"});
    ds.iHierarchical = true;
}

} // namespace

TEST(DataSourcePickup, DropsLandBeforeTheInsertionIndexPastThePickedUpRows) {
    using Order = std::vector<std::string>;
    // The insertion index counts the rows as they stand, and the result is the new index of the
    // first dropped row: the index less the picked-up rows above it. Dropping at 4 passes B and C,
    // so 4 - 2 = 2; dropping at 2 passes B alone, so 2 - 1 = 1. An index past the end counts as
    // the end, so 99 gives 5 - 2 = 3.
    struct Case {
        std::int64_t at;
        Order order;
        std::int64_t result;
    } cases[] = {
        {0, {"B", "C", "A", "D", "E"}, 0},  {1, {"A", "B", "C", "D", "E"}, 1},
        {2, {"A", "B", "C", "D", "E"}, 1},  {3, {"A", "B", "C", "D", "E"}, 1},
        {4, {"A", "D", "B", "C", "E"}, 2},  {5, {"A", "D", "E", "B", "C"}, 3},
        {99, {"A", "D", "E", "B", "C"}, 3},
    };
    for (const Case& c : cases) {
        DataSource ds;
        buildFive(ds, true);
        EXPECT_EQ(ds.TotalRowsHeight(), 60) << "picked-up rows are hidden in place";
        EXPECT_EQ(ds.InsertPickedUpRowsAt(c.at, true), c.result) << "drop at " << c.at;
        EXPECT_EQ(firstColumn(ds), c.order) << "drop at " << c.at;
        EXPECT_EQ(hiddenFlags(ds), std::vector<bool>(5, false)) << "drop at " << c.at;
        EXPECT_EQ(ds.TotalRowsHeight(), 100);
        EXPECT_EQ(ds.SelectedRows(false), (std::vector<std::int64_t>{c.result, c.result + 1}))
            << "the selection moves with the rows";
        // The first drop ends the pick-up, so a repeated call has no rows to place and answers -1
        // without touching the order.
        EXPECT_EQ(ds.InsertPickedUpRowsAt(c.at, true), -1) << "a second drop does nothing";
        EXPECT_EQ(firstColumn(ds), c.order);
    }
    DataSource ds;
    buildFive(ds, true);
    EXPECT_EQ(ds.InsertPickedUpRowsAt(-1, true), -1);
    EXPECT_TRUE(ds.RowHidden(1, false)) << "a negative index leaves the pick-up as it was";
}

TEST(DataSourcePickup, TheParentOfADropIsTheFolderAboveOrTheParentOfTheRowAbove) {
    DataSource ds;
    buildFolder(ds);
    ds.pickUpRow(2); // F2
    // The parent is found by walking up from the row above the insertion index, past picked-up and
    // hidden rows, to the first row that shows. An expanded folder there becomes the parent
    // itself; another row passes on its own parent.
    EXPECT_EQ(ds.ParentForDropAtRow(1), 0) << "below the expanded folder: its first child";
    EXPECT_EQ(ds.ParentForDropAtRow(2), 0) << "below F1, a child of F";
    EXPECT_EQ(ds.ParentForDropAtRow(3), 0) << "the picked-up F2 is skipped: F1 decides";
    EXPECT_EQ(ds.ParentForDropAtRow(4), -1) << "below the top-level B";
    // Index 0 has no row above it, and 5 lies past the end of the four rows; neither gives a
    // parent.
    EXPECT_EQ(ds.ParentForDropAtRow(0), -1);
    EXPECT_EQ(ds.ParentForDropAtRow(5), -1);
    EXPECT_EQ(ds.InsertPickedUpRowsAt(1, true), 1);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "F2", "F1", "B"}));
    EXPECT_EQ(ds.RowParent(1), 0);
    EXPECT_EQ(ds.RowDepth(1), 1);

    // Out of the folder without re-parenting: F1 becomes a top-level row.
    ds.pickUpRow(2);
    // F1 sits at 2 and the index 4 means the end, so the row lands at 4 - 1 = 3, below the
    // top-level B.
    EXPECT_EQ(ds.InsertPickedUpRowsAt(4, false), 3);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "F2", "B", "F1"}));
    EXPECT_EQ(ds.RowParent(3), -1);
    EXPECT_EQ(ds.RowDepth(3), 0);
    EXPECT_EQ(ds.ChildCount(0), 1);

    // Only hidden or picked-up rows above: no parent.
    ds.set_RowHidden(0, true);
    ds.pickUpRow(2);
    EXPECT_EQ(ds.ParentForDropAtRow(3), -1);
}

TEST(DataSourcePickup, DropsBelowACollapsedFolderGoAfterItsHiddenChildren) {
    // G (collapsed, children hidden) > G1, G2; then B and C at the top level.
    DataSource ds;
    ds.AddColumn("name");
    // Without this flag collapsing G would remove G1 and G2 instead of hiding them, so it has to
    // be set before the collapse.
    ds.ChildrenPersist = true;
    addOutline(ds, {"G", "  G1", "  G2", "B", "C"});
    ds.iHierarchical = true;
    ds.set_RowExpanded(0, false);
    ds.pickUpRow(4);
    EXPECT_EQ(ds.ParentForDropAtRow(1), -1) << "G is a folder but not expanded";
    // Index 1 lies between G and its hidden children. The walk goes on past G1 and G2 to 3, which
    // keeps the subtree together; C was picked up from 4, below that point, so nothing is
    // subtracted.
    EXPECT_EQ(ds.InsertPickedUpRowsAt(1, true), 3);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"G", "G1", "G2", "C", "B"}));
    EXPECT_EQ(ds.RowParent(3), -1);
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, true, true, false, false}));
}

TEST(DataSourcePickup, AFolderMovesWithItsSubtreeAndTheirDepthsFollowTheNewParent) {
    // P (expanded folder) at the top; S > s1 > s2 selected as a whole.
    DataSource ds;
    ds.AddColumn("name");
    addOutline(ds, {"P +", "  p1", "S", "  s1", "    s2"});
    ds.iHierarchical = true;
    ds.set_Selected(2, true);
    ds.pickUpSelectedRows();
    EXPECT_EQ(ds.TotalRowsHeight(), 40) << "the subtree is hidden with its folder";
    // Depths shift by the same amount through the subtree: S goes from 0 to 1 under P, so s1 goes
    // from 1 to 2 and s2 from 2 to 3. S alone gets a new parent, since the parents of s1 and s2
    // move along with them.
    EXPECT_EQ(ds.InsertPickedUpRowsAt(1, true), 1);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"P", "S", "s1", "s2", "p1"}));
    EXPECT_EQ(ds.RowParent(1), 0);
    EXPECT_EQ(ds.RowParent(2), 1) << "a child of a moved row stays under it";
    EXPECT_EQ(ds.RowParent(3), 2);
    EXPECT_EQ((std::vector<std::int64_t>{ds.RowDepth(1), ds.RowDepth(2), ds.RowDepth(3)}),
              (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(hiddenFlags(ds), std::vector<bool>(5, false));
    EXPECT_EQ(ds.TotalRowsHeight(), 100);
}

TEST(DataSourcePickup, RowsHiddenBeforeThePickUpMoveButStayHidden) {
    DataSource ds;
    ds.AddColumn("name");
    ds.ChildrenPersist = true;
    addOutline(ds, {"K", "  k1", "  k2", "Z"});
    ds.iHierarchical = true;
    ds.set_RowExpanded(0, false);
    ds.set_Selected(0, true);
    ds.pickUpSelectedRows();
    // K takes its two hidden children along, so three rows are lifted and the end index 4 becomes
    // 4 - 3 = 1. The drop shows again what the pick-up itself hid, which is K; k1 and k2 were
    // hidden by the collapse and stay so.
    EXPECT_EQ(ds.InsertPickedUpRowsAt(4, true), 1);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"Z", "K", "k1", "k2"}));
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, false, true, true}));
}

TEST(DataSourcePickup, CancelShowsEveryRowAtItsOldPlace) {
    DataSource ds;
    buildFolder(ds);
    // One row of another height makes the total 3 * 20 + 35 = 95, so a cancel that gave back
    // default heights would be noticed.
    ds.set_RowHeight(3, 35);
    const std::int64_t before = ds.TotalRowsHeight();
    // Selecting F lifts F1 and F2 as well, so together with B all four rows are hidden.
    ds.set_Selected(0, true);
    ds.set_Selected(3, true);
    ds.pickUpSelectedRows();
    EXPECT_EQ(hiddenFlags(ds), std::vector<bool>(4, true));
    EXPECT_FALSE(ds.RowHidden(1, true)) << "asked for the drag, picked-up rows count as shown";
    ds.CancelRowPickup(true);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "F1", "F2", "B"}));
    EXPECT_EQ(hiddenFlags(ds), std::vector<bool>(4, false));
    EXPECT_EQ(ds.TotalRowsHeight(), before);
    EXPECT_EQ(ds.InsertPickedUpRowsAt(2, true), -1) << "nothing is picked up any more";
}

// After a drop or a cancel the rows the pick-up hid stay listed as hidden for
// the drag: one hidden again by other means reads as shown when asked for the
// drag, until the next pick-up empties the list.
TEST(DataSourcePickup, RowsHiddenForTheDragStayListedUntilTheNextPickUp) {
    const std::pair<const char*, void (*)(DataSource&)> ends[] = {
        {"drop", [](DataSource& ds) { EXPECT_EQ(ds.InsertPickedUpRowsAt(4, true), 1); }},
        {"cancel", [](DataSource& ds) { ds.CancelRowPickup(true); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        DataSource ds;
        buildFolder(ds);
        ds.set_Selected(0, true);
        ds.pickUpSelectedRows(); // F with F1 and F2, all three shown
        end(ds);
        EXPECT_EQ(hiddenFlags(ds), std::vector<bool>(4, false));
        // Rows are looked up by text because the two endings leave them in different places: after
        // the drop B is at 0 and F1 at 2, after the cancel F1 is still at 1 and B at 3.
        const auto rowOf = [&](const std::string& text) {
            const std::vector<std::string> texts = firstColumn(ds);
            return std::int64_t(std::find(texts.begin(), texts.end(), text) - texts.begin());
        };
        const std::int64_t f1 = rowOf("F1");
        ds.set_RowHidden(f1, true);
        EXPECT_TRUE(ds.RowHidden(f1, false));
        EXPECT_FALSE(ds.RowHidden(f1, true)) << "still listed as hidden for the drag";
        ds.pickUpRow(rowOf("B"));
        EXPECT_TRUE(ds.RowHidden(f1, true)) << "the next pick-up emptied the list";
        ds.CancelRowPickup(true);
    }
}

TEST(DataSourcePickup, TakingRowsOutRemovesThemWithEverythingStoredUnderThem) {
    DataSource ds;
    buildFive(ds, false);
    ds.AddColumn("second");
    ds.set_Selected(1, true);
    ds.set_Selected(3, true);
    ds.set_Selected(2, 1, true);
    ds.set_Selected(4, 0, true);
    ds.set_RowTag(2, Variant(7));
    ds.set_Selected(2, true);
    ds.pickUpSelectedRows();
    // Selection entries are kept under the row's identifier, not its index. Those of B, C and D
    // therefore survive the removal but resolve to row -1, and E, which moves up from 4 to 1,
    // keeps its own cell entry.
    ds.RemovePickedUpRows();
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "E"}));
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
    EXPECT_EQ(ds.SelectedRows(true), std::vector<std::int64_t>{-1})
        << "the row entries stay, listed once as -1";
    EXPECT_EQ(ds.SelectionCount(), 3) << "B, C and D's entries";
    std::vector<Pair> cells = ds.SelectedCells();
    std::sort(cells.begin(), cells.end(),
              [](const Pair& a, const Pair& b) { return a.Left < b.Left; });
    EXPECT_EQ(cells, (std::vector<Pair>{{-1, 1}, {1, 0}})) << "C's cell stays, with row -1";
    EXPECT_TRUE(ds.Selected(1, 0));
    EXPECT_FALSE(ds.Selected(1, 1)) << "E does not take C's cell";
    EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 2u);
    ds.CancelRowPickup(true);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "E"}));
    EXPECT_EQ(ds.InsertPickedUpRowsAt(0, true), -1);
}

TEST(DataSourcePickup, AGroupPickUpTakesItsWholeSubtreeAndDropsAtTheTopLevelUntilTheNextPickUp) {
    // Group row H over h1 (a folder over h1a) and h2; a folder X at the top level.
    DataSource ds;
    ds.AddColumn("name");
    ds.AddRow("X");
    ds.set_isFolder(0, true);
    // The folders are expanded while they have no children yet. Children do not persist here, so
    // expanding a row that already had some would remove them.
    ds.set_RowExpanded(0, true);
    ds.AddRow("H");
    ds.set_isGroup(1, true);
    ds.set_RowExpanded(1, true);
    ds.AddChildRow(1, Variant("h1"));
    ds.set_RowExpanded(2, true);
    ds.AddChildRow(2, Variant("h1a"));
    ds.AddChildRow(1, Variant("h2"));
    ds.iHierarchical = true;
    ASSERT_EQ(firstColumn(ds), (std::vector<std::string>{"X", "H", "h1", "h1a", "h2"}));
    ds.pickUpGroup(1);
    EXPECT_TRUE(ds.PickedUpGroup());
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, true, true, true, true}))
        << "the grandchild is lifted with the rest";
    EXPECT_EQ(ds.ParentForDropAtRow(1), -1) << "under the expanded X, but groups stay on top";
    EXPECT_EQ(ds.InsertPickedUpRowsAt(0, false), 0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"H", "h1", "h1a", "h2", "X"}));
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(ds.RowParent(1), 0);
    EXPECT_EQ(ds.RowParent(2), 1) << "h1a stays under h1";
    EXPECT_EQ(ds.RowParent(3), 0);
    // The mark holds after the drop, for drags from elsewhere too, until a
    // pick-up of another kind.
    EXPECT_TRUE(ds.PickedUpGroup());
    EXPECT_EQ(ds.ParentForDropAtRow(5), -1);
    // Picking up X as an ordinary row clears the group mark. The cancel merely ends that pick-up,
    // as the lines further down show with a cancel that leaves the mark set.
    ds.set_Selected(4, true);
    ds.pickUpSelectedRows();
    ds.CancelRowPickup(true);
    EXPECT_FALSE(ds.PickedUpGroup());
    EXPECT_EQ(ds.ParentForDropAtRow(5), 4) << "a drag from elsewhere finds X again";

    ds.pickUpGroup(0);
    ds.CancelRowPickup(true);
    EXPECT_TRUE(ds.PickedUpGroup()) << "and after a cancel";
    EXPECT_EQ(ds.ParentForDropAtRow(5), -1);
}

TEST(DataSourcePickup, AVirtualCountKeepsTheOrderOnADrop) {
    DataSource ds;
    buildFive(ds, true);
    const std::vector<std::uint32_t> before = DataSourceInspector::rows(ds);
    // The count puts the source into virtual mode, where the drop still answers an index but
    // leaves the stored identifiers alone. Without it the drop at 4 would give A, D, B, C, E.
    ds.set_Count(false, 5);
    EXPECT_GE(ds.InsertPickedUpRowsAt(4, true), 0);
    EXPECT_EQ(DataSourceInspector::rows(ds), before);
}
