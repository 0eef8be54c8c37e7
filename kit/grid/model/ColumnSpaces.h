// The two numberings of a grid's columns, as distinct types so that one is
// never handed where the other is meant, and the cell type a cell shows
// (its own, else its column's). The translation between the numberings is
// the engine's (DataViewInternals::toSourceColumn, toViewColumn): it
// depends on the grid's AccessColumnsByInsertionOrder.
#pragma once

#include <cstdint>

namespace TamrinDataView::Internal {

class DataSource;

// A column as the owner numbers it: what the public grid, the engine's
// interface and the owner's events take. While the grid accesses columns by
// insertion order it is the column's insertion number (Index); otherwise it
// equals the source column.
struct ViewColumn {
    std::int64_t value = 0;
    constexpr explicit ViewColumn(std::int64_t v = 0)
        : value(v) {}
    friend constexpr bool operator==(ViewColumn, ViewColumn) = default;
};

// A column as the data source numbers it: its position in Columns, the
// display order. Every column argument of the data source is one.
struct SourceColumn {
    std::int64_t value = 0;
    constexpr explicit SourceColumn(std::int64_t v = 0)
        : value(v) {}
    friend constexpr bool operator==(SourceColumn, SourceColumn) = default;
};

// The cell type a cell shows and is handled by: its own, else its column's;
// 0 outside the columns. The masked rule (type 8) is read from it wherever a
// value might leave the grid or be drawn.
std::int64_t effectiveCellType(const DataSource& source, std::int64_t row, SourceColumn column);

} // namespace TamrinDataView::Internal
