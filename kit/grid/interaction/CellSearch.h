// The keyboard's cell search as free functions: whether a cell takes the
// focus, and the next cell in a direction (Tab, Shift-Tab, the arrows) over a
// small view of the grid. No widget here; the engine answers the questions
// from its data source and span map (DataViewInternals_cellsearch.cpp).
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <cstdint>

namespace TamrinDataView {

// What the search asks of the grid. Rows and columns are display indexes
// (data-source columns); rows outside the table answer as plain rows (not
// hidden, no group, their column's type).
class NavigationGrid {
public:
    virtual ~NavigationGrid() = default;
    virtual std::int64_t rowCount() const = 0;
    virtual std::int64_t columnCount() const = 0;
    virtual bool rowHidden(std::int64_t row) const = 0;
    virtual bool rowIsGroup(std::int64_t row) const = 0;
    virtual bool columnHidden(std::int64_t column) const = 0;
    virtual bool coveredBySpan(std::int64_t row, std::int64_t column) const = 0;
    virtual bool acceptsFocus(std::int64_t row, std::int64_t column) const = 0;
};

// With editableOnly, only check boxes, editable and masked text, pop-up and
// date cells take the focus; otherwise every cell does.
bool cellTypeTakesTabFocus(std::int64_t cellType, bool editableOnly);

// The cell a step goes to from start (row, column), the steps each -1, 0 or
// 1. A horizontal step scans the row for a cell that is in a shown column,
// not covered by a span and acceptsFocus; past the row's end it goes on at
// the other end, one row further when wrapRows is set (that cell untested).
// A vertical step scans for a shown, non-group row whose cell in the column
// is uncovered and acceptsFocus; it never wraps and stays put when nothing
// fits. A row outside the table at the end goes back to start's row. A
// hidden start row counts from the next shown row below (row 0 when none).
Pair nextValidCell(const NavigationGrid& grid, const Pair& start, std::int64_t columnStep,
                   std::int64_t rowStep, bool wrapRows);

} // namespace TamrinDataView
