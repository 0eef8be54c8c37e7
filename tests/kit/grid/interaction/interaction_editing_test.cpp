// The editing cycle on a shown grid, keys typed into the editor as the user
// types them: Return commits (CellDidEdit reason 0, the value in its type,
// CellTextChange), Escape stores nothing, Tab moves on (editing the next
// text cell, or ending on another type), focus loss commits, the owner's
// CellDidEdit handling, refusing and replacing, CellKeyDown consuming, paste,
// and each edit ending once: a dialog taking the focus, an EditCell from
// CellDidEdit, the edited row moving or going meanwhile.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QClipboard>
#include <string>

namespace {

using namespace inputtest;
using TamrinDataView::CellEdit;
using TamrinDataView::Variant;

// One recorded CellDidEdit call, with the text and the value as the grid passed them in.
struct DidEdit {
    i64 row, column, reason;
    QString text;
    Variant value;
};

// Records the edit events of a grid of editable cells and lets each test plug in its own answer to
// CellDidEdit through onDidEdit.
class Editing : public InputFixture {
protected:
    // rows x columns of editable text cells; the owner's events recorded.
    void editable(i64 rows, i64 columns) {
        open(rows, columns);
        for (i64 c = 0; c < columns; ++c)
            source()->set_ColumnType(c, TamrinDataView::CellTypeEditable);
        grid->events.CellDidEdit = [this](i64 row, i64 column, i64 reason, const QString& text,
                                          Variant& value, bool& accept) {
            // The call is recorded before onDidEdit runs, so a hook that replaces the value, moves
            // the focus or asks for another edit cannot change or reorder this entry.
            did.push_back({row, column, reason, text, value});
            log.push_back("CellDidEdit(" + std::to_string(reason) + ")");
            // The hook's result is passed on to the grid: true means the owner dealt with the
            // value, false lets the grid write it. Without a hook the grid writes it.
            if (onDidEdit) return onDidEdit(value, accept);
            return false;
        };
        grid->events.CellTextChange = [this](i64 row, i64 column) {
            changed.push_back(Pair{row, column});
            log.push_back("CellTextChange");
        };
        grid->events.CellLostFocus = [this](i64, i64) { log.push_back("CellLostFocus"); };
        grid->events.CellWillEdit = [this](i64, i64, Variant&, QString&) {
            log.push_back("CellWillEdit");
            // Returning true from CellWillEdit keeps the edit from opening.
            return refuseEdit;
        };
    }
    // Opens the editor as a key or a double click does.
    void start(i64 row, i64 column) {
        // Only log is emptied at the end; did and changed keep growing over several starts in one
        // test. A failed ASSERT here leaves just this helper, and the calling test runs on.
        grid->set_editingCell(Pair{row, column});
        ASSERT_EQ(grid->editingCell(), (Pair{row, column}));
        ASSERT_TRUE(grid->Edit->isVisible());
        ASSERT_TRUE(editor()->hasFocus());
        log.clear();
    }
    QWidget* editor() { return grid->EditorControl(); }
    void typeText(const QString& text) {
        // The field is emptied directly and the new text then goes in as real key events, so the
        // result is exactly the given text and not an addition to the old one.
        grid->Edit->Editor()->set_Text(QString());
        QTest::keyClicks(editor(), text);
    }
    void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(editor(), k, mods);
    }
    // A negative Left in the editing cell stands for no open edit.
    bool editing() const { return grid->editingCell().Left >= 0; }

    std::vector<DidEdit> did;
    std::vector<Pair> changed;
    std::vector<std::string> log;
    // Empty by default; a test may set it or reset it to nullptr between two ends of the same
    // edit.
    std::function<bool(Variant&, bool&)> onDidEdit;
    bool refuseEdit = false;
};

TEST_F(Editing, ReturnOnTheFocusedCellStartsTheEdit) {
    editable(2, 2);
    grid->set_FocusedCell(Pair{1, 1});
    source()->set_Selected(1, true);
    // This key goes to the grid, not to the editor, which is not open yet.
    key(Qt::Key_Return);
    EXPECT_EQ(grid->editingCell(), (Pair{1, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"CellWillEdit"}));
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_EQ(grid->Edit->Editor()->Text(), QStringLiteral("r1c1"));
    // The cell text "r1c1" has four characters, so a selection length of 4 covers all of it.
    EXPECT_EQ(grid->Edit->Editor()->SelLength(), 4) << "the whole text selected";
}

TEST_F(Editing, TabIntoTheNextRowDrawsTheLeftRowAgain) {
    editable(3, 2);
    start(0, 1);
    onDidEdit = [](Variant&, bool&) { return true; }; // the owner stores it: no write here
    // Row 0 must get into the set through the edit leaving it. The hook returns true, so a cell
    // write cannot be what put it there, and older entries are cleared first.
    grid->InvalidRows.clear();
    press(Qt::Key_Tab);
    // Column 1 is the last of two, so Tab wraps from (0, 1) to the first column of the next row.
    EXPECT_EQ(grid->editingCell(), (Pair{1, 0}));
    EXPECT_TRUE(grid->InvalidRows.count(0)) << "it was drawn without its text";
}

TEST_F(Editing, CellWillEditCanRefuse) {
    editable(2, 2);
    refuseEdit = true;
    grid->set_editingCell(Pair{0, 1});
    EXPECT_FALSE(editing());
    EXPECT_FALSE(grid->Edit->isVisible());
    // CellLostFocus is raised even though the edit never opened.
    EXPECT_EQ(log, (std::vector<std::string>{"CellWillEdit", "CellLostFocus"}));
}

TEST_F(Editing, TheModeFollowsTheCell) {
    editable(1, 3);
    // Column 0 stays plain, column 1 is both masked and wrapping, and column 2 only wraps, so each
    // case needs a different editor mode.
    source()->set_CellType(0, 1, TamrinDataView::CellTypeEditableMasked);
    source()->set_CellTextWrapMode(0, 1, 1); // masked wins over wrapping
    source()->set_CellTextWrapMode(0, 2, 1);
    struct Case {
        i64 column;
        bool multiline, masked;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}}) {
        // From the second round on, the previous cell is still being edited, so this also covers
        // switching the mode from one open edit to the next.
        start(0, c.column);
        EXPECT_EQ(grid->Edit->Multiline(), c.multiline) << c.column;
        const auto* field = grid->Edit->TextField1();
        // The echo mode counts only in single-line mode. For the wrapping column the left side is
        // false at once and the field is not asked.
        EXPECT_EQ(!c.multiline && field->echoMode() == QLineEdit::Password, c.masked) << c.column;
        EXPECT_EQ(editor(), c.multiline ? static_cast<QWidget*>(grid->Edit->TextArea1())
                                        : static_cast<QWidget*>(grid->Edit->TextField1()));
    }
}

TEST_F(Editing, ReturnStoresTheValueInItsTypeAndGivesTheGridTheFocus) {
    editable(3, 2);
    // The cell starts out holding a 32-bit integer. The typed "42" reaches CellDidEdit as a 64-bit
    // integer, not as text, and is stored in that type.
    source()->set_CellValue(1, 1, Variant(std::int32_t(5)));
    start(1, 1);
    typeText(QStringLiteral("42"));
    press(Qt::Key_Return);
    ASSERT_EQ(did.size(), 1u);
    EXPECT_EQ(did[0].reason, 0);
    EXPECT_EQ(did[0].text, QStringLiteral("42"));
    EXPECT_EQ(did[0].value.VarType(), Variant::kTypeInt64);
    const Variant stored = source()->CellValue(1, 1);
    EXPECT_EQ(stored, Variant(std::int64_t(42)));
    EXPECT_EQ(stored.VarType(), Variant::kTypeInt64);
    EXPECT_EQ(changed, (std::vector<Pair>{{1, 1}}));
    EXPECT_FALSE(editing());
    EXPECT_FALSE(grid->Edit->isVisible());
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(Editing, EscapeStoresNothing) {
    editable(3, 2);
    start(0, 0);
    typeText(QStringLiteral("typed"));
    press(Qt::Key_Escape);
    ASSERT_EQ(did.size(), 1u);
    // Reason 3 marks the cancelled edit. The owner still gets the typed text, but the cell keeps
    // "r0c0" and no CellTextChange follows.
    EXPECT_EQ(did[0].reason, 3);
    EXPECT_EQ(did[0].text, QStringLiteral("typed"));
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("r0c0"));
    EXPECT_TRUE(changed.empty());
    EXPECT_FALSE(editing());
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(Editing, ARefusedEndKeepsTheEditOpenAndStillStoresTheValue) {
    editable(2, 1);
    start(0, 0);
    typeText(QStringLiteral("new"));
    onDidEdit = [](Variant&, bool& accept) {
        // accept and the return value are separate answers: accept = false keeps the editor open,
        // while returning false still lets the grid store the text.
        accept = false;
        return false;
    };
    press(Qt::Key_Return);
    EXPECT_TRUE(editing());
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("new")) << "accept only keeps it open";
    EXPECT_EQ(changed, (std::vector<Pair>{Pair{0, 0}}));
    typeText(QStringLiteral("newer"));
    // Without the hook the second Return is accepted. It stores again, which brings CellTextChange
    // to two calls, and this time the edit closes.
    onDidEdit = nullptr;
    press(Qt::Key_Return);
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("newer"));
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_FALSE(editing());
}

TEST_F(Editing, AHandledEndWritesNothingAndShowsTheOwnersValue) {
    editable(2, 1);
    start(0, 0);
    typeText(QStringLiteral("mine"));
    onDidEdit = [](Variant& value, bool& accept) {
        // The replaced value is not written to the cell, as the hook returns true. It is only
        // shown in the editor, which stays open because accept is false.
        value = Variant(QStringLiteral("theirs"));
        accept = false;
        return true;
    };
    press(Qt::Key_Return);
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("r0c0"));
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(editing());
    EXPECT_EQ(grid->Edit->Editor()->Text(), QStringLiteral("theirs"));
}

TEST_F(Editing, TabEditsTheNextTextCellAndEndsOnAnotherType) {
    editable(2, 3);
    // With a check box in column 2, the first Tab lands on a text cell and the second on a cell
    // that can take the focus but not an edit.
    source()->set_ColumnType(2, TamrinDataView::CellTypeCheckBox);
    start(0, 0);
    typeText(QStringLiteral("a"));
    press(Qt::Key_Tab);
    ASSERT_EQ(did.size(), 1u);
    // Tab ends the edit with reason 1, apart from Return (0), focus loss (2) and Escape (3).
    EXPECT_EQ(did[0].reason, 1);
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(grid->editingCell(), (Pair{0, 1})) << "a text cell: edited there";
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 1}));
    EXPECT_EQ(selectedRows(), (std::set<i64>{0}));
    EXPECT_TRUE(editor()->hasFocus()) << "Tab stayed in the grid, not on the line edit";

    press(Qt::Key_Tab);
    EXPECT_FALSE(editing()) << "a check box is not edited";
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 2}));
    EXPECT_TRUE(grid->hasFocus());

    start(1, 1);
    // Qt delivers Shift-Tab as Key_Backtab, so that key is sent rather than Key_Tab with a
    // modifier.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->editingCell(), (Pair{1, 0})) << "Shift-Tab goes back";
}

TEST_F(Editing, LosingTheFocusCommitsOnce) {
    editable(2, 1);
    start(1, 0);
    typeText(QStringLiteral("left"));
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(did.size(), 1u);
    // Moving the focus elsewhere counts as a commit, not a cancel. The text is stored, and the
    // grid must not take the focus back as it does after Return.
    EXPECT_EQ(did[0].reason, 2);
    EXPECT_EQ(source()->CellText(1, 0), QStringLiteral("left"));
    EXPECT_FALSE(editing());
    EXPECT_TRUE(edit->hasFocus()) << "the focus stays where the user put it";
}

TEST_F(Editing, ADialogInCellDidEditEndsNothingMore) {
    editable(2, 1);
    start(0, 0);
    typeText(QStringLiteral("x"));
    onDidEdit = [this](Variant&, bool&) {
        // The editor loses the focus while its edit is already ending through Return. Focus loss
        // normally commits too, so without a guard this would raise a second CellDidEdit and store
        // the text twice.
        edit->setFocus(Qt::OtherFocusReason); // what a dialog does
        return false;
    };
    press(Qt::Key_Return);
    EXPECT_EQ(did.size(), 1u) << "one end per edit";
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(Editing, AnEditCellFromCellDidEditRunsAfterTheEnd) {
    editable(3, 1);
    start(0, 0);
    onDidEdit = [&](Variant&, bool&) {
        // Both requests arrive inside the end of the edit on (0, 0) and wait until it is over. Had
        // the first one opened at once, the second would have ended it and did would hold two
        // entries.
        grid->iEditCell(2, 0);
        grid->iEditCell(1, 0); // the last one asked for wins
        return false;
    };
    press(Qt::Key_Return);
    EXPECT_EQ(did.size(), 1u) << "no recursion";
    EXPECT_EQ(grid->editingCell(), (Pair{1, 0}));
}

TEST_F(Editing, EditCellEndsTheRunningEditInOrder) {
    editable(3, 1);
    start(0, 0);
    grid->iEditCell(2, 0);
    // The old cell is finished completely, stored value and lost focus included, before the owner
    // is asked about the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"CellDidEdit(2)", "CellTextChange", "CellLostFocus",
                                             "CellWillEdit"}));
    EXPECT_EQ(grid->editingCell(), (Pair{2, 0}));
}

TEST_F(Editing, TheValueLandsInTheEditedRowWhereverItWentOrNowhere) {
    editable(3, 1);
    start(1, 0);
    typeText(QStringLiteral("moved"));
    onDidEdit = [this](Variant&, bool&) {
        // The insertion happens between the end of typing and the store. The edited row moves from
        // index 1 to 2, and index 1 now holds the old row 0, which must keep its "r0c0".
        grid->iInsertRow(0, QStringList{QStringLiteral("above")}, 0);
        return false;
    };
    press(Qt::Key_Return);
    EXPECT_EQ(source()->CellText(2, 0), QStringLiteral("moved")) << "the row, not the index";
    EXPECT_EQ(source()->CellText(1, 0), QStringLiteral("r0c0"));

    start(1, 0);
    typeText(QStringLiteral("lost"));
    onDidEdit = [this](Variant&, bool&) {
        // The edited row itself is removed before the store, so the value has no row left. It must
        // be dropped and not land in the row that moves up to index 1.
        grid->iRemoveRow(1);
        return false;
    };
    const i64 before = source()->Count();
    press(Qt::Key_Return);
    // Every remaining row is checked, since a wrong write could land anywhere and not just at the
    // old index.
    for (i64 r = 0; r < source()->Count(); ++r)
        EXPECT_NE(source()->CellText(r, 0), QStringLiteral("lost")) << r;
    EXPECT_EQ(source()->Count(), before - 1);
}

TEST_F(Editing, TheOwnerCanConsumeKeys) {
    editable(2, 1);
    start(0, 0);
    std::vector<QString> keys;
    grid->events.CellKeyDown = [&](i64 row, i64, const QString& key, QWidget* control) {
        EXPECT_EQ(row, 0);
        EXPECT_EQ(control, editor());
        keys.push_back(key);
        // Returning true consumes the key before the editor acts on it, so neither Return nor
        // Escape ends the edit.
        return true;
    };
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(editing()) << "consumed keys end nothing";
    EXPECT_TRUE(did.empty());
}

TEST_F(Editing, PasteAsksTheOwnerFirst) {
    editable(1, 1);
    start(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    bool handled = true;
    // handled is captured by reference, so changing it below changes the answer of this same
    // handler: true blocks the editor's own paste, false lets it through.
    grid->events.EditCellPaste = [&] { return handled; };
    grid->Edit->Editor()->set_Text(QString());
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->Edit->Editor()->Text(), QString());
    handled = false;
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->Edit->Editor()->Text(), QStringLiteral("clip"));
}

TEST_F(Editing, AMultiLineEditorEndsOnReturnToo) {
    editable(1, 1);
    // Wrapping is what turns the editor into its multi-line form, where Return could otherwise
    // insert a line break.
    source()->set_CellTextWrapMode(0, 0, 1);
    start(0, 0);
    ASSERT_TRUE(grid->Edit->Multiline());
    typeText(QStringLiteral("one"));
    press(Qt::Key_Return);
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("one")) << "no line break typed";
    EXPECT_FALSE(editing());
}

} // namespace

TEST_F(Editing, TheOpenEditorFollowsItsRowWhenRowsComeAndGoAbove) {
    editable(8, 2);
    // Tells whether the editor lies over the given row by comparing its top with the cell's top.
    // Up to 4 pixels of difference are allowed, so the two need not match exactly.
    const auto overRow = [this](i64 row) {
        const DataViewInternals::IntRect cell = grid->Calculate_RectFromCell(row, 1, false, false);
        return std::abs(grid->Edit->geometry().top() - int(cell.Top)) <= 4;
    };
    start(5, 1);
    typeText(QStringLiteral("typed"));
    // A row added at the top pushes the edited row from 5 to 6. The editor must move along with
    // it, keep the unsaved text and raise no event.
    grid->iInsertRow(0, QStringList{QStringLiteral("above")}, 0);
    EXPECT_EQ(grid->editingCell(), (Pair{6, 1}));
    EXPECT_TRUE(overRow(6)) << grid->Edit->geometry().top();
    EXPECT_EQ(grid->Edit->Editor()->Text(), QStringLiteral("typed"));
    EXPECT_TRUE(log.empty()) << "the edit neither ends nor starts again";

    // Each removal is above the edited row, so it goes from 6 to 5 and then to 4. Gone are the
    // first original row and the inserted one, which is why row 4 later shows "r5c0".
    grid->iRemoveRow(1);
    grid->iRemoveRow(0);
    EXPECT_EQ(grid->editingCell(), (Pair{4, 1}));
    EXPECT_TRUE(overRow(4)) << grid->Edit->geometry().top();
    // The position is checked again once pending work has run, because a later layout could move
    // the editor back.
    settle();
    EXPECT_EQ(grid->editingCell(), (Pair{4, 1})) << "the row pass keeps it there";
    EXPECT_TRUE(overRow(4)) << grid->Edit->geometry().top();

    press(Qt::Key_Return);
    ASSERT_EQ(did.size(), 1u);
    // The owner is given the row's index at the end of the edit, not the 5 it had when the edit
    // started.
    EXPECT_EQ(did[0].row, 4);
    EXPECT_EQ(source()->CellText(4, 1), QStringLiteral("typed"));
    EXPECT_EQ(source()->CellText(4, 0), QStringLiteral("r5c0"));
}

TEST_F(Editing, KeysTheFieldIgnoresReachTheOwnerOnceAsCellKeyDown) {
    editable(3, 1);
    std::vector<QString> cellKeys;
    int keyDowns = 0;
    grid->events.CellKeyDown = [&](i64, i64, const QString& key, QWidget*) {
        cellKeys.push_back(key);
        // Returning false leaves the key unconsumed, so the test would notice if it travelled on
        // to the grid and moved the focused cell.
        return false;
    };
    grid->events.KeyDown = [&](const QString&) {
        ++keyDowns;
        return false;
    };
    start(1, 0);
    // The focused cell is set to the edited one, so that any arrow handling by the grid would show
    // as a move away from (1, 0).
    grid->set_FocusedCell(Pair{1, 0});
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_EQ(cellKeys.size(), 2u) << "once per key";
    EXPECT_EQ(keyDowns, 0) << "a key typed in the editor is not the grid's";
    EXPECT_TRUE(editing());
    EXPECT_EQ(grid->editingCell(), (Pair{1, 0}));
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 0})) << "the grid's arrows do not run under the editor";
    EXPECT_TRUE(editor()->hasFocus());

    // With the grid focused, the owner sees its keys through KeyDown.
    press(Qt::Key_Escape);
    ASSERT_FALSE(editing());
    // Only the editor's keys are dropped here, the Escape included. keyDowns is still 0, so the
    // next Down must bring it to exactly 1.
    cellKeys.clear();
    key(Qt::Key_Down);
    EXPECT_EQ(keyDowns, 1);
    EXPECT_TRUE(cellKeys.empty());
}
