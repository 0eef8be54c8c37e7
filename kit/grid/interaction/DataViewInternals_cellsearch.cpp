// Cell search and navigation: the cell under a point of the scrolling layer
// (heading band, rows past the end, group rows, tall cells and spans), the
// keyboard's next cell with the owner's WillNavigateToCell, the next shown
// row and column, whether a column is in view, and whether the keyboard
// focus is inside the grid. The search rule itself is CellSearch.h.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellSearch.h"
#include "platform/core/numeric.h"

#include <QApplication>

namespace TamrinDataView::Internal {

// ===== cell search and navigation

using i64 = DataViewInternals::i64;

namespace {

// Owners are followed upwards through tall cells at most this many times: a
// damaged overlap map must not loop.
constexpr int kMaxOverlapSteps = 100000;

// The engine's view of itself for the search: the data source and the span map.
class EngineNavigation final : public NavigationGrid {
public:
    EngineNavigation(DataViewInternals& grid, std::shared_ptr<DataSource> source)
        : mGrid(grid)
        , mSource(std::move(source)) {}
    i64 rowCount() const override { return mSource->Count(); }
    i64 columnCount() const override { return mSource->ColumnCount(); }
    // Rows hidden only for a drag count as shown (the model's true).
    bool rowHidden(i64 row) const override { return mSource->RowHidden(row, true); }
    bool rowIsGroup(i64 row) const override { return mSource->isGroup(row); }
    bool columnHidden(i64 column) const override { return mSource->Column(column)->Hidden; }
    bool coveredBySpan(i64 row, i64 column) const override {
        return !mGrid.SpannedCells.empty() &&
               mGrid.SpannedCells.count(mGrid.Make_cellKey(row, column, false)) > 0;
    }
    bool acceptsFocus(i64 row, i64 column) const override {
        return mGrid.Find_CellCanAcceptTabFocus(row, column);
    }

private:
    DataViewInternals& mGrid;
    std::shared_ptr<DataSource> mSource;
};

} // namespace

// ===== the cell under a point

std::optional<Pair> DataViewInternals::Find_CellFromXY(i64 x, i64 y, bool reportBelowRows,
                                                       bool belowRowsAsLast) {
    assertMainThread("DataViewInternals::Find_CellFromXY");
    // Row tops, spans and overlaps of a change made in this same event.
    flushAddRowComplete();
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->ColumnCount() < 1) return std::nullopt;
    if (x < 0 || x > ScrollingLayerWidth()) return std::nullopt;
    if (CachedColumnWidths.empty()) Calculate_ColumnWidths();

    const double heading = double(Calculate_HeadingSpace(true)) / lZoom;
    i64 row = RowFromY(imvaro::toInt64Saturating(double(y) - heading), reportBelowRows);
    const i64 last = iListCount() - 1;
    if (row > last) row = !reportBelowRows ? -1 : (belowRowsAsLast ? last : -2);
    // The layout just made may have narrowed the layer.
    if (x > ScrollingLayerWidth()) return Pair{row, -1};
    i64 column = iRowIsGroup(row) ? 0 : Calculate_ColumnFromXY(x, y, false, true);
    if (row == -1) return Pair{-1, column};

    // A point inside a cell that reaches down over this row is that cell's.
    if (!OverlappedCells.empty()) {
        const i64 headingBand = iHeadingHeight() + miHeaderOffset;
        i64 r = row;
        for (int step = 0; step < kMaxOverlapSteps; ++step) {
            const auto it = OverlappedCells.find(Make_cellKey(r, column, false));
            if (it == OverlappedCells.end()) break;
            const i64 ownerRow = cellKeyRow(it->second);
            const i64 ownerColumn = cellKeyColumn(it->second);
            if (ownerRow >= r) break; // owners lie above; anything else is damage
            if (!source->RowHidden(ownerRow, true) &&
                y < RowTop(ownerRow) + source->CellHeight(ownerRow, ownerColumn) + headingBand)
                row = ownerRow;
            r = ownerRow;
        }
    }
    if (!SpannedCells.empty()) {
        const auto span = SpannedCells.find(Make_cellKey(row, column, false));
        if (span != SpannedCells.end()) column = cellKeyColumn(span->second);
    }
    return Pair{row, column};
}

// ===== the keyboard's next cell

bool DataViewInternals::Find_CellCanAcceptTabFocus(i64 row, i64 column) {
    if (!iTabToEditableCellsOnly) return true;
    return cellTypeTakesTabFocus(iDataSource()->CellType(row, column), true);
}

Pair DataViewInternals::find_nextValidCell(const Pair& startCell, i64 columnStep, i64 rowStep,
                                           bool wrapRows) {
    assertMainThread("DataViewInternals::find_nextValidCell");
    const EngineNavigation grid(*this, iDataSource());
    Pair next = nextValidCell(grid, startCell, columnStep, rowStep, wrapRows);
    // The owner may send the step elsewhere; it hears of every step, also
    // one that did not move. It sees and answers view columns.
    i64 fromColumn = startCell.Right;
    mapColumnGet(fromColumn);
    i64 column = next.Right;
    mapColumnGet(column);
    i64 row = next.Left;
    raise(events.WillNavigateToCell, startCell.Left, fromColumn, columnStep, rowStep, row, column);
    mapColumn(column);
    return Pair{row, column};
}

// ===== shown rows and columns

i64 DataViewInternals::find_nextVisibleRow(i64 row, i64 direction) {
    const DataSource* source = mDataSource.get();
    if (direction != 1 && direction != -1) return 0;
    if (!source) return direction > 0 ? 0 : -1;
    const i64 count = source->Count();
    if (direction > 0) {
        for (i64 r = std::max<i64>(row + 1, 0); r < count; ++r)
            if (!source->RowHidden(r, true)) return r;
        return count;
    }
    for (i64 r = std::min<i64>(row - 1, count - 1); r >= 0; --r)
        if (!source->RowHidden(r, true)) return r;
    return -1;
}

i64 DataViewInternals::find_nextVisibleColumn(i64 column) {
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 count = source->ColumnCount();
    for (i64 c = std::max<i64>(column + 1, 0); c < count; ++c)
        if (!source->Column(c)->Hidden) return c;
    return column;
}

bool DataViewInternals::Find_ColumnIsVisible(i64 column) {
    const i64 lastIndex = i64(colx.size()) - 1;
    if (column < 0 || column > lastIndex) return false;
    const double scale = mBackingScale > 0.0 ? mBackingScale : 1.0;
    const double visibleLeft = -mbounds.left();
    const double visibleRight = visibleLeft + double(Width());
    const double left = colx[std::size_t(column)] / scale;
    // A column that starts exactly at the right edge counts as in view.
    if (left > visibleRight) return false;
    if (column < lastIndex && visibleLeft >= colx[std::size_t(column) + 1] / scale) return false;
    return true;
}

// ===== the keyboard focus

bool DataViewInternals::FocusIsChild() {
    // The editor and the containers in cells are the grid's children, so
    // focus in them is focus in the grid.
    const QWidget* top = TrueWindowOrNil();
    const QWidget* focused = top ? top->focusWidget() : nullptr;
    if (!focused) return true;
    for (const QWidget* w = focused; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

} // namespace TamrinDataView::Internal
