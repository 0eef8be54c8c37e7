// Presses in the heading of a shown grid: which edges start a resize (and
// what the resize records), the check-all box over every row, and a press on
// a column's heading.
#include "tests/kit/grid/interaction/InputFixture.h"

namespace {

using namespace inputtest;

// Presses at chosen x positions in the middle of the heading band and reads the grid's state
// before letting go. The drag timer's mode tells whether the grid tracks the press, while the
// resizing index, the pressed column and the width expressions tell what it was taken for. Each
// test calls openWithHeading first, which puts the column edges at 100, 200 and 300; the x values
// are chosen against these.
class HeadingPress : public InputFixture {
protected:
    // Three columns of 100 points under a heading 20 high.
    void openWithHeading(i64 rows) {
        grid->set_iHasHeading(true);
        grid->set_iHeadingHeight(20);
        open(rows, 3);
        grid->mAllowsUnderflow = true; // the columns keep their widths in the wider control
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        settle();
    }
    // A press in the heading band: whether drags and a release follow.
    bool pressHeading(int x) {
        press(QPoint(x, 10));
        // Read before the release, while the press is still in progress.
        const bool tracked = grid->dragTimer->Mode() != TimerTMN::kModeOff;
        release(QPoint(x, 10));
        return tracked;
    }
};

// The column resized is the one left of the edge: 98 lies two points before the edge at 100 and
// gives column 0, 201 lies one point after the edge at 200 and gives column 1. With resizing off
// for the whole grid the press is still tracked, but as no resize; a column that is itself not
// resizable, or has the expression 0, leaves it untracked.
TEST_F(HeadingPress, ARightEdgeStartsAResizeOnlyWhereTheColumnMayBeResized) {
    openWithHeading(2);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int x;
        bool tracked;
        i64 resizing; // just after the press
    } cases[] = {
        {"inside the margin", [] {}, 98, true, 0},
        {"two edges further", [] {}, 201, true, 1},
        {"not user-resizable", [this] { source()->Column(0)->UserResizable = false; }, 99, false,
         -1},
        {"resizing off", [this] { grid->mColumnsResizable = false; }, 99, true, -1},
        {"expression 0", [this] { grid->set_iColumnWidths(QStringLiteral("0,100,100")); }, 1, false,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one grid, so the settings an earlier case changed are put back before
        // the next one applies its own.
        source()->Column(0)->UserResizable = true;
        grid->mColumnsResizable = true;
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        c.setUp();
        i64 seen = -2;
        press(QPoint(c.x, 10));
        seen = grid->ColumnResizingIndex();
        EXPECT_EQ(grid->dragTimer->Mode() != TimerTMN::kModeOff, c.tracked);
        EXPECT_EQ(seen, c.resizing);
        release(QPoint(c.x, 10));
        EXPECT_EQ(grid->ColumnResizingIndex(), -1) << "the release ends it";
    }
}

// The press stores the three expressions and writes the current widths in their place, so "*"
// becomes a plain number for as long as the resize lasts. The pointer never moves here, so the
// release has only to bring the stored expressions back.
TEST_F(HeadingPress, AResizeFixesEveryWidthAndTheReleasePutsTheExpressionsBack) {
    openWithHeading(2);
    grid->set_iColumnWidths(QStringLiteral("100,*,30%"));
    // Taken before the press, as the reference for the numbers it writes.
    const std::vector<i64> widths = grid->ColumnWidths();
    press(QPoint(int(widths[0]) - 1, 10));
    ASSERT_EQ(grid->ColumnResizingIndex(), 0);
    EXPECT_TRUE(grid->PreventDoubleClick);
    EXPECT_EQ(
        grid->DragResizeColumnOrigins,
        (std::vector<QString>{QStringLiteral("100"), QStringLiteral("*"), QStringLiteral("30%")}));
    for (i64 c = 0; c < 3; ++c)
        EXPECT_EQ(source()->Column(c)->WidthExpression, QString::number(widths[std::size_t(c)]));
    // No move has followed the press, so no position has been accepted yet.
    EXPECT_EQ(grid->ColumnResizeLastAcceptedX, -1);
    release(QPoint(int(widths[0]) - 1, 10));
    EXPECT_EQ(source()->Column(1)->WidthExpression, QStringLiteral("*"));
    EXPECT_EQ(source()->Column(2)->WidthExpression, QStringLiteral("30%"));
    EXPECT_TRUE(grid->DragResizeColumnOrigins.empty());
}

// The first press takes the heading box from 2 to 0 and the rows from 1, 2, 0, 1 to all 0; the
// second takes box and rows to 1. The owner hears of a row only if its state changed, in row
// order.
TEST_F(HeadingPress, TheCheckAllBoxSetsEveryRowAndRaisesCellActionPerChange) {
    openWithHeading(4);
    source()->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    grid->set_iColumnCheckAll(1, true);
    const i64 states[] = {1, 2, 0, 1};
    for (i64 r = 0; r < 4; ++r)
        source()->set_CellState(r, 1, states[r]);
    source()->set_CellCheckEnabled(3, 1, false); // a disabled box is set as well
    grid->set_iColumnCheckAllState(1, 2);
    settle();
    // Zeroed once the setup has settled, so that only the presses can count.
    changes = 0;
    std::vector<i64> actions;
    grid->events.CellAction = [&](i64 row, i64 column) {
        EXPECT_EQ(column, 1);
        actions.push_back(row);
    };
    const int inBox = 100 + int(grid->miCellPadding) + 2 + 7;
    EXPECT_FALSE(pressHeading(inBox)) << "no drag or release follows";
    EXPECT_EQ(grid->iColumnCheckAllState(1), 0);
    for (i64 r = 0; r < 4; ++r)
        EXPECT_EQ(source()->CellState(r, 1), 0) << r;
    EXPECT_EQ(actions, (std::vector<i64>{0, 1, 3})) << "row 2 was unchecked already";
    EXPECT_TRUE(grid->PreventDoubleClick);

    actions.clear();
    pressHeading(inBox);
    EXPECT_EQ(grid->iColumnCheckAllState(1), 1);
    EXPECT_EQ(actions, (std::vector<i64>{0, 1, 2, 3}));
    // Lets a Change that comes late arrive before the count is read.
    settle();
    EXPECT_EQ(changes, 0) << "check-all raises no Change";

    // Beside the box the press is a column press.
    actions.clear();
    press(QPoint(100 + int(grid->miCellPadding) + 30, 10));
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, 1);
    EXPECT_TRUE(actions.empty());
    release(QPoint(100 + int(grid->miCellPadding) + 30, 10));
}

TEST_F(HeadingPress, AColumnPressEndsTheEditAndTheShiftAnchor) {
    openWithHeading(4);
    grid->mSelectionType = 1;
    clickRow(1);
    ASSERT_EQ(grid->LastClickedCell, (Pair{1, 0}));
    press(QPoint(130, 10));
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, 1);
    // The press at 130 lies 30 points into column 1, which starts at 100.
    EXPECT_EQ(grid->ColumnDraggingOffset, 30);
    EXPECT_EQ(grid->LastClickedCell, Pair{});
    EXPECT_TRUE(grid->PreventDoubleClick);
    release(QPoint(130, 10));
    // Had the anchor at row 1 survived the heading press, this would select rows 1 to 3.
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{3})) << "no range from before the heading press";

    // Right of the last column: tracked, nothing pressed.
    press(QPoint(350, 10));
    EXPECT_NE(grid->dragTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, -1);
    release(QPoint(350, 10));
}

} // namespace
