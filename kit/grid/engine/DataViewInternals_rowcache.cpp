// Row cache clearing and the engine's small utilities: dropping one row's
// pictures, cloning a column, the cached column widths, expanding a folder
// through the owner, the coalesced Change event, and the cell type and
// vertical alignment in force. Rendering into the caches is in render/.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/errors.h"

namespace TamrinDataView::Internal {

// ===== engine core: row caches and utilities

void DataViewInternals::Clear_CachedRow(i64 row) {
    assertMainThread("DataViewInternals::Clear_CachedRow");
    // Every state: pictures of a state not shown now would come back stale.
    for (const RowCacheField& cache : kRowCaches)
        (this->*cache.field).erase(row);
}

ListColumnRef DataViewInternals::CloneColumn(const ListColumnRef& column) const {
    if (!column) throw imvaro::NilObjectException("DataViewInternals::CloneColumn: column");
    return column->Clone();
}

std::vector<DataViewInternals::i64>& DataViewInternals::ColumnWidths() {
    assertMainThread("DataViewInternals::ColumnWidths");
    if (i64(CachedColumnWidths.size()) == iColumnCount()) return CachedColumnWidths;
    // Calculate_ColumnWidths fills CachedColumnWidths and hands it back.
    std::vector<i64>& widths = Calculate_ColumnWidths();
    if (&widths != &CachedColumnWidths) CachedColumnWidths = widths;
    return CachedColumnWidths;
}

void DataViewInternals::doExpandRow(i64 row) {
    assertMainThread("DataViewInternals::doExpandRow");
    if (mEngineClosed) return;
    // The source whose CurrentParent is lent out: the owner may replace the
    // grid's data source inside ExpandRow, and this one still gets it back.
    std::shared_ptr<DataSource> source = iDataSource();
    {
        // The current parent is remembered by identifier (the sort may move
        // it) and put back on every path, a throwing handler included.
        struct RestoreParent {
            DataSource& source;
            std::int64_t id;
            ~RestoreParent() {
                source.CurrentParent = id < 0 ? -1 : source.RowByID(std::uint32_t(id));
            }
        } restore{*source, source->CurrentParent >= 0 ? source->RowID(source->CurrentParent) : -1};

        source->CurrentParent = row;
        source->set_RowExpanded(row, true);
        raise(events.ExpandRow, row);
        // The rows the owner added are sorted now, not in the deferred pass.
        AddRowCompleteTimer->set_Mode(TimerTMN::kModeOff);
        doSort(nullptr);
    }
    // Only its height (FolderAnimationMax) is kept for the folder animation.
    Render_ChildRows(row);
    gridLineRects.clear();
    ChildRowsImage = QImage();
    InvalidateAllCells();
    reset_rowtops(row);
    set_editingCell(Pair{});
}

void DataViewInternals::doRaiseChangeEvent() {
    assertMainThread("DataViewInternals::doRaiseChangeEvent");
    // Re-arming a waiting timer moves it: a burst gives one Change, within
    // the bound every deferred pass keeps.
    if (ChangeTimer) restartDeferredPass(*ChangeTimer, ChangePass);
}

DataViewInternals::i64 DataViewInternals::EffectiveCellType(i64 row, SourceColumn column) {
    assertMainThread("DataViewInternals::EffectiveCellType");
    if (row < 0 || mEngineClosed) return 0;
    return effectiveCellType(*iDataSource(), row, column);
}

DataViewInternals::i64 DataViewInternals::EffectiveCellValign(i64 row, i64 column) {
    assertMainThread("DataViewInternals::EffectiveCellValign");
    if (row < 0 || column < 0 || mEngineClosed) return 0;
    const std::shared_ptr<DataSource> source = iDataSource();
    const i64 own = source->CellVerticalAlignment(row, column);
    if (own != 0) return own;
    const i64 ofColumn = source->Column(column)->VerticalAlignment;
    if (ofColumn > 0) return ofColumn;
    return mVerticalAlignment; // a grid default of 0 stays 0 here
}

} // namespace TamrinDataView::Internal
