// The drag of a press the scrolling layer took: pressed widgets and pop-ups
// disarmed, the owner's cell drag, the column reorder (with its sliding
// targets), the row pick-up, the in-list row drag and its hand-over to a
// platform drag, the column resize and the drag selection; the edge-scroll
// answer and the end of a rows drag that leaves without a drop. The release
// and the press are elsewhere; the arithmetic is DragRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/DragRules.h"
#include "platform/core/numeric.h"

#include <QDragLeaveEvent>
#include <algorithm>

namespace TamrinDataView::Internal {

// ===== drags, drag pictures, Edit menu, hover, wheel and context menus

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

// The hold area counts its edges as inside.
bool holdAreaContains(const IntRect& r, i64 x, i64 y) {
    return x >= r.Left && x <= r.Right() && y >= r.Top && y <= r.Bottom();
}

// Rows drags mark the layer within these points of its left edge as a drop at the top level.
constexpr double kTopLevelDropX = 15.0;

} // namespace

// ===== the drag handler

void DataViewInternals::MouseDragScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseDragScrollingLayer");
    if (EngineClosed()) return;
    const bool inHold =
        ClickAndHoldRect && holdAreaContains(*ClickAndHoldRect, trunc64(x), trunc64(y));

    // A pressed widget stays armed while it is under the pointer or the
    // pointer is in the hold area; once off both it is disarmed for good.
    if (LastClickedCheckbox != Pair{} || LastClickedDisclosure != Pair{}) {
        const std::optional<Pair> cell = Find_CellFromXY(trunc64(x), trunc64(y), true, true);
        if (inHold) return;
        if (cell && (hitTest_Disclosure(*cell, trunc64(x), trunc64(y)) ||
                     hitTest_Group(*cell, trunc64(x), trunc64(y)) ||
                     hitTest_Checkbox(*cell, trunc64(x), trunc64(y))))
            return;
        LastClickedCheckbox = Pair{};
        LastClickedDisclosure = Pair{};
    }
    if (!inHold) {
        LastClickedPopup = Pair{};
        inPopup = false;
    }
    if (CurrentDragItem) return;
    if (DragInLockedCol) x += mbounds.left() / mZoom;
    inDoubleClick = false;
    if (y == double(DragY) && x == double(dragx)) return;
    DragY = trunc64(y);
    dragx = trunc64(x);
    AdjustContainers(-1000, -1000, false, false);

    if (DragCell != Pair{}) {
        // The owner took the press: it follows the drag in the cell's terms.
        const Pair cell = DragCell;
        const IntRect rect = Calculate_RectFromCell(cell.Left, cell.Right, false, false);
        i64 hostColumn = cell.Right;
        mapColumnGet(hostColumn);
        raise(events.CellMouseDrag, cell.Left, hostColumn, trunc64(x - double(rect.Left)),
              trunc64(y - double(rect.Top)));
        return;
    }
    if (iAllowColumnReorder && columnDragStep(x)) return;

    const bool rowDrags = mEnableDrag || mEnableDragReorder;
    if (rowDrags && LastClickedCell != Pair{} && DraggingRows.empty() &&
        iRowIsGroup(LastClickedCell.Left)) {
        // A group is picked up collapsed; the drop opens it again if it was open.
        // The collapse (its owner's handler, the sort it starts) may move
        // the rows: the group is noted by identifier before it.
        const i64 pressed = LastClickedCell.Left;
        const auto id = std::uint32_t(iDataSource()->RowID(pressed));
        ExpandGroupOnDrop = iRowExpanded(pressed);
        set_iRowExpanded(pressed, false);
        if (EngineClosed()) return;
        const i64 row = iDataSource()->RowByID(id);
        if (row < 0 || LastClickedCell == Pair{}) return;
        LastClickedCell.Left = row;
        DraggingRows.push_back(row);
        HoldingTimer->set_Mode(TimerTMN::kModeOff);
        HandleTimer_HoldingMouse(nullptr);
        Invalidate();
        return;
    }
    PreventDoubleClick = true;
    if (rowDrags && DidClickInSelection && DraggingRows.empty()) {
        // A press on what was already selected takes it at the first movement.
        DidClickInSelection = false;
        HoldingTimer->set_Mode(TimerTMN::kModeOff);
        HandleTimer_HoldingMouse(nullptr);
        return;
    }
    LastClickedCheckbox = Pair{};
    LastClickedDisclosure = Pair{};
    if (!DraggingRows.empty()) {
        inListRowDrag(x, y);
        return;
    }
    HoldingTimer->set_Mode(TimerTMN::kModeOff);
    if (ColumnResizingIndex() >= 0) {
        ShouldAutoscroll = false;
        Calculate_ColumnWidthsDrag(ColumnResizingIndex(), trunc64(x));
        ScrollerBounds = Calculate_ScrollerBounds();
        AdjustBounds(nullptr);
        return;
    }
    if (LastHeadingColumnMouseDown >= 0) {
        RenderedHeading.clear();
        Invalidate();
    }
    dragSelection(x, y);
}

// ===== column reorder

bool DataViewInternals::columnDragStep(double x) {
    if (ColumnDraggingIndex == -1 && LastHeadingColumnMouseDown >= 0) {
        i64 hostColumn = LastHeadingColumnMouseDown;
        mapColumnGet(hostColumn);
        if (!raise(events.ColumnDrag, hostColumn)) {
            ColumnDraggingIndex = LastHeadingColumnMouseDown;
            ColumnDragNewIndex = LastHeadingColumnMouseDown;
            ColumnDragImage = AddShadow(render_Column(ColumnDraggingIndex, true, -1), 10, false,
                                        false, true, true);
            // The picture is in device pixels; the painter draws it at the backing scale.
            ColumnDragImage.setDevicePixelRatio(std::max(1.0, mBackingScale));
            ShouldAutoscroll = true;
            Calculate_ColDragNewPos();
            ColumnDragCurrentPos = ColumnDragNewPositions;
            Invalidate();
            return true;
        }
    }
    if (ColumnDraggingIndex < 0) return false;

    const i64 n = iColumnCount();
    std::vector<i64> actual(std::size_t(std::max<i64>(n, 0)), 0);
    std::vector<i64> widths(actual.size(), 0);
    const std::shared_ptr<DataSource> ds = iDataSource();
    for (i64 i = 0; i < n; ++i) {
        const ListColumnRef column = ds->Column(i);
        actual[std::size_t(i)] = column ? column->WidthActual : 0;
        widths[std::size_t(i)] = mColumnWidth(i);
    }
    const i64 edge = trunc64(x - double(ColumnDraggingOffset));
    const i64 position = DragRules::columnDragTarget(actual, widths, edge);
    i64 hostDragged = ColumnDraggingIndex;
    mapColumnGet(hostDragged);
    if (position >= 0 && position != ColumnDragNewIndex &&
        !raise(events.ColumnDragTo, hostDragged, position)) {
        // The owner may have changed the columns meanwhile.
        if (ColumnDraggingIndex >= 0 && ColumnDraggingIndex < iColumnCount() &&
            position < iColumnCount()) {
            ColumnDragNewIndex = position;
            Calculate_ColDragNewPos();
            ColDragAnimating = true;
        }
    }
    Invalidate();
    return true;
}

void DataViewInternals::Calculate_ColDragNewPos() {
    const std::vector<i64> widths = Calculate_ColumnWidths();
    const i64 n = i64(widths.size());
    if (ColumnDraggingIndex < 0 || ColumnDraggingIndex >= n || ColumnDragNewIndex < 0 ||
        ColumnDragNewIndex >= n) {
        ColumnDragNewPositions = DragRules::columnDragNewPositions(widths, 0, 0);
        return;
    }
    ColumnDragNewPositions =
        DragRules::columnDragNewPositions(widths, ColumnDraggingIndex, ColumnDragNewIndex);
}

// ===== rows dragged within the list

void DataViewInternals::inListRowDrag(double x, double y) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 oldDrop = DropInsertionAfterRow;
    const i64 oldParent = ParentForDrag();
    i64 parent = -1;
    const i64 last = ds->Count() - 1;
    const double rowY =
        y - double(DragReorderYOffset) / lZoom - double(Calculate_HeadingSpace(true)) / lZoom;
    const i64 rowAtY = std::min(last, RowFromY(trunc64(rowY), true));
    DropInsertionAfterRow =
        DragRules::insertionAfterRow(rowY, last, rowAtY, rowAtY >= 0 ? RowTop(rowAtY) : 0,
                                     rowAtY >= 0 ? RowHeightBase(rowAtY, false) : 0);
    i64 slideFrom = oldDrop;

    const i64 px = trunc64(x);
    const i64 py = trunc64(y);
    const bool inside =
        px >= 0 && py >= 0 && px <= ScrollingLayerWidth() && py <= ScrollingLayerHeight();
    if (!inside) {
        DragIsOut = true;
        DropInsertionAfterRow = -2;
        parent = -2;
        set_ParentForDrag(-2);
        Render_DraggingRows(true);
        AdjustScrollingLayerSize();
        // Consent from the owner's DragOut hands the rows to a platform drag.
        if (mEnableDrag && doBeginDragItem(true)) return;
        if (EngineClosed()) return;
    } else if (DragIsOut) {
        Invalidate();
        DragIsOut = false;
        slideFrom = -1; // back in: the gap shows without a slide
    } else {
        DropInsertionAfterRow = std::max<i64>(DropInsertionAfterRow, -1);
    }

    if (inside) {
        while (DropInsertionAfterRow >= 0 && ds->Selected(DropInsertionAfterRow) &&
               ds->RowHidden(DropInsertionAfterRow, false))
            --DropInsertionAfterRow;
        if (ds->PickedUpGroup() || x <= kTopLevelDropX) {
            // The drop lands at the top level: below the folder it lies in.
            while (DropInsertionAfterRow < iListCount() - 1 &&
                   ds->RowParent(DropInsertionAfterRow + 1) >= 0)
                ++DropInsertionAfterRow;
        }
    }

    if (slideFrom < 0) {
        DragRowAnimationPercent = 1.0;
        DragRowAnimationOffset = 0.0;
    } else if (slideFrom != DropInsertionAfterRow) {
        DragRowAnimationStartTime = Microseconds();
        DragRowAnimationOffset = slideFrom < DropInsertionAfterRow ? 1.0 : -1.0;
        DragRowAnimationPercent = 0.0;
        DragRowAnimationTimer = true;
    }
    ShouldAutoscroll = true;

    // The strip the gap animation redraws; none while the rows are outside.
    if (DropInsertionAfterRow == -2) {
        lasttopofdrag = 0;
        lastheightofdrag = 0;
    } else {
        const i64 at = DropInsertionAfterRow;
        lasttopofdrag = trunc64(double(at >= 0 ? RowTop(at) : 0) +
                                double(Calculate_HeadingSpace(true)) / mZoom);
        if (DraggingRowsImage.isNull()) {
            lastheightofdrag = 0;
        } else {
            const double picture =
                double(DraggingRowsImage.height()) / DraggingRowsImage.devicePixelRatio();
            lastheightofdrag = trunc64(
                double(at >= 0 ? RowHeightBase(at, false) : 0) + picture / lZoom +
                double(at + 1 >= 0 && at + 1 <= last ? EffectiveRowHeight(at + 1, false) : 0));
        }
    }

    if (inside) {
        if (x > kTopLevelDropX && !ds->PickedUpGroup())
            parent = ds->ParentForDropAtRow(DropInsertionAfterRow + 1);
        set_ParentForDrag(parent);
    }
    if (oldParent != ParentForDrag() && oldParent >= 0) InvalidateRowImmediatly(oldParent);
    if (ParentForDrag() >= 0) InvalidateRowImmediatly(ParentForDrag());
    Invalidate();
}

// ===== drag selection

void DataViewInternals::dragSelection(double x, double y) {
    if (LastClickedCell == Pair{} || mSelectionType <= 0) return;
    const std::optional<Pair> found = Find_CellFromXY(trunc64(x), trunc64(y), true, true);
    if (!found) return;
    const Pair cell = *found;
    const Pair anchor = LastClickedCell;
    const std::shared_ptr<DataSource> ds = iDataSource();
    if (!mCellSelectionMode) {
        if (LastDragCell != Pair{} && LastDragCell.Left == cell.Left) return;
        const i64 count = ds->Count();
        // The click may name a row past the rows (the selection setters take
        // any row): the range starts at the nearest row there is.
        const i64 from = std::clamp<i64>(anchor.Left, 0, std::max<i64>(count - 1, 0));
        const i64 lo = std::min(from, cell.Left);
        const i64 hi = std::max(from, cell.Left);
        const auto deselect = [&](i64 r) {
            if (ds->Selected(r)) {
                ds->set_Selected(r, false);
                InvalidateRowImmediatly(r);
                doRaiseChangeEvent();
            }
        };
        const auto select = [&](i64 r) {
            if (!ds->Selected(r)) {
                ds->set_Selected(r, true);
                InvalidateRowImmediatly(r);
                doRaiseChangeEvent();
            }
        };
        // After a step the selection is the range; the next step of the same
        // drag only touches the rows between the two ranges, unless the rows
        // or the selection changed meanwhile (then the whole pass runs).
        DragSelectionRecord& last = mDragSelection;
        const bool incremental = last.valid && LastDragCell != Pair{} && last.count == count &&
                                 last.selectionCount == ds->SelectionCount() &&
                                 ds->RowID(last.lo) == last.loID && ds->RowID(last.hi) == last.hiID;
        if (incremental) {
            for (i64 r = last.lo; r <= last.hi && r < lo; ++r)
                deselect(r);
            for (i64 r = std::max(last.lo, hi + 1); r <= last.hi; ++r)
                deselect(r);
            for (i64 r = std::max<i64>(lo, 0); r <= hi && r < count; ++r) {
                if (r >= last.lo && r <= last.hi)
                    r = last.hi; // selected by the last step
                else
                    select(r);
            }
        } else {
            // Rows outside the range lose their selection, the rows before the
            // press included; the outside is walked by index when it holds
            // fewer rows than the selection does.
            const i64 outside = std::max<i64>(0, std::min(lo, count)) +
                                std::max<i64>(0, count - std::max<i64>(hi + 1, 0));
            if (outside <= ds->SelectionCount()) {
                for (i64 r = 0; r < lo && r < count; ++r)
                    deselect(r);
                for (i64 r = std::max<i64>(hi + 1, 0); r < count; ++r)
                    deselect(r);
            } else {
                for (const i64 r : ds->SelectedRows(false))
                    if (r < lo || r > hi) deselect(r);
            }
            for (i64 r = std::max<i64>(lo, 0); r <= hi && r < count; ++r)
                select(r);
        }
        if (EngineClosed()) return;
        const i64 firstRow = std::max<i64>(lo, 0);
        const i64 lastRow = std::min(hi, ds->Count() - 1);
        last = DragSelectionRecord{
            firstRow <= lastRow, firstRow,          lastRow, ds->Count(), ds->SelectionCount(),
            ds->RowID(firstRow), ds->RowID(lastRow)};
        update();
        LastDragCell = cell;
        set_FocusedCell(Pair{});
        ShouldAutoscroll = true;
        return;
    }
    if (LastDragCell != Pair{} && LastDragCell == cell) return;
    if (cell == anchor) return;
    iClearSelections();
    const i64 r0 = std::max<i64>(std::min(anchor.Left, cell.Left), 0);
    const i64 r1 = std::min(std::max(anchor.Left, cell.Left), ds->Count() - 1);
    const i64 c0 = std::max<i64>(std::min(anchor.Right, cell.Right), 0);
    const i64 c1 = std::min(std::max(anchor.Right, cell.Right), ds->ColumnCount() - 1);
    for (i64 r = r0; r <= r1; ++r) {
        for (i64 c = c0; c <= c1; ++c)
            ds->set_Selected(r, c, true);
        InvalidateRowImmediatly(r);
    }
    LastDragCell = cell;
    ShouldAutoscroll = true;
    set_FocusedCell(cell);
    update();
}

// ===== edge scrolling and the end of a drag over the grid

bool DataViewInternals::EdgeScroll(i64 x, i64 y) {
    if (CurrentDragItem) return false;
    if (ColumnDraggingIndex >= 0 && (y > height() || y < 0)) return true;
    if (x < 0 || x > width()) DraggingRowsImage = QImage();
    return !ShouldAutoscroll;
}

void DataViewInternals::dragLeaveEvent(QDragLeaveEvent* e) {
    TamrinScrollingCanvas::dragLeaveEvent(e);
    // The rows drag went elsewhere: a later press must not find its marks.
    if (!EngineClosed()) clearDropFeedback();
}

void DataViewInternals::clearDropFeedback() {
    // The drag-over's placeholder: one entry and a picture one pixel wide.
    const bool placeholder = DraggingRows == std::vector<i64>{0} && !DraggingRowsImage.isNull() &&
                             DraggingRowsImage.width() == 1;
    if (placeholder) {
        DraggingRows.clear();
        DraggingRowsImage = QImage();
        DraggingRowsImageSpace = 0;
    }
    // Rows this grid lifted itself belong to its own drag, which the release ends.
    if (!DraggingRows.empty()) return;
    DropInsertionAfterRow = -2;
    set_ParentForDrag(-1);
    Invalidate();
}

} // namespace TamrinDataView::Internal
