// Check boxes: a cell's two- and three-state box and whether it takes clicks,
// a column heading's check-all box and its state, and, with automatic check
// boxes, a state set in the first column spread down the row's subtree and
// summed up again over the ancestors and the heading. The summary rule
// itself is CheckStates.h; pressing a box is the pointer's.
//
// Call flow of set_iCellState (automatic check boxes, first column)
//   store the state -> spread it over the subtree (one pass, depth first,
//   each row summed from its children once they are done) -> the row from
//   its children -> the ancestors, up while one changes -> the heading box
//   once from every row
#include "kit/grid/engine/CheckStates.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <vector>

namespace TamrinDataView::Internal {

// ===== check boxes

using i64 = DataViewInternals::i64;

namespace {

// The state a row's direct children sum up to; none when it has none.
std::optional<i64> summaryOfChildren(const DataSource& source, i64 row, i64 column) {
    const std::vector<i64> children = source.RowChildren(row);
    if (children.empty()) return std::nullopt;
    i64 tally = 0;
    for (const i64 child : children)
        tally += checkStateTally(source.CellState(child, column));
    return checkStateFromTally(tally, i64(children.size()));
}

} // namespace

// ===== one cell

bool DataViewInternals::iCellCheck(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellCheck");
    mapColumn(column);
    return iDataSource()->CellState(row, column) == CheckStateChecked;
}

void DataViewInternals::set_iCellCheck(i64 row, i64 column, bool checked) {
    assertMainThread("DataViewInternals::set_iCellCheck");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 wanted = checked ? CheckStateChecked : CheckStateUnchecked;
    // A mixed cell is always written.
    if (source->CellState(row, column) == wanted) return;
    source->set_CellState(row, column, wanted);
    iInvalidateCell(row, viewColumn);
}

bool DataViewInternals::iCellCheckEnabled(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellCheckEnabled");
    mapColumn(column);
    return iDataSource()->CellCheckEnabled(row, column);
}

void DataViewInternals::set_iCellCheckEnabled(i64 row, i64 column, bool enabled) {
    assertMainThread("DataViewInternals::set_iCellCheckEnabled");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->CellCheckEnabled(row, column) == enabled) return;
    source->set_CellCheckEnabled(row, column, enabled);
    iInvalidateCell(row, viewColumn);
}

i64 DataViewInternals::iCellState(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellState");
    mapColumn(column);
    return iDataSource()->CellState(row, column);
}

void DataViewInternals::set_iCellState(i64 row, i64 column, bool propagate, i64 state) {
    assertMainThread("DataViewInternals::set_iCellState");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->CellState(row, column) == state) return;
    source->set_CellState(row, column, state);
    if (!iAutomaticCheckBoxes()) {
        iInvalidateCell(row, viewColumn);
        return;
    }

    // Rows whose state changes are marked for redraw; answers whether it changed.
    const auto store = [&](i64 r, i64 s) {
        if (source->CellState(r, column) == s) return false;
        source->set_CellState(r, column, s);
        iInvalidateCell(r, viewColumn);
        return true;
    };
    const auto sumUp = [&](i64 r) {
        if (const std::optional<i64> s = summaryOfChildren(*source, r, column)) return store(r, *s);
        return false;
    };

    if (column == 0) {
        if (propagate) {
            // Depth first: a child taking the state passes it on to its own
            // children before the next child; a child that already has it is
            // not gone into, but is summed from its children like the others.
            // Every row is summed once its children are done, so no row is
            // summed again for each of its children, and nothing above the
            // row before the end.
            struct Frame {
                i64 row;
                std::vector<i64> children;
                std::size_t next = 0;
            };
            std::vector<Frame> stack;
            stack.push_back(Frame{row, source->RowChildren(row)});
            // A sound tree visits each row once; the bound keeps a damaged one finite.
            i64 budget = source->Count() + 1;
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.next < top.children.size()) {
                    const i64 child = top.children[top.next++];
                    if (store(child, state) && --budget >= 0) {
                        stack.push_back(Frame{child, source->RowChildren(child)});
                        continue;
                    }
                    sumUp(child);
                    continue;
                }
                const i64 done = top.row;
                stack.pop_back();
                if (!stack.empty()) sumUp(done);
            }
            sumUp(row);
        }
        // The ancestors, up while one changes.
        for (i64 p = source->RowParent(row), steps = 0; p >= 0 && steps <= source->Count();
             p = source->RowParent(p), ++steps)
            if (!sumUp(p)) break;
    }

    if (column >= 0 && column < source->ColumnCount() &&
        source->Column(column)->HasCheckAllCheckBox)
        calculate_columnCheckAllState(viewColumn);
    iInvalidateCell(row, viewColumn);
}

// ===== the summaries

void DataViewInternals::Calculate_CheckState(i64 row, i64 column) {
    assertMainThread("DataViewInternals::Calculate_CheckState");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    if (const std::optional<i64> s = summaryOfChildren(*iDataSource(), row, c))
        set_iCellState(row, column, false, *s);
}

void DataViewInternals::calculate_columnCheckAllState(i64 column) {
    assertMainThread("DataViewInternals::calculate_columnCheckAllState");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 n = source->Count();
    i64 tally = 0;
    for (i64 r = 0; r < n; ++r)
        tally += checkStateTally(source->CellState(r, c));
    const i64 state = checkStateFromTally(tally, n);
    if (iColumnCheckAllState(column) == state) return;
    set_iColumnCheckAllState(column, state);
}

// ===== the heading's check-all box

bool DataViewInternals::iColumnCheckAll(i64 column) {
    assertMainThread("DataViewInternals::iColumnCheckAll");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (column < 0 || column > source->ColumnCount() - 1) return false;
    return source->Column(column)->HasCheckAllCheckBox;
}

void DataViewInternals::set_iColumnCheckAll(i64 column, bool value) {
    assertMainThread("DataViewInternals::set_iColumnCheckAll");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (column < 0 || column > source->ColumnCount() - 1) return;
    source->Column(column)->HasCheckAllCheckBox = value;
    RenderedHeading = {};
    Invalidate();
}

i64 DataViewInternals::iColumnCheckAllState(i64 column) {
    assertMainThread("DataViewInternals::iColumnCheckAllState");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (column < 0 || column > source->ColumnCount() - 1) return CheckStateUnchecked;
    return source->Column(column)->CheckAllCheckBoxState;
}

void DataViewInternals::set_iColumnCheckAllState(i64 column, i64 state) {
    assertMainThread("DataViewInternals::set_iColumnCheckAllState");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (column < 0 || column > source->ColumnCount() - 1) return;
    source->Column(column)->CheckAllCheckBoxState = state;
    RenderedHeading = {};
    Invalidate();
}

} // namespace TamrinDataView::Internal
