// Column structure: adding (three forms), inserting, removing, fetching and
// replacing columns, finding one by field name, heading or point, and how
// many columns stay locked at the left. The column list is the data source's;
// here the view columns are translated and the engine's own derived state
// (heading pictures, cached widths, scroll-bar area, the deferred passes, the
// sort column) kept in step. Column attributes are in
// DataViewInternals_columnattributes.cpp, widths in _columnwidths.cpp.
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

// ===== columns

using i64 = DataViewInternals::i64;

// ===== adding

void DataViewInternals::iAddColumn(const ListColumnRef& column, i64 index) {
    assertMainThread("DataViewInternals::iAddColumn");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // The data source refuses a place outside the list; such a column goes last.
    if (index < -1 || index > source->ColumnCount()) index = -1;
    RenderedHeading = {};
    source->AddColumn(column, index); // a copy: the caller's object stays its own
    if (index >= 0 && mSortColumn >= index) ++mSortColumn; // it moved one place right
}

void DataViewInternals::iAddColumn(const QString& heading, const QString& fieldName) {
    assertMainThread("DataViewInternals::iAddColumn");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    RenderedHeading = {};
    source->AddColumn(iColumnDefaults(), -1);
    // Written straight into the new column: the column pass the addition asked
    // for has not run yet and sees them.
    ListColumnRef added = source->Column(source->ColumnCount() - 1);
    added->Heading = heading;
    added->FieldName = fieldName;
}

void DataViewInternals::iAddColumn(const QString& widthExpression, const QString& heading,
                                   const QString& fieldName) {
    assertMainThread("DataViewInternals::iAddColumn");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    RenderedHeading = {};
    source->AddColumn(iColumnDefaults(), -1);
    ListColumnRef added = source->Column(source->ColumnCount() - 1);
    added->WidthExpression = widthExpression;
    added->Heading = heading;
    added->FieldName = fieldName;
}

void DataViewInternals::iInsertColumn(i64 column, const QString& heading) {
    assertMainThread("DataViewInternals::iInsertColumn");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 count = source->ColumnCount();
    // After the given column; before everything for a negative one.
    const i64 position = column < 0 ? 0 : column > count - 1 ? count : column + 1;
    RenderedHeading = {};
    source->AddColumn(iColumnDefaults(), position);
    // A sort column at or right of the new one moved one place to the right.
    if (mSortColumn >= position) ++mSortColumn;
    source->Column(position)->Heading = heading;
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    ScrollerBounds = Calculate_ScrollerBounds();
}

// ===== removing

void DataViewInternals::iRemoveColumn(i64 column) {
    assertMainThread("DataViewInternals::iRemoveColumn");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (column < 0 || column > source->ColumnCount() - 1) return;
    RenderedHeading = {};
    // The sort column is a position: it would name the column that takes
    // the place of the removed one, or of one further left.
    if (mSortColumn == column)
        mSortColumn = -1;
    else if (mSortColumn > column)
        --mSortColumn;
    source->RemoveColumn(column);
    restartDeferredPass(*AddColumnCompleteTimer, AddColumnCompletePass);
}

// ===== fetching and replacing

ListColumnRef DataViewInternals::iColumn(i64 column) {
    assertMainThread("DataViewInternals::iColumn");
    // The data source would answer its prototype here, which every new column copies.
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    if (!at) return nullptr;
    return iDataSource()->Column(at->value);
}

void DataViewInternals::set_iColumn(i64 column, const ListColumnRef& replacement) {
    assertMainThread("DataViewInternals::set_iColumn");
    if (EngineClosed()) return;
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    if (!at) return;
    iDataSource()->set_Column(at->value, replacement);
    CachedColumnWidths.clear();
    RenderedHeading = {};
    InvalidateAllCells();
    Invalidate();
}

// ===== finding

i64 DataViewInternals::iColumnByFieldName(const QString& name) {
    assertMainThread("DataViewInternals::iColumnByFieldName");
    i64 column = iDataSource()->ColumnByFieldName(name);
    mapColumnGet(column);
    return column;
}

i64 DataViewInternals::iColumnByTitle(const QString& heading) {
    assertMainThread("DataViewInternals::iColumnByTitle");
    i64 column = iDataSource()->ColumnByTitle(heading);
    mapColumnGet(column);
    return column;
}

i64 DataViewInternals::iColumnFromXY(i64 x, i64 y, bool fromView) {
    assertMainThread("DataViewInternals::iColumnFromXY");
    if (EngineClosed()) return -1;
    if (fromView) {
        const IntPoint p = TranslatePointFromView(IntPoint{x, y});
        x = p.X;
        y = p.Y;
    }
    i64 column = Calculate_ColumnFromXY(x, y, false, true);
    mapColumnGet(column);
    return column;
}

// ===== locked columns

void DataViewInternals::iLockColumns(i64 count) {
    assertMainThread("DataViewInternals::iLockColumns");
    if (EngineClosed()) return;
    if (count == LockedColumnCount) return;
    CachedColumnWidths.clear();
    AdjustBounds(nullptr);
    LockedColumnCount = count;
    ScrollerBounds = Calculate_ScrollerBounds();
    // Assigning the layer its own size lays the content and the scroll bars
    // out again, now with the new count; the second pass sees the bars the
    // first one placed.
    set_ScrollingLayerSize(ScrollingLayerSize());
    set_ScrollingLayerSize(ScrollingLayerSize());
}

} // namespace TamrinDataView::Internal
