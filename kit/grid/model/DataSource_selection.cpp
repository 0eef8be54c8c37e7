// Selection and focus: selected and unselectable rows and cells, listing and
// counting them, collapsing selected folders, and the focused cell. All of it
// is kept by row identifier and cell key; nothing here notifies the views.
#include "kit/grid/model/DataSource.h"

#include <algorithm>

namespace TamrinDataView::Internal {

void DataSource::rememberIndex(std::int64_t row) const {
    // The cache checks every hit against Rows, so a hint can never mislead.
    dIDReverseLookup.set(Rows[std::size_t(row)], std::uint32_t(row));
}

void DataSource::ClearSelections() {
    assertMainThread("DataSource::ClearSelections");
    dSelectedCells.clear();
    dSelectedRows.clear();
}

void DataSource::CollapseSelectedRows() {
    assertMainThread("DataSource::CollapseSelectedRows");
    // From the bottom up: collapsing may remove a folder's children, which
    // moves only the rows below it, and the rows still to visit lie above.
    const std::vector<std::int64_t> selected = SelectedRows(false);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (isFolder(*it) && RowExpanded(*it)) set_RowExpanded(*it, false);
}

// ---- Rows ----------------------------------------------------------------------------

bool DataSource::Selectable(std::int64_t row) const {
    return !inRows(row) || !dSelectableRows.contains(Rows[std::size_t(row)]);
}

void DataSource::set_Selectable(std::int64_t row, bool selectable) {
    assertMainThread("DataSource::set_Selectable");
    if (!inRows(row)) return;
    if (isGroup(row)) selectable = false;
    rememberIndex(row);
    const std::uint32_t id = Rows[std::size_t(row)];
    if (selectable)
        dSelectableRows.erase(id);
    else
        dSelectableRows.tryEmplace(id);
}

bool DataSource::Selected(std::int64_t row) const {
    return inRows(row) && dSelectedRows.contains(Rows[std::size_t(row)]);
}

void DataSource::set_Selected(std::int64_t row, bool selected) {
    assertMainThread("DataSource::set_Selected");
    // Deselecting is never refused; making an unselectable row selected is.
    if (selected && !Selectable(row)) return;
    if (!inRows(row)) return;
    if (isGroup(row)) selected = false;
    rememberIndex(row);
    const std::uint32_t id = Rows[std::size_t(row)];
    if (selected)
        dSelectedRows.insert(id);
    else
        dSelectedRows.erase(id);
}

// ---- Cells -----------------------------------------------------------------------------

bool DataSource::Selectable(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return true;
    return !dSelectableCells.contains(keyOf(row, column));
}

void DataSource::set_Selectable(std::int64_t row, std::int64_t column, bool selectable) {
    assertMainThread("DataSource::set_Selectable");
    if (!inRows(row) || !inColumns(column)) return;
    rememberIndex(row);
    if (selectable)
        dSelectableCells.erase(keyOf(row, column));
    else
        dSelectableCells.tryEmplace(keyOf(row, column));
}

bool DataSource::Selected(std::int64_t row, std::int64_t column) const {
    return inRows(row) && inColumns(column) && dSelectedCells.contains(keyOf(row, column));
}

void DataSource::set_Selected(std::int64_t row, std::int64_t column, bool selected) {
    assertMainThread("DataSource::set_Selected");
    // Only the cell's own mark counts, not its row's.
    if (selected && !Selectable(row, column)) return;
    if (!inRows(row) || !inColumns(column)) return;
    rememberIndex(row);
    if (selected)
        dSelectedCells.insert(keyOf(row, column));
    else
        dSelectedCells.erase(keyOf(row, column));
}

// ---- Listing and counting --------------------------------------------------------------

std::vector<Pair> DataSource::SelectedCells() const {
    std::vector<Pair> cells;
    cells.reserve(dSelectedCells.size());
    for (const auto entry : dSelectedCells)
        cells.push_back(
            Pair{RowByID(std::uint32_t(entry.key)), ColumnByID(std::int64_t(entry.key >> 32))});
    return cells;
}

std::vector<std::int64_t> DataSource::SelectedRows(bool withDescendants) const {
    // An entry whose row has left the order (rows taken out after a move to
    // another grid keep their entries) is listed as row -1, once however
    // many there are, and first; it adds no descendants.
    std::vector<std::int64_t> selected;
    selected.reserve(dSelectedRows.size());
    bool gone = false;
    for (const auto entry : dSelectedRows) {
        if (const std::int64_t row = RowByID(entry.key); row >= 0)
            selected.push_back(row);
        else
            gone = true;
    }
    std::sort(selected.begin(), selected.end());
    if (!withDescendants) {
        if (gone) selected.insert(selected.begin(), -1);
        return selected;
    }
    // Descendants follow their row directly, hidden ones included, so a
    // selected row inside an earlier one's block adds nothing new: each
    // block is counted once, however deep the selected folders nest.
    std::vector<std::int64_t> rows;
    rows.reserve(selected.size() + 1);
    if (gone) rows.push_back(-1);
    const std::int64_t last = std::int64_t(Rows.size()) - 1;
    std::int64_t covered = -1;
    for (const std::int64_t row : selected) {
        if (row <= covered) continue;
        covered = std::min(row + DeepChildCount(row), last);
        for (std::int64_t r = row; r <= covered; ++r)
            rows.push_back(r);
    }
    return rows;
}

std::int64_t DataSource::SelectionCount() const {
    return std::int64_t(std::max(dSelectedCells.size(), dSelectedRows.size()));
}

// ---- Focused cell ----------------------------------------------------------------------

Pair DataSource::FocusedCell() const {
    if (mcount >= 0) return mFocusedCellPair;
    if (mFocusedCell == kNoCellKey) return Pair{};
    const std::int64_t row = RowByID(std::uint32_t(mFocusedCell));
    const std::int64_t column = ColumnByID(std::int64_t(mFocusedCell >> 32));
    // The row or the column is gone.
    if (row < 0 || column < 0) return Pair{};
    return Pair{row, column};
}

void DataSource::set_FocusedCell(const Pair& cell) {
    assertMainThread("DataSource::set_FocusedCell");
    if (mcount >= 0) {
        mFocusedCellPair = cell;
        return;
    }
    mFocusedCell =
        inRows(cell.Left) && inColumns(cell.Right) ? keyOf(cell.Left, cell.Right) : kNoCellKey;
}

} // namespace TamrinDataView::Internal
