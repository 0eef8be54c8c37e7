// Row heights, hidden rows and the running total (always the sum over the
// rows that are not hidden), cell heights, spans, the count and the default
// row height.
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::Pair;

namespace {

// The invariant every operation keeps.
std::int64_t sumOfShownRows(const DataSource& ds) {
    std::int64_t total = 0;
    // Adds the heights up afresh through the public getters, so a mistake in the total the data
    // source keeps shows as a difference.
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        if (!ds.RowHidden(r, false)) total += ds.RowHeight(r);
    return total;
}

} // namespace

TEST(DataSourceGeometry, AFreshSourceUsesTheDefaultHeightEverywhere) {
    DataSource ds;
    fillTable(ds, 2, 3);
    EXPECT_FALSE(ds.hasRowHeights());
    EXPECT_FALSE(ds.hasHiddenRows());
    EXPECT_FALSE(ds.hasCellHeights());
    EXPECT_EQ(ds.RowHeight(1), 20);
    EXPECT_EQ(ds.CellHeight(1, 1), 20);
    EXPECT_EQ(ds.RowSpan(1, 1), 1);
    EXPECT_EQ(ds.ColumnSpan(1, 1), 1);
    EXPECT_EQ(ds.TotalRowsHeight(), 60);
}

TEST(DataSourceGeometry, RowHeightsMoveTheTotalByTheirDifference) {
    DataSource ds;
    fillTable(ds, 1, 3);
    struct Step {
        std::int64_t row, height, total;
    } steps[] = {{0, 40, 80}, {0, 20, 60}, {1, 0, 40}, {1, -1, 39}, {2, 20, 39}};
    // The total starts at 60, three rows of 20. Row 0 going to 40 adds 20 and going back removes
    // it. Row 1 going to 0 takes 20 off, and -1 takes one more, as negative heights are not
    // clamped. Setting row 2 to the default changes nothing.
    for (const Step& s : steps) {
        ds.set_RowHeight(s.row, s.height);
        EXPECT_EQ(ds.TotalRowsHeight(), s.total) << s.row << " to " << s.height;
        EXPECT_EQ(ds.RowHeight(s.row), s.height);
    }
    EXPECT_TRUE(ds.hasRowHeights()) << "row 0 keeps an entry holding the default height";
    // Row 3 does not exist. A height of 30 throws, but the default 20 for the same row is accepted
    // as no change.
    EXPECT_THROW(ds.set_RowHeight(3, 30), std::out_of_range);
    ds.set_RowHeight(3, 20); // the default: nothing to do
    EXPECT_EQ(ds.TotalRowsHeight(), 39);
}

TEST(DataSourceGeometry, HiddenRowsLeaveTheTotalOnceAndKeepTheirHeight) {
    DataSource ds;
    fillTable(ds, 1, 3);
    ds.set_RowHidden(1, true);
    // Hiding twice must subtract the height once: 60 - 20 = 40. A second subtraction would leave
    // 20.
    ds.set_RowHidden(1, true);
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
    // A hidden row takes its new height without touching the total. When it shows again it adds
    // the 50 it has by then, not the 20 it had when hidden: 40 + 50 = 90.
    ds.set_RowHeight(1, 50);
    EXPECT_EQ(ds.TotalRowsHeight(), 40);
    EXPECT_EQ(ds.RowHeight(1), 50);
    ds.set_RowHidden(1, false);
    ds.set_RowHidden(1, false);
    EXPECT_EQ(ds.TotalRowsHeight(), 90);
}

TEST(DataSourceGeometry, EveryRowHiddenIsATotalOfZeroNotUnknown) {
    DataSource ds;
    fillTable(ds, 1, 3);
    for (std::int64_t r = 0; r < 3; ++r)
        ds.set_RowHidden(r, true);
    // Zero must count as a known total here. If it were taken as a sign to add up again, a real
    // zero and a missing total could not be told apart.
    EXPECT_EQ(ds.TotalRowsHeight(), 0);
    ds.UnhideAllRows();
    EXPECT_FALSE(ds.RowHidden(0, false));
    EXPECT_EQ(ds.TotalRowsHeight(), 60) << "after unhiding, the next read adds the rows up";
    // A total set from outside replaces the sum of 60 and is returned as it is, without a check
    // against the rows.
    ds.set_TotalRowsHeight(7);
    EXPECT_EQ(ds.TotalRowsHeight(), 7) << "the engine's own figure stands";
}

TEST(DataSourceGeometry, HidingTakesTheSubtreeShowingShowsTheRowAlone) {
    DataSource ds;
    ds.AddColumn("name");
    // Indentation gives the depth: g lies under c1, and both c1 and c2 lie under p. Hiding p
    // reaches g two levels down, while showing p brings back its own 20 only.
    addOutline(ds, {"p", "  c1", "    g", "  c2"});
    ds.set_RowHidden(0, true);
    EXPECT_EQ(ds.TotalRowsHeight(), 0);
    ds.set_RowHidden(0, false);
    EXPECT_EQ(ds.TotalRowsHeight(), 20);
    EXPECT_TRUE(ds.RowHidden(1, false));
    EXPECT_TRUE(ds.RowHidden(2, false));
    EXPECT_TRUE(ds.RowHidden(3, false));
}

TEST(DataSourceGeometry, RowsHiddenForADragCountAsShownWhenAskedForTheDrag) {
    DataSource ds;
    fillTable(ds, 1, 2);
    ds.set_RowHidden(0, true);
    // The drag set holds row identifiers, not positions. The row is in both sets, and the second
    // argument of RowHidden decides whether the drag set is taken into account.
    DataSourceInspector::rowsHiddenForDrag(ds).insert(idAt(ds, 0));
    EXPECT_TRUE(ds.RowHidden(0, false));
    EXPECT_FALSE(ds.RowHidden(0, true));
}

TEST(DataSourceGeometry, CellHeightsAboveTheRowStayAndGoWhenTheRowGrowsPastThem) {
    DataSource ds;
    fillTable(ds, 2, 2);
    ds.set_CellHeight(0, 1, 50);
    EXPECT_TRUE(ds.hasCellHeights());
    EXPECT_TRUE(ds.CellHasHeight(0, 1));
    EXPECT_TRUE(ds.RowHasCellHeight(0));
    // A row height of 30 is still below the cell's 50, so the cell's own height stays. At 60 the
    // row passes it, the entry is dropped and the cell answers with the row's height.
    ds.set_RowHeight(0, 30);
    EXPECT_EQ(ds.CellHeight(0, 1), 50);
    ds.set_RowHeight(0, 60);
    EXPECT_EQ(ds.CellHeight(0, 1), 60);
    EXPECT_FALSE(ds.CellHasHeight(0, 1));
    EXPECT_TRUE(ds.RowHasCellHeight(0)) << "the mark stays with the row";
    ds.set_CellHeight(1, 0, 20);
    EXPECT_FALSE(ds.CellHasHeight(1, 0)) << "a cell cannot be shorter than its row";
    // Row -1 is a tolerated "no row" and answers false, but -2 throws.
    EXPECT_FALSE(ds.RowHasCellHeight(-1));
    EXPECT_THROW(ds.RowHasCellHeight(-2), std::out_of_range);
}

TEST(DataSourceGeometry, RowSpansAddUpTheCoveredRowsAndPastTheEndTheDefault) {
    DataSource ds;
    fillTable(ds, 2, 3);
    ds.set_RowHeight(1, 30);
    ds.set_RowHidden(2, true);
    ds.set_RowSpan(0, 1, 3);
    // The span covers rows 0 to 2: 20 + 30 + 20 = 70. The hidden row's 20 is part of it, unlike in
    // TotalRowsHeight.
    EXPECT_EQ(ds.CellHeight(0, 1), 70) << "hidden rows still count their height";
    EXPECT_TRUE(ds.CellHasHeight(0, 1));
    EXPECT_TRUE(ds.RowHasCellHeight(0));
    EXPECT_EQ(ds.CellsWithHeights(), (std::vector<Pair>{{0, 1}}));
    // Starting at the last row, the span covers one real row and two beyond the end, which count
    // with the default height: 3 * 20 = 60.
    ds.set_RowSpan(2, 0, 3);
    EXPECT_EQ(ds.CellHeight(2, 0), 60);
    // The covered height would not fit in 64 bits, so the answer stops at the largest value
    // instead of overflowing.
    ds.set_RowSpan(2, 0, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ds.CellHeight(2, 0), std::numeric_limits<std::int64_t>::max());
    // A span of 1 is the unset state again, yet the row's mark stays, as it does for cell heights.
    ds.set_RowSpan(0, 1, 1);
    EXPECT_EQ(ds.RowSpan(0, 1), 1);
    EXPECT_TRUE(ds.RowHasCellHeight(0));
    ds.set_ColumnSpan(1, 0, 2);
    EXPECT_EQ(ds.ColumnSpan(1, 0), 2);
    // A column span does not make a cell taller, so it leaves the row unmarked and is listed apart
    // from the cells with heights.
    EXPECT_FALSE(ds.RowHasCellHeight(1));
    EXPECT_EQ(ds.CellsWithColumnSpan(), (std::vector<Pair>{{1, 0}}));
}

TEST(DataSourceGeometry, SpansAnswerOneWithoutStoredRows) {
    DataSource empty;
    empty.AddColumn("c");
    EXPECT_EQ(empty.RowSpan(0, 0), 1);
    DataSource virtualRows;
    fillTable(virtualRows, 1, 2);
    virtualRows.set_RowSpan(0, 0, 2);
    // Passing false switches to a count without stored rows. The span of 2 set before must not be
    // answered any more.
    virtualRows.set_Count(false, 5);
    EXPECT_EQ(virtualRows.RowSpan(0, 0), 1);
    EXPECT_EQ(virtualRows.ColumnSpan(0, 0), 1);
}

TEST(DataSourceGeometry, CountKeepsTheFirstRowsWithTheirHeightsAndAddsNewOnes) {
    DataSource ds;
    fillTable(ds, 1, 10);
    ds.set_RowHeight(2, 50);
    ds.set_RowHidden(3, true);
    FakeHost host;
    ds.AddHost(&host);
    ds.set_Count(true, 5);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0"}));
    // Rows 0, 1, 2 and 4 are shown: 20 + 20 + 50 + 20 = 110. Row 3 is kept but hidden, so five
    // rows times the default would be wrong.
    EXPECT_EQ(ds.TotalRowsHeight(), 110) << "own heights and hidden rows still count as they are";
    EXPECT_EQ(ds.TotalRowsHeight(), sumOfShownRows(ds));
    ds.set_Count(true, 7);
    // The first ten rows used identifiers 1 to 10. Trimming does not give 6 to 10 back, so the two
    // new rows get 11 and 12.
    EXPECT_EQ(ds.RowID(6), 12);
    EXPECT_EQ(ds.TotalRowsHeight(), sumOfShownRows(ds));
    EXPECT_EQ(host.log, (std::vector<std::string>{"count", "count"}));
    // A negative count is taken as zero, unlike set_ColumnCount, which throws for one.
    ds.set_Count(true, -3);
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_EQ(ds.TotalRowsHeight(), 0);
}

TEST(DataSourceGeometry, VirtualCountAnswersWithoutStoringRows) {
    DataSource ds;
    ds.AddColumn("c");
    ds.set_Count(false, 1000);
    EXPECT_EQ(ds.Count(), 1000);
    EXPECT_EQ(ds.TotalRowsHeight(), 20000);
    // Five rows are now stored, but the count answered remains the virtual 1000. The two are kept
    // apart, so trimming has to measure the stored rows: waiting for Count to reach 2 would not
    // end.
    ds.set_Count(true, 5);
    EXPECT_EQ(DataSourceInspector::rows(ds).size(), 5u);
    EXPECT_EQ(ds.Count(), 1000);
    ds.set_Count(true, 2);
    EXPECT_EQ(DataSourceInspector::rows(ds).size(), 2u) << "trimming ends in virtual mode too";
}

// The total is kept by differences: a hidden row counted in it would be
// counted again when it shows (three rows, one of 50, default 30: 140 for
// rows 110 high).
TEST(DataSourceGeometry, DefaultHeightRecomputesTheTotalOverShownRows) {
    DataSource ds;
    fillTable(ds, 1, 3);
    ds.set_RowHeight(0, 50);
    ds.set_RowHidden(2, true);
    // Row 0 keeps its own 50, row 1 follows the new default and hidden row 2 is left out: 50 + 30
    // = 80. Showing row 2 then adds its 30 and gives 110.
    ds.set_DefaultRowHeight(30);
    EXPECT_EQ(ds.TotalRowsHeight(), 80);
    EXPECT_EQ(ds.RowHeight(1), 30);
    ds.set_RowHidden(2, false);
    EXPECT_EQ(ds.TotalRowsHeight(), 110);
    EXPECT_EQ(ds.TotalRowsHeight(), sumOfShownRows(ds));
    ds.set_RowHidden(2, true);
    // A default height of 0 is replaced by 22. With four virtual rows the total follows: 4 * 22 =
    // 88.
    ds.set_DefaultRowHeight(0);
    EXPECT_EQ(ds.DefaultRowHeight(), 22);
    DataSource none;
    none.set_Count(false, 4);
    none.set_DefaultRowHeight(0);
    EXPECT_EQ(none.TotalRowsHeight(), 88);
}

TEST(DataSourceGeometry, TheTotalStaysTheSumThroughMixedWork) {
    DataSource ds;
    ds.AddColumn("name");
    ds.ChildrenPersist = true;
    ds.iHierarchical = true;
    for (int i = 0; i < 6; ++i)
        ds.AddRow(QStringLiteral("r%1").arg(i));
    ds.AddChildRow(1, Variant("child"));
    ds.AddChildRow(2, Variant("grandchild"));
    ds.set_RowHeight(3, 45);
    ds.set_RowExpanded(1, false);
    ds.set_RowHeight(2, 33);
    ds.set_DefaultRowHeight(25);
    ds.RemoveRow(1);
    ds.InsertRow(0, QStringLiteral("top"));
    ds.set_Count(true, 9);
    ds.set_RowHidden(0, true);
    ds.SwapRows(0, 4);
    // The steps above change the total in different ways: adding, collapsing, resizing, removing,
    // growing, hiding and swapping. The check compares with a fresh sum instead of a fixed number,
    // so it holds for whatever rows end up shown.
    EXPECT_EQ(ds.TotalRowsHeight(), sumOfShownRows(ds));
}
