// The key command set through Qt's key events on a shown grid whose window
// holds another focusable control: the owner's KeyDown first (Backspace for
// the batch window), arrows, Home and End with Control and Shift, Return and
// Space on text and check-box cells, Tab and Backtab keeping the focus in the
// grid, Escape during a row pick-up, and the focus leaving a hidden grid.
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QGuiApplication>

namespace {

using namespace inputtest;

class Keys : public InputFixture {};

TEST_F(Keys, TheOwnerSeesEveryKeyFirst) {
    batchConfiguration();
    open(4, 2);
    std::vector<QString> seen;
    bool take = false;
    grid->events.KeyDown = [&](const QString& k) {
        seen.push_back(k);
        return take;
    };
    // Backspace is not the grid's: the owner's handler removes rows with it.
    EXPECT_FALSE(key(Qt::Key_Backspace));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QString(QChar(8)));

    source()->set_CellType(1, 0, TamrinDataView::CellTypeCheckBox);
    grid->set_FocusedCell(Pair{1, 0});
    take = true;
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_FALSE(source()->CellCheck(1, 0)) << "the owner took Return";

    take = false;
    seen.clear();
    EXPECT_TRUE(key(Qt::Key_PageDown));
    EXPECT_TRUE(seen.empty()) << "the canvas pages itself";
}

TEST_F(Keys, ArrowsHomeAndEndMoveTheFocusAndTheSelection) {
    batchConfiguration();
    open(10, 3);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        Pair focus;
        std::set<i64> selected;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, {0, 0}, {0}}, // nothing focused: row 0
        {Qt::Key_Down, Qt::NoModifier, {1, 0}, {1}},
        {Qt::Key_Right, Qt::NoModifier, {1, 1}, {1}},
        {Qt::Key_End, Qt::NoModifier, {9, 1}, {9}},
        {Qt::Key_Down, Qt::NoModifier, {9, 1}, {9}}, // the last row keeps the row
        {Qt::Key_Home, Qt::NoModifier, {0, 1}, {0}},
        {Qt::Key_Left, Qt::ControlModifier, {0, 0}, {0}},
        {Qt::Key_Left, Qt::NoModifier, {0, 2}, {0}}, // column 0 wraps within the row
        {Qt::Key_Down, Qt::ControlModifier, {9, 2}, {9}},
        {Qt::Key_Up, Qt::ControlModifier, {0, 2}, {0}},
        {Qt::Key_Down, Qt::NoModifier, {1, 2}, {1}},
        {Qt::Key_Down, Qt::ShiftModifier, {2, 2}, {1, 2}},
        {Qt::Key_Down, Qt::ShiftModifier, {3, 2}, {1, 2, 3}},
        {Qt::Key_Down, Qt::ShiftModifier, {4, 2}, {1, 2, 3, 4}},
        {Qt::Key_Up, Qt::NoModifier, {3, 2}, {3}}, // without Shift: the anchor goes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << "key " << s.key << " to " << s.focus.Left << "," << s.focus.Right);
        changes = 0;
        EXPECT_TRUE(key(s.key, s.mods));
        EXPECT_EQ(grid->FocusedCell(), s.focus);
        EXPECT_EQ(selectedRows(), s.selected);
        settle();
        EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(grid->ShiftKeyDownCell, Pair{});

    // Several rows selected by the mouse: Shift sets no anchor.
    grid->iClearSelections();
    for (i64 r : {5, 6, 7})
        source()->set_Selected(r, true);
    grid->set_FocusedCell(Pair{6, 0});
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::set<i64>{7}));

    // A selection type below 0 is not single: Shift sets the anchor, though
    // only a positive type selects the range from it.
    grid->mSelectionType = -1;
    grid->set_FocusedCell(Pair{7, 0});
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->ShiftKeyDownCell, (Pair{7, 0}));
    EXPECT_EQ(selectedRows(), (std::set<i64>{8}));
}

TEST_F(Keys, ReturnAndSpaceActOnTheFocusedCell) {
    open(4, 2);
    int actions = 0;
    grid->events.CellAction = [&](i64 row, i64 column) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(column, 0);
        ++actions;
    };
    source()->set_CellType(1, 0, TamrinDataView::CellTypeCheckBox);
    grid->set_FocusedCell(Pair{1, 0});
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_TRUE(source()->CellCheck(1, 0));
    EXPECT_TRUE(key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_FALSE(source()->CellCheck(1, 0));
    EXPECT_TRUE(key(Qt::Key_Enter));
    EXPECT_EQ(actions, 3);

    source()->set_CellType(2, 1, TamrinDataView::CellTypeEditable);
    grid->set_FocusedCell(Pair{2, 1});
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(grid->editingCell(), (Pair{2, 1})) << "a text cell starts editing";
    grid->set_editingCell(Pair{});

    grid->set_FocusedCell(Pair{3, 1});
    EXPECT_TRUE(key(Qt::Key_Return)) << "a plain cell: handled, nothing happens";
    EXPECT_EQ(grid->editingCell(), Pair{});

    source()->set_Selected(0, true);
    source()->set_Selected(1, true);
    EXPECT_FALSE(key(Qt::Key_Return)) << "two rows selected";
    grid->iClearSelections();
    grid->set_FocusedCell(Pair{});
    EXPECT_FALSE(key(Qt::Key_Return)) << "no focused cell";
}

TEST_F(Keys, TabAndBacktabStayInTheGridBesideAnotherControl) {
    open(3, 3);
    ASSERT_EQ(window->focusWidget(), grid);
    ASSERT_TRUE(edit->focusPolicy() & Qt::TabFocus);
    std::vector<QString> seen;
    grid->events.KeyDown = [&](const QString& k) {
        seen.push_back(k);
        return false;
    };

    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(window->focusWidget(), grid) << "Qt did not move the focus on";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QString(QChar(9)));
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1})) << "Tab from nothing starts after (0, 0)";
    EXPECT_EQ(selectedRows(), (std::set<i64>{0}));

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 0})) << "the last column wraps to the next row";

    // Backtab (Shift+Tab as X11 reports it) goes back, with or without the
    // Shift flag on the event.
    EXPECT_TRUE(key(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 2}));
    EXPECT_TRUE(key(Qt::Key_Backtab));
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1}));
    EXPECT_EQ(window->focusWidget(), grid);

    source()->set_CellType(0, 2, TamrinDataView::CellTypeEditable);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->editingCell(), (Pair{0, 2})) << "Tab onto a text cell edits it";
    grid->set_editingCell(Pair{});

    // What Qt does without the grid taking Tab: the focus goes to the line edit.
    grid->AcceptTabs = false;
    seen.clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), edit);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Keys, TheFocusLeavesOnlyWhereTheTableSaysSo) {
    open(0, 2);
    key(Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), edit) << "no cell to go to: Tab moved on as in any window";

    grid->setFocus(Qt::OtherFocusReason);
    fill(2, 2);
    settle();
    grid->events.KeyDown = [](const QString&) { return true; };
    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(window->focusWidget(), grid) << "an owner that takes Tab keeps the focus";

    // A hidden grid hands its focus on, as any widget does.
    grid->hide();
    EXPECT_NE(window->focusWidget(), grid);
}

TEST_F(Keys, EscapeCancelsAPickUp) {
    open(5, 2);
    source()->set_Selected(1, true);
    source()->pickUpSelectedRows();
    grid->DraggingRows = {1};
    ASSERT_TRUE(source()->RowHidden(1, false));
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_TRUE(grid->DraggingRows.empty());
    EXPECT_FALSE(source()->RowHidden(1, false)) << "the row is back in its place";
    EXPECT_TRUE(key(Qt::Key_Escape)) << "focus in the grid: handled";
}

} // namespace
