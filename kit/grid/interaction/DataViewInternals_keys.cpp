// The grid's key command set: the owner's KeyDown first, then an open date
// picker, Escape, keys for the open in-place editor, Return/Enter/Space on the
// focused cell, Tab, and the arrows, Home and End with their Command and
// Shift forms. The table of codes and moves is KeyCommands.h, the anchor and
// range rules SelectionRules.h; the editor's own keys belong to the editing
// cycle. Page Up and Page Down never come here (the canvas pages).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/GridSelection.h"
#include "kit/grid/interaction/KeyCommands.h"
#include "kit/grid/interaction/SelectionRules.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

// The selection that a move key writes: straight into the data source, each
// touched row dropped from the row caches (one repaint and one Change follow).
class KeySelection final : public GridSelection {
public:
    using GridSelection::GridSelection;
    void rowTouched(i64 row) override { mGrid.Clear_CachedRow(row); }
};

} // namespace

bool DataViewInternals::KeyDown(const QString& key) {
    assertMainThread("DataViewInternals::KeyDown");
    if (raise(events.KeyDown, key)) return true;
    if (EngineClosed()) return false;

    // An open date picker takes every key (one that has gone leaves it here).
    if (inPopup && dateChooserCell != Pair{} && DatePickerHandleKeyDown(key)) return true;

    const Qt::KeyboardModifiers modifiers = modifierKeys();
    const bool command = modifiers & Qt::ControlModifier;
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    const KeyCommand commandOfKey = keyCommand(code);
    std::shared_ptr<DataSource> source = iDataSource();

    if (commandOfKey == KeyCommand::Escape && !DraggingRows.empty()) {
        // The rows picked up for a move go back where they were.
        source->CancelRowPickup(true);
        DraggingRows.clear();
        DraggingRowsImage = QImage();
        reset_rowtops(0);
        InvalidateAllCells();
        return true;
    }
    if (commandOfKey == KeyCommand::Escape && FocusIsChild()) {
        AdjustContainers(-1, -1, false, false);
        setFocus(Qt::OtherFocusReason);
        return true;
    }

    // Every other key while the editor has the focus is the owner's to see.
    if (FocusInEditor()) {
        const Pair editing = editingCell();
        i64 hostColumn = editing.Right;
        mapColumnGet(hostColumn);
        raise(events.CellKeyDown, editing.Left, hostColumn, key, EditorControl());
        return true;
    }
    const QWidget* focused = window()->focusWidget();

    switch (commandOfKey) {
    case KeyCommand::ActOnCell: {
        if (FocusIsChild() && focused != this) return false; // a control in a cell has it
        if (dateChooserCell != Pair{}) {
            CancelDatePicker();
            dateChooserCell = Pair{};
            inPopup = false;
            return true;
        }
        if (source->SelectionCount() > 1) return false;
        const Pair cell = FocusedCell();
        if (cell == Pair{}) return false;
        const i64 row = cell.Left;
        i64 hostColumn = cell.Right;
        mapColumnGet(hostColumn);
        const i64 type = source->CellType(row, cell.Right);
        if (startsEditing(type)) {
            set_editingCell(cell);
        } else if (type == CellTypePopup) {
            iShowPopupMenu(row, hostColumn);
        } else if (type == CellTypeDatePopup) {
            iShowDatePicker(row, hostColumn);
        } else if (type == CellTypeCheckBox) {
            // The click's toggle: mixed becomes checked, a disabled box
            // stays, and the state spreads as a click spreads it.
            const i64 rowID = source->RowID(row);
            clickCellCheckBox(row, cell.Right);
            if (const i64 now = rowID != 0 ? source->RowByID(std::uint32_t(rowID)) : row; now >= 0)
                iInvalidateRow(now);
        }
        if (iCellContainer(row, cell.Right)) iActivateCell(row, cell.Right, true);
        return true;
    }

    case KeyCommand::NextCell: {
        // With no cell to go to, Tab is not the grid's: the focus moves on.
        if (source->Count() < 1 || source->ColumnCount() < 1) return false;
        const bool backwards = modifiers & Qt::ShiftModifier;
        iClearSelections();
        if (dateChooserCell != Pair{}) {
            CancelDatePicker();
            dateChooserCell = Pair{};
            inPopup = false;
        }
        Pair start = FocusedCell();
        if (start == Pair{}) {
            start = Pair{0, 0};
            set_FocusedCell(start);
        }
        const Pair next = find_nextValidCell(start, backwards ? -1 : 1, 0, true);
        iScrollCellIntoView(next.Left, next.Right, -1.0);
        set_FocusedCell(next);
        set_editingCell(Pair{});
        const bool edit = startsEditing(source->CellType(next.Left, next.Right));
        if (edit) set_editingCell(next);
        if (mCellSelectionMode)
            set_iSelected(next.Left, next.Right, true);
        else
            set_iSelected(next.Left, true);
        // Activating a cell gives the grid the focus, which would end the
        // edit Tab has just started; an edited cell keeps its editor.
        if (!(edit && editingCell() == next)) iActivateCell(next.Left, next.Right, true, backwards);
        InvalidateRowImmediatly(next.Left);
        return true;
    }

    case KeyCommand::MoveFocus: {
        const std::optional<KeyMove> move = keyMove(code, command);
        if (!move) return false;
        AdjustContainers(-1000, -1000, false, false);
        const Pair focusedCell = FocusedCell();
        if (focusedCell == Pair{}) {
            source->set_Selected(0, true);
            set_FocusedCell(Pair{0, 0});
            iScrollCellIntoView(0, 0, -1.0);
            iInvalidateRow(0);
            // The owner hears of every selection the keys make.
            doRaiseChangeEvent();
            return true;
        }
        const bool multiple = mSelectionType > 0;
        const bool shift = modifiers & Qt::ShiftModifier;
        // The anchor is set for any selection type but single (0); the range
        // is selected only for a positive one.
        ShiftKeyDownCell = nextKeyAnchor(mSelectionType != 0, shift, ShiftKeyDownCell,
                                         source->SelectionCount(), focusedCell);
        const Pair target =
            move->searched ? find_nextValidCell(focusedCell, move->columnStep, move->rowStep, false)
                           : indexTarget(*move, focusedCell, iListCount(), iColumnCount());
        iClearSelections();
        KeySelection selection(*this);
        selectKeyRange(selection, SelectionMode{mCellSelectionMode, multiple}, ShiftKeyDownCell,
                       target);
        doRaiseChangeEvent();
        Invalidate();
        set_FocusedCell(target);
        iScrollCellIntoView(target.Left, target.Right, -1.0);
        return true;
    }

    case KeyCommand::Escape:
    case KeyCommand::None:
        break;
    }
    return false;
}

} // namespace TamrinDataView::Internal
