// The editing cycle: the engine's handlers of the in-place editor's events
// (keys, focus gained and lost, paste, text changed) and the one end of an
// edit, HandleEditCell_EndEditing, which tells the owner (CellDidEdit) and
// writes the value back unless the owner handled it. Opening and closing the
// editor on a cell is the editingCell setter's; the editor is CellEdit.h.
//
// Call flow
//   Return/Enter -> EndEditing(0) -> grid focused -> editingCell = none
//   Escape       -> EndEditing(3), nothing stored -> grid focused -> none
//   Tab          -> EndEditing(1) -> next cell focused -> edited there (types
//                   3 and 8) or none -> selected, scrolled into view
//   focus lost   -> EndEditing(2) -> none (or the focus back, refused)
//
// One end per edit: while an end runs (EndingEdit) the focus the owner's
// handlers move about ends nothing, and an EditCell they ask for waits until
// the end is over (the last one asked for wins).
#include "kit/canvas/CanvasInputRules.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"

#include <QPointer>
#include <QTimer>

namespace TamrinDataView::Internal {

// ===== editing cycle

using i64 = DataViewInternals::i64;

namespace {

constexpr char16_t kKeyCodeEnter = TamrinCanvas::kKeyEnter;
constexpr char16_t kKeyCodeTab = TamrinCanvas::kKeyTab;
constexpr char16_t kKeyCodeLineFeed = 10;
constexpr char16_t kKeyCodeReturn = TamrinCanvas::kKeyReturn;
constexpr char16_t kKeyCodeEscape = TamrinCanvas::kKeyEscape;

bool isEditableText(i64 type) {
    return type == CellTypeEditable || type == CellTypeEditableMasked;
}

} // namespace

// ===== wiring

void DataViewInternals::attachEditorHandlers() {
    if (!Edit) return;
    Edit->events.HandlePaste = [this](CellEdit& e) { return HandleEditCell_Paste(e); };
    Edit->events.mKeyDown = [this](CellEdit& e, const QString& key) {
        return HandleEditCell_KeyDown(e, key);
    };
    Edit->events.mlostfocus = [this](CellEdit& e) { HandleEditCell_LostFocus(e); };
    Edit->events.mGotFocus = [this](CellEdit& e) { HandleEditCell_GotFocus(e); };
    Edit->events.mTextChange = [this](CellEdit& e) { HandleEditCell_TextChanged(e); };
}

QWidget* DataViewInternals::EditorControl() const {
    return Edit ? Edit->EditorWidget() : nullptr;
}

bool DataViewInternals::FocusInEditor() const {
    if (!Edit || Edit->isHidden()) return false;
    const QWidget* focused = window()->focusWidget();
    return focused && (focused == Edit.get() || Edit->isAncestorOf(focused));
}

// ===== the edited row

std::uint32_t DataViewInternals::editedRowID(i64 row) {
    // The identifier the edit recorded when it started, else the row's own.
    const std::uint64_t kept = LastEditingRow;
    if (meditingCell.Left >= 0 && kept != 0 && kept != kNoEditingRow) return std::uint32_t(kept);
    return std::uint32_t(iDataSource()->RowID(row));
}

i64 DataViewInternals::rowOfEditedID(std::uint32_t id, i64 fallback) {
    // 0: no stored row (a virtual count), where the index is all there is.
    if (id == 0) return fallback;
    return iDataSource()->RowByID(id);
}

// ===== the end of an edit

bool DataViewInternals::HandleEditCell_EndEditing(i64 row, i64 column, const QString& text,
                                                  Variant& value, i64 reason) {
    assertMainThread("DataViewInternals::HandleEditCell_EndEditing");
    FlagScope ending(EndingEdit);
    // The row is held by its identifier: the owner's handlers may add,
    // remove or sort rows, and the value must land in the edited row or
    // nowhere.
    const std::uint32_t id = editedRowID(row);
    row = rowOfEditedID(id, row);
    if (row < 0) return true;
    i64 viewColumn = column;
    mapColumnGet(viewColumn);

    const Variant original = value;
    bool accept = true;
    const bool handled = raise(events.CellDidEdit, row, viewColumn, reason, text, value, accept);
    if (handled) {
        if (!(value == original) && Edit) Edit->Editor()->set_Text(value.toString());
        return accept;
    }
    // Escape stores nothing. An end the owner refused (accept false) stores
    // the value all the same: accept only keeps the edit open.
    if (reason == kEndReasonEscape) return accept;
    const i64 target = rowOfEditedID(id, row);
    if (target < 0) return accept;
    iDataSource()->set_CellValue(target, column, value);
    iInvalidateRow(target);
    raise(events.CellTextChange, target, viewColumn);
    return accept;
}

bool DataViewInternals::deferEditCell(i64 row, i64 column) {
    if (!EndingEdit) return false;
    DeferredEditCell = Pair{row, column};
    return true;
}

void DataViewInternals::runDeferredEditCell() {
    if (EndingEdit || !DeferredEditCell || EngineClosed()) return;
    const Pair cell = *DeferredEditCell;
    DeferredEditCell.reset();
    iEditCell(cell.Left, cell.Right);
}

void DataViewInternals::refocusEditorLater() {
    // Called from inside the focus change that took the focus away, where
    // Qt takes no new focus: the editor asks for it from the event loop.
    const Pair cell = meditingCell;
    QTimer::singleShot(0, this, [this, cell] {
        if (EngineClosed() || !Edit || meditingCell != cell) return;
        Edit->Editor()->SetFocus();
    });
}

// ===== the editor's events

bool DataViewInternals::HandleEditCell_KeyDown(CellEdit& editor, const QString& key) {
    assertMainThread("DataViewInternals::HandleEditCell_KeyDown");
    if (meditingCell.Left < 0 || EngineClosed()) return true;
    const i64 column = meditingCell.Right;
    i64 row = rowOfEditedID(editedRowID(meditingCell.Left), meditingCell.Left);
    if (row < 0) {
        // The edited row has gone: the edit ends with nothing to store.
        setFocus(Qt::OtherFocusReason);
        set_editingCell(Pair{});
        return true;
    }
    i64 viewColumn = column;
    mapColumnGet(viewColumn);
    if (raise(events.CellKeyDown, row, viewColumn, key, editor.EditorWidget())) return true;

    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    switch (code) {
    case kKeyCodeReturn:
    case kKeyCodeLineFeed:
    case kKeyCodeEnter: {
        Clear_CachedRow(row);
        Variant value = editor.Value();
        {
            FlagScope ending(EndingEdit);
            if (HandleEditCell_EndEditing(row, column, editor.Editor()->Text(), value,
                                          kEndReasonReturn)) {
                // The grid takes the focus before the editor hides, so the
                // focus never wanders to another control of the window.
                setFocus(Qt::OtherFocusReason);
                set_editingCell(Pair{});
            } else {
                editor.Editor()->SetFocus();
            }
        }
        runDeferredEditCell();
        return true;
    }
    case kKeyCodeEscape: {
        Clear_CachedRow(row);
        Variant value = editor.Value();
        {
            FlagScope ending(EndingEdit);
            HandleEditCell_EndEditing(row, column, editor.Editor()->Text(), value,
                                      kEndReasonEscape);
            setFocus(Qt::OtherFocusReason);
            set_editingCell(Pair{});
        }
        runDeferredEditCell();
        return true;
    }
    case kKeyCodeTab: {
        const Qt::KeyboardModifiers modifiers = editor.KeyModifiers().value_or(modifierKeys());
        const bool backwards = modifiers & Qt::ShiftModifier;
        Variant value = editor.Value();
        {
            FlagScope ending(EndingEdit);
            if (HandleEditCell_EndEditing(row, column, editor.Editor()->Text(), value,
                                          kEndReasonTab))
                tabToNextCell(row, column, backwards);
            else
                editor.Editor()->SetFocus();
        }
        runDeferredEditCell();
        return true;
    }
    default:
        return false;
    }
}

void DataViewInternals::tabToNextCell(i64 row, i64 column, bool backwards) {
    // The owner's CellDidEdit may have moved the row.
    if (meditingCell.Left >= 0)
        row = rowOfEditedID(editedRowID(meditingCell.Left), meditingCell.Left);
    if (row < 0) {
        setFocus(Qt::OtherFocusReason);
        set_editingCell(Pair{});
        return;
    }
    iClearSelections();
    const Pair next = find_nextValidCell(Pair{row, column}, backwards ? -1 : 1, 0, true);
    set_FocusedCell(next);
    if (isEditableText(EffectiveCellType(next.Left, SourceColumn(next.Right)))) {
        set_editingCell(next);
        // Straight on to another cell, the setter redraws only the new one:
        // the old row was drawn without the text just stored.
        if (next.Left != row) iInvalidateRow(row);
    } else {
        setFocus(Qt::OtherFocusReason);
        set_editingCell(Pair{});
    }
    i64 nextView = next.Right;
    mapColumnGet(nextView);
    if (mCellSelectionMode)
        set_iSelected(next.Left, nextView, true);
    else
        set_iSelected(next.Left, true);
    iScrollCellIntoView(next.Left, nextView, -1.0);
}

void DataViewInternals::HandleEditCell_LostFocus(CellEdit& editor) {
    assertMainThread("DataViewInternals::HandleEditCell_LostFocus");
    // An end in progress moves the focus itself (a dialog of the owner's,
    // the grid taking it back): that ends nothing more.
    if (EndingEdit || meditingCell.Left < 0 || EngineClosed()) return;
    const i64 column = meditingCell.Right;
    Variant value = editor.Value();
    bool ended = false;
    {
        FlagScope ending(EndingEdit);
        ended = HandleEditCell_EndEditing(meditingCell.Left, column, editor.Editor()->Text(), value,
                                          kEndReasonFocusLost);
        if (ended) set_editingCell(Pair{});
    }
    if (!ended) refocusEditorLater();
    runDeferredEditCell();
}

void DataViewInternals::HandleEditCell_GotFocus(CellEdit& /*editor*/) {
    if (meditingCell.Left < 0 || EngineClosed()) return;
    i64 viewColumn = meditingCell.Right;
    mapColumnGet(viewColumn);
    raise(events.CellGotFocus, meditingCell.Left, viewColumn);
}

bool DataViewInternals::HandleEditCell_Paste(CellEdit& /*editor*/) {
    return raise(events.EditCellPaste);
}

void DataViewInternals::HandleEditCell_TextChanged(CellEdit& /*editor*/) {
    // Over its cell again: a growing editor follows its text.
    if (meditingCell.Left < 0 || EngineClosed()) return;
    Adjust_EditCell();
}

} // namespace TamrinDataView::Internal
