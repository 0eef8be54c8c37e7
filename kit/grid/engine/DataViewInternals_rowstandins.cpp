// Members of later steps (layout rectangles, row attributes, the focused
// cell, cell containers, check-box aggregates, spans and overlaps, keyboard
// navigation, help tags) that the rows, their geometry and their values call
// today. Each does what those callers need; its own step completes it.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

// ===== layout rectangles

IntRect DataViewInternals::Calculate_RectFromCell(i64 row, i64 column, bool scaled, bool extend) {
    // The rectangle reflects the latest row changes.
    flushAddRowComplete();
    DataSource* source = mDataSource.get();
    if (!source) return IntRect{};
    DoubleRect r(0.0, 0.0, 0.0, 0.0);
    if (iRowIsGroup(row)) {
        // A group row spans the visible width whatever the column.
        r.set_left(ScrollPositionX() / mZoom);
        r.set_width(double(Width()));
    } else {
        // Only the count is read here: the widths are each column's WidthActual.
        const i64 columns = i64(ColumnWidths().size());
        const i64 span = source->ColumnSpan(row, column);
        double x = 0.0;
        double width = 0.0;
        for (i64 c = 0; c < columns; ++c) {
            const double w = double(mColumnWidth(c));
            if (c == column) r.set_left(x);
            if (c >= column) width += w;
            if (c == column + span - 1) break;
            x += w;
        }
        r.set_width(width);
    }
    r.set_top(double(RowTop(row)) + double(Calculate_HeadingSpace(true)) / lZoom);
    r.set_height(double(source->CellHeight(row, column)));
    if (extend && column == source->ColumnCount() - 1 && double(Width()) > r.right())
        r.set_right(double(Width()));
    if (scaled) {
        const double zoom = Zoom();
        const DoubleRect s(r.left() * zoom, std::ceil(r.top() * zoom), std::floor(r.width() * zoom),
                           std::floor(r.height() * zoom));
        return s.Operator_Convert();
    }
    return r.Operator_Convert();
}

// ===== properties

bool DataViewInternals::iHierarchical() {
    const DataSource* source = mDataSource.get();
    return source && source->iHierarchical;
}

void DataViewInternals::set_iHierarchical(bool value) {
    if (DataSource* source = mDataSource.get()) source->iHierarchical = value;
}

// ===== row attributes

bool DataViewInternals::iRowIsGroup(i64 row) {
    const DataSource* source = mDataSource.get();
    return source && source->isGroup(row);
}

void DataViewInternals::set_iRowIsFolder(i64 row, bool value) {
    DataSource* source = mDataSource.get();
    if (!source || EngineClosed()) return;
    source->set_isFolder(row, value);
    iInvalidateRow(row);
}

// ===== the focused cell

Pair DataViewInternals::FocusedCell() {
    const DataSource* source = mDataSource.get();
    return source ? source->FocusedCell() : Pair{};
}

void DataViewInternals::set_FocusedCell(const Pair& cell) {
    DataSource* source = mDataSource.get();
    if (!source || EngineClosed()) return;
    const Pair old = source->FocusedCell();
    if (old == cell) return;
    source->set_FocusedCell(cell);
    if (old.Left >= 0) iInvalidateRow(old.Left);
    if (cell.Left >= 0) iInvalidateRow(cell.Left);
}

// ===== cell containers (none are placed before the container step)

void DataViewInternals::AdjustContainers(i64 /*x*/, i64 /*y*/, bool /*activate*/, bool /*show*/) {}

// ===== check-box aggregates (computed with the check-box step)

void DataViewInternals::Calculate_CheckState(i64 /*row*/, i64 /*column*/) {}

void DataViewInternals::calculate_columnCheckAllState(i64 /*column*/) {}

// ===== spans and overlaps (no cell spans or overlaps before their steps)

void DataViewInternals::FindAllCellOverlaps() {}

void DataViewInternals::FindAllSpannedCells() {}

void DataViewInternals::Clear_OverlapsForCell(i64 row, i64 column) {
    OverlappingCells.erase(Make_cellKey(row, column, false));
}

// ===== navigation

i64 DataViewInternals::find_nextVisibleRow(i64 row, i64 direction) {
    const DataSource* source = mDataSource.get();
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

// ===== help tags

void DataViewInternals::SetHelpTag(const QString& text) {
    if (toolTip() != text) setToolTip(text);
}

} // namespace TamrinDataView::Internal
