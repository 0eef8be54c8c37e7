// Cloning a range of rows into another data source: shared columns, unique
// identifiers, what a copied row and cell carry.
#include "platform/core/errors.h"
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>
#include <set>

using namespace modeltest;

TEST(DataSourceClone, CopiesTheRangeIntoTheTargetsOwnRowsAndSharesTheColumns) {
    DataSource source;
    fillTable(source, 2, 5);
    source.set_RowHeight(2, 40);
    source.set_CellBold(2, 1, true);
    source.set_CellTag(1, 0, Variant(7));
    source.set_CellState(3, 1, 1);
    DataSource target;
    target.set_Count(true, source.Count());
    source.CloneToDataSource(&target, 1, 3);

    // The target already has five rows of its own before the copy. Overwriting three of them must
    // leave five distinct identifiers, none of them zero.
    const auto& ids = DataSourceInspector::rows(target);
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size())
        << "identifiers of the clone stay unique";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    EXPECT_EQ(&target.Columns(), &source.Columns()) << "the very same column arrays";
    // Row -1 asks for the whole column, joined by line breaks. Rows 0 and 4 lie outside the range
    // 1 to 3 and stay empty, hence the break at either end.
    EXPECT_EQ(target.CellText(-1, 0), "\n1.0\n2.0\n3.0\n");
    EXPECT_EQ(target.RowHeight(2), 40);
    EXPECT_TRUE(target.CellBold(2, 1));
    EXPECT_NE(target.CellFormat(2, 1), source.CellFormat(2, 1)) << "formats are copied";
    EXPECT_EQ(target.CellTag(1, 0), Variant(7));
    EXPECT_TRUE(target.CellCheck(3, 1));
    EXPECT_EQ(target.TotalRowsHeight(), source.TotalRowsHeight());
    // A column the target adds does not repeat a shared identifier.
    target.AddColumn("new");
    // The column arrays are shared, so the target's add shows up in the source at position 2.
    // Identifiers 1 and 2 are taken there, which makes the new one 3.
    EXPECT_EQ(source.Column(2)->ID, 3u);
}

TEST(DataSourceClone, AFolderRowKeepsItsMarksButNoLinks) {
    DataSource source;
    source.AddColumn("name");
    source.AddRow("folder");
    source.set_RowExpanded(0, true); // before the child: expanding removes children
    source.AddChildRow(0, Variant("child"));
    source.iHierarchical = true;
    DataSource target;
    target.set_Count(true, 2);
    // The range end 5 lies past the source's last row, 1. The copy stops there without failing.
    source.CloneToDataSource(&target, 0, 5);
    EXPECT_TRUE(target.isFolder(0));
    EXPECT_TRUE(target.RowExpanded(0));
    EXPECT_EQ(target.RowDepth(1), 1);
    // Depth is carried over as a plain number, but parent and child links are not rebuilt. A depth
    // of 1 in a clone therefore does not imply a parent.
    EXPECT_EQ(target.RowParent(1), -1);
    EXPECT_EQ(target.ChildCount(0), 0);
    EXPECT_TRUE(target.iHierarchical);
    EXPECT_EQ(target.CellText(1, 0), "child");
}

TEST(DataSourceClone, AShortTargetIsGivenRowsAndAMissingOneIsRefused) {
    DataSource source;
    fillTable(source, 1, 4);
    DataSource target;
    // First 3 and last 1 make an empty range. The target still grows to the source's four rows,
    // whose four empty texts join into three line breaks.
    source.CloneToDataSource(&target, 3, 1); // nothing copied, rows still made
    EXPECT_EQ(target.Count(), 4);
    EXPECT_EQ(target.CellText(-1, 0), "\n\n\n");
    EXPECT_THROW(source.CloneToDataSource(nullptr, 0, 1), imvaro::NilObjectException);
}
