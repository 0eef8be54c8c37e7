// The Edit menu's Copy, Cut, Paste and Select All on the grid: the owner's
// handlers first, then the open editor's text while an edit is open, else
// the grid's selection through the clipboard operations. Which window binds
// them into its menu routing is the window's business.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace TamrinDataView::Internal {

namespace {

// The editor's active text control as Qt's own; null when neither.
QLineEdit* asLine(CellEdit& edit) {
    return qobject_cast<QLineEdit*>(edit.EditorWidget());
}
QPlainTextEdit* asArea(CellEdit& edit) {
    return qobject_cast<QPlainTextEdit*>(edit.EditorWidget());
}

} // namespace

bool DataViewInternals::EditCopy_Action() {
    assertMainThread("DataViewInternals::EditCopy_Action");
    if (raise(events.EditCopyHandler)) return true;
    if (EngineClosed()) return true;
    if (editingCell() != Pair{}) {
        // The editor's selected text, as the field's own Copy gives it (a
        // password field gives nothing).
        if (Edit) {
            if (QLineEdit* line = asLine(*Edit))
                line->copy();
            else if (QPlainTextEdit* area = asArea(*Edit))
                area->copy();
        }
        return true;
    }
    iCopy();
    return true;
}

bool DataViewInternals::EditCut_Action() {
    assertMainThread("DataViewInternals::EditCut_Action");
    if (raise(events.EditCutHandler)) return true;
    if (EngineClosed()) return true;
    if (editingCell() != Pair{}) {
        // An open edit cuts from its own text, never the grid's cells or rows.
        if (Edit) {
            if (QLineEdit* line = asLine(*Edit))
                line->cut();
            else if (QPlainTextEdit* area = asArea(*Edit))
                area->cut();
        }
        return true;
    }
    iCut();
    return true;
}

bool DataViewInternals::EditPaste_Action() {
    assertMainThread("DataViewInternals::EditPaste_Action");
    // The owner has pasted: handled, or the window would paste a second time.
    if (raise(events.EditPasteHandler)) return true;
    if (EngineClosed()) return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (Edit && editingCell() != Pair{} && !text.isEmpty()) {
        if (QLineEdit* line = asLine(*Edit))
            line->insert(text);
        else if (QPlainTextEdit* area = asArea(*Edit))
            area->insertPlainText(text);
        return true;
    }
    iPaste();
    // The grid pastes the clipboard's text from the selection on; without
    // text nothing was pasted and the window may try.
    return !text.isEmpty();
}

bool DataViewInternals::EditSelectAll_Action() {
    assertMainThread("DataViewInternals::EditSelectAll_Action");
    if (EngineClosed()) return false;
    if (Edit && Edit->isVisible()) {
        TextEdit* editor = Edit->Editor();
        editor->setSelection(0, editor->Text().size());
        const Pair cell = editingCell();
        if (cell != Pair{}) {
            i64 column = cell.Right;
            mapColumnGet(column);
            iInvalidateCell(cell.Left, column);
        }
        return true;
    }
    iSelectAll();
    return true;
}

} // namespace TamrinDataView::Internal
