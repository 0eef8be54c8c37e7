// The Edit menu on the grid: the owner's handlers first (a paste they made
// counts as handled), the open editor's text while an edit is open (Copy
// and Cut never touch the grid's cells then), the grid's clipboard
// operations otherwise, and Select All on the editor or the grid.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/interaction/PointerFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using namespace inputtest;

// Tells apart who carried out a menu command: the clipboard and the editor's text show the effect,
// while probe counts the grid's own copies, cuts and pastes.
class EditMenu : public PointerFixture {
protected:
    void SetUp() override {
        PointerFixture::SetUp();
        // A known text is put on the clipboard, so a test can prove that a command left it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // 5 editable text rows, row 1 selected, cell (2, 0) edited holding
    // "abcdef" with "def" selected.
    void editing() {
        open(5, 2);
        source()->set_ColumnType(0, TamrinDataView::CellTypeEditable);
        source()->set_Selected(1, true);
        grid->set_editingCell(Pair{2, 0});
        ASSERT_TRUE(grid->Edit && grid->Edit->isVisible());
        // The text is set in the editor only; the cell itself still holds "r2c0". The selection
        // below starts at 3 and is 3 long, which gives "def".
        grid->Edit->Editor()->set_Text(QStringLiteral("abcdef"));
        grid->Edit->Editor()->setSelection(3, 3);
    }
    QString clipboard() { return QGuiApplication::clipboard()->text(); }
    QString editorText() { return grid->Edit->Editor()->Text(); }
};

TEST_F(EditMenu, TheOwnersHandlersComeFirst) {
    open(5, 2);
    source()->set_Selected(1, true);
    // A handler that returns true ends the command there: it is reported as handled and the grid's
    // own operation does not run.
    grid->events.EditCopyHandler = [] { return true; };
    grid->events.EditCutHandler = [] { return true; };
    grid->events.EditPasteHandler = [] { return true; };
    EXPECT_TRUE(grid->EditCopy_Action());
    EXPECT_TRUE(grid->EditCut_Action());
    EXPECT_TRUE(grid->EditPaste_Action()) << "the owner pasted: handled";
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_EQ(probe->copies + probe->cuts + probe->pastes, 0);
    // An owner that declines leaves the command to the grid.
    grid->events.EditCopyHandler = [] { return false; };
    EXPECT_TRUE(grid->EditCopy_Action());
    EXPECT_EQ(probe->copies, 1);
    // The copied row 1 comes out as its cells joined by a tab.
    EXPECT_EQ(clipboard(), QStringLiteral("r1c0\tr1c1"));
}

TEST_F(EditMenu, CopyAndCutWhileEditingWorkOnTheEditorsText) {
    editing();
    EXPECT_TRUE(grid->EditCopy_Action());
    EXPECT_EQ(clipboard(), QStringLiteral("def"));
    EXPECT_EQ(editorText(), QStringLiteral("abcdef"));
    // The selection now covers "ab", so the cut puts that on the clipboard and leaves "cdef" in
    // the editor.
    grid->Edit->Editor()->setSelection(0, 2);
    EXPECT_TRUE(grid->EditCut_Action());
    EXPECT_EQ(clipboard(), QStringLiteral("ab"));
    EXPECT_EQ(editorText(), QStringLiteral("cdef"));
    EXPECT_EQ(probe->copies + probe->cuts, 0) << "the grid's selection is not touched";
    EXPECT_EQ(selectedRows(), (std::set<i64>{1}));
    EXPECT_EQ(source()->CellText(2, 0), QStringLiteral("r2c0")) << "nothing stored yet";
}

TEST_F(EditMenu, PasteWhileEditingReplacesTheEditorsSelection) {
    editing();
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    EXPECT_TRUE(grid->EditPaste_Action());
    // The pasted "XY" replaces the selected "def" and leaves "abc" in front of it.
    EXPECT_EQ(editorText(), QStringLiteral("abcXY"));
    EXPECT_EQ(probe->pastes, 0);
    EXPECT_EQ(source()->CellText(2, 0), QStringLiteral("r2c0"));

    // With an empty clipboard the command goes on to the grid's paste even though an edit is open.
    // That paste is counted but finds nothing, so the result is false.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(grid->EditPaste_Action()) << "no text: the grid's paste, nothing pasted";
    EXPECT_EQ(probe->pastes, 1);
    EXPECT_EQ(editorText(), QStringLiteral("abcXY"));
}

TEST_F(EditMenu, PasteWithoutAnEditIsTheGridsAndHandledWhenThereWasText) {
    open(5, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));
    EXPECT_TRUE(grid->EditPaste_Action());
    EXPECT_EQ(probe->pastes, 1);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(grid->EditPaste_Action());
    // The grid's paste is tried both times, so the count rises to 2. Only the return value tells
    // whether there was text.
    EXPECT_EQ(probe->pastes, 2);
}

TEST_F(EditMenu, SelectAllSelectsTheEditorsTextOrEveryRowOrCell) {
    editing();
    EXPECT_TRUE(grid->EditSelectAll_Action());
    EXPECT_EQ(grid->Edit->Editor()->SelStart(), 0);
    // The length of 6 is the whole of "abcdef", replacing the earlier selection of "def".
    EXPECT_EQ(grid->Edit->Editor()->SelLength(), 6);
    EXPECT_EQ(selectedRows(), (std::set<i64>{1})) << "the grid's selection as it was";

    // Setting an empty cell closes the editor, so the next Select All is meant for the grid and
    // takes all 5 rows.
    grid->set_editingCell(Pair{});
    ASSERT_FALSE(grid->Edit->isVisible());
    EXPECT_TRUE(grid->EditSelectAll_Action());
    EXPECT_EQ(selectedRows().size(), 5u);
    // The row selection is cleared before the mode changes, so the 10 cells counted below (5 rows
    // by 2 columns) come from the cell selection alone.
    grid->iClearSelections();
    grid->mCellSelectionMode = true;
    EXPECT_TRUE(grid->EditSelectAll_Action());
    EXPECT_EQ(source()->SelectedCells().size(), 10u);
}

} // namespace
