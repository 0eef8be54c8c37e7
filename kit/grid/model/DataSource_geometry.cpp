// Vertical geometry of the rows: own row heights, hidden rows (and the
// running total they keep), cell heights, row and column spans, and the
// lists from which the engine rebuilds its overlap and span tables.
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/Saturating.h"

#include <algorithm>
#include <stdexcept>

namespace TamrinDataView::Internal {

// Keeps row and cell heights sparsely, under identifiers and not positions, with mDefaultRowHeight
// standing in for rows without an entry. Height changes, hiding and showing adjust one running
// total by differences, using saturating arithmetic so that extreme heights stop at the limit and
// do not wrap. Hidden rows are already out of that total, so code that changes a height or a
// hidden mark has to keep the two in step. Taller cells and row spans also mark their row in
// dRowsWithCellHeight, which lets a height change skip the cell lookup for unmarked rows.
std::int64_t DataSource::RowHeight(std::int64_t row) const {
    if (!hasRowHeights() || !isStoredRow(row)) return mDefaultRowHeight;
    return ownHeight(Rows[std::size_t(row)]);
}

void DataSource::set_RowHeight(std::int64_t row, std::int64_t height) {
    assertMainThread("DataSource::set_RowHeight");
    if (!isStoredRow(row)) {
        if (height == mDefaultRowHeight) return;
        throw std::out_of_range("DataSource::set_RowHeight: row is outside the rows");
    }
    const std::uint32_t id = Rows[std::size_t(row)];
    const std::int64_t* own = dRowHeights.find(id);
    // A row that already has an entry goes on: setting it back to the default stores that height
    // as its own.
    if (height == mDefaultRowHeight && !own) return;
    // Only the difference is added: from a default of 20 to 30 the total grows by 10. A hidden row
    // adds nothing now; its current height comes in when it is shown.
    if (!dRowsHidden.contains(id))
        addToTotal(saturatingSub(height, own ? *own : mDefaultRowHeight));
    dRowHeights.set(id, height);
    // Cell heights below the new row height mean nothing any more.
    if (dRowsWithCellHeight.contains(id)) {
        for (std::int64_t column = 0; column < ColumnCount(); ++column) {
            const std::uint64_t key = Make_cellKey(id, column);
            if (const std::int64_t* cell = dCellHeights.find(key); cell && *cell < height)
                dCellHeights.erase(key);
        }
    }
}

// With forDrag set, a row hidden only for the drag counts as visible.
bool DataSource::RowHidden(std::int64_t row, bool forDrag) const {
    if (!isStoredRow(row) || dRowsHidden.empty()) return false;
    const std::uint32_t id = Rows[std::size_t(row)];
    if (forDrag && RowsHiddenForDrag.contains(id)) return false;
    return dRowsHidden.contains(id);
}

// Walks the children with an explicit stack, so deep trees cannot exhaust the call stack. The
// visit limit, tied to the row count, ends the walk if child links form a loop.
void DataSource::hideSubtree(std::uint32_t root) {
    std::vector<std::uint32_t> pending{root};
    std::size_t visited = 0;
    while (!pending.empty() && visited++ <= Rows.size()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        // A row hidden earlier was already subtracted and must not be again, but its children are
        // still visited.
        if (!dRowsHidden.contains(id)) {
            addToTotal(saturatingSub(0, ownHeight(id)));
            dRowsHidden.insert(id);
        }
        if (const FlatSet<std::uint32_t>* children = dRowChildren.find(id))
            for (const auto entry : *children)
                if (RowByID(entry.key) >= 0) pending.push_back(entry.key);
    }
}

void DataSource::set_RowHidden(std::int64_t row, bool hide) {
    assertMainThread("DataSource::set_RowHidden");
    if (!isStoredRow(row)) return;
    const std::uint32_t id = Rows[std::size_t(row)];
    if (hide) {
        hideSubtree(id);
    } else if (dRowsHidden.erase(id)) {
        // The children stay hidden until shown one by one or by expanding.
        addToTotal(ownHeight(id));
    }
}

void DataSource::UnhideAllRows() {
    assertMainThread("DataSource::UnhideAllRows");
    dRowsHidden.clear();
    // The engine writes the total it recomputes; until then the next read adds it up.
    mTotalRowsHeightKnown = false;
}

bool DataSource::RowHasCellHeight(std::int64_t row) const {
    if (row < -1) throw std::out_of_range("DataSource::RowHasCellHeight: negative row");
    return isStoredRow(row) && dRowsWithCellHeight.contains(Rows[std::size_t(row)]);
}

// A row span counts as a height too, since it makes the cell cover more than its own row.
bool DataSource::CellHasHeight(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return false;
    const std::uint64_t key = keyOf(row, column);
    return dCellHeights.contains(key) || dRowSpans.contains(key);
}

// A row span takes precedence over a stored cell height, which in turn takes precedence over the
// row's height.
std::int64_t DataSource::CellHeight(std::int64_t row, std::int64_t column) const {
    if (mcount >= 0 || Rows.empty() || !inColumns(column)) return RowHeight(row);
    if (!isStoredRow(row)) return mDefaultRowHeight;
    const std::uint64_t key = keyOf(row, column);
    if (const std::int64_t* span = dRowSpans.find(key)) {
        // Rows past the last one count with the default height.
        const std::int64_t present = std::min<std::int64_t>(*span, std::int64_t(Rows.size()) - row);
        // Example: a span of 5 at row 8 of 10 finds 2 rows; with heights 30 and 20 and a default
        // of 20 the result is 50 + 3 * 20 = 110.
        std::int64_t total = 0;
        for (std::int64_t k = 0; k < present; ++k)
            total = saturatingAdd(total, RowHeight(row + k));
        return saturatingAdd(total, saturatingMul(*span - present, mDefaultRowHeight));
    }
    return dCellHeights.valueOr(key, RowHeight(row));
}

void DataSource::set_CellHeight(std::int64_t row, std::int64_t column, std::int64_t height) {
    assertMainThread("DataSource::set_CellHeight");
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    // A cell no taller than its row needs no entry, so such a height clears an earlier one.
    if (height > RowHeight(row)) {
        dCellHeights.set(key, height);
        dRowsWithCellHeight.insert(Rows[std::size_t(row)]);
    } else {
        dCellHeights.erase(key);
    }
}

std::int64_t DataSource::RowSpan(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return 1;
    return dRowSpans.valueOr(keyOf(row, column), 1);
}

// A span of 1 or less is the normal state and removes the entry, so RowSpan reads 1 again.
void DataSource::set_RowSpan(std::int64_t row, std::int64_t column, std::int64_t span) {
    assertMainThread("DataSource::set_RowSpan");
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    if (span > 1) {
        dRowSpans.set(key, span);
        dRowsWithCellHeight.insert(Rows[std::size_t(row)]);
    } else {
        dRowSpans.erase(key);
    }
}

std::int64_t DataSource::ColumnSpan(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return 1;
    return dColumnSpans.valueOr(keyOf(row, column), 1);
}

void DataSource::set_ColumnSpan(std::int64_t row, std::int64_t column, std::int64_t span) {
    assertMainThread("DataSource::set_ColumnSpan");
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    if (span > 1)
        dColumnSpans.set(key, span);
    else
        dColumnSpans.erase(key);
}

namespace {

// The pairs of one store, in display order (the store itself has none).
template <typename Store, typename RowOf, typename ColumnOf>
void appendPairs(std::vector<Pair>& out, const Store& store, RowOf rowOf, ColumnOf columnOf) {
    // Sorting begins here, so pairs already in the list keep their order. Each key splits into the
    // row identifier in its low 32 bits and the column identifier above them.
    const std::size_t start = out.size();
    for (const auto entry : store)
        out.push_back(
            Pair{rowOf(std::uint32_t(entry.key)), columnOf(std::int64_t(entry.key >> 32))});
    std::sort(out.begin() + std::ptrdiff_t(start), out.end(), [](const Pair& a, const Pair& b) {
        return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
    });
}

} // namespace

// The result is two sorted runs, cell heights and then row spans, not one merged order. A cell
// with both appears twice.
std::vector<Pair> DataSource::CellsWithHeights() const {
    std::vector<Pair> pairs;
    auto rowOf = [this](std::uint32_t id) { return RowByID(id); };
    auto columnOf = [this](std::int64_t id) { return ColumnByID(id); };
    appendPairs(pairs, dCellHeights, rowOf, columnOf);
    appendPairs(pairs, dRowSpans, rowOf, columnOf);
    return pairs;
}

std::vector<Pair> DataSource::CellsWithColumnSpan() const {
    std::vector<Pair> pairs;
    appendPairs(
        pairs, dColumnSpans, [this](std::uint32_t id) { return RowByID(id); },
        [this](std::int64_t id) { return ColumnByID(id); });
    return pairs;
}

} // namespace TamrinDataView::Internal
