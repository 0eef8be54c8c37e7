// Row geometry: row tops (a cache filled on demand), the row under a
// vertical position, row heights, visibility, cell rectangles for callers
// and scrolling a cell or a row into view. The rectangle arithmetic itself
// (Calculate_RectFromCell) belongs to the layout; column widths are laid out
// elsewhere.
//
// RowTops holds the top of every row from 0 to its last index, and never
// fewer than one entry (row 0 at 0). It is valid while no row above the last
// cached one changed: reset_rowtops cuts it below the first row that moved.
// It is filled only while the data source has rows of their own height or
// hidden rows; with uniform rows a top is row × the default height.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace TamrinDataView::Internal {

// ===== row geometry

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

// ===== tops

i64 DataViewInternals::RowTop(i64 row) {
    assertMainThread("DataViewInternals::RowTop");
    DataSource* source = boundSource();
    if (!source) return 0;
    const i64 n = source->Count();
    // Past the last row the rows go on at the default height.
    if (row > n - 1)
        return imvaro::toInt64Saturating(double(source->TotalRowsHeight()) +
                                         double(row - n) * double(source->DefaultRowHeight()));
    if (row < 0) return 0;
    // A floating group heading sits at the top of the view, not at its place.
    if (FloatingGroupHeading >= 0 && FloatingGroupHeading == row)
        return imvaro::toInt64Saturating(
            double(FloatingGroupBottom - RowHeightBase(row, false)) +
            (ScrollPositionY() - double(Calculate_HeadingSpace(true))) / lZoom);
    if (row <= i64(RowTops.size()) - 1) return RowTops[std::size_t(row)];
    if (!source->hasRowHeights()) return saturatingMul(source->DefaultRowHeight(), row);

    // Fill to the last row; the bottom of the last row is the true total.
    i64 i = i64(RowTops.size()) - 1;
    RowTops.resize(std::size_t(n));
    while (i + 1 <= n - 1) {
        RowTops[std::size_t(i + 1)] =
            saturatingAdd(RowTops[std::size_t(i)], RowHeightBase(i, false));
        ++i;
    }
    const i64 before = source->TotalRowsHeight();
    source->set_TotalRowsHeight(
        saturatingAdd(RowTops[std::size_t(n - 1)], RowHeightBase(n - 1, false)));
    if (source->TotalRowsHeight() != before) AdjustScrollingLayerSize();
    return RowTops[std::size_t(row)];
}

void DataViewInternals::reset_rowtops(i64 row) {
    const i64 s = std::max<i64>(row, 0);
    // The top of row s stays: it depends only on the rows above it.
    if (s < i64(RowTops.size()) - 1) RowTops.resize(std::size_t(s + 1));
    if (s < i64(RowBGSequence.size()) - 1) RowBGSequence.clear();
}

// ===== the row at a position

i64 DataViewInternals::RowFromY(i64 y, bool pastEnd) {
    assertMainThread("DataViewInternals::RowFromY");
    DataSource* source = boundSource();
    if (!source) return -1;
    if (FloatingGroupHeading >= 0) {
        const double top = ScrollPositionY() / lZoom;
        const double bottom = (double(FloatingGroupBottom) + ScrollPositionY() -
                               double(Calculate_HeadingSpace(true))) /
                              lZoom;
        if (top < double(y) && double(y) <= bottom) return FloatingGroupHeading;
    }
    const i64 total = source->TotalRowsHeight();
    const i64 count = source->Count();
    if (y > total) {
        if (pastEnd) return count;
        // A default height below one point would divide by nothing.
        const double step = double(std::max<i64>(source->DefaultRowHeight(), 1));
        // In doubles: a total of negative heights may lie anywhere below.
        return saturatingAdd(
            count - 1, imvaro::toInt64Saturating(std::ceil((double(y) - double(total)) / step)));
    }
    if (y < 0) return -1;
    if (count <= 0) return -1;

    // Start where the average height puts y; an empty total puts it at row 0.
    i64 g = total > 0 ? imvaro::toInt64Saturating(double(y) / double(total) * double(count)) : 0;
    g = std::clamp<i64>(g, 0, count - 1);
    bool movedUp = false;
    bool movedDown = false;
    for (;;) {
        if (g > count - 1) return count - 1;
        if (g < 0) return 0;
        const i64 top = RowTop(g);
        const i64 height = RowHeightBase(g, false);
        // A row of no height (a hidden one) holds nothing, not even its top.
        if (height > 0 && top <= y && y <= saturatingAdd(top, height)) return g;
        if (y < top) {
            g = find_nextVisibleRow(g, -1);
            movedUp = true;
        } else {
            g = find_nextVisibleRow(g, 1);
            movedDown = true;
        }
        // Turned back: y falls between two rows.
        if (movedUp && movedDown) return -1;
    }
}

i64 DataViewInternals::iRowFromXY(i64 x, i64 y, bool translate) {
    assertMainThread("DataViewInternals::iRowFromXY");
    if (translate) y = TranslatePointFromView(IntPoint{x, y}).Y;
    return RowFromY(y, false);
}

// ===== heights

i64 DataViewInternals::RowHeightBase(i64 row, bool countDragHidden) {
    DataSource* source = boundSource();
    if (!source) return 0;
    // The flag goes to the model as it is: true counts the rows hidden only
    // for a drag as shown (the dragged rows' picture measures them so).
    if (source->RowHidden(row, countDragHidden)) return 0;
    return iRowHeight(row);
}

bool DataViewInternals::RowHasCellHeight(i64 row) {
    const DataSource* source = boundSource();
    return source && source->RowHasCellHeight(row);
}

i64 DataViewInternals::RowCount() {
    const DataSource* source = boundSource();
    return source ? source->Count() : 0;
}

i64 DataViewInternals::iRowHeight(i64 row) {
    const DataSource* source = boundSource();
    if (!source) return 0;
    if (row < 0 || row > source->Count() - 1) return source->DefaultRowHeight();
    return source->RowHeight(row);
}

void DataViewInternals::set_iRowHeight(i64 row, i64 height) {
    assertMainThread("DataViewInternals::set_iRowHeight");
    if (EngineClosed()) return;
    DataSource* source = boundSource();
    if (source->RowHeight(row) == height) return;
    // Heights are kept only for stored rows; for any other row a new height
    // is ignored, as setters ignore rows out of range.
    if (row < 0 || row > source->Count() - 1) return;
    try {
        source->set_RowHeight(row, height);
    } catch (const std::out_of_range&) {
        return; // a row of a virtual count has no height of its own
    }
    reset_rowtops(row);
    if (IsLiveResizing()) {
        DraggingColumnImages.clear();
        InvalidateRowImmediatly(row);
    } else {
        restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
        iInvalidateRow(row);
    }
}

// ===== visibility, rectangles, scrolling

bool DataViewInternals::iRowIsVisible(i64 row) {
    assertMainThread("DataViewInternals::iRowIsVisible");
    if (EngineClosed()) return false;
    // Rows past the last go on at the default height, rows above the first
    // lie at the top: the answer follows those tops.
    const IntRect r = Calculate_RectFromCell(row, 0, true, false);
    if (double(r.Bottom()) < ScrollPositionY()) return false;
    if (double(Height()) + ScrollPositionY() < double(r.Top)) return false;
    return true;
}

IntRect DataViewInternals::iRectFromCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iRectFromCell");
    if (EngineClosed()) return IntRect{};
    // Any row and column has a rectangle: column -1 is the whole row, a
    // column past the last has no width at the left edge, rows past the
    // last go on at the default height and rows above the first lie at the
    // top. The arithmetic saturates at the ends of the range.
    mapColumn(column);
    return Calculate_RectFromCell(row, column, false, false);
}

IntRect DataViewInternals::iViewRectFromCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iViewRectFromCell");
    if (EngineClosed()) return IntRect{};
    mapColumn(column);
    return TranslateRectToView(Calculate_RectFromCell(row, column, false, false));
}

void DataViewInternals::iScrollCellIntoView(i64 row, i64 column, double duration) {
    assertMainThread("DataViewInternals::iScrollCellIntoView");
    if (EngineClosed()) return;
    mapColumn(column);
    if (row < 0 || row > iListCount() - 1 || column > iColumnCount() - 1) return;
    IntRect r = Calculate_RectFromCell(row, column, false, false);
    // Not under a floating group heading: end just below it.
    if (FloatingGroupHeading >= 0 &&
        double(r.Top) < ScrollPositionY() + double(FloatingGroupBottom))
        r.Top -= boundSource()->RowHeight(FloatingGroupHeading);
    ScrollToRect(r.Left, r.Top, r.Width, r.Height, duration);
}

void DataViewInternals::iScrollRowIntoView(i64 row) {
    assertMainThread("DataViewInternals::iScrollRowIntoView");
    if (EngineClosed()) return;
    if (row < 0 || row > iListCount() - 1) return;
    IntRect r = Calculate_RectFromCell(row, 0, false, false);
    r.Width = 1;
    // The horizontal position stays where it is.
    r.Left = imvaro::toInt64Saturating(ScrollPositionX() / lZoom);
    if (FloatingGroupHeading >= 0 &&
        double(r.Top) < ScrollPositionY() + double(FloatingGroupBottom))
        r.Top -= boundSource()->RowHeight(FloatingGroupHeading);
    ScrollToRect(r.Left, r.Top, r.Width, r.Height, -1.0);
}

} // namespace TamrinDataView::Internal
