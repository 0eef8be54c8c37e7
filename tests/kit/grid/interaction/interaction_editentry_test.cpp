// Edit entry and cell focus through the engine: EditCell with no cell, on
// the edited cell and against a refusing CellDidEdit; FocusCell raising
// nothing; NavigateToNextCell without a focused cell or a step; ActivateCell
// with and without a container that takes events; the active text control.
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QLineEdit>
#include <string>

namespace {

using namespace inputtest;
using TamrinDataView::CellContainer;
using TamrinDataView::CellContainerRef;
using TamrinDataView::Variant;

// Opens a 4 by 3 grid whose columns are all editable and writes the edit events to log in the
// order they arrive, so a test can compare whole sequences and not just counts.
class EditEntry : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        open(4, 3);
        for (i64 c = 0; c < 3; ++c)
            source()->set_ColumnType(c, TamrinDataView::CellTypeEditable);
        // Returning false leaves storing the typed text to the grid. accept is cleared only when
        // refuseEnd is set, which keeps the running edit open.
        grid->events.CellDidEdit = [this](i64, i64, i64 reason, const QString&, Variant&,
                                          bool& accept) {
            log.push_back("CellDidEdit(" + std::to_string(reason) + ")");
            if (refuseEnd) accept = false;
            return false;
        };
        grid->events.CellLostFocus = [this](i64, i64) { log.push_back("CellLostFocus"); };
        grid->events.CellWillEdit = [this](i64, i64, Variant&, QString&) {
            log.push_back("CellWillEdit");
            return false;
        };
    }
    // The log is cleared after the edit has opened, so the CellWillEdit of this opening never
    // shows up in the sequences the tests expect.
    void start(i64 row, i64 column) {
        grid->iEditCell(row, column);
        ASSERT_EQ(grid->editingCell(), (Pair{row, column}));
        log.clear();
    }
    std::vector<std::string> log;
    bool refuseEnd = false;
};

TEST_F(EditEntry, EditCellEndsOpensOrKeepsTheRunningEdit) {
    start(0, 0);
    grid->Edit->Editor()->set_Text(QStringLiteral("typed"));
    // A cell of (-1, -1) means no cell: the running edit ends with reason 2, its text is stored
    // and no new edit opens.
    grid->iEditCell(-1, -1);
    EXPECT_EQ(log, (std::vector<std::string>{"CellDidEdit(2)", "CellLostFocus"}));
    EXPECT_EQ(grid->editingCell(), Pair{});
    EXPECT_TRUE(grid->hasFocus()) << "no editor: the grid has the keyboard";
    EXPECT_EQ(source()->CellValue(0, 0).toString(), QStringLiteral("typed"));

    start(1, 1);
    // Asking for the cell already being edited is not a no-op. The edit ends and opens anew, so
    // CellWillEdit follows the two end events.
    grid->iEditCell(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"CellDidEdit(2)", "CellLostFocus", "CellWillEdit"}))
        << "the edited cell opens again";
    EXPECT_EQ(grid->editingCell(), (Pair{1, 1}));

    log.clear();
    refuseEnd = true;
    // The refusal stops the whole request: neither CellLostFocus nor CellWillEdit is raised, and
    // (2, 0) is not opened.
    grid->iEditCell(2, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"CellDidEdit(2)"}));
    EXPECT_EQ(grid->editingCell(), (Pair{1, 1}));
    EXPECT_TRUE(grid->EditorControl()->hasFocus());
}

TEST_F(EditEntry, FocusCellRaisesNothingAndLeavesTheKeyboard) {
    int events = 0;
    grid->events.CellGotFocus = [&](i64, i64) { ++events; };
    grid->events.CellLostFocus = [&](i64, i64) { ++events; };
    // The keyboard is put on a control outside the grid first, so the later check can tell whether
    // FocusCell pulled it away.
    edit->setFocus();
    const double scrollY = grid->ScrollPositionY();
    grid->iFocusCell(3, 2);
    EXPECT_EQ(grid->FocusedCell(), (Pair{3, 2}));
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(grid->ScrollPositionY(), scrollY);
    grid->iFocusCell(-1, -1);
    EXPECT_EQ(grid->FocusedCell(), Pair{});
}

TEST_F(EditEntry, NavigateNeedsAFocusedCellAndAStep) {
    int asked = 0;
    grid->events.WillNavigateToCell = [&](i64, i64, i64, i64, i64&, i64&) { ++asked; };
    // The first argument steps through columns and the second through rows: from (0, 0), a step of
    // (1, 0) leads to (0, 1), while (0, -1) would lead to row -1.
    grid->iNavigateToNextCell(1, 0, true, 0.0);
    EXPECT_EQ(grid->FocusedCell(), Pair{}) << "nothing focused: nowhere to move from";
    EXPECT_EQ(asked, 0);

    grid->iFocusCell(0, 0);
    grid->iNavigateToNextCell(0, -1, false, 0.0);
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 0})) << "no row above";
    grid->iNavigateToNextCell(1, 0, true, 0.0);
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1}));
    EXPECT_EQ(grid->editingCell(), Pair{}) << "no edit starts";

    // An owner that sends the step outside the table moves nothing.
    grid->events.WillNavigateToCell = [](i64, i64, i64, i64, i64& row, i64&) { row = 99; };
    // Row 99 does not exist in a table of 4 rows, so the whole step is dropped and the focus stays
    // on (0, 1).
    grid->iNavigateToNextCell(1, 0, true, 0.0);
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1}));
}

TEST_F(EditEntry, ActivateCellHandsTheKeyboardToAContainerThatWantsIt) {
    // A cell without a container answers null, and the grid itself takes the keyboard.
    EXPECT_EQ(grid->iActivateCell(1, 1, true), nullptr);
    EXPECT_TRUE(grid->hasFocus());

    auto container = std::make_shared<CellContainer>();
    auto* field = new QLineEdit(container.get());
    field->setGeometry(0, 0, 40, 16);
    grid->set_iCellContainer(1, 1, container);
    settle();
    grid->grab(); // the grid knows the containers it has drawn
    EXPECT_EQ(grid->iActivateCell(1, 1, true), container);
    // The placed container is looked up from the one that was set, and the checks on placement and
    // focus are made on this reference.
    const CellContainerRef live = grid->liveContainerRef(container);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->Row, 1);
    EXPECT_TRUE(live->isAncestorOf(QApplication::focusWidget()))
        << "the container's control has the keyboard";
    EXPECT_FALSE(live->KeepFocus);

    // Another cell: the placed container goes off the grid first.
    EXPECT_EQ(grid->iActivateCell(2, 2, true), nullptr);
    // A Row of -1 marks a container that is not placed on the grid.
    EXPECT_EQ(live->Row, -1);
    EXPECT_TRUE(grid->hasFocus());

    // The flag is cleared through both references, so the outcome does not depend on which of them
    // the grid asks.
    container->WantsEvents = false;
    live->WantsEvents = false;
    EXPECT_EQ(grid->iActivateCell(1, 1, true), container) << "answered, though it is not placed";
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(EditEntry, TheActiveCellIsTheEditorsTextControlEvenBeforeAnEdit) {
    // No edit was started here, so the control must already exist while still hidden.
    QWidget* control = grid->iActiveCell();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(control, grid->EditorControl());
}

} // namespace
