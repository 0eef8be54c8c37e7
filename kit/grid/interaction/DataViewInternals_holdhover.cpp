// The two delayed pointer gestures: a press held for the drag delay picks
// the rows under it up (a drag out of the grid, or a move inside the list),
// and a pointer resting on a clicked text cell opens the editor there.
// Starting and stopping the timers is the pointer input's.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "platform/core/numeric.h"

#include <QPointer>
#include <algorithm>

namespace TamrinDataView::Internal {

// ===== press-and-hold and hover

using i64 = DataViewInternals::i64;

namespace {

// A press further than this below the top of the carried block (zoomed)
// holds the picture at a fixed distance instead.
constexpr i64 kMaxHoldOffset = 1000;
constexpr i64 kFarHoldOffset = 200;

} // namespace

i64 DataViewInternals::holdPressOffset(i64 offset) {
    return offset > kMaxHoldOffset ? kFarHoldOffset : offset;
}

void DataViewInternals::HandleTimer_HoldingMouse(TimerTMN* timer) {
    assertMainThread("DataViewInternals::HandleTimer_HoldingMouse");
    DidClickInSelection = false;
    if (EngineClosed() || LastClickedCell == Pair{}) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (DraggingRows.empty() && source->SelectionCount() == 0) return;

    // The rows: a group row with its subtree, else the selection with its
    // descendants. They are noted by identifier at once: the owner's
    // handlers below (a container leaving its cell, the rows' rendering) and
    // the sort they may start can move them, and then every index is read
    // again from the identifiers.
    const auto pressedID = std::uint32_t(source->RowID(LastClickedCell.Left));
    const bool group = iRowIsGroup(LastClickedCell.Left);
    if (group) {
        DraggingRows = source->RowsRemovedWith({LastClickedCell.Left});
    } else {
        const std::vector<i64> rows = source->SelectedRows(true);
        DraggingRows.insert(DraggingRows.end(), rows.begin(), rows.end());
    }
    std::sort(DraggingRows.begin(), DraggingRows.end());
    DraggingRows.erase(std::unique(DraggingRows.begin(), DraggingRows.end()), DraggingRows.end());
    noteDraggingRowIDs();
    i64 r = LastClickedCell.Left;
    // True while the pressed row is still there; the indexes are then current.
    const auto follow = [&]() {
        if (EngineClosed()) return false;
        source = iDataSource();
        r = source->RowByID(pressedID);
        if (r < 0 || pressedID == 0) return false;
        if (LastClickedCell != Pair{}) LastClickedCell.Left = r;
        DraggingRows = resolvedDraggingRows();
        std::sort(DraggingRows.begin(), DraggingRows.end());
        noteDraggingRowIDs();
        return !DraggingRows.empty();
    };

    // A container under the pointer leaves its cell: the rows are pictures now.
    if (MousingCell.Left >= 0 && MousingCell.Right >= 0 && MousingCell.Left < source->Count() &&
        MousingCell.Right < source->ColumnCount()) {
        if (const CellContainerRef c =
                liveContainerRef(source->CellContainer(MousingCell.Left, MousingCell.Right))) {
            const i64 row = MousingCell.Left;
            AdjustContainer(-1, -1, c, true, false);
            if (EngineClosed()) return;
            InvalidateRowImmediatly(row);
            Refresh();
        }
    }
    if (!follow()) {
        DraggingRows.clear();
        DraggingRowIDs.clear();
        return;
    }

    // How far below the top of the carried block the press was.
    i64 sum = 0;
    for (const i64 row : DraggingRows) {
        if (row == r) {
            const double offset =
                double(sum + downy - (RowTop(row) + Calculate_HeadingSpace(true))) * Zoom();
            DragReorderYOffset = holdPressOffset(imvaro::toInt64Saturating(offset));
            break;
        }
        sum += RowHeightBase(row, false);
    }

    rendered_DraggingRows = RenderedRowsDict{};
    for (const i64 row : DraggingRows) {
        RenderedLockedColumnRows().erase(row);
        RenderedRows().erase(row);
    }

    const bool dragOut = mEnableDrag && (timer != nullptr || !mEnableDragReorder);
    if (dragOut) {
        Render_DraggingRows(true);
        QPointer<DataViewInternals> self(this);
        if (LastClickedCell != Pair{} && follow()) doBeginDragItem(false);
        if (!self) return;
        // Whatever the drag's outcome.
        DraggingRowsImage = QImage();
        DraggingRows.clear();
        DragReordering = false;
        LastClickedCell = Pair{};
        return;
    }
    if (mCellSelectionMode) {
        // Cells are not moved inside the list; carried rows left behind would
        // keep every container off the grid.
        DraggingRows.clear();
        return;
    }

    mSortColumn = -1;
    if (!follow()) {
        DraggingRows.clear();
        DraggingRowIDs.clear();
        return;
    }
    const i64 first = DraggingRows.front();
    lasttopofdrag = imvaro::toInt64Saturating(double(RowTop(first)) +
                                              double(Calculate_HeadingSpace(true)) / Zoom());
    if (group)
        source->pickUpGroup(r);
    else
        source->pickUpSelectedRows();
    if (r < source->Count() && source->RowParent(r) >= 0)
        Calculate_CheckState(source->RowParent(r), 0);
    if (source->hasRowHeights()) {
        gridLineRects.clear();
        reset_rowtops(0);
    }
    Render_DraggingRows(false);
    lastheightofdrag =
        imvaro::toInt64Saturating(double(DraggingRowsImage.height()) / std::max(Zoom(), 1e-9));
    DragReordering = true;
    noteDraggingRowIDs(); // the release finds the lifted rows by identifier
    FindAllSpannedCells();

    // Where the rows would land: after the row under the picture's top, one
    // up in its upper half, and never right after a carried (selected) row.
    const i64 y = DragY - DragReorderYOffset - iHeadingHeight() - miHeaderOffset;
    i64 after = std::min<i64>(source->Count() - 1, RowFromY(y, true));
    if (after >= 0 && double(RowHeightBase(after, false)) / 2.0 > double(y - RowTop(after)))
        --after;
    while (after > -1 && source->Selected(after))
        --after;
    DropInsertionAfterRow = after;
    AdjustScrollingLayerSize();
    Invalidate();
}

void DataViewInternals::HandleTimer_HoveringMouse(TimerTMN* /*timer*/) {
    assertMainThread("DataViewInternals::HandleTimer_HoveringMouse");
    if (EngineClosed()) return;
    const std::optional<Pair> cell =
        Find_CellFromXY(MousePositionX(), MousePositionY(), false, false);
    if (!cell || cell->Left < 0 || cell->Right < 0 || LastClickedCell == Pair{} ||
        *cell != LastClickedCell)
        return;
    const i64 type = EffectiveCellType(cell->Left, SourceColumn(cell->Right));
    if (type != CellTypeEditable && type != CellTypeEditableMasked) return;
    set_editingCell(*cell);
}

} // namespace TamrinDataView::Internal
