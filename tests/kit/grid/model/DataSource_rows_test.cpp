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
    addOutline(ds, {"p", "  a", "    a1", "  b", "z"});
    ds.iHierarchical = true;
}

} // namespace

TEST(DataSourceRows, AnEmptyTextAddsARowWithoutValueButInsertsTheEmptyText) {
    DataSource ds;
    ds.AddColumn("c");
    ds.AddRow("");
    ds.AddRow(QStringList{""});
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
    ds.CurrentParent = 0;
    ds.AddRow("c");
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"p", "a", "a1", "b", "c", "z"}));
    EXPECT_EQ(ds.LastIndex, 4);
    EXPECT_EQ(ds.RowDepth(4), 1);
    EXPECT_EQ(ds.RowParent(4), 0);
    EXPECT_EQ(ds.CellState(4, 0), CheckStateMixed) << "the parent's state is copied as stored";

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
    ds.AddChildRow(0, Variant("hidden"));
    ds.AddChildRow(2, Variant("shown"));
    EXPECT_TRUE(ds.RowHidden(1, false));
    EXPECT_FALSE(ds.RowHidden(3, false));
    EXPECT_EQ(ds.TotalRowsHeight(), 60);
}

TEST(DataSourceRows, InsertingAtTheEndIgnoresCurrentParentPastTheEndItDoesNot) {
    DataSource ds;
    buildTree(ds);
    ds.CurrentParent = 1;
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
    const auto ids = ds.InsertRows(1, QStringList{"x", "y"}, VariantArray{Variant(1)});
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"0.0", "x", "y", "1.0"}));
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_TRUE(ds.RowTag(1).isNil());
    EXPECT_EQ(ds.LastIndex, 2);
    EXPECT_EQ(ds.RowParent(1), -1);
    EXPECT_TRUE(ds.InsertRows(2, {}).empty());
    EXPECT_EQ(ds.LastIndex, 1);
    EXPECT_EQ(ds.Count(), 4);
}

TEST(DataSourceRows, BadPlacementIsRefusedBeforeAnythingChanges) {
    DataSource ds;
    fillTable(ds, 1, 2);
    const std::uint32_t lastID = DataSourceInspector::lastID(ds);
    auto unchanged = [&] {
        EXPECT_EQ(ds.Count(), 2);
        EXPECT_EQ(ds.TotalRowsHeight(), 40);
        EXPECT_EQ(DataSourceInspector::lastID(ds), lastID);
        EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 2u);
    };
    // Too few tags used to add the rows up to the first one without a tag.
    EXPECT_THROW(ds.AddRows(QStringList{"a", "b", "c"}, VariantArray{Variant(1)}),
                 std::out_of_range);
    unchanged();
    EXPECT_THROW(ds.AddChildRow(2, Variant("x")), std::out_of_range);
    EXPECT_THROW(ds.InsertRow(-1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(ds.InsertRows(3, QStringList{"x"}), std::out_of_range);
    ds.CurrentParent = 5;
    EXPECT_THROW(ds.AddRow("x"), std::out_of_range);
    EXPECT_THROW(ds.AddRows(QStringList{"x"}), std::out_of_range);
    unchanged();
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
    ds.AddRow("x");
    const auto ids = ds.InsertRows(0, QStringList{"y"}, VariantArray{Variant(1)});
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(DataSourceInspector::rows(ds).empty());
    EXPECT_EQ(ds.TotalRowsHeight(), 20000);
    EXPECT_TRUE(ds.CellValue(0, 0).isNil());
    EXPECT_EQ(DataSourceInspector::lastID(ds), 2u);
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
    const std::uint32_t a = idAt(ds, 1);
    ds.RemoveRow(0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"a", "a1", "b", "z"}));
    EXPECT_TRUE(DataSourceInspector::rowHasParentEntry(ds, a)) << "orphans keep their parent entry";
    EXPECT_EQ(ds.RowParent(0), -1);
}

TEST(DataSourceRows, RemovingAHiddenRowLeavesTheTotalAsItIs) {
    DataSource ds;
    buildTree(ds);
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
    EXPECT_EQ(ds.RowByID(1), 1);
}
