// The sort driver: doSort orders the rows by the owner's CompareRows (when
// the owner answers the probe) or by the data source's column sort, then
// brings the engine up to date with the new order (row tops, overlap and
// span maps, every rendered row) and keeps the clicked cell and the open
// editor on their rows; during an edit the clicked cell and the focus go
// to the edited row. The focused cell and the selection are kept by
// identifier in the data source and follow by themselves. The comparison
// sort itself is CompareSort.h.
#include "kit/grid/engine/CompareSort.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"

namespace TamrinDataView::Internal {

// ===== sort driver

using i64 = DataViewInternals::i64;

namespace {

constexpr i64 kAscending = -1; // a column's SortDirection that sorts ascending

} // namespace

bool DataViewInternals::SortRunning() const {
    return mSortRunning;
}

void DataViewInternals::doSort(TimerTMN* timer) {
    assertMainThread("DataViewInternals::doSort");
    Q_UNUSED(timer);
    if (EngineClosed()) return;
    // An owner's handler inside a sort (CompareRows may open a dialog, whose
    // loop runs the deferred passes) does not start a sort over it.
    if (mSortRunning) return;
    FlagScope running(mSortRunning);

    // The clicked cell's row, by identifier; the edited row has its own.
    std::uint32_t clickedRow = DataSource::kNoRowID;
    if (LastClickedCell.Left >= 0 && LastClickedCell.Left < iListCount())
        clickedRow = std::uint32_t(iDataSource()->RowID(LastClickedCell.Left));

    if (iDataSource()->Count() > 1) {
        // Only whether the owner compares counts; its result is not used.
        i64 column = mSortColumn;
        mapColumnGet(column);
        i64 result = 0;
        const bool ownerCompares = raise(events.CompareRows, i64(0), i64(1), column, result);
        if (EngineClosed()) return;
        if (ownerCompares)
            doCompareRowsSort();
        else
            iDataSource()->SortByColumn(mSortColumn, mSortDesending());
        if (EngineClosed()) return;
    }

    // Rows of one height have the same tops in any order.
    if (iDataSource()->hasRowHeights()) reset_rowtops(0);
    FindAllCellOverlaps(); // empty maps when no cell is taller than its row
    FindAllSpannedCells();
    InvalidateAllCells();

    std::shared_ptr<DataSource> source = iDataSource();
    if (clickedRow != DataSource::kNoRowID) {
        const i64 row = source->RowByID(clickedRow);
        LastClickedCell = row >= 0 ? Pair{row, LastClickedCell.Right} : Pair{};
    }
    // The clicked cell and the focus go with the edited row, in the clicked
    // cell's column.
    const i64 edited = followEditedRow();
    if (edited >= 0 && LastClickedCell.Left >= 0) {
        const Pair cell{edited, LastClickedCell.Right};
        iScrollCellIntoView(cell.Left, cell.Right, -1.0);
        LastClickedCell = cell;
        if (FocusedCell().Left >= 0) set_FocusedCell(cell);
    }
}

i64 DataViewInternals::followEditedRow() {
    assertMainThread("DataViewInternals::followEditedRow");
    const std::uint32_t id = std::uint32_t(LastEditingRow & 0xFFFFFFFFu);
    const i64 row = LastEditingRow == kNoEditingRow ? -1 : iDataSource()->RowByID(id);
    if (meditingCell.Left < 0) return row;
    if (row >= 0) {
        // The editor goes with its row, its text as typed: editing goes on.
        if (meditingCell.Left != row) {
            meditingCell.Left = row;
            Adjust_EditCell();
        }
        return row;
    }
    // The edited row is gone: the edit ends without storing its text in
    // whatever row stands at the old place now.
    meditingCell = Pair{};
    if (Edit) Edit->setVisible(false);
    LastEditingRow = kNoEditingRow;
    return -1;
}

void DataViewInternals::doCompareRowsSort() {
    assertMainThread("DataViewInternals::doCompareRowsSort");
    const std::shared_ptr<DataSource> source = iDataSource();
    const i64 last = source->LastIndex;
    const std::uint32_t lastRow = last >= 0 && last < source->Count()
                                      ? std::uint32_t(source->RowID(last))
                                      : DataSource::kNoRowID;
    i64 column = mSortColumn;
    mapColumnGet(column);

    // Each step asks the engine afresh: the owner's handler may change the
    // rows, the columns or even the data source between two comparisons.
    CompareSortSteps steps;
    steps.count = [this] { return EngineClosed() ? 0 : iDataSource()->Count(); };
    steps.compare = [this, column](i64 row, i64& result) {
        raise(events.CompareRows, row, row + 1, column, result);
    };
    steps.direction = [this] {
        const ListColumnRef c = iDataSource()->Column(mSortColumn);
        return c ? c->SortDirection : kAscending;
    };
    steps.swapWithNext = [this](i64 row) { iDataSource()->SwapRows(row, row + 1); };
    compareRowsSort(steps);

    if (lastRow != DataSource::kNoRowID && !EngineClosed() && iDataSource() == source)
        source->LastIndex = source->RowByID(lastRow);
}

} // namespace TamrinDataView::Internal
