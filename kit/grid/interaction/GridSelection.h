// The selection a move key and a press write, straight into the grid's data
// source (the test of a cell against the table is the engine's cellInTable). What a touched row
// needs (its pictures dropped, a redraw and a Change) is the writer's own
// rowTouched.
#pragma once

#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/SelectionRules.h"

#include <cstdint>
#include <memory>

namespace TamrinDataView::Internal {

class GridSelection : public SelectionTarget {
public:
    using i64 = std::int64_t;
    explicit GridSelection(DataViewInternals& grid)
        : mGrid(grid)
        , mSource(grid.iDataSource()) {}
    bool rowSelected(i64 row) override { return mSource->Selected(row); }
    void setRowSelected(i64 row, bool selected) override { mSource->set_Selected(row, selected); }
    bool cellSelected(i64 row, i64 column) override { return mSource->Selected(row, column); }
    void setCellSelected(i64 row, i64 column, bool selected) override {
        mSource->set_Selected(row, column, selected);
    }
    void clearSelection() override { mGrid.iClearSelections(); }

protected:
    DataViewInternals& mGrid;

private:
    std::shared_ptr<DataSource> mSource;
};

} // namespace TamrinDataView::Internal
