// Members of the cell focus and edit entry step that the editing cycle and
// the cell containers call: opening the editor on a cell (EditCell) and
// moving the focused cell by the navigation rules (NavigateToNextCell). Each
// does the least its callers need; its own step completes it.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

void DataViewInternals::iEditCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iEditCell");
    if (EngineClosed()) return;
    // Asked for while an edit is ending (from CellDidEdit): runs after it.
    if (deferEditCell(row, column)) return;
    mapColumn(column);
    if (meditingCell.Left >= 0 && Edit) {
        Variant value = Edit->Value();
        bool ended = false;
        {
            FlagScope ending(EndingEdit);
            ended = HandleEditCell_EndEditing(meditingCell.Left, meditingCell.Right,
                                              Edit->Editor()->Text(), value, kEndReasonFocusLost);
            if (ended) set_editingCell(Pair{});
        }
        if (!ended) {
            Edit->Editor()->SetFocus();
            DeferredEditCell.reset();
            return;
        }
        // An EditCell the owner asked for meanwhile wins over this one.
        if (DeferredEditCell) {
            runDeferredEditCell();
            return;
        }
    }
    set_editingCell(Pair{row, column});
    if (row < 0 || column < 0) setFocus(Qt::OtherFocusReason);
}

void DataViewInternals::iNavigateToNextCell(i64 columnStep, i64 rowStep, bool wrapRows,
                                            double duration) {
    assertMainThread("DataViewInternals::iNavigateToNextCell");
    if (EngineClosed()) return;
    // With nothing focused there is nowhere to move from.
    const Pair focused = FocusedCell();
    if (focused.Left < 0 || focused.Right < 0) return;
    const Pair next = find_nextValidCell(focused, columnStep, rowStep, wrapRows);
    i64 viewColumn = next.Right;
    mapColumnGet(viewColumn);
    iScrollCellIntoView(next.Left, viewColumn, duration);
    set_FocusedCell(next);
}

} // namespace TamrinDataView::Internal
