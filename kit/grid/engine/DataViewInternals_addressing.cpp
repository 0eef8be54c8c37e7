// Cell and column addressing: the engine's cell key and the translation
// between view columns and data-source columns. The key's arithmetic is in
// CellKey.h; widths are laid out in DataViewInternals_columnwidths.cpp.
//
// While iAccessColumnsByInsertionOrder is set, a view column is a column's
// insertion number (Index) and a data-source column its position in Columns.
// The data source's ColumnMap holds, at each insertion number, the position
// of the column that has it, so toSourceColumn reads it straight and undoes
// toViewColumn also after the user has moved columns. mapColumn and
// mapColumnGet are the same two on plain integers.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <algorithm>

namespace TamrinDataView::Internal {

// ===== addressing

using i64 = DataViewInternals::i64;

i64 DataViewInternals::Make_cellKey(i64 row, i64 column, bool mapFirst) {
    if (mapFirst) mapColumn(column);
    return engineCellKey(row, column);
}

SourceColumn DataViewInternals::toSourceColumn(ViewColumn column) const {
    const i64 view = column.value;
    if (view < 0) return SourceColumn(view);
    // After close there is no data source, and none is made for a lookup.
    const DataSource* source = mDataSource.get();
    if (!source) return SourceColumn(view);
    const std::vector<i64>& map = source->ColumnMap();
    if (view >= i64(map.size())) return SourceColumn(view);
    if (!iAccessColumnsByInsertionOrder) return SourceColumn(view);
    // An insertion number no column holds (a column replaced through
    // =Column) maps to nothing: the column stays as given.
    const i64 position = map[std::size_t(view)];
    return SourceColumn(position >= 0 ? position : view);
}

ViewColumn DataViewInternals::toViewColumn(SourceColumn column) const {
    const i64 position = column.value;
    if (position < 0) return ViewColumn(position);
    const DataSource* source = mDataSource.get();
    if (!source) return ViewColumn(position);
    if (position >= source->ColumnCount()) return ViewColumn(position);
    if (!iAccessColumnsByInsertionOrder) return ViewColumn(position);
    return ViewColumn(source->Columns()[std::size_t(position)]->Index);
}

void DataViewInternals::mapColumn(i64& column) {
    column = toSourceColumn(ViewColumn(column)).value;
}

void DataViewInternals::mapColumnGet(i64& column) {
    column = toViewColumn(SourceColumn(column)).value;
}

VariantArray DataViewInternals::valuesBySourceColumn(const VariantArray& byView) const {
    const DataSource* source = mDataSource.get();
    if (!source || !iAccessColumnsByInsertionOrder) return byView;
    const std::size_t columns = std::size_t(source->ColumnCount());
    if (byView.empty()) return byView;
    VariantArray bySource(std::max(byView.size(), columns));
    for (std::size_t i = 0; i < byView.size(); ++i) {
        const i64 at = i < columns ? toSourceColumn(ViewColumn(i64(i))).value : i64(i);
        bySource[std::size_t(at)] = byView[i];
    }
    return bySource;
}

bool DataViewInternals::tableRow(i64 row) const {
    const DataSource* source = mDataSource.get();
    return source && rowInTable(*source, row);
}

std::optional<SourceColumn> DataViewInternals::tableColumn(ViewColumn column) const {
    const DataSource* source = mDataSource.get();
    if (!source) return std::nullopt;
    const SourceColumn position = toSourceColumn(column);
    if (!columnInTable(*source, position.value)) return std::nullopt;
    return position;
}

std::optional<SourceColumn> DataViewInternals::tableCell(i64 row, ViewColumn column) const {
    return tableRow(row) ? tableColumn(column) : std::nullopt;
}

i64 DataViewInternals::mColumnWidth(i64 column) {
    if (column == -1) return 0;
    const DataSource* source = mDataSource.get();
    if (!source) return 0;
    // Outside the columns the prototype answers, as the data source's Column does.
    return source->Column(column)->WidthActual;
}

} // namespace TamrinDataView::Internal
