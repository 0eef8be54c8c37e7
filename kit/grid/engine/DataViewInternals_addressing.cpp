// Cell and column addressing: the engine's cell key and the translation
// between view columns and data-source columns. The key's arithmetic is in
// CellKey.h; widths are laid out in DataViewInternals_columnwidths.cpp.
//
// While iAccessColumnsByInsertionOrder is set, a view column is a column's
// insertion number (Index) and a data-source column its position in Columns.
// The data source's ColumnMap holds, at each insertion number, the position
// of the column that has it, so mapColumn reads it straight and undoes
// mapColumnGet also after the user has moved columns.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

// ===== addressing

using i64 = DataViewInternals::i64;

i64 DataViewInternals::Make_cellKey(i64 row, i64 column, bool mapFirst) {
    if (mapFirst) mapColumn(column);
    return engineCellKey(row, column);
}

void DataViewInternals::mapColumn(i64& column) {
    if (column < 0) return;
    // After close there is no data source, and none is made for a lookup.
    const DataSource* source = mDataSource.get();
    if (!source) return;
    const std::vector<i64>& map = source->ColumnMap();
    if (column >= i64(map.size())) return;
    if (!iAccessColumnsByInsertionOrder) return;
    // An insertion number no column holds (a column replaced through
    // =Column) maps to nothing: the column stays as given.
    const i64 position = map[std::size_t(column)];
    if (position >= 0) column = position;
}

void DataViewInternals::mapColumnGet(i64& column) {
    if (column < 0) return;
    const DataSource* source = mDataSource.get();
    if (!source) return;
    if (column >= source->ColumnCount()) return;
    if (!iAccessColumnsByInsertionOrder) return;
    column = source->Columns()[std::size_t(column)]->Index;
}

i64 DataViewInternals::mColumnWidth(i64 column) {
    if (column == -1) return 0;
    const DataSource* source = mDataSource.get();
    if (!source) return 0;
    // Outside the columns the prototype answers, as the data source's Column does.
    return source->Column(column)->WidthActual;
}

} // namespace TamrinDataView::Internal
