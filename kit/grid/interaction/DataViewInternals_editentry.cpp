// Cell focus and edit entry: opening the editor on a cell (ending the edit
// in progress first), focusing a cell, moving the focus by the navigation
// rules, handing the keyboard to a cell's container, and the editor's text
// control. The editing cycle itself is DataViewInternals_editing.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"

#include <QPointer>
#include <vector>

namespace TamrinDataView::Internal {

// ===== cell focus and edit entry

using i64 = DataViewInternals::i64;

void DataViewInternals::iEditCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iEditCell");
    if (EngineClosed()) return;
    // Asked for while an edit is ending (from CellDidEdit): runs after it.
    if (deferEditCell(row, column)) return;
    // A cell outside the table is no cell: as for (-1, -1), the running edit
    // ends and nothing opens.
    if (const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column))) {
        column = at->value;
    } else {
        row = -1;
        column = -1;
    }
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
            // The owner keeps the edit going: the requested cell stays closed.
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
    if (EngineClosed()) return;
    set_editingCell(Pair{row, column});
    if (row < 0 || column < 0) setFocus(Qt::OtherFocusReason);
}

void DataViewInternals::iFocusCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iFocusCell");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    // A cell outside the table leaves none focused (the data source's rule).
    set_FocusedCell(Pair{row, c});
    if (row >= 0 && c >= 0) iInvalidateCell(row, c);
}

void DataViewInternals::iNavigateToNextCell(i64 columnStep, i64 rowStep, bool wrapRows,
                                            double duration) {
    assertMainThread("DataViewInternals::iNavigateToNextCell");
    if (EngineClosed()) return;
    // With nothing focused there is nowhere to move from.
    const Pair focused = FocusedCell();
    if (focused.Left < 0 || focused.Right < 0) return;
    const Pair next = find_nextValidCell(focused, columnStep, rowStep, wrapRows);
    if (EngineClosed()) return;
    // No step (or the owner's answer names no cell): nothing moves or scrolls.
    const std::shared_ptr<DataSource> source = iDataSource();
    if (next == focused || next.Left < 0 || next.Right < 0 || next.Left >= source->Count() ||
        next.Right >= source->ColumnCount())
        return;
    i64 viewColumn = next.Right;
    mapColumnGet(viewColumn);
    iScrollCellIntoView(next.Left, viewColumn, duration);
    set_FocusedCell(next);
}

CellContainerRef DataViewInternals::iActivateCell(i64 row, i64 column, bool keepFocus,
                                                  bool backwards) {
    assertMainThread("DataViewInternals::iActivateCell");
    if (EngineClosed()) return nullptr;
    bool changed = false;
    // Copies: taking a container away raises DepopulateCell, whose handler
    // may change the containers.
    std::vector<QPointer<CellContainer>> placed;
    placed.reserve(CellContainerClones.size());
    for (const auto& entry : CellContainerClones)
        if (entry.first->Row >= 0) placed.emplace_back(entry.first);
    for (const QPointer<CellContainer>& c : placed) {
        if (!c || c->Row < 0 || EngineClosed()) continue;
        const CellContainerRef ref = shownContainer(c.data());
        if (!ref) continue;
        FlagScope adjusting(inAdjustContainers);
        InvalidateRowImmediatly(c->Row);
        AdjustContainer(-1, -1, ref, false, false);
        changed = true;
    }
    if (EngineClosed()) return nullptr;

    const std::shared_ptr<DataSource> source = iDataSource();
    const bool inTable =
        row >= 0 && column >= 0 && row < source->Count() && column < source->ColumnCount();
    const CellContainerRef container = inTable ? source->CellContainer(row, column) : nullptr;
    const CellContainerRef live = liveContainerRef(container);
    if (live && live->WantsEvents) {
        AdjustContainer(row, column, live, true, true);
        if (!EngineClosed()) {
            live->KeepFocus = keepFocus;
            // The container reads the direction from the focus reason (a
            // focus it does not keep would pass on backwards instead).
            live->setFocus(backwards && keepFocus ? Qt::BacktabFocusReason : Qt::OtherFocusReason);
            live->KeepFocus = false;
        }
        changed = true;
    } else {
        setFocus(Qt::OtherFocusReason);
    }
    if (changed && !EngineClosed()) Refresh();
    return container;
}

QWidget* DataViewInternals::iActiveCell() const {
    return EditorControl();
}

} // namespace TamrinDataView::Internal
