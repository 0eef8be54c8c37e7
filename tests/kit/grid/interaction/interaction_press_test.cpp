// Presses on a shown grid through Qt's mouse events: the owner's MouseDown
// and CellClick, the selection rules in the batch window's configuration and
// in single and cell modes (with Control as Command, and Shift), empty area,
// unselectable and group rows, the narrowing at the release, the hold timer
// and the double-click mark.
#include "tests/kit/grid/interaction/InputFixture.h"

#include <limits>

namespace {

using namespace inputtest;

class Press : public InputFixture {};

TEST_F(Press, BatchListSelectsWithPlainShiftAndControlClicks) {
    batchConfiguration();
    open(10, 3);

    clickRow(2);
    EXPECT_EQ(selectedRows(), (std::set<i64>{2}));
    EXPECT_EQ(grid->LastClickedCell, (Pair{2, 0}));
    settle();
    EXPECT_EQ(changes, 1) << "one press, one Change";

    clickRow(5, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{2, 3, 4, 5}));

    clickRow(8, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{2, 3, 4, 5, 8}));
    // Control on a selected row deselects it; the press ends there.
    press(cellPoint(3), Qt::ControlModifier);
    EXPECT_EQ(grid->dragTimer->Mode(), TimerTMN::kModeOff) << "no release follows";
    release(cellPoint(3), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{2, 4, 5, 8}));

    // A plain press on one of them keeps all; the release narrows to it.
    press(cellPoint(4));
    EXPECT_EQ(selectedRows(), (std::set<i64>{2, 4, 5, 8}));
    EXPECT_TRUE(grid->DidClickInSelection);
    EXPECT_NE(grid->HoldingTimer->Mode(), TimerTMN::kModeOff)
        << "multiple selection with drags: a held press may pick the rows up";
    release(cellPoint(4));
    EXPECT_EQ(selectedRows(), (std::set<i64>{4}));
    EXPECT_EQ(grid->HoldingTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(grid->FocusedCell(), (Pair{4, 0}));
}

TEST_F(Press, TheNarrowingWaitsForAReleaseNearThePressWithoutModifiers) {
    batchConfiguration();
    open(10, 3);
    for (i64 r : {1, 2, 3})
        source()->set_Selected(r, true);
    press(cellPoint(2));
    const QPoint away = cellPoint(6);
    dragTo(away);
    release(away);
    EXPECT_EQ(selectedRows(), (std::set<i64>{1, 2, 3})) << "the pointer left the press's area";

    press(cellPoint(2));
    release(cellPoint(2), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{1, 2, 3})) << "a modifier held at the release";
}

TEST_F(Press, EmptyAreaBelowTheRows) {
    batchConfiguration();
    open(3, 2);
    clickRow(1);
    settle();
    changes = 0;
    click(QPoint(20, 250));
    EXPECT_TRUE(selectedRows().empty()) << "multiple selection: a plain press clears";
    settle();
    EXPECT_EQ(changes, 1);

    clickRow(1);
    grid->IRequiresSelection = true;
    click(QPoint(20, 250));
    EXPECT_EQ(selectedRows(), (std::set<i64>{1})) << "RequiresSelection keeps it";

    grid->IRequiresSelection = false;
    grid->mSelectionType = 0;
    click(QPoint(20, 250));
    EXPECT_EQ(selectedRows(), (std::set<i64>{1})) << "single selection: nothing happens";
}

TEST_F(Press, SingleRowModeAndCellMode) {
    open(6, 4);
    grid->mSelectionType = 0;
    clickRow(1);
    clickRow(3);
    EXPECT_EQ(selectedRows(), (std::set<i64>{3}));
    clickRow(4, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{4})) << "Shift is a plain press in single mode";
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{1, 4})) << "Command adds even in single mode";

    grid->iClearSelections();
    grid->mCellSelectionMode = true;
    grid->mSelectionType = 1;
    click(cellPoint(2, 1));
    click(cellPoint(3, 2), Qt::ShiftModifier);
    click(cellPoint(4, 3), Qt::ControlModifier);
    std::vector<Pair> cells = source()->SelectedCells();
    std::sort(cells.begin(), cells.end(),
              [](const Pair& a, const Pair& b) { return a.Left < b.Left; });
    EXPECT_EQ(cells, (std::vector<Pair>{{2, 1}, {3, 2}, {4, 3}}));
    EXPECT_TRUE(selectedRows().empty()) << "cell mode selects no rows";
    EXPECT_EQ(grid->FocusedCell(), (Pair{4, 3}));
    click(cellPoint(3, 2), Qt::ControlModifier);
    EXPECT_EQ(source()->SelectedCells().size(), 2u) << "Command toggles a cell off";
    EXPECT_TRUE(grid->PreventDoubleClick);
}

// Selecting by code moves the click to any row, also one past the rows: a
// Shift press then selects from the last row there is, and so does a drag,
// however far away the click lies.
TEST_F(Press, AClickPastTheRowsStartsTheShiftRangeAtTheLastRow) {
    batchConfiguration();
    open(10, 2);
    for (const i64 far : {std::numeric_limits<i64>::max(), i64(1) << 40}) {
        SCOPED_TRACE(far);
        grid->iClearSelections();
        grid->set_iSelected(far, true);
        ASSERT_EQ(grid->LastClickedCell, (Pair{far, 0}));
        clickRow(6, Qt::ShiftModifier);
        EXPECT_EQ(selectedRows(), (std::set<i64>{6, 7, 8, 9}));
    }
    // An owner selecting by code while the button is down (its MouseDrag).
    grid->iClearSelections();
    press(cellPoint(7));
    grid->set_iSelected(std::numeric_limits<i64>::max(), true);
    dragTo(cellPoint(8));
    EXPECT_EQ(selectedRows(), (std::set<i64>{8, 9}));
    release(cellPoint(8));
}

TEST_F(Press, UnselectableAndGroupRows) {
    batchConfiguration();
    open(6, 2);
    source()->set_Selectable(2, false);
    clickRow(1);
    settle();
    changes = 0;
    clickRow(2);
    EXPECT_TRUE(selectedRows().empty()) << "the press cleared, the row refused";
    settle();
    EXPECT_EQ(changes, 1) << "every press that reaches the rules asks for Change";

    source()->set_isGroup(4, true);
    grid->set_FocusedCell(Pair{1, 0});
    // Away from the triangle and the show/hide label, whose click the
    // release acts on.
    grid->GroupHideShowWidth = 0;
    click(cellPoint(4) + QPoint(40, 0));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(grid->LastClickedCell, (Pair{4, 0}));
}

TEST_F(Press, TheOwnerMayTakeThePressOrTheCellClick) {
    batchConfiguration();
    open(6, 2);
    std::vector<std::pair<i64, i64>> downs;
    grid->events.MouseDown = [&](i64 x, i64 y) {
        downs.push_back({x, y});
        return true;
    };
    int drags = 0;
    grid->events.MouseDrag = [&](i64, i64) { ++drags; };
    clickRow(1);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].second, cellPoint(1).y()) << "control coordinates";
    EXPECT_TRUE(selectedRows().empty()) << "the owner owns the press";

    grid->events.MouseDown = nullptr;
    std::vector<std::vector<i64>> clicks;
    grid->events.CellClick = [&](i64 row, i64 column, i64 x, i64 y) {
        clicks.push_back({row, column, x, y});
        return true;
    };
    std::vector<std::vector<i64>> cellDrags;
    grid->events.CellMouseDrag = [&](i64 row, i64 column, i64 x, i64 y) {
        cellDrags.push_back({row, column, x, y});
    };
    const QPoint p = cellPoint(3, 1);
    press(p);
    dragTo(p + QPoint(7, 2));
    release(p + QPoint(7, 2));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0][0], 3);
    EXPECT_EQ(clicks[0][1], 1);
    EXPECT_EQ(clicks[0][2], 5) << "x relative to the cell";
    EXPECT_TRUE(selectedRows().empty());
    ASSERT_FALSE(cellDrags.empty());
    EXPECT_EQ(cellDrags.back(), (std::vector<i64>{3, 1, 12, clicks[0][3] + 2}));
}

TEST_F(Press, AScrolledGridFindsTheRowUnderThePointer) {
    batchConfiguration();
    open(100, 2);
    const i64 h = grid->iRowHeight(0);
    grid->set_ScrollPositionY(double(50 * h));
    ASSERT_EQ(grid->ScrollPositionY(), double(50 * h));
    click(QPoint(10, int(h / 2)));
    EXPECT_EQ(selectedRows(), (std::set<i64>{50}));
    click(QPoint(10, int(3 * h + h / 2)));
    EXPECT_EQ(selectedRows(), (std::set<i64>{53}));
}

TEST_F(Press, HoldTimerAndDoubleClickMark) {
    open(6, 2);
    grid->mSelectionType = 0;
    grid->mEnableDrag = true;
    press(cellPoint(1));
    EXPECT_EQ(grid->HoldingTimer->Mode(), TimerTMN::kModeOff)
        << "single row selection with drags only: no hold";
    release(cellPoint(1));

    grid->mSelectionType = 1;
    press(cellPoint(2));
    EXPECT_NE(grid->HoldingTimer->Mode(), TimerTMN::kModeOff);
    release(cellPoint(2));

    // The second press of a double click: Qt's double-click event.
    sendMouse(QEvent::MouseButtonDblClick, cellPoint(2), Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(grid->inDoubleClick);
    release(cellPoint(2));
    press(cellPoint(3));
    EXPECT_FALSE(grid->inDoubleClick) << "every press clears the mark";
    release(cellPoint(3));
}

} // namespace
