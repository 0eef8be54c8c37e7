// Cell overlaps: which cells and rows lie under a cell taller than its row
// (OverlappedCells, OverlappedRows) and which cells are such owners
// (OverlappingCells), built whole after every change of row order and
// updated per cell when a height or span is set. The passes are SpanMaps.h;
// the engine's table for them is in DataViewInternals_spans.cpp.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/EngineCellLayout.h"

namespace TamrinDataView::Internal {

// ===== cell overlaps

using i64 = DataViewInternals::i64;

void DataViewInternals::fillRowTopsForOverlaps() {
    // Filling the row tops can resize the layer, which the owner hears
    // about; that happens here, before a pass reads the tops, so no owner
    // event runs in the middle of one.
    const i64 count = iListCount();
    if (count > 0) RowTop(count - 1);
}

void DataViewInternals::FindAllCellOverlaps() {
    assertMainThread("DataViewInternals::FindAllCellOverlaps");
    fillRowTopsForOverlaps();
    EngineCellLayout table(*this);
    // Without any cell height the maps are empty, whatever they held before.
    buildOverlapMaps(
        table, OverlapMapRefs{OverlappedCells, OverlappedRows, OverlappingCells, OverlapOwners});
}

void DataViewInternals::FindOverlapsForCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::FindOverlapsForCell");
    fillRowTopsForOverlaps();
    EngineCellLayout table(*this);
    updateOverlapsForCell(
        table, row, column,
        OverlapMapRefs{OverlappedCells, OverlappedRows, OverlappingCells, OverlapOwners});
}

void DataViewInternals::Clear_OverlapsForCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::Clear_OverlapsForCell");
    // Data-source columns, like the maps: no mapping.
    OverlappingCells.erase(engineCellKey(row, column));
}

} // namespace TamrinDataView::Internal
