// Column spans: the map from each cell a column span covers to the cell that
// spans it (SpannedCells), built whole after every change of row order and
// updated per cell when a span is set. The passes themselves are SpanMaps.h;
// here are the engine's members and its table for them. Overlaps of tall
// cells are DataViewInternals_overlaps.cpp.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/EngineCellLayout.h"

namespace TamrinDataView::Internal {

// ===== column spans

using i64 = DataViewInternals::i64;

// ===== the engine's table for the passes

EngineCellLayout::EngineCellLayout(DataViewInternals& engine)
    : mEngine(engine)
    , mSource(engine.iDataSource()) {}

i64 EngineCellLayout::RowCount() {
    return mSource->Count();
}

i64 EngineCellLayout::ColumnCount() {
    return mSource->ColumnCount();
}

bool EngineCellLayout::RowHidden(i64 row) {
    return mSource->RowHidden(row, false);
}

bool EngineCellLayout::ColumnHidden(i64 column) {
    const ListColumnRef c = mSource->Column(column);
    return c && c->Hidden;
}

i64 EngineCellLayout::ColumnSpan(i64 row, i64 column) {
    return mSource->ColumnSpan(row, column);
}

i64 EngineCellLayout::CellHeight(i64 row, i64 column) {
    return mSource->CellHeight(row, column);
}

i64 EngineCellLayout::RowHeightBase(i64 row) {
    return mEngine.RowHeightBase(row, false);
}

i64 EngineCellLayout::RowTop(i64 row) {
    return mEngine.RowTop(row);
}

std::vector<Pair> EngineCellLayout::CellsWithColumnSpan() {
    return mSource->CellsWithColumnSpan();
}

std::vector<Pair> EngineCellLayout::CellsWithHeights() {
    return mSource->CellsWithHeights();
}

// ===== the span map

void DataViewInternals::FindAllSpannedCells() {
    assertMainThread("DataViewInternals::FindAllSpannedCells");
    EngineCellLayout table(*this);
    buildSpanMaps(table, SpanMapRefs{SpannedCells, SpanOwners});
}

void DataViewInternals::FindSpannedCellsForCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::FindSpannedCellsForCell");
    EngineCellLayout table(*this);
    updateSpansForCell(table, row, column, SpanMapRefs{SpannedCells, SpanOwners});
}

void DataViewInternals::Clear_SpansForCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::Clear_SpansForCell");
    clearSpansForCell(row, column, SpanMapRefs{SpannedCells, SpanOwners});
}

} // namespace TamrinDataView::Internal
