// Cell heights and the animations, on a stepped clock: a cell height set at
// once or animated (reaching its destination exactly, ending one per frame,
// restarting from where it stands, following its cell through a sort), the
// folder and dragged-row frames with their durations, collapsing a folder
// with the focus inside, and a closed grid. The curves are tested in
// Easing_test.cpp.
#include "EngineFixture.h"

namespace enginetest {
namespace {

using TamrinDataView::Pair;
using TamrinDataView::Variant;

class EngineCellHeights : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        grid->set_MicrosecondClock([this] { return now; });
        show();
        fill(40, 2); // rows of 20 points; the first fifteen are in view
        ASSERT_TRUE(settle());
    }

    // One frame at a time, as the canvas's refresh would run them.
    void frame() { grid->HandleTimer_CellHeightAnimation(); }

    double now = 1000000.0;
};

TEST_F(EngineCellHeights, TheSameHeightDoesNothingAnimatedOrNot) {
    ASSERT_EQ(grid->iCellHeight(1, 1), 20);
    for (const bool animate : {true, false}) {
        grid->set_iCellHeight(1, 1, animate, 20);
        EXPECT_TRUE(grid->CellHeightAnimatingDict.empty());
        EXPECT_FALSE(grid->CellHeightAnimationTimer);
    }
    EXPECT_FALSE(grid->iHasCellHeights());
}

TEST_F(EngineCellHeights, ACellOutOfViewChangesAtOnce) {
    grid->mRenderedRows[30][0] = QImage(1, 1, QImage::Format_ARGB32);
    grid->set_iCellHeight(30, 0, true, 50);
    EXPECT_TRUE(grid->CellHeightAnimatingDict.empty());
    EXPECT_EQ(grid->iCellHeight(30, 0), 50);
    EXPECT_TRUE(grid->iHasCellHeights());
    EXPECT_EQ(grid->mRenderedRows.count(30), 0u);
    // Rows and columns outside the table store nothing.
    grid->set_iCellHeight(40, 0, false, 50);
    grid->set_iCellHeight(0, 5, false, 50);
    EXPECT_EQ(grid->iCellHeight(40, 0), 20);
}

TEST_F(EngineCellHeights, AnAnimatedHeightReachesItsDestinationExactly) {
    grid->set_iCellHeight(2, 1, true, 60);
    ASSERT_TRUE(grid->CellHeightAnimationTimer);
    EXPECT_EQ(grid->iCellHeight(2, 1), 20); // nothing before the first frame
    struct Step {
        double elapsed;
        i64 height;
        bool running;
    };
    // The quadratic in-out curve is 0.5 at half time.
    for (const Step& s : {Step{50000, 25, true}, Step{100000, 40, true}, Step{150000, 55, true},
                          Step{200000, 60, true}, Step{200001, 60, false}}) {
        SCOPED_TRACE(s.elapsed);
        grid->mRenderedRows[2][0] = QImage(1, 1, QImage::Format_ARGB32);
        now = 1000000.0 + s.elapsed;
        frame();
        EXPECT_EQ(grid->iCellHeight(2, 1), s.height);
        EXPECT_EQ(grid->mRenderedRows.count(2), 0u); // each frame draws the row afresh
        EXPECT_EQ(grid->CellHeightAnimatingDict.empty(), !s.running);
    }
    EXPECT_TRUE(grid->CellHeightAnimationTimer); // falls at the first frame with nothing left
    frame();
    EXPECT_FALSE(grid->CellHeightAnimationTimer);

    // Back down below the row's height: the cell's own height goes.
    grid->set_iCellHeight(2, 1, true, 10);
    now += 300000.0;
    frame();
    EXPECT_EQ(grid->iCellHeight(2, 1), 20);
    EXPECT_FALSE(grid->iHasCellHeights());
}

TEST_F(EngineCellHeights, TwoAnimationsEndingTogetherEndInConsecutiveFrames) {
    grid->set_iCellHeight(1, 0, true, 40);
    grid->set_iCellHeight(3, 1, true, 80);
    now += 250000.0;
    frame();
    EXPECT_EQ((grid->iCellHeight(1, 0) == 40) + (grid->iCellHeight(3, 1) == 80), 1);
    EXPECT_EQ(grid->CellHeightAnimatingDict.size(), 1u);
    frame();
    EXPECT_EQ(grid->iCellHeight(1, 0), 40);
    EXPECT_EQ(grid->iCellHeight(3, 1), 80);
    EXPECT_TRUE(grid->CellHeightAnimatingDict.empty());
}

TEST_F(EngineCellHeights, ANewAnimationOfTheSameCellStartsFromWhereItStands) {
    grid->set_iCellHeight(2, 0, true, 60);
    now += 100000.0;
    frame();
    ASSERT_EQ(grid->iCellHeight(2, 0), 40);
    grid->set_iCellHeight(2, 0, true, 100);
    ASSERT_EQ(grid->CellHeightAnimatingDict.size(), 1u);
    EXPECT_EQ(grid->CellHeightAnimatingDict.begin()->second.StartHeight, 40);
    now += 100000.0;
    frame();
    EXPECT_EQ(grid->iCellHeight(2, 0), 70);
}

TEST_F(EngineCellHeights, ASortMidAnimationKeepsTheHeightOnItsCell) {
    auto ds = source();
    ds->set_CellValue(0, 0, Variant(QStringLiteral("zzz"))); // sorts last ascending
    grid->set_iCellHeight(0, 0, true, 60);
    now += 100000.0;
    frame();
    ASSERT_EQ(grid->iCellHeight(0, 0), 40);
    ds->SortByColumn(0, true);
    ASSERT_EQ(grid->iCell(39, 0), QStringLiteral("zzz"));
    now += 200000.0;
    frame();
    EXPECT_EQ(grid->iCellHeight(39, 0), 60);
    EXPECT_EQ(grid->iCellHeight(0, 0), 20);
}

TEST_F(EngineCellHeights, TheDragGapOpensInItsScaledDuration) {
    grid->DraggingRowsImage = QImage(10, 10, QImage::Format_ARGB32);
    grid->DraggingRowsImageSpace = 100;
    grid->DropInsertionAfterRow = 3;
    grid->manimationDuration = 0.5; // (100 × 600 + 200000) × 0.5 = 130000 µs
    grid->DragRowAnimationStartTime = now;
    grid->DragRowAnimationTimer = true;
    const double start = now;
    now = start + 65000.0;
    grid->HandleTimer_DragRowAnimation();
    EXPECT_DOUBLE_EQ(grid->DragRowAnimationPercent, 0.5);
    EXPECT_FALSE(grid->DragrowAnimationRendered);
    now = start + 129999.0;
    grid->HandleTimer_DragRowAnimation();
    EXPECT_TRUE(grid->DragRowAnimationTimer);
    now = start + 130000.0;
    grid->HandleTimer_DragRowAnimation();
    EXPECT_FALSE(grid->DragRowAnimationTimer);
    EXPECT_DOUBLE_EQ(grid->DragRowAnimationPercent, 1.0);

    // Without an insertion point the gap stays open and the frames go on.
    grid->DropInsertionAfterRow = -2;
    grid->DragRowAnimationTimer = true;
    grid->DragRowAnimationPercent = 0.2;
    grid->HandleTimer_DragRowAnimation();
    EXPECT_DOUBLE_EQ(grid->DragRowAnimationPercent, 1.0);
    EXPECT_TRUE(grid->DragRowAnimationTimer);
}

TEST_F(EngineCellHeights, TheFolderAnimationEndsAndBringsTheFolderRowBack) {
    auto ds = source();
    ds->set_isFolder(10, true);
    grid->mFolderAnimationDuration = 1.0;
    grid->FolderAnimationStartRow = 10;
    grid->FolderAnimationEndRow = 12;
    grid->FolderAnimationMax = 40;
    grid->FolderAnimationStartTime = now;
    grid->FolderAnimationTimer = true;
    grid->ChildRowsImage = QImage(10, 10, QImage::Format_ARGB32);
    const double start = now;
    now = start + 250000.0;
    grid->HandleTimer_FolderAnimation();
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 0.03125);
    EXPECT_TRUE(grid->FolderAnimationTimer);

    // Scrolled past the folder row, the end brings it back to the top edge.
    grid->AdjustScrollingLayerSize(); // the rows were added straight to the data source
    grid->set_ScrollPositionY(400.0);
    ASSERT_GT(grid->ScrollPositionY(), double(grid->RowTop(10)));
    now = start + 1000000.0;
    grid->HandleTimer_FolderAnimation();
    EXPECT_FALSE(grid->FolderAnimationTimer);
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 1.0);
    EXPECT_EQ(grid->FolderAnimationStartRow, -1);
    EXPECT_EQ(grid->FolderAnimationEndRow, -1);
    EXPECT_EQ(grid->FolderAnimationMax, 0);
    EXPECT_DOUBLE_EQ(grid->FolderAnimationStartTime, -1.0);
    EXPECT_TRUE(grid->ChildRowsImage.isNull());
    EXPECT_DOUBLE_EQ(grid->ScrollPositionY(), double(grid->RowTop(10))); // at zoom 1

    // A duration of 0 ends at the first frame.
    grid->mFolderAnimationDuration = 0.0;
    grid->FolderAnimationStartRow = 10;
    grid->FolderAnimationStartTime = now;
    grid->FolderAnimationTimer = true;
    grid->HandleTimer_FolderAnimation();
    EXPECT_FALSE(grid->FolderAnimationTimer);
}

TEST_F(EngineCellHeights, CollapsingMovesTheFocusFromAHiddenChildToTheFolder) {
    auto ds = source();
    ds->ChildrenPersist = true;
    ds->set_isFolder(5, true);
    ds->set_RowExpanded(5, true);
    ds->set_RowParent(6, 5);
    ds->set_RowParent(7, 5);
    grid->set_FocusedCell(Pair{7, 1});
    std::vector<i64> collapsed;
    grid->events.CollapseRow = [&](i64 row) { collapsed.push_back(row); };
    grid->set_iRowExpanded(5, false);
    EXPECT_FALSE(grid->iRowExpanded(5));
    EXPECT_TRUE(grid->iRowHidden(7));
    EXPECT_EQ(grid->FocusedCell(), (Pair{5, 1}));
    EXPECT_EQ(collapsed, (std::vector<i64>{5}));
    // The layer shrinks with the rows that are gone from view.
    EXPECT_NE(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
}

TEST_F(EngineCellHeights, AClosedGridStartsNoFrameAndEndsTheRunningOnes) {
    grid->set_iCellHeight(2, 1, true, 60);
    ASSERT_TRUE(grid->CellHeightAnimationTimer);
    closeWindow();
    grid->set_iCellHeight(3, 1, true, 60);
    EXPECT_EQ(grid->CellHeightAnimatingDict.size(), 1u);
    frame();
    EXPECT_FALSE(grid->CellHeightAnimationTimer);
    EXPECT_TRUE(grid->CellHeightAnimatingDict.empty());
}

// A grid 200 points high with 20 rows of 20: folders expanded by code.
class EngineExpandByCode : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        grid->setGeometry(0, 0, kWindowWidth, 200);
        show();
        fillThroughEngine(20, 1);
        ASSERT_TRUE(settle());
    }
    // The row can be scrolled fully into view.
    bool reachable(i64 row) {
        const double view = double(grid->height() - grid->Calculate_HeadingSpace(false));
        const double wanted = double(grid->RowTop(row) + grid->iRowHeight(row)) - view;
        grid->set_ScrollPositionY(wanted);
        return grid->ScrollPositionY() == wanted;
    }
};

TEST_F(EngineExpandByCode, TheChildrenAnExpansionAddsCanBeScrolledTo) {
    grid->set_iRowIsFolder(0, true);
    grid->set_iHierarchical(true);
    grid->events.ExpandRow = [this](i64) {
        for (int i = 0; i < 50; ++i)
            grid->iAddRow(QStringList{QStringLiteral("child %1").arg(i)});
    };
    grid->set_iRowExpanded(0, true);
    ASSERT_TRUE(settle());
    ASSERT_EQ(source()->Count(), 70);
    EXPECT_GE(grid->ScrollingLayerHeight(), 70 * 20);
    EXPECT_TRUE(reachable(50)) << "the last child";
}

TEST_F(EngineExpandByCode, GroupsAddedExpandedCanBeScrolledTo) {
    for (int i = 0; i < 30; ++i) {
        grid->iAddFolder(QStringList{QStringLiteral("G")});
        const i64 group = grid->iLastIndex();
        grid->set_iRowIsGroup(group, true);
        grid->set_iRowExpanded(group, true);
    }
    ASSERT_TRUE(settle());
    const i64 last = source()->Count() - 1;
    EXPECT_GE(grid->ScrollingLayerHeight(), grid->RowTop(last) + grid->iRowHeight(last));
    EXPECT_TRUE(reachable(last));
}

} // namespace
} // namespace enginetest
