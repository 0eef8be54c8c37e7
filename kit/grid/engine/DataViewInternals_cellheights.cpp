// Cell heights and animations: a cell's own height (taller than its row),
// set at once or animated, a folder's expanded state and collapsing it, and
// one frame of each of the engine's three animations (cell heights, a
// folder's opening or closing, the gap for dragged rows). The frames are
// stepped from the canvas's doPreRender while their flags are set and read
// the canvas's clock, so tests step time. The curves are Easing.h; starting
// the folder and drag animations is the pointer's; drawing them the paint's.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Easing.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

// ===== cell heights and animations

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;
// The folder animation ends a little early once the curve is this close to 1.
constexpr double kFolderAnimationDoneProgress = 0.99;

} // namespace

// ===== cell heights

i64 DataViewInternals::iCellHeight(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellHeight");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!source->hasCellHeights()) return iRowHeight(row);
    return source->CellHeight(row, column);
}

bool DataViewInternals::iHasCellHeights() {
    assertMainThread("DataViewInternals::iHasCellHeights");
    return iDataSource()->hasCellHeights();
}

void DataViewInternals::set_iCellHeight(i64 row, i64 column, bool animate, i64 height) {
    assertMainThread("DataViewInternals::set_iCellHeight");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    // The rectangle below runs a pending row pass first, which may sort (and
    // ask the owner): the row is found again by its identifier after it.
    const i64 id = source->RowID(row);
    flushAddRowComplete();
    if (EngineClosed()) return;
    if (id != 0) row = source->RowByID(std::uint32_t(id));
    const i64 current = source->CellHeight(row, column);
    if (current == height) return;
    // The data source keeps heights only for its stored cells.
    const std::uint64_t key = source->CellKey(row, column);
    if (key == 0) return;
    const IntRect r = Calculate_RectFromCell(row, column, false, false);

    // The visible part of the layer, in layer points.
    const double zoom = lZoom > 0.0 ? lZoom : 1.0;
    const i64 left = imvaro::toInt64Saturating(ScrollPositionX() / zoom);
    const i64 top = imvaro::toInt64Saturating(ScrollPositionY() / zoom);
    const i64 right = imvaro::toInt64Saturating((ScrollPositionX() + double(Width())) / zoom);
    const i64 bottom = imvaro::toInt64Saturating((ScrollPositionY() + double(Height())) / zoom);
    const bool inView = r.Left < right && r.Right() > left && r.Top < bottom && r.Bottom() > top;

    if (animate && inView) {
        // Keyed by the cell's identifiers, so a sort or a row added above
        // while it runs does not move the height onto another cell. A new
        // animation of the same cell starts again from where it stands.
        CellHeightAnimatingDict[key] = CellHeightAnimation{Microseconds(), current, height};
        CellHeightAnimationTimer = true;
        Invalidate(); // the frames follow
        return;
    }
    source->set_CellHeight(row, column, height);
    FindOverlapsForCell(row, column);
    Clear_CachedRow(row);
    RefreshRectScrollingLayer(r.Left, r.Top, r.Width, std::max(r.Height, height));
}

void DataViewInternals::HandleTimer_CellHeightAnimation() {
    assertMainThread("DataViewInternals::HandleTimer_CellHeightAnimation");
    if (EngineClosed()) CellHeightAnimatingDict.clear();
    if (CellHeightAnimatingDict.empty()) {
        CellHeightAnimationTimer = false;
        return;
    }
    // Rectangles below want fresh geometry; a pending row pass runs first,
    // not in the middle of the walk.
    flushAddRowComplete();
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    const double now = Microseconds();

    // Steps a cell to a height: its rows are drawn afresh at the new height,
    // and the band it covered or covers now repaints.
    const auto step = [&](i64 row, i64 column, i64 height, bool last) {
        const i64 before = source->CellHeight(row, column);
        const IntRect r = Calculate_RectFromCell(row, column, false, false);
        source->set_CellHeight(row, column, height);
        if (last) FindOverlapsForCell(row, column);
        const i64 reach = std::max({before, height, r.Height});
        const i64 topOfCell = RowTop(row);
        const i64 count = source->Count();
        for (i64 k = row; k < count && (k == row || RowTop(k) < topOfCell + reach); ++k)
            Clear_CachedRow(k);
        RefreshRectScrollingLayer(r.Left, r.Top, r.Width, reach);
    };

    std::vector<std::uint64_t> keys;
    keys.reserve(CellHeightAnimatingDict.size());
    for (const auto& entry : CellHeightAnimatingDict)
        keys.push_back(entry.first);
    for (const std::uint64_t key : keys) {
        const auto it = CellHeightAnimatingDict.find(key);
        if (it == CellHeightAnimatingDict.end()) continue;
        const CellHeightAnimation a = it->second;
        const i64 row = source->RowByID(std::uint32_t(key & 0xFFFFFFFFu));
        const i64 column = source->ColumnByID(i64(key >> 32));
        if (row < 0 || column < 0) {
            CellHeightAnimatingDict.erase(it); // its row or column is gone
            continue;
        }
        const double elapsed = now - a.StartTime;
        if (elapsed > kCellHeightAnimationMicroseconds) {
            CellHeightAnimatingDict.erase(it);
            step(row, column, a.DestinationHeight, true);
            // One animation ends per frame; the next frame goes on with the rest.
            return;
        }
        const double p = Calculate_EaseInOutShort(elapsed, kCellHeightAnimationMicroseconds);
        const double h =
            (double(a.DestinationHeight) - double(a.StartHeight)) * p + double(a.StartHeight);
        step(row, column, imvaro::toInt64Saturating(h), false);
    }
}

// ===== folders

bool DataViewInternals::iRowExpanded(i64 row) {
    assertMainThread("DataViewInternals::iRowExpanded");
    return iDataSource()->RowExpanded(row);
}

void DataViewInternals::set_iRowExpanded(i64 row, bool expanded) {
    assertMainThread("DataViewInternals::set_iRowExpanded");
    if (EngineClosed()) return;
    if (expanded) {
        doExpandRow(row);
        // The expansion stopped the row pass its children asked for; it runs
        // now, as after a press on the triangle, so the layer takes them in.
        if (EngineClosed()) return;
        HandleTimer_AddRowComplete(AddRowCompleteTimer.get());
    } else {
        iCollapseRow(row);
    }
    if (EngineClosed()) return;
    set_editingCell(Pair{});
    InvalidateAllCells();
}

void DataViewInternals::iCollapseRow(i64 row) {
    assertMainThread("DataViewInternals::iCollapseRow");
    if (EngineClosed()) return;
    // Rendered while still shown, for the closing animation.
    Render_ChildRows(row);
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 id = source->RowID(row);
    source->set_RowExpanded(row, false);
    const Pair focused = FocusedCell();
    if (focused.Left >= 0 && iRowHidden(focused.Left)) set_FocusedCell(Pair{row, focused.Right});
    raise(events.CollapseRow, row);
    if (EngineClosed()) return;
    InvalidateAllCells();
    // The handler may have moved the folder; its tops change from there on.
    const i64 now = iDataSource()->RowByID(std::uint32_t(id));
    reset_rowtops(now >= 0 ? std::min(now, row) : row);
    // The layer is as tall as the rows that are still shown.
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::HandleTimer_FolderAnimation() {
    assertMainThread("DataViewInternals::HandleTimer_FolderAnimation");
    // The folder row is not left above the top edge. One unit for both:
    // RowTop is in layer points, the scroll position in zoomed points.
    const auto keepFolderRowInView = [this](i64 row) {
        const double top = double(RowTop(row)) * lZoom;
        if (ScrollPositionY() > top) set_ScrollPositionY(top);
    };
    const double duration = mFolderAnimationDuration * kMicrosecondsPerSecond;
    const double elapsed = Microseconds() - FolderAnimationStartTime;
    FolderAnimationpercent = Calculate_EaseInOut(elapsed, duration);
    const bool running = !EngineClosed() && FolderAnimationStartRow >= 0;
    if (!running || elapsed >= duration || FolderAnimationpercent > kFolderAnimationDoneProgress) {
        const i64 row = FolderAnimationStartRow;
        FolderAnimationpercent = 1.0;
        FolderAnimationEndRow = -1;
        FolderAnimationMax = 0;
        if (running) {
            iInvalidateCell(row, 0);
            keepFolderRowInView(row);
            reset_rowtops(row);
        }
        FolderAnimationStartRow = -1;
        ChildRowsImage = QImage();
        FolderAnimationStartTime = -1.0;
        FolderAnimationTimer = false;
        gridLineRects = {};
        if (!EngineClosed()) Invalidate();
        return;
    }
    const IntRect r = Calculate_RectFromCell(FolderAnimationStartRow, 0, false, false);
    keepFolderRowInView(FolderAnimationStartRow);
    InvalidateRowImmediatly(FolderAnimationStartRow);
    RefreshRectScrollingLayer(0, r.Top, ScrollingLayerWidth(), ScrollingLayerHeight() - r.Top);
}

// ===== the gap for dragged rows

void DataViewInternals::HandleTimer_DragRowAnimation() {
    assertMainThread("DataViewInternals::HandleTimer_DragRowAnimation");
    if (EngineClosed()) {
        DragRowAnimationTimer = false;
        DragRowAnimationPercent = 1.0;
        return;
    }
    gridLineRects = {};
    if (DropInsertionAfterRow == -2 || DraggingRowsImage.isNull()) {
        // Nothing to open a gap for yet; the drag ends the frames itself.
        DragRowAnimationPercent = 1.0;
        Invalidate();
        return;
    }
    const double duration = dragGapMicroseconds(double(DraggingRowsImageSpace), manimationDuration);
    DragrowAnimationRendered = false;
    const double elapsed = Microseconds() - DragRowAnimationStartTime;
    if (elapsed < duration) {
        DragRowAnimationPercent = Calculate_EaseInOutShort(elapsed, duration);
    } else {
        DragRowAnimationTimer = false;
        DragRowAnimationPercent = 1.0;
    }
    RefreshRectScrollingLayer(0, lasttopofdrag, ScrollingLayerWidth(), lastheightofdrag);
}

} // namespace TamrinDataView::Internal
