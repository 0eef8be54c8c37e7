// The comparison sort the grid runs through its owner's CompareRows event:
// an insertion sort written as a walk over neighbouring rows, stepping back
// after each exchange and jumping to the highest position reached once a row
// has sunk into place. Pure: the engine (DataViewInternals_sort.cpp) hands it
// the count, the owner's comparison and the exchange; tests hand it a vector.
//
// It ends whatever the owner answers: a result counts only by its sign,
// exchanges stop at n(n-1)/2 (the most a consistent order ever needs) and
// comparisons at n^2 for the n rows there were at the start, and the count is
// read again after every comparison, so an owner that removes rows ends the
// walk instead of sending it past the last row.
#pragma once

#include <cstdint>
#include <functional>

namespace TamrinDataView::Internal {

struct CompareSortSteps {
    // The rows there are now.
    std::function<std::int64_t()> count;
    // Asks about the rows at row and row + 1. result holds the previous pair's
    // adjusted result on entry; the owner sets -1 (row first), 0 or 1 (row
    // after row + 1).
    std::function<void(std::int64_t row, std::int64_t& result)> compare;
    // The sort column's direction, read at each step: -1 keeps the owner's
    // order, 1 reverses it, 0 leaves every pair as it is.
    std::function<std::int64_t()> direction;
    // Exchanges the rows at row and row + 1.
    std::function<void(std::int64_t row)> swapWithNext;
};

struct CompareSortCounts {
    std::int64_t comparisons = 0;
    std::int64_t exchanges = 0;
    bool stoppedAtLimit = false; // the owner's answers were no consistent order
};

// -1, 0 or 1: whether the row at i goes after the one at i + 1 (1), from the
// owner's result and the direction, by their signs alone.
std::int64_t adjustedCompareResult(std::int64_t direction, std::int64_t result);

CompareSortCounts compareRowsSort(const CompareSortSteps& steps);

} // namespace TamrinDataView::Internal
