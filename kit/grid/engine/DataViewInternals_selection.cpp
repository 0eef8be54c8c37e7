// Selection: selecting and deselecting rows and cells, which rows and cells
// may be selected, the selected lists, selecting everything and clearing,
// and the tests the rendering and the pointer use. The data source keeps the
// selection (by row identifier and cell key); here are the redraw, the cell
// last clicked and the coalesced Change event. The pointer's selection rules
// are in interaction/.
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

// ===== selection

using i64 = DataViewInternals::i64;

// ===== rows

bool DataViewInternals::iSelected(i64 row) {
    assertMainThread("DataViewInternals::iSelected");
    return iDataSource()->Selected(row);
}

void DataViewInternals::set_iSelected(i64 row, bool selected) {
    assertMainThread("DataViewInternals::set_iSelected");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // Any row goes to the data source, which changes nothing outside its rows;
    // the redraw, the click and the Change still follow.
    if (source->Selected(row) == selected) return;
    source->set_Selected(row, selected);
    if (MousingCell.Left >= 0) {
        // A container shown under the pointer would cover the new selection colour.
        if (CellContainerRef container = source->CellContainer(MousingCell.Left, MousingCell.Right))
            AdjustContainer(-1, -1, container, false, false);
    }
    iInvalidateRow(row);
    LastClickedCell = Pair{row, 0};
    doRaiseChangeEvent();
}

bool DataViewInternals::iSelectable(i64 row) {
    assertMainThread("DataViewInternals::iSelectable");
    // The data source's answer: a row it does not hold counts as selectable.
    return iDataSource()->Selectable(row);
}

void DataViewInternals::set_iSelectable(i64 row, bool selectable) {
    assertMainThread("DataViewInternals::set_iSelectable");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->Selectable(row) != selectable) source->set_Selectable(row, selectable);
}

// ===== cells

bool DataViewInternals::iSelected(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iSelected");
    const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column));
    return at && iDataSource()->Selected(row, at->value);
}

void DataViewInternals::set_iSelected(i64 row, i64 column, bool selected) {
    assertMainThread("DataViewInternals::set_iSelected");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    // As for rows: any cell goes to the data source.
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->Selected(row, column) == selected) return;
    source->set_Selected(row, column, selected);
    iInvalidateCell(row, viewColumn);
    LastClickedCell = Pair{row, column};
    doRaiseChangeEvent();
}

bool DataViewInternals::iSelectable(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iSelectable");
    // Rows outside the table and negative columns are not selectable; a
    // column past the last is the data source's answer (selectable).
    if (!tableRow(row)) return false;
    mapColumn(column);
    return column >= 0 && iDataSource()->Selectable(row, column);
}

void DataViewInternals::set_iSelectable(i64 row, i64 column, bool selectable) {
    assertMainThread("DataViewInternals::set_iSelectable");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->Selectable(row, column) != selectable)
        source->set_Selectable(row, column, selectable);
}

// ===== lists and counts

DataViewInternals::i64 DataViewInternals::iSelCount() {
    assertMainThread("DataViewInternals::iSelCount");
    return iDataSource()->SelectionCount();
}

std::vector<DataViewInternals::i64> DataViewInternals::iSelectedRows() {
    assertMainThread("DataViewInternals::iSelectedRows");
    return iDataSource()->SelectedRows(false);
}

std::vector<Pair> DataViewInternals::iSelectedCells() {
    assertMainThread("DataViewInternals::iSelectedCells");
    return iDataSource()->SelectedCells();
}

// ===== everything at once

void DataViewInternals::iSelectAll() {
    assertMainThread("DataViewInternals::iSelectAll");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 rows = source->Count();
    if (mCellSelectionMode) {
        const i64 columns = source->ColumnCount();
        // Cell by cell through the setter: each new cell moves LastClickedCell,
        // and the Change requests fold into one.
        for (i64 r = 0; r < rows; ++r) {
            for (i64 c = 0; c < columns; ++c)
                set_iSelected(r, c, true);
            iInvalidateRow(r);
        }
        return;
    }
    for (i64 r = 0; r < rows; ++r) {
        source->set_Selected(r, true);
        iInvalidateRow(r);
    }
}

void DataViewInternals::iClearSelections() {
    assertMainThread("DataViewInternals::iClearSelections");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // Listed before clearing: these rows' pictures show the selection.
    std::vector<i64> rows;
    if (mCellSelectionMode) {
        for (const Pair& cell : source->SelectedCells())
            rows.push_back(cell.Left);
    } else {
        rows = source->SelectedRows(false);
    }
    source->ClearSelections();
    for (const i64 row : rows)
        Clear_CachedRow(row);
    Invalidate();
}

// ===== tests for the rendering and the pointer

bool DataViewInternals::isCellSelected(i64 row, i64 column) {
    assertMainThread("DataViewInternals::isCellSelected");
    const std::shared_ptr<DataSource> source = iDataSource();
    return mCellSelectionMode ? source->Selected(row, column) : source->Selected(row);
}

bool DataViewInternals::RowHasSelection(i64 row) {
    assertMainThread("DataViewInternals::RowHasSelection");
    const std::shared_ptr<DataSource> source = iDataSource();
    if (!mCellSelectionMode) return source->Selected(row);
    const i64 columns = source->ColumnCount();
    for (i64 c = 0; c < columns; ++c)
        if (source->Selected(row, c)) return true;
    return false;
}

} // namespace TamrinDataView::Internal
