// Check boxes through the engine: a state spreading down a folder and summed
// up again over its ancestors, the first column against the others, automatic
// check boxes off, mixed cells in the two-state view, the summary rule as a
// table, and the heading's check-all box.
#include "EngineFixture.h"
#include "kit/grid/engine/CheckStates.h"

namespace enginetest {
namespace {

using namespace TamrinDataView::Internal;
using TamrinDataView::CheckStateChecked;
using TamrinDataView::CheckStateMixed;
using TamrinDataView::CheckStateUnchecked;
constexpr i64 U = CheckStateUnchecked;
constexpr i64 C = CheckStateChecked;
constexpr i64 M = CheckStateMixed;

TEST(CheckStates, TheSummaryOfBoxes) {
    struct Case {
        std::vector<i64> boxes;
        i64 expected;
    };
    for (const Case& c : {Case{{C, C, U}, M}, Case{{C, C, C}, C}, Case{{U, U, U}, U},
                          Case{{M, C, C}, M}, Case{{M}, M}, Case{{7, C}, M}, Case{{}, U}}) {
        i64 tally = 0;
        for (const i64 b : c.boxes)
            tally += checkStateTally(b);
        EXPECT_EQ(checkStateFromTally(tally, i64(c.boxes.size())), c.expected);
    }
}

// Row 0 G, a folder over row 1 F, a folder over rows 2 and 3; row 4 stands alone.
class EngineCheckBoxes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(0, 2);
        auto ds = source();
        ds->AddRow(QStringLiteral("G"));
        ds->AddChildRow(0, QStringList{"F"});
        ds->AddChildRow(1, QStringList{"c1"});
        ds->AddChildRow(1, QStringList{"c2"});
        ds->AddRow(QStringLiteral("alone"));
        ASSERT_EQ(ds->RowParent(3), 1);
        ASSERT_EQ(ds->RowParent(1), 0);
        grid->set_iAutomaticCheckBoxes(true);
        ASSERT_TRUE(settle());
    }

    std::vector<i64> states(i64 column) {
        std::vector<i64> out;
        for (i64 r = 0; r < 5; ++r)
            out.push_back(grid->iCellState(r, column));
        return out;
    }
};

TEST_F(EngineCheckBoxes, AStateSpreadsDownAndTheAncestorsFollow) {
    grid->set_iCellState(1, 0, true, C);
    EXPECT_EQ(states(0), (std::vector<i64>{C, C, C, C, U}));
    EXPECT_EQ(grid->InvalidRows, (std::unordered_set<i64>{0, 1, 2, 3}));

    grid->set_iCellState(3, 0, false, U);
    EXPECT_EQ(states(0), (std::vector<i64>{M, M, C, U, U}));
    grid->set_iCellState(3, 0, false, C);
    EXPECT_EQ(states(0), (std::vector<i64>{C, C, C, C, U}));

    // The same state again does nothing at all.
    ASSERT_TRUE(settle());
    grid->set_iCellState(1, 0, true, C);
    EXPECT_TRUE(grid->InvalidRows.empty());

    // Mixed set on a folder goes down as mixed, and the folder stays mixed.
    grid->set_iCellState(0, 0, true, M);
    EXPECT_EQ(states(0), (std::vector<i64>{M, M, M, M, U}));
}

TEST_F(EngineCheckBoxes, OnlyTheFirstColumnSpreadsButEveryColumnSumsItsHeading) {
    grid->set_iColumnCheckAll(1, true);
    EXPECT_TRUE(grid->iColumnCheckAll(1));
    EXPECT_EQ(grid->iColumnCheckAllState(1), U); // shown with its stored state
    grid->set_iCellState(1, 1, true, C);
    EXPECT_EQ(states(1), (std::vector<i64>{U, C, U, U, U}));
    EXPECT_EQ(grid->iColumnCheckAllState(1), M);
    for (i64 r = 0; r < 5; ++r)
        grid->set_iCellState(r, 1, true, C);
    EXPECT_EQ(grid->iColumnCheckAllState(1), C);
    EXPECT_EQ(grid->iColumnCheckAllState(0), U); // no box, nothing summed
}

TEST_F(EngineCheckBoxes, WithoutAutomaticCheckBoxesOnlyTheCellChanges) {
    grid->set_iAutomaticCheckBoxes(false);
    grid->set_iColumnCheckAll(0, true);
    grid->set_iCellState(1, 0, true, C);
    EXPECT_EQ(states(0), (std::vector<i64>{U, C, U, U, U}));
    EXPECT_EQ(grid->iColumnCheckAllState(0), U);
    EXPECT_TRUE(grid->InvalidRows.count(1));
}

TEST_F(EngineCheckBoxes, TheTwoStateViewOfAMixedCell) {
    grid->set_iAutomaticCheckBoxes(false);
    grid->set_iCellState(2, 1, true, M);
    EXPECT_FALSE(grid->iCellCheck(2, 1));
    grid->set_iCellCheck(2, 1, false); // a mixed cell is always written
    EXPECT_EQ(grid->iCellState(2, 1), U);
    grid->set_iCellCheck(2, 1, true);
    EXPECT_TRUE(grid->iCellCheck(2, 1));
    ASSERT_TRUE(settle());
    grid->set_iCellCheck(2, 1, true);
    EXPECT_TRUE(grid->InvalidRows.empty());

    // Two-state writes change the cell only, even with automatic boxes on.
    grid->set_iAutomaticCheckBoxes(true);
    grid->set_iCellCheck(1, 0, true);
    EXPECT_EQ(states(0), (std::vector<i64>{U, C, U, U, U}));

    EXPECT_TRUE(grid->iCellCheckEnabled(2, 1));
    grid->set_iCellCheckEnabled(2, 1, false);
    EXPECT_FALSE(grid->iCellCheckEnabled(2, 1));
    EXPECT_TRUE(grid->InvalidRows.count(2));
}

TEST_F(EngineCheckBoxes, ARowIsSummedFromItsDirectChildren) {
    grid->set_iAutomaticCheckBoxes(false);
    auto ds = source();
    ds->set_CellState(2, 0, C);
    ds->set_CellState(3, 0, M);
    grid->Calculate_CheckState(1, 0);
    EXPECT_EQ(grid->iCellState(1, 0), M);
    ds->set_CellState(4, 0, C);
    grid->Calculate_CheckState(4, 0); // no children: kept
    EXPECT_EQ(grid->iCellState(4, 0), C);
}

// Columns by insertion order, moved: the check box column C1 is data-source
// column 0 and view column 1. A removal sums the boxes of that column again.
TEST_F(EngineCheckBoxes, ARemovalSumsTheMovedCheckBoxColumnAgain) {
    grid->set_iAutomaticCheckBoxes(false);
    auto ds = source();
    ds->MoveColumn(1, 0);
    grid->iAccessColumnsByInsertionOrder = true;
    ds->set_ColumnType(0, TamrinDataView::CellTypeCheckBox);
    grid->set_iColumnCheckAll(1, true);
    for (i64 r = 0; r < 5; ++r)
        ds->set_CellState(r, 0, r == 1 || r == 3 || r == 4 ? U : C);
    grid->calculate_columnCheckAllState(1);
    ASSERT_EQ(grid->iColumnCheckAllState(1), M);

    grid->iRemoveRow(3); // c2: its folder F now holds only checked boxes
    EXPECT_EQ(grid->iCellState(1, 1), C) << "the folder, in its own column";
    EXPECT_EQ(ds->CellState(1, 1), U) << "the text column is left alone";
    grid->iRemoveRow(3); // "alone": every box is checked
    EXPECT_EQ(grid->iColumnCheckAllState(1), C);
    grid->iDeleteAllRows();
    EXPECT_EQ(grid->iColumnCheckAllState(1), U);
}

TEST_F(EngineCheckBoxes, TheHeadingBoxCountsEveryRowAndRendersOnlyOnAChange) {
    grid->set_iAutomaticCheckBoxes(false);
    auto ds = source();
    grid->set_iColumnCheckAll(1, true);
    ds->set_RowHidden(4, true); // hidden rows count like the others
    for (i64 r = 0; r < 4; ++r)
        ds->set_CellState(r, 1, C);
    grid->calculate_columnCheckAllState(1);
    EXPECT_EQ(grid->iColumnCheckAllState(1), M);
    ds->set_CellState(4, 1, C);
    grid->calculate_columnCheckAllState(1);
    EXPECT_EQ(grid->iColumnCheckAllState(1), C);
    grid->RenderedHeading[0] = QImage(1, 1, QImage::Format_ARGB32);
    grid->calculate_columnCheckAllState(1); // nothing changes the second time
    EXPECT_FALSE(grid->RenderedHeading.empty());

    ds->DeleteAllRows();
    grid->calculate_columnCheckAllState(1);
    EXPECT_EQ(grid->iColumnCheckAllState(1), U);
    EXPECT_TRUE(grid->RenderedHeading.empty());
    EXPECT_EQ(grid->iColumnCheckAllState(9), U);
    EXPECT_FALSE(grid->iColumnCheckAll(-1));
}

} // namespace
} // namespace enginetest
