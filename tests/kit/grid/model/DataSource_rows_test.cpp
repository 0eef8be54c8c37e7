// Adding, inserting, removing, clearing and swapping rows: placement under
// CurrentParent, check-state inheritance, refusals that change nothing,
// subtrees going with their root, and virtual mode.
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::CellTypeCheckBox;
using TamrinDataView::CheckStateMixed;

namespace {

// A table whose row 0 "p" holds a two-level subtree: p > a > a1, p > b.
// Rows: p, a, a1, b, z (z a root).
void buildTree(DataSource& ds) {
    ds.AddColumn("name");
    // Identifiers are handed out from 1, so p, a, a1, b and z get 1 to 5 and the next row added to
    // this table gets 6.
    addOutline(ds, {"p", "  a", "    a1", "  b", "z"});
    ds.iHierarchical = true;
}

} // namespace

TEST(DataSourceRows, AnEmptyTextAddsARowWithoutValueButInsertsTheEmptyText) {
    DataSource ds;
    ds.AddColumn("c");
    ds.AddRow("");
    ds.AddRow(QStringList{""});
    // The insertion comes last and pushes the two added rows to 1 and 2. Inserting stores even an
    // empty text as a value, whereas AddRow without a parent treats it as no value and leaves the
    // cell nil.
    ds.InsertRow(0, QString());
    EXPECT_EQ(ds.CellValue(0, 0), Variant(QString()));
    EXPECT_TRUE(ds.CellValue(1, 0).isNil());
    EXPECT_TRUE(ds.CellValue(2, 0).isNil());
    EXPECT_EQ(ds.Count(), 3);
    EXPECT_EQ(ds.TotalRowsHeight(), 60);
}

TEST(DataSourceRows, ValuesPastTheLastColumnAndNilValuesAreNotStored) {
    DataSource ds;
    ds.AddColumn("a");
    ds.AddColumn("b");
    // Three values meet two columns: 1 is stored, the nil is skipped, and 3 has no column to go
    // to, so a single cell value remains.
    ds.AddRow(VariantArray{Variant(1), Variant(), Variant(3)});
    EXPECT_EQ(ds.CellValue(0, 0), Variant(1));
    EXPECT_TRUE(ds.CellValue(0, 1).isNil());
    EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 1u);
    EXPECT_EQ(ds.ColumnType(0), 0) << "row values leave the column's VarType alone";
    EXPECT_EQ(ds.Column(0)->VarType, -1);
}

TEST(DataSourceRows, RowsAddedUnderCurrentParentLandAfterItsDeepestDescendant) {
    DataSource ds;
    buildTree(ds);
    ds.set_ColumnType(0, CellTypeCheckBox);
    ds.set_CellState(0, 0, CheckStateMixed);
    // CurrentParent is an index. The subtree of p covers 1 to 3, so the new row goes to 4, in
    // front of z, rather than directly below p or at the end.
    ds.CurrentParent = 0;
    ds.AddRow("c");
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"p", "a", "a1", "b", "c", "z"}));
    EXPECT_EQ(ds.LastIndex, 4);
    EXPECT_EQ(ds.RowDepth(4), 1);
    EXPECT_EQ(ds.RowParent(4), 0);
    EXPECT_EQ(ds.CellState(4, 0), CheckStateMixed) << "the parent's state is copied as stored";

    // CurrentParent still names p, so d and the empty row follow c at 5 and 6. The direct children
    // of p are then a, b, c, d and the empty one, which makes 5, and a1 brings the deep count to
    // 6.
    ds.AddRows(QStringList{"d", ""}, VariantArray{Variant(10), Variant(11)});
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"p", "a", "a1", "b", "c", "d", "", "z"}));
    EXPECT_EQ(ds.CellValue(6, 0), Variant(QString())) << "under a parent the empty text is stored";
    EXPECT_EQ(ds.RowTag(5), Variant(10));
    EXPECT_EQ(ds.LastIndex, 6);
    EXPECT_EQ(ds.ChildCount(0), 5);
    EXPECT_EQ(ds.DeepChildCount(0), 6);
}

TEST(DataSourceRows, AChildGoesRightBelowANewParentAndAfterAWholeSubtree) {
    DataSource ds;
    buildTree(ds);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"p", "a", "a1", "b", "z"}));
    EXPECT_TRUE(ds.isFolder(0));
    EXPECT_TRUE(ds.isFolder(1));
    EXPECT_FALSE(ds.isFolder(3));
    EXPECT_EQ(ds.RowDepth(2), 2);
    EXPECT_EQ(ds.RowChildren(0), (std::vector<std::int64_t>{1, 3}));
}

TEST(DataSourceRows, PersistingChildrenAreHiddenUnderACollapsedParent) {
    DataSource ds;
    ds.AddColumn("c");
    ds.ChildrenPersist = true;
    ds.AddRow("collapsed");
    ds.AddRow("expanded");
    ds.set_RowExpanded(1, true);
    // This child lands at 1 and moves the expanded row to 2, which is why the next call names 2.
    // One of the four rows is hidden, so the total is 3 * 20 = 60.
    ds.AddChildRow(0, Variant("hidden"));
    ds.AddChildRow(2, Variant("shown"));
    EXPECT_TRUE(ds.RowHidden(1, false));
    EXPECT_FALSE(ds.RowHidden(3, false));
    EXPECT_EQ(ds.TotalRowsHeight(), 60);
}

// Rows added under CurrentParent are hidden only under a hidden parent, with
// or without persisting children: a collapsed parent that shows takes them
// shown (AddChildRow alone hides them there when children persist).
TEST(DataSourceRows, RowsAddedUnderCurrentParentAreHiddenOnlyUnderAHiddenParent) {
    struct Way {
        const char* name;
        void (*add)(DataSource&);
    };
    const Way ways[] = {
        {"AddRow", [](DataSource& ds) { ds.AddRow("n"); }},
        {"AddRows", [](DataSource& ds) { ds.AddRows(QStringList{"n"}, VariantArray{}); }},
    };
    for (const Way& way : ways) {
        for (const bool persist : {true, false}) {
            SCOPED_TRACE(testing::Message() << way.name << (persist ? ", persisting" : ""));
            DataSource ds;
            ds.AddColumn("c");
            ds.ChildrenPersist = persist;
            addOutline(ds, {"collapsed", "folder", "  inner", "after"});
            ds.set_RowHidden(2, true); // "inner" is hidden inside its collapsed folder
            ASSERT_FALSE(ds.RowExpanded(0));
            // The collapsed row shows itself, and AddRow and AddRows go by whether the parent is
            // hidden, not by whether it is expanded. The new row lands at 1 and pushes "inner"
            // from 2 to 3.
            ds.CurrentParent = 0;
            way.add(ds);
            EXPECT_EQ(ds.LastIndex, 1);
            EXPECT_FALSE(ds.RowHidden(1, false)) << "under a collapsed parent that shows";
            // CurrentParent does not follow a row that moves, so it is set again; 2 would now name
            // "folder". Of the six rows in the end, "inner" and the row added below it are hidden.
            ds.CurrentParent = 3; // "inner", now at 3
            way.add(ds);
            EXPECT_EQ(ds.LastIndex, 4);
            EXPECT_TRUE(ds.RowHidden(4, false)) << "under a hidden parent";
            EXPECT_EQ(ds.TotalRowsHeight(), 4 * ds.DefaultRowHeight()) << "four rows show";
        }
    }
}

TEST(DataSourceRows, InsertingAtTheEndIgnoresCurrentParentPastTheEndItDoesNot) {
    DataSource ds;
    buildTree(ds);
    ds.CurrentParent = 1;
    // 5 equals the count, so this is a plain append at the top level. An index beyond the count is
    // handled as an addition under CurrentParent instead: 99 puts the row below a1, the last
    // descendant of a, at 3.
    ds.InsertRow(5, QStringLiteral("appended"));
    EXPECT_EQ(ds.RowParent(5), -1);
    ds.InsertRow(99, QStringList{"child of a"});
    EXPECT_EQ(firstColumn(ds),
              (std::vector<std::string>{"p", "a", "a1", "child of a", "b", "z", "appended"}));
    EXPECT_EQ(ds.RowParent(3), 1);
}

TEST(DataSourceRows, InsertRowsPlacesTheBatchAndStoresTagsOnlyWhenTheyMatch) {
    DataSource ds;
    fillTable(ds, 1, 2);
    // The tags have to match the rows in number; one tag for two rows stores none and raises no
    // error, unlike AddRows with too few.
    const auto ids = ds.InsertRows(1, QStringList{"x", "y"}, VariantArray{Variant(1)});
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"0.0", "x", "y", "1.0"}));
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_TRUE(ds.RowTag(1).isNil());
    EXPECT_EQ(ds.LastIndex, 2);
    EXPECT_EQ(ds.RowParent(1), -1);
    // LastIndex becomes the insertion index plus the number of rows less one, even for an empty
    // batch: 2 + 0 - 1 = 1.
    EXPECT_TRUE(ds.InsertRows(2, {}).empty());
    EXPECT_EQ(ds.LastIndex, 1);
    EXPECT_EQ(ds.Count(), 4);
}

TEST(DataSourceRows, BadPlacementIsRefusedBeforeAnythingChanges) {
    DataSource ds;
    fillTable(ds, 1, 2);
    // Comparing the last identifier shows that a refused call stops before it draws one. The
    // comparison runs once, after the last refusal, and so covers all five calls.
    const std::uint32_t lastID = DataSourceInspector::lastID(ds);
    auto unchanged = [&] {
        EXPECT_EQ(ds.Count(), 2);
        EXPECT_EQ(ds.TotalRowsHeight(), 40);
        EXPECT_EQ(DataSourceInspector::lastID(ds), lastID);
        EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 2u);
    };
    EXPECT_THROW(ds.AddChildRow(2, Variant("x")), std::out_of_range);
    EXPECT_THROW(ds.InsertRow(-1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(ds.InsertRows(3, QStringList{"x"}), std::out_of_range);
    ds.CurrentParent = 5;
    EXPECT_THROW(ds.AddRow("x"), std::out_of_range);
    EXPECT_THROW(ds.AddRows(QStringList{"x"}), std::out_of_range);
    unchanged();
}

TEST(DataSourceRows, TooFewTagsKeepTheRowsUpToTheFirstWithoutATag) {
    DataSource ds;
    ds.AddColumn("c");
    // Each row is added before its tag is read. Row a gets the tag 1, b is already in the table
    // when the second tag turns out to be absent, and c is never reached.
    EXPECT_THROW(ds.AddRows(QStringList{"a", "b", "c"}, VariantArray{Variant(1)}),
                 std::out_of_range);
    ASSERT_EQ(ds.Count(), 2);
    EXPECT_EQ(ds.CellText(1, 0), "b");
    EXPECT_EQ(ds.RowTag(0), Variant(1));
    EXPECT_TRUE(ds.RowTag(1).isNil());
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
}

TEST(DataSourceRows, AddRowsWithoutParentTagsEachRow) {
    DataSource ds;
    ds.AddColumn("c");
    ds.AddRows(QStringList{"a", ""}, VariantArray{Variant(1), Variant(2), Variant(3)});
    EXPECT_EQ(ds.RowTag(1), Variant(2));
    EXPECT_TRUE(ds.CellValue(1, 0).isNil()) << "without a parent the empty text adds no value";
}

TEST(DataSourceRows, VirtualModeDrawsIdentifiersButStoresNoRows) {
    DataSource ds;
    ds.AddColumn("c");
    ds.set_Count(false, 1000);
    EXPECT_EQ(ds.Count(), 1000);
    EXPECT_EQ(ds.TotalRowsHeight(), 20000);
    // AddRow draws identifier 1 and InsertRows identifier 2, though neither stores a row.
    // InsertRows answers 0 in place of the drawn identifier, and the total stays 1000 * 20.
    ds.AddRow("x");
    const auto ids = ds.InsertRows(0, QStringList{"y"}, VariantArray{Variant(1)});
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(DataSourceInspector::rows(ds).empty());
    EXPECT_EQ(ds.TotalRowsHeight(), 20000);
    EXPECT_TRUE(ds.CellValue(0, 0).isNil());
    EXPECT_EQ(DataSourceInspector::lastID(ds), 2u);
    // No row is stored, so no cell has a text, a row number's included.
    ds.set_ColumnType(0, TamrinDataView::CellTypeRowNumber);
    EXPECT_EQ(ds.CellText(0, 0), "");
    EXPECT_EQ(ds.CellType(0, 0), TamrinDataView::CellTypeRowNumber);
}

TEST(DataSourceRows, RemovingAFolderTakesItsSubtreeAndKeepsTheRestInOrder) {
    DataSource ds;
    buildTree(ds);
    ds.AddRow("y");
    ds.RemoveRow(1); // a and a1
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"p", "b", "z", "y"}));
    EXPECT_EQ(ds.ChildCount(0), 1);
    ds.RemoveRow(0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
    EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 2u);
}

TEST(DataSourceRows, AChildAboveItsParentGoesWithItAndNoOtherRowDoes) {
    // Rows c, p, x with c a child of p: the removal of p once removed c and
    // then x, re-reading p's old index after c had shifted it.
    DataSource ds;
    ds.AddColumn("name");
    ds.AddRow("p");
    ds.AddChildRow(0, Variant("c"));
    ds.AddRow("x");
    // Swapping exchanges places only; the parent link is kept by identifier, so c stays a child of
    // p while standing above it.
    ds.SwapRows(0, 1);
    ds.iHierarchical = true;
    ASSERT_EQ(firstColumn(ds), (std::vector<std::string>{"c", "p", "x"}));
    ds.RemoveRow(1);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"x"}));
    EXPECT_EQ(ds.TotalRowsHeight(), 20);
}

TEST(DataSourceRows, WithoutHierarchyOnlyTheRowGoes) {
    DataSource ds;
    buildTree(ds);
    ds.iHierarchical = false;
    // The identifier is taken before the removal because a moves from 1 to 0. Its parent entry
    // then names a row that is gone, so RowParent finds no index and answers -1.
    const std::uint32_t a = idAt(ds, 1);
    ds.RemoveRow(0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"a", "a1", "b", "z"}));
    EXPECT_TRUE(DataSourceInspector::rowHasParentEntry(ds, a)) << "orphans keep their parent entry";
    EXPECT_EQ(ds.RowParent(0), -1);
}

TEST(DataSourceRows, RemovingAHiddenRowLeavesTheTotalAsItIs) {
    DataSource ds;
    buildTree(ds);
    // Persisting has to be on before the collapse, which would otherwise remove a, a1 and b.
    // Hidden rows no longer count in the total, so removing p with its subtree takes off p's own
    // 20 and not 80.
    ds.ChildrenPersist = true;
    ds.set_RowExpanded(0, false); // hides a, a1, b
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
    ds.RemoveRow(0);
    EXPECT_EQ(ds.TotalRowsHeight(), 20);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"z"}));
}

TEST(DataSourceRows, InVirtualModeRemovalPurgesButKeepsTheIdentifier) {
    DataSource ds;
    fillTable(ds, 1, 2);
    ds.set_RowTag(0, Variant(5));
    ds.set_Count(false, 10);
    // The row's cell value is purged, but the stored identifiers stay at two and the total remains
    // the virtual 10 * 20.
    ds.RemoveRow(0);
    EXPECT_EQ(DataSourceInspector::rows(ds).size(), 2u);
    EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 1u);
    EXPECT_EQ(ds.TotalRowsHeight(), 200);
}

TEST(DataSourceRows, RemoveRowByIDOfAGoneRowAndOutOfRangeIndexesChangeNothing) {
    DataSource ds;
    fillTable(ds, 1, 3);
    const std::uint32_t gone = idAt(ds, 1);
    DataSourceInspector::removeRowByID(ds, gone);
    DataSourceInspector::removeRowByID(ds, gone);
    ds.RemoveRow(-1);
    ds.RemoveRow(2);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"0.0", "2.0"}));
    ds.SwapRows(0, 0);
    ds.SwapRows(0, 5);
    ds.SwapRows(-1, 1);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"0.0", "2.0"}));
}

TEST(DataSourceRows, DeleteAllRowsClearsRowsAndHierarchyButKeepsColumnsAndCounter) {
    DataSource ds;
    buildTree(ds);
    ds.set_RowHeight(0, 50);
    ds.DeleteAllRows();
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_EQ(ds.TotalRowsHeight(), 0);
    EXPECT_FALSE(ds.iHierarchical);
    EXPECT_FALSE(ds.hasFolders());
    EXPECT_EQ(ds.ColumnCount(), 1);
    ds.AddRow("next");
    // Clearing does not reset the counter: the five rows used 1 to 5, so this one gets 6 and
    // cannot pick up anything recorded for an earlier row.
    EXPECT_EQ(ds.RowID(0), 6);
    EXPECT_FALSE(ds.hasRowHeights());
}

TEST(DataSourceRows, SwappingMovesEveryAttributeWithItsRow) {
    DataSource ds;
    fillTable(ds, 2, 2);
    ds.set_RowTag(0, Variant("tag"));
    ds.set_RowHeight(0, 50);
    ds.set_CellBold(0, 1, true);
    ds.SwapRows(0, 1);
    EXPECT_EQ(ds.CellText(1, 0), "0.0");
    EXPECT_EQ(ds.RowTag(1), Variant("tag"));
    EXPECT_EQ(ds.RowHeight(1), 50);
    EXPECT_TRUE(ds.CellBold(1, 1));
    // Identifier 1 belonged to the first row and is now found at index 1: attributes are kept by
    // identifier, so they follow when the two rows change places.
    EXPECT_EQ(ds.RowByID(1), 1);
}

namespace {
// A table of 40 rows of three columns with something in every store a
// removal clears, five of its rows with two children each.
void fillEveryStore(DataSource& ds) {
    fillTable(ds, 3, 40);
    for (std::int64_t r = 0; r < 40; ++r) {
        ds.set_RowTag(r, Variant(r));
        if (r % 3 == 0) ds.set_Selected(r, true);
        if (r % 4 == 0) ds.set_RowHeight(r, 30 + r);
        if (r % 5 == 0) ds.set_isFolder(r, true);
        if (r % 7 == 0) ds.set_RowPicture(r, QImage(2, 2, QImage::Format_ARGB32));
        for (std::int64_t c = 0; c < 3; ++c) {
            if ((r + c) % 2 == 0) ds.set_CellBold(r, c, true);
            if ((r + c) % 3 == 0) {
                ds.set_CellBorderTop(r, c, 1);
                ds.set_CellBorderColorRight(r, c, imvaro::ColorValue(0xFF0000));
            }
            if ((r + c) % 4 == 0) ds.set_CellHeight(r, c, 50);
            if ((r + c) % 5 == 0) ds.set_Selected(r, c, true);
            if (c == 1) ds.set_CellTag(r, c, Variant(QStringLiteral("t%1").arg(r)));
            if (c == 2) ds.set_CellType(r, c, 2);
            if (c == 2) ds.set_CellState(r, c, r % 3);
            if (r % 6 == 0) ds.set_CellHelpTag(r, c, QStringLiteral("h"));
        }
    }
    ds.set_RowHidden(9, true);
    // These indexes are read while the table grows. Once row 0 has its two children, 1 names the
    // first of them, which gets two of its own; 11 is likewise the first child of the row at 10.
    // The result is 50 rows with subtrees two levels deep.
    for (std::int64_t parent : {0, 1, 10, 11, 20})
        for (int k = 0; k < 2; ++k)
            ds.AddChildRow(parent, Variant(QStringLiteral("child")));
}

// What a row shows of every store, and the stores' sizes.
std::vector<std::string> picture(const DataSource& ds) {
    std::vector<std::string> out;
    for (std::int64_t r = 0; r < ds.Count(); ++r) {
        std::string line =
            std::to_string(ds.RowID(r)) + " h" + std::to_string(ds.RowHeight(r)) +
            (ds.Selected(r) ? " sel" : "") + " tag" + ds.RowTag(r).toString().toStdString() +
            " parent" + std::to_string(ds.RowParent(r)) + " depth" + std::to_string(ds.RowDepth(r));
        for (std::int64_t c = 0; c < ds.ColumnCount(); ++c)
            line += " | " + ds.CellText(r, c).toStdString() + (ds.CellBold(r, c) ? " b" : "") +
                    " s" + std::to_string(ds.CellState(r, c)) + " ch" +
                    std::to_string(ds.CellHeight(r, c)) + (ds.Selected(r, c) ? " sel" : "");
        out.push_back(line);
    }
    out.push_back("total " + std::to_string(ds.TotalRowsHeight()));
    out.push_back("selected " + std::to_string(ds.SelectedRows(false).size()) + " cells " +
                  std::to_string(ds.SelectedCells().size()));
    // Entries left behind for a removed row show in none of the lines above, since those read
    // existing rows; the sizes of the stores reveal them.
    for (const std::size_t size : DataSourceInspector::purgedStoreSizes(ds))
        out.push_back("store " + std::to_string(size));
    return out;
}
} // namespace

// Removing many rows at once sweeps the stores instead of probing them key
// by key; either way the result is that of removing the rows one by one
// from the last.
TEST(DataSourceRows, RemovingRowsAtOnceMatchesRemovingThemOneByOne) {
    // In the first case row 0 takes rows 1 to 4 along, two of which the list names again. The
    // second removes a grandchild at 3 and, at 17, the row hidden earlier at 9, moved down by the
    // eight children added above it. The third is unsorted and has runs of neighbours.
    const std::vector<std::vector<std::int64_t>> cases = {
        {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38},
        {3, 17},
        {39, 1, 9, 22, 5, 6, 7, 8, 30, 31, 32, 33, 34, 35, 36, 37, 38, 2},
    };
    for (const auto& rows : cases) {
        DataSource bulk, single;
        bulk.iHierarchical = single.iHierarchical = true;
        fillEveryStore(bulk);
        fillEveryStore(single);
        ASSERT_EQ(picture(bulk), picture(single));
        bulk.RemoveRows(rows);
        std::vector<std::int64_t> sorted = rows;
        // Descending order keeps the remaining indexes valid: a removed row's descendants stand
        // after it here, so smaller indexes do not shift.
        std::sort(sorted.rbegin(), sorted.rend());
        for (const std::int64_t row : sorted)
            single.RemoveRow(row);
        EXPECT_EQ(picture(bulk), picture(single)) << rows.size() << " rows";
        // New rows get fresh identifiers and none of the old attributes.
        bulk.AddRow(QStringLiteral("new"));
        single.AddRow(QStringLiteral("new"));
        EXPECT_EQ(picture(bulk), picture(single));
    }
}
