// The span and overlap passes over a table (SpanMaps.h). No widget, no
// engine: the engine's adapter is in DataViewInternals_spans.cpp.
#include "kit/grid/engine/SpanMaps.h"

#include "kit/grid/engine/CellKey.h"
#include "kit/grid/model/Saturating.h"

#include <algorithm>
#include <tuple>

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

namespace {

// Owners are taken in ascending row, then column order.
bool ownerBefore(i64 a, i64 b) {
    // A raw key has the column in its high part, so comparing keys directly would order by column
    // first; unpacking them puts the row first.
    return std::make_tuple(cellKeyRow(a), cellKeyColumn(a)) <
           std::make_tuple(cellKeyRow(b), cellKeyColumn(b));
}

// Both builds let a later owner overwrite an earlier one, so this order decides who holds a
// contested cell. Sorting also puts equal pairs side by side, the only duplicates std::unique
// removes.
std::vector<Pair> ascendingUnique(std::vector<Pair> pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

bool inTable(CellLayoutSource& table, i64 row, i64 column) {
    return row >= 0 && column >= 0 && row < table.RowCount() && column < table.ColumnCount();
}

// Takes the owner's index entry out of the index: the keys it wrote.
std::vector<i64> takeOwned(OwnerIndex& owned, i64 owner) {
    std::vector<i64> keys;
    if (const auto it = owned.find(owner); it != owned.end()) {
        // The list is moved out before the erase, which destroys the entry that holds it.
        keys = std::move(it->second);
        owned.erase(it);
    }
    return keys;
}

} // namespace

i64 clampedColumnSpan(i64 span, i64 column, i64 columnCount) {
    // Comparing with the room left avoids adding column and span, which could overflow. With 10
    // columns, a span of 50 at column 7 gives 3, and a span of 0 gives 1.
    const i64 room = columnCount - column;
    return std::max<i64>(1, std::min(span, room));
}

// ===== column spans

std::vector<i64> spanCoverage(CellLayoutSource& table, i64 row, i64 column) {
    std::vector<i64> keys;
    if (!inTable(table, row, column)) return keys;
    if (table.RowHidden(row) || table.ColumnHidden(column)) return keys;
    const i64 span = clampedColumnSpan(table.ColumnSpan(row, column), column, table.ColumnCount());
    // A hidden column uses up a step: a span of 3 at column 2 with column 3 hidden covers only
    // column 4.
    for (i64 k = 1; k < span; ++k)
        if (!table.ColumnHidden(column + k)) keys.push_back(engineCellKey(row, column + k));
    return keys;
}

void buildSpanMaps(CellLayoutSource& table, SpanMapRefs maps) {
    const std::vector<Pair> owners = ascendingUnique(table.CellsWithColumnSpan());
    CellKeyMap spanned;
    OwnerIndex owned;
    for (const Pair& p : owners) {
        const std::vector<i64> keys = spanCoverage(table, p.Left, p.Right);
        if (keys.empty()) continue;
        const i64 owner = engineCellKey(p.Left, p.Right);
        // With a span of 4 at column 1 and a span of 2 at column 3, column 4 is written twice and
        // ends with column 3. The first owner's index entry still lists it.
        for (const i64 key : keys)
            spanned[key] = owner;
        owned[owner] = keys;
    }
    maps.spanned = std::move(spanned);
    maps.owned = std::move(owned);
}

void clearSpansForCell(i64 row, i64 column, SpanMapRefs maps) {
    const i64 owner = engineCellKey(row, column);
    for (const i64 key : takeOwned(maps.owned, owner))
        if (const auto it = maps.spanned.find(key); it != maps.spanned.end() && it->second == owner)
            maps.spanned.erase(it);
}

void updateSpansForCell(CellLayoutSource& table, i64 row, i64 column, SpanMapRefs maps) {
    const i64 owner = engineCellKey(row, column);
    // Taking the entry out also means an owner that ends up writing nothing has no index entry
    // left.
    const std::vector<i64> before = takeOwned(maps.owned, owner);
    std::vector<i64> released;
    for (const i64 key : before) {
        const auto it = maps.spanned.find(key);
        // A key that another owner holds by now was not given up here, so it must not reach the
        // hand-back loop below.
        if (it == maps.spanned.end() || it->second != owner) continue;
        maps.spanned.erase(it);
        released.push_back(key);
    }

    const std::vector<i64> now = spanCoverage(table, row, column);
    std::vector<i64> written;
    for (const i64 key : now) {
        // An owner further right in the row keeps what it claims.
        const auto it = maps.spanned.find(key);
        // A span covers cells of its own row only, so comparing the columns of two owners is
        // enough to rank them.
        if (it != maps.spanned.end() && cellKeyColumn(it->second) > column) continue;
        maps.spanned[key] = owner;
        written.push_back(key);
    }
    if (!written.empty()) maps.owned[owner] = std::move(written);

    // A cell given up goes to the nearest owner on its left that reaches it.
    for (const i64 key : released) {
        // The cell still covers this key and has just written it again.
        if (maps.spanned.count(key)) continue;
        const i64 target = cellKeyColumn(key);
        if (table.RowHidden(row) || table.ColumnHidden(target)) continue;
        // Walking left from the target, the first span that reaches it is the nearest. For target
        // 5, a span of 2 at column 3 ends before it, while a span of 4 at column 2 covers columns
        // up to 5 and takes it.
        for (i64 c = target - 1; c >= 0; --c) {
            if (c == column || table.ColumnHidden(c)) continue;
            const i64 span = clampedColumnSpan(table.ColumnSpan(row, c), c, table.ColumnCount());
            if (c + span <= target) continue;
            const i64 other = engineCellKey(row, c);
            maps.spanned[key] = other;
            // The other owner's list may already hold this key from a build in which it was
            // overwritten. A repeat is passed over on removal, since the first one has erased the
            // map entry.
            maps.owned[other].push_back(key);
            break;
        }
    }
}

// ===== cell overlaps

OverlapCoverage overlapCoverage(CellLayoutSource& table, i64 row, i64 column) {
    OverlapCoverage covered;
    if (!inTable(table, row, column)) return covered;
    if (table.RowHidden(row) || table.ColumnHidden(column)) return covered;
    const i64 height = table.CellHeight(row, column);
    if (height == table.RowHeightBase(row)) return covered;
    // Saturating keeps a huge height from wrapping to a negative bottom, which would end the row
    // loop at once.
    const i64 bottom = saturatingAdd(table.RowTop(row), height);
    const i64 count = table.RowCount();
    const i64 span = clampedColumnSpan(table.ColumnSpan(row, column), column, table.ColumnCount());
    // Visibility is asked once per column instead of once per row and column. The clamped span
    // bounds the size of this vector.
    std::vector<bool> columnShown(static_cast<std::size_t>(span));
    for (i64 m = 0; m < span; ++m)
        columnShown[std::size_t(m)] = !table.ColumnHidden(column + m);
    // The position one past the last row is covered too, and nothing beyond.
    for (i64 r = row + 1; r <= count && table.RowTop(r) < bottom; ++r) {
        if (table.RowHidden(r)) continue;
        // The owner's own column is visible at this point, so each row listed here also gets at
        // least one cell. updateOverlapsForCell relies on that when it derives rows from the owned
        // cell keys.
        covered.rows.push_back(r);
        for (i64 m = 0; m < span; ++m)
            if (columnShown[std::size_t(m)]) covered.cells.push_back(engineCellKey(r, column + m));
    }
    return covered;
}

void buildOverlapMaps(CellLayoutSource& table, OverlapMapRefs maps) {
    const std::vector<Pair> owners = ascendingUnique(table.CellsWithHeights());
    CellKeyMap cells;
    CellKeyMap rows;
    std::unordered_set<i64> tall;
    OwnerIndex owned;
    for (const Pair& p : owners) {
        OverlapCoverage covered = overlapCoverage(table, p.Left, p.Right);
        if (covered.empty()) continue;
        const i64 owner = engineCellKey(p.Left, p.Right);
        // Later owners lie lower (or further right in the row): they are the
        // nearer ones wherever areas meet.
        for (const i64 key : covered.cells)
            cells[key] = owner;
        // If a cell in row 2 covers rows 3 to 6 and one in row 4 covers rows 5 to 8, rows 3 and 4
        // map to 2 and rows 5 to 8 map to 4.
        for (const i64 r : covered.rows)
            rows[r] = p.Left;
        // An owner stays in this set even when later owners overwrite all its entries.
        tall.insert(owner);
        owned[owner] = std::move(covered.cells);
    }
    maps.cells = std::move(cells);
    maps.rows = std::move(rows);
    maps.owners = std::move(tall);
    maps.owned = std::move(owned);
}

void updateOverlapsForCell(CellLayoutSource& table, i64 row, i64 column, OverlapMapRefs maps) {
    const i64 owner = engineCellKey(row, column);
    OverlapCoverage now = overlapCoverage(table, row, column);

    // Does the cell give up anything it holds? Then the cells and rows it
    // leaves belong to whichever tall cells reach them from further up, and
    // the maps are built again.
    const auto ownedIt = maps.owned.find(owner);
    if (ownedIt != maps.owned.end()) {
        std::unordered_set<i64> keep(now.cells.begin(), now.cells.end());
        std::unordered_set<i64> keepRows(now.rows.begin(), now.rows.end());
        bool releases = false;
        for (const i64 key : ownedIt->second) {
            if (keep.count(key)) continue;
            const auto cell = maps.cells.find(key);
            const auto band = maps.rows.find(cellKeyRow(key));
            // Two things count as giving up: a cell entry that still names this owner, or a row it
            // no longer covers whose entry names its row. Another tall cell in the same row may
            // still cover that row; the rebuild then writes the same value again.
            if ((cell != maps.cells.end() && cell->second == owner) ||
                (!keepRows.count(cellKeyRow(key)) && band != maps.rows.end() &&
                 band->second == row)) {
                releases = true;
                break;
            }
        }
        if (releases) {
            buildOverlapMaps(table, maps);
            return;
        }
    }

    // The returned keys can be dropped: each is either covered again below or held by another
    // owner, so no map entry is left stale.
    takeOwned(maps.owned, owner);
    if (now.empty()) {
        maps.owners.erase(owner);
        return;
    }
    maps.owners.insert(owner);
    std::vector<i64> written;
    for (const i64 key : now.cells) {
        const auto it = maps.cells.find(key);
        if (it != maps.cells.end() && it->second != owner && ownerBefore(owner, it->second))
            continue; // a nearer tall cell holds it
        maps.cells[key] = owner;
        written.push_back(key);
    }
    for (const i64 r : now.rows) {
        const auto it = maps.rows.find(r);
        // An entry from a lower row is nearer and stays; one from a row further up is replaced.
        if (it != maps.rows.end() && it->second > row) continue;
        maps.rows[r] = row;
    }
    // The list may be empty when nearer tall cells hold everything; the cell still counts as an
    // owner.
    maps.owned[owner] = std::move(written);
}

} // namespace TamrinDataView::Internal
