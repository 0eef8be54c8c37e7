// The span and overlap maps of the grid, worked out from a table: which cells
// a column span covers (covered cell -> its owner), and which cells and rows
// lie under a cell taller than its row. Pure passes over CellLayoutSource, so
// tests give them a small table; the engine gives them its data source and
// row geometry (engine/DataViewInternals_spans.cpp, _overlaps.cpp).
//
// Keys are engine cell keys (CellKey.h): display row low, data-source column
// high. Each map keeps an index owner -> the keys it wrote, so one cell is
// updated without walking the whole map; the index may list keys another
// owner has taken since, so every removal checks the entry's value first.
//
// The passes never hold an iterator into a map across a call to the table,
// and write the maps only between such calls.
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TamrinDataView::Internal {

// What the passes read of a grid. Rows are display rows, columns data-source
// columns; every call answers for any index (out of range: not hidden, span
// 1, the row's height).
class CellLayoutSource {
public:
    virtual ~CellLayoutSource() = default;
    virtual std::int64_t RowCount() = 0;
    virtual std::int64_t ColumnCount() = 0;
    // The stored hidden state: rows hidden while picked up count as hidden.
    virtual bool RowHidden(std::int64_t row) = 0;
    virtual bool ColumnHidden(std::int64_t column) = 0;
    virtual std::int64_t ColumnSpan(std::int64_t row, std::int64_t column) = 0;
    // The cell's own height, the sum of the rows a row span covers, or the
    // row's height.
    virtual std::int64_t CellHeight(std::int64_t row, std::int64_t column) = 0;
    virtual std::int64_t RowHeightBase(std::int64_t row) = 0; // 0 for a hidden row
    virtual std::int64_t RowTop(std::int64_t row) = 0;        // also one past the last row
    virtual std::vector<Pair> CellsWithColumnSpan() = 0;
    virtual std::vector<Pair> CellsWithHeights() = 0; // own heights and row spans
};

using CellKeyMap = std::unordered_map<std::int64_t, std::int64_t>;
// Owner key -> the covered keys it wrote.
using OwnerIndex = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;

// The engine's maps, lent to a pass.
struct SpanMapRefs {
    CellKeyMap& spanned; // covered cell -> the cell whose span covers it
    OwnerIndex& owned;
};

struct OverlapMapRefs {
    CellKeyMap& cells;                        // covered cell -> the tall cell over it
    CellKeyMap& rows;                         // covered row -> the row of the tall cell
    std::unordered_set<std::int64_t>& owners; // the tall cells that cover something
    OwnerIndex& owned;
};

// A span as far as the columns go: at least 1, at most the columns from
// column to the last (a span of 10^9 stays a few columns wide).
std::int64_t clampedColumnSpan(std::int64_t span, std::int64_t column, std::int64_t columnCount);

// ===== column spans

// The cells (row, column)'s span covers: those right of it in its row up to
// the span's end, the hidden columns skipped but counted. None for a cell
// outside the table, in a hidden row or column, or with a span below 2.
std::vector<std::int64_t> spanCoverage(CellLayoutSource& table, std::int64_t row,
                                       std::int64_t column);

// The whole map from every cell with a span. Owners go in ascending row and
// column order, so of two owners in one row that claim a cell the one further
// right holds it.
void buildSpanMaps(CellLayoutSource& table, SpanMapRefs maps);

// Removes the entries (row, column) owns; nothing else changes.
void clearSpansForCell(std::int64_t row, std::int64_t column, SpanMapRefs maps);

// One cell after its span or visibility changed: its old entries go, its new
// ones come, and a cell it gave up goes back to the owner further left that
// reaches it, so the map stays what buildSpanMaps would make.
void updateSpansForCell(CellLayoutSource& table, std::int64_t row, std::int64_t column,
                        SpanMapRefs maps);

// ===== cell overlaps

// What a tall cell covers: the rows below it whose top lies above its bottom
// (up to one position past the last row), the hidden ones left out, and in
// each the visible columns of its span.
struct OverlapCoverage {
    std::vector<std::int64_t> rows;
    std::vector<std::int64_t> cells;
    bool empty() const { return rows.empty(); }
};
OverlapCoverage overlapCoverage(CellLayoutSource& table, std::int64_t row, std::int64_t column);

// The whole maps from every cell with a height of its own or a row span, in
// ascending row and column order: a covered cell or row ends with the nearest
// tall cell above it (in one row, the one further right). A table without
// such cells gives empty maps. Following OverlappedRows from a covered row to
// its owner's row and on reaches the topmost tall cell that covers it.
void buildOverlapMaps(CellLayoutSource& table, OverlapMapRefs maps);

// One cell after its height, span or visibility changed. A cell that grows
// (or starts to cover) writes where it is the nearest; one that gives up a
// cell or row it held has the maps built again, so that what it covered goes
// back to the tall cells further up.
void updateOverlapsForCell(CellLayoutSource& table, std::int64_t row, std::int64_t column,
                           OverlapMapRefs maps);

} // namespace TamrinDataView::Internal
