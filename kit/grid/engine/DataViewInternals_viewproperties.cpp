// Properties for driving the grid from code: the focused cell and the one
// selected row (both kept by the data source), the row at the top of the
// view, the sort column and its direction, and the row shown as the parent
// of a drop. They translate between view and data-source columns and ask
// for the redraws. Sorting itself is _sort.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

constexpr i64 kDescending = -1; // a column's SortDirection
constexpr i64 kAscending = 1;
constexpr i64 kDoesNotSort = 0;

} // namespace

// ===== selection, focus, scroll and sort properties

Pair DataViewInternals::iFocusedCell() {
    assertMainThread("DataViewInternals::iFocusedCell");
    Pair focused = FocusedCell();
    if (focused.Left < 0) return Pair{};
    mapColumnGet(focused.Right);
    return focused;
}

void DataViewInternals::set_iFocusedCell(const Pair& cell) {
    assertMainThread("DataViewInternals::set_iFocusedCell");
    iFocusCell(cell.Left, cell.Right);
}

i64 DataViewInternals::iListIndex() {
    assertMainThread("DataViewInternals::iListIndex");
    // The lowest selected row there is: an entry whose row is gone is
    // listed as -1, and first.
    for (const i64 row : iDataSource()->SelectedRows(false))
        if (row >= 0) return row;
    return -1;
}

void DataViewInternals::set_iListIndex(i64 row) {
    assertMainThread("DataViewInternals::set_iListIndex");
    if (EngineClosed()) return;
    iClearSelections();
    if (row > -1) iDataSource()->set_Selected(row, true);
    if (LastClickedCell != Pair{}) LastClickedCell = Pair{row, LastClickedCell.Right};
    const Pair focused = iFocusedCell();
    set_iFocusedCell(Pair{row, focused.Left >= 0 ? focused.Right : 0});
    if (row >= 0) iInvalidateRow(row);
    // Raised at once. A Change handler that sets the row again is served
    // when it returns, with one more Change, instead of recursing.
    if (mInListIndexChange) {
        mListIndexChangePending = true;
        return;
    }
    {
        FlagScope raising(mInListIndexChange);
        raise(events.Change);
        if (mListIndexChangePending) {
            mListIndexChangePending = false;
            raise(events.Change);
        }
    }
    mListIndexChangePending = false;
}

i64 DataViewInternals::iScrollPosition() {
    assertMainThread("DataViewInternals::iScrollPosition");
    const double zoom = lZoom > 0.0 ? lZoom : 1.0;
    return RowFromY(trunc64(-mbounds.top() / zoom), false);
}

void DataViewInternals::set_iScrollPosition(i64 row) {
    assertMainThread("DataViewInternals::set_iScrollPosition");
    if (EngineClosed() || row < 0 || row > iListCount() - 1) return;
    IntRect r = Calculate_RectFromCell(row, 0, false, false);
    r.Height = trunc64(double(Height()) / (Zoom() > 0.0 ? Zoom() : 1.0));
    // The horizontal position stays where it is.
    r.Left = trunc64(ScrollPositionX());
    ScrollToRect(r.Left - 1, r.Top - 1, r.Width + 2, r.Height + 2, -1.0);
}

i64 DataViewInternals::iSortColumn() {
    i64 column = mSortColumn;
    mapColumnGet(column);
    return column;
}

void DataViewInternals::set_iSortColumn(i64 column) {
    assertMainThread("DataViewInternals::set_iSortColumn");
    mapColumn(column);
    mSortColumn = column;
}

bool DataViewInternals::mSortDesending() {
    const std::shared_ptr<DataSource> source = iDataSource();
    if (mSortColumn < 0 || mSortColumn >= source->ColumnCount()) return false;
    return source->Column(mSortColumn)->SortDirection == kDescending;
}

void DataViewInternals::set_mSortDesending(bool descending) {
    assertMainThread("DataViewInternals::set_mSortDesending");
    const std::shared_ptr<DataSource> source = iDataSource();
    // Only a sort column among the columns: outside them Column answers the
    // prototype, and every later column would be born with the direction.
    if (mSortColumn < 0 || mSortColumn >= source->ColumnCount()) return;
    const ListColumnRef column = source->Column(mSortColumn);
    if (column->SortDirection == kDoesNotSort) return;
    column->SortDirection = descending ? kDescending : kAscending;
}

void DataViewInternals::set_ParentForDrag(i64 row) {
    assertMainThread("DataViewInternals::set_ParentForDrag");
    if (row == mParentForDrag) return;
    const i64 old = mParentForDrag;
    mParentForDrag = row;
    if (row >= 0) iInvalidateRow(row);
    if (old >= 0) iInvalidateRow(old);
}

} // namespace TamrinDataView::Internal
