// Invalidation, redraw and cache reset: marking rows for the deferred
// row-invalidation pass, the immediate row and cell bands, dropping every
// rendered row, the full redraw and the re-layout after a resize. The row
// caches themselves are kept by the rendering (render/) and cleared row by
// row in DataViewInternals_rowcache.cpp.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"

namespace TamrinDataView::Internal {

// ===== invalidation and redraw

using i64 = DataViewInternals::i64;

namespace {

// The immediate bands reach this far above and below the row, so that the
// grid lines and focus ring on its edges repaint with it.
constexpr i64 kBandMarginPoints = 2;

} // namespace

// ===== deferred row redraw

void DataViewInternals::iInvalidateRow(i64 row) {
    assertMainThread("DataViewInternals::iInvalidateRow");
    if (EngineClosed()) return;
    InvalidRows.insert(row);
    restartDeferredPass(*RowInvalidateTimer, RowInvalidatePass);
}

void DataViewInternals::iInvalidateCell(i64 row, i64 column) {
    // The whole row is redrawn; the column is mapped only as every view
    // column is on its way in.
    mapColumn(column);
    iInvalidateRow(row);
}

void DataViewInternals::HandleTimer_InvalidateRows(TimerTMN* /*timer*/) {
    assertMainThread("DataViewInternals::HandleTimer_InvalidateRows");
    if (EngineClosed()) return;
    // A layer without an area yet keeps its marks for a later run.
    if (!mScrollingLayerSize || mScrollingLayerSize->Width <= 0 || mScrollingLayerSize->Height <= 0)
        return;
    // Served from a list taken now: a row marked while these are served
    // (by an owner event) waits in the new list for the next run.
    std::unordered_set<i64> rows;
    rows.swap(InvalidRows);
    for (const i64 row : rows) {
        Clear_CachedRow(row);
        // The containers bound in this row go over their cells again (the
        // row may have grown or moved); taken from a list, since placing one
        // may change the registry.
        std::vector<CellContainerRef> bound;
        for (const auto& [key, container] : CellContainerClones)
            if (container && container->Row == row) bound.push_back(container);
        for (const CellContainerRef& container : bound) {
            if (EngineClosed()) return;
            if (container->Row == row)
                AdjustContainer(container->Row, container->Column, container, false, false);
        }
    }
    Invalidate();
    DraggingColumnImages.clear();
}

// ===== immediate bands

void DataViewInternals::iInvalidateCell(i64 key) {
    assertMainThread("DataViewInternals::iInvalidateCell");
    if (EngineClosed()) return;
    const i64 row = cellKeyRow(key);
    const i64 column = cellKeyColumn(key);
    Clear_CachedRow(row);
    // Layer points, as RefreshRectScrollingLayer takes them (it applies the zoom).
    const IntRect r = Calculate_RectFromCell(row, column, false, false);
    RefreshRectScrollingLayer(0, r.Top - kBandMarginPoints, ScrollingLayerWidth(),
                              r.Height + 2 * kBandMarginPoints);
}

void DataViewInternals::InvalidateRowImmediatly(i64 row) {
    assertMainThread("DataViewInternals::InvalidateRowImmediatly");
    if (EngineClosed()) return;
    Clear_CachedRow(row);
    const IntRect r = Calculate_RectFromCell(row, 0, false, false);
    const i64 width = ScrollingLayerSize().Width;
    const i64 height = EffectiveRowHeight(row, false);
    RefreshRectScrollingLayer(r.Left, r.Top - kBandMarginPoints, width,
                              height + 2 * kBandMarginPoints);
}

// ===== every row

void DataViewInternals::InvalidateAllCells() {
    assertMainThread("DataViewInternals::InvalidateAllCells");
    if (!isOpen || EngineClosed()) return;
    for (const RowCacheField& cache : kRowCaches)
        this->*cache.field = {};
    gridLineRects = {};
    RowSegCacheList.clear();
    CachedLockedColRows.clear();
    Invalidate();
}

void DataViewInternals::iRerender() {
    assertMainThread("DataViewInternals::iRerender");
    if (EngineClosed()) return;
    RenderedHeading = {};
    InvalidateAllCells();
}

void DataViewInternals::iRedraw() {
    assertMainThread("DataViewInternals::iRedraw");
    if (EngineClosed()) return;
    CachedColumnWidths.clear();
    InvalidateAllCells();
    CHeckBoxImageValid = false;
    RenderedHeading = {};
    DraggingColumnImages.clear();
    Invalidate();
}

void DataViewInternals::Handle_resizing() {
    assertMainThread("DataViewInternals::Handle_resizing");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::Resizing);
    relayoutAfterResize();
}

} // namespace TamrinDataView::Internal
