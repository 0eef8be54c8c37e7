// Cell containers take Tab like a cell: an activation hands the focus to the
// first control (the last with Shift), or back to the grid when none takes
// it; Tab past the last control moves the grid's focused cell on, Shift-Tab
// moves it back; focus arriving through the window's own tab order passes on.
// Also the engine-facing members without a subclass's events.
#include "kit/grid/interaction/CellContainer.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QLineEdit>

namespace {

using namespace inputtest;
using TamrinDataView::CellContainer;

// Two fields side by side; counts what the engine asks of it.
class Form : public CellContainer {
public:
    // The form is the Qt parent of its fields and deletes them. Without fields both pointers stay
    // null, so a test that passes false must not touch them.
    explicit Form(bool withFields = true) {
        if (!withFields) return;
        first = new QLineEdit(this);
        first->setGeometry(0, 0, 40, 18);
        second = new QLineEdit(this);
        second->setGeometry(45, 0, 40, 18);
    }
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    int opened = 0;
    std::vector<bool> selections;

protected:
    void Event_Open() override { ++opened; }
    void Event_SelectedStateChanged(bool selected) override { selections.push_back(selected); }
};

class Containers : public InputFixture {
protected:
    // A form on cell (1, 1) of a 3 x 3 grid, placed as an activation would.
    std::unique_ptr<Form> place(bool withFields = true) {
        open(3, 3);
        auto form = std::make_unique<Form>(withFields);
        // The form has two owners in effect: the returned unique_ptr and the grid as Qt parent. It
        // works because the pointer is local to the test and dies first, and a destroyed widget
        // removes itself from its parent.
        form->setParent(grid);
        form->setGeometry(60, 30, 90, 20);
        // View, Row and Column tell the form which cell it stands for; tabbing out of it starts
        // from there. They are filled in by hand because no activation runs here.
        form->View = grid;
        form->Row = 1;
        form->Column = 1;
        form->show();
        grid->set_FocusedCell(Pair{1, 1});
        return form;
    }
    static void handFocusIn(Form& form, Qt::FocusReason reason = Qt::OtherFocusReason) {
        // KeepFocus marks focus that is meant for the controls inside. Left false, arriving focus
        // is passed on to a neighbouring cell, as the window's tab order test shows, so it is set
        // only around this one call.
        form.KeepFocus = true;
        form.setFocus(reason);
        form.KeepFocus = false;
    }
};

TEST_F(Containers, AnActivationFocusesTheFirstControlOrTheLastWithShift) {
    std::unique_ptr<Form> form = place();
    EXPECT_EQ(form->opened, 1);
    ASSERT_TRUE(form->tabCatcher());
    handFocusIn(*form);
    EXPECT_TRUE(form->first->hasFocus());
    // Moves the focus out of the form first, so that the second hand-over is a real change of
    // focus. The Backtab reason alone then selects the last control.
    grid->setFocus(Qt::OtherFocusReason);
    handFocusIn(*form, Qt::BacktabFocusReason);
    EXPECT_TRUE(form->second->hasFocus());
}

TEST_F(Containers, WithNothingToFocusTheGridTakesItBack) {
    std::unique_ptr<Form> form = place(false);
    handFocusIn(*form);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 1})) << "the focused cell stays on the container";
}

TEST_F(Containers, TabOffTheLastControlMovesTheGridOn) {
    std::unique_ptr<Form> form = place();
    handFocusIn(*form);
    QTest::keyClick(form->first, Qt::Key_Tab);
    EXPECT_TRUE(form->second->hasFocus()) << "Tab walks the controls first";
    // No field follows the second, so this Tab leaves the form and the grid goes from (1, 1) to
    // (1, 2).
    QTest::keyClick(form->second, Qt::Key_Tab);
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 2}));
    EXPECT_TRUE(grid->hasFocus()) << "no container there: the grid has the focus";
}

TEST_F(Containers, ShiftTabMovesTheGridBack) {
    std::unique_ptr<Form> form = place();
    handFocusIn(*form, Qt::BacktabFocusReason);
    // One Shift-Tab on the second field is expected to leave for (1, 0), although the first field
    // stands before it.
    QTest::keyClick(form->second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 0}));
}

TEST_F(Containers, FocusFromTheWindowsTabOrderPassesOn) {
    std::unique_ptr<Form> form = place();
    // KeepFocus is not set here, so the focus reason gives the direction: Tab goes to (1, 2),
    // Backtab to (1, 0). The focused cell is put back between the two, or the second step would
    // start from the wrong column.
    form->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 2}));
    grid->set_FocusedCell(Pair{1, 1});
    form->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 0}));
}

TEST_F(Containers, ShiftTabIntoAContainerFocusesItsLastControl) {
    // The second round repeats everything with the columns moved and addressed by insertion order,
    // so that a mix-up of view and data-source columns would show.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "columns moved, insertion order" : "columns in place");
        open(1, 3);
        if (moved) {
            source()->MoveColumn(2, 0);
            grid->iAccessColumnsByInsertionOrder = true;
        }
        // One form serves the cells (0, 1) and (0, 2), data-source columns.
        auto form = std::make_shared<Form>();
        // The form is registered under its own address, and the map holds a shared reference to
        // it.
        grid->CellContainerClones[form.get()] = form;
        source()->set_CellContainer(0, 1, form);
        source()->set_CellContainer(0, 2, form);
        grid->set_FocusedCell(Pair{0, 2});
        grid->iActivateCell(0, 2, true);
        ASSERT_TRUE(form->first->hasFocus());

        // Both cells use the same widget, so the move from column 2 to column 1 takes the focus
        // out of the form and back into it. Its Column must change to 1, and the focus must end on
        // the second field, not on the first it left.
        QTest::keyClick(form->first, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1}));
        EXPECT_EQ(form->Column, 1);
        EXPECT_TRUE(form->second->hasFocus()) << "backwards into a cell: its last control";

        // Clean-up order matters: the focus leaves the form first, then the map, both cells and
        // the local pointer let go of it. The column move from 2 to 0 is undone with 0 to 2.
        grid->setFocus(Qt::OtherFocusReason);
        grid->CellContainerClones.clear();
        source()->set_CellContainer(0, 1, nullptr);
        source()->set_CellContainer(0, 2, nullptr);
        form.reset();
        source()->DeleteAllRows();
        if (moved) {
            grid->iAccessColumnsByInsertionOrder = false;
            source()->MoveColumn(0, 2);
        }
    }
}

TEST_F(Containers, WithoutASubclassTheGridDrawsAndPrintsTheCell) {
    CellContainer plain;
    EXPECT_FALSE(plain.Populate());
    // The height is passed by reference, and the base class leaves the caller's 17 as it was.
    double height = 17.0;
    plain.getPrintHeight(height, 100.0);
    EXPECT_EQ(height, 17.0);
    EXPECT_TRUE(plain.WantsEvents);
    EXPECT_TRUE(plain.Printable);
    Form form;
    form.setSelected(true);
    form.setSelected(true);
    EXPECT_EQ(form.selections, (std::vector<bool>{true, true})) << "raised on every call";
    EXPECT_TRUE(form.SelectedState);
}

} // namespace
