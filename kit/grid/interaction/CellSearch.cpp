// The keyboard's cell search (see CellSearch.h).
#include "kit/grid/interaction/CellSearch.h"

namespace TamrinDataView {

using i64 = std::int64_t;

// Works out where a keyboard step lands, asking a NavigationGrid for all it needs to know about
// the grid. The cell type test is a separate rule that an implementation of acceptsFocus can use;
// the search does not call it. The search moves off a hidden start row, takes the column step,
// then the row step in the column that gave, and last swaps a row outside the table for the start
// row.
bool cellTypeTakesTabFocus(i64 cellType, bool editableOnly) {
    if (!editableOnly) return true;
    switch (cellType) {
    case CellTypeCheckBox:
    case CellTypeEditable:
    case CellTypePopup:
    case CellTypeDatePopup:
    case CellTypeEditableMasked:
        return true;
    default:
        return false;
    }
}

Pair nextValidCell(const NavigationGrid& grid, const Pair& start, i64 columnStep, i64 rowStep,
                   bool wrapRows) {
    const i64 count = grid.rowCount();
    const i64 last = count - 1;
    const i64 lastColumn = grid.columnCount() - 1;
    const auto cellOk = [&](i64 r, i64 c) {
        return !grid.columnHidden(c) && !grid.coveredBySpan(r, c) && grid.acceptsFocus(r, c);
    };
    // The column does not change, so its own hidden flag is not asked.
    const auto rowOk = [&](i64 r, i64 c) {
        return !grid.rowHidden(r) && !grid.rowIsGroup(r) && !grid.coveredBySpan(r, c) &&
               grid.acceptsFocus(r, c);
    };

    i64 row = start.Left;
    i64 column = start.Right;
    while (grid.rowHidden(row)) {
        ++row;
        if (row > last) {
            row = 0;
            break;
        }
    }

    // The wrap comes before the scan: from row 3, column 0 with wrapRows, the scan starts at row
    // 2, last column.
    if (columnStep == -1) {
        if (column <= 0) {
            column = lastColumn;
            if (wrapRows) --row;
        } else {
            --column;
        }
        bool found = false;
        for (i64 c = column; c >= 0; --c)
            if (cellOk(row, c)) {
                column = c;
                found = true;
                break;
            }
        // The row moves on but is not scanned, so one call searches at most one row sideways.
        if (!found) {
            column = lastColumn;
            if (wrapRows) --row;
        }
    } else if (columnStep == 1) {
        if (column >= lastColumn) {
            column = 0;
            if (wrapRows) ++row;
        } else {
            ++column;
        }
        bool found = false;
        for (i64 c = column; c <= lastColumn; ++c)
            if (cellOk(row, c)) {
                column = c;
                found = true;
                break;
            }
        if (!found) {
            column = 0;
            if (wrapRows) ++row;
        }
    }

    if (rowStep == -1) {
        if (row <= 0) {
            row = 0;
        } else {
            // Stays -1 when no row above fits, which the last check turns into the start row; the
            // downward scan uses count the same way.
            i64 found = -1;
            for (i64 r = row - 1; r >= 0; --r)
                if (rowOk(r, column)) {
                    found = r;
                    break;
                }
            row = found;
        }
    } else if (rowStep == 1) {
        if (row >= last) {
            row = last;
        } else {
            i64 found = count;
            for (i64 r = row + 1; r <= last; ++r)
                if (rowOk(r, column)) {
                    found = r;
                    break;
                }
            row = found;
        }
    }

    // With 3 rows and wrapRows, a step right from the last column of row 2 gives row 3, which
    // becomes row 2 again while the new column is kept.
    if (row == -1 || row > last) row = start.Left;
    return Pair{row, column};
}

} // namespace TamrinDataView
