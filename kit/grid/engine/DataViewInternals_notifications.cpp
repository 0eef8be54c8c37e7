// Change notifications and deferred completion: the data source's five
// notifications, the bounded restarts of the deferred passes, and the passes
// themselves (row completion, column completion, the Change event, the zoom
// re-render). Row invalidation is in DataViewInternals_invalidation.cpp.
//
// Call flow
//   a change (notification, row operation, value in the sort column)
//     -> restartDeferredPass(AddRowCompleteTimer): a burst is served once,
//        15 ms after its last request, at the latest kMaxDeferralMs after
//        its first
//   HandleTimer_AddRowComplete: sort, layer height, span and overlap maps,
//     column layout, repaint
//   code that needs fresh geometry -> flushAddRowComplete (runs it now)
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

// ===== change notifications and deferred completion

using i64 = DataViewInternals::i64;

// ===== the data source's notifications

void DataViewInternals::HandeDataSource_CellChanged(i64 row, i64 column, bool scroll) {
    assertMainThread("DataViewInternals::HandeDataSource_CellChanged");
    if (EngineClosed()) return;
    iInvalidateRow(row);
    if (scroll) {
        // The source names a data-source column; the scroll takes a view column.
        mapColumnGet(column);
        iScrollCellIntoView(row, column, -1.0);
    }
}

void DataViewInternals::HandeDataSource_RowChanged(i64 row, bool scroll) {
    assertMainThread("DataViewInternals::HandeDataSource_RowChanged");
    if (EngineClosed()) return;
    iInvalidateRow(row);
    if (scroll) iScrollCellIntoView(row, 0, -1.0);
}

void DataViewInternals::HandeDataSource_DataChanged() {
    assertMainThread("DataViewInternals::HandeDataSource_DataChanged");
    if (EngineClosed()) return;
    InvalidateAllCells();
    RenderedHeading = {};
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::HandeDataSource_CountChanged() {
    assertMainThread("DataViewInternals::HandeDataSource_CountChanged");
    if (EngineClosed()) return;
    // A count set lower drops rows from the end; tops cached for them would
    // be taken for the rows that are appended in their place later.
    if (const DataSource* source = mDataSource.get();
        source && i64(RowTops.size()) > source->Count())
        reset_rowtops(source->Count());
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::HandeDataSource_ColumnAdded(i64 /*column*/) {
    assertMainThread("DataViewInternals::HandeDataSource_ColumnAdded");
    if (EngineClosed()) return;
    restartDeferredPass(*AddColumnCompleteTimer, AddColumnCompletePass);
}

// ===== requesting a pass

void DataViewInternals::restartDeferredPass(TimerTMN& timer, DeferredPass& pass) {
    if (EngineClosed()) return;
    const bool pending = timer.Mode() > TimerTMN::kModeOff;
    if (pass.request(pending, Microseconds(), timer.Period()))
        timer.set_Mode(TimerTMN::kModeSingle);
}

void DataViewInternals::startDeferredPass(TimerTMN& timer, DeferredPass& pass) {
    if (EngineClosed()) return;
    if (timer.Mode() > TimerTMN::kModeOff) return;
    pass.request(false, Microseconds(), timer.Period());
    timer.set_Mode(TimerTMN::kModeSingle);
}

void DataViewInternals::flushAddRowComplete() {
    if (AddRowCompleteTimer && AddRowCompleteTimer->Mode() > TimerTMN::kModeOff)
        HandleTimer_AddRowComplete(AddRowCompleteTimer.get());
}

// ===== the passes

void DataViewInternals::HandleTimer_AddRowComplete(TimerTMN* timer) {
    assertMainThread("DataViewInternals::HandleTimer_AddRowComplete");
    // Stopped first, so a rectangle asked for inside this pass (while sorting,
    // say) does not run it again, and a pending run does not repeat it.
    if (timer) timer->set_Mode(TimerTMN::kModeOff);
    if (EngineClosed()) return;
    if (mSortColumn >= 0 && mSortColumn < iColumnCount()) doSort(nullptr);
    AdjustScrollingLayerSize();
    FindAllCellOverlaps();
    FindAllSpannedCells();
    Calculate_ColumnWidths();
    Invalidate();
    DraggingColumnImages.clear();
}

void DataViewInternals::HandleTimer_AddColumnComplete(TimerTMN* timer) {
    assertMainThread("DataViewInternals::HandleTimer_AddColumnComplete");
    if (timer) timer->set_Mode(TimerTMN::kModeOff);
    if (EngineClosed()) return;
    if (mSortColumn >= 0 && mSortColumn < iColumnCount()) doSort(nullptr);
    Calculate_ColumnWidths();
    FindAllCellOverlaps();
    FindAllSpannedCells();
    InvalidateAllCells();
    Invalidate();
}

void DataViewInternals::HandleTimer_RaiseChange(TimerTMN* /*timer*/) {
    assertMainThread("DataViewInternals::HandleTimer_RaiseChange");
    if (EngineClosed()) return;
    raise(events.Change);
}

void DataViewInternals::HandleTimer_ZoomReRender(TimerTMN* /*timer*/) {
    assertMainThread("DataViewInternals::HandleTimer_ZoomReRender");
    if (EngineClosed()) return;
    InvalidateAllCells();
    RenderedHeading = {};
    LastZoom = mZoom;
}

} // namespace TamrinDataView::Internal
