// The grid's geometry on top of the column layout and the row tops: the
// space the heading takes, a cell's rectangle (over its column span), the
// cached grid-line rectangle of a cell's owner, the area a spanned or
// overlapped cell clears, the scroll bars' area, the column under a
// position, the scrolling layer's height and the row cache's size. The
// layout itself is _columnwidths.cpp, the row tops _rowgeometry.cpp.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;
using DoubleRect = DataViewInternals::DoubleRect;

namespace {

// The row caches keep twenty views' worth of rows, within these bounds.
constexpr i64 kCacheViewsOfRows = 20;
constexpr i64 kMinCacheRowCount = 50;
constexpr i64 kMaxCacheRowCount = 2000;

// A zoom that is not above 0 (never set, or nonsense) counts as 1.
double usableZoom(double zoom) {
    return zoom > 0.0 ? zoom : 1.0;
}

} // namespace

// ===== layout rectangles and hit geometry

i64 DataViewInternals::Calculate_HeadingSpace(bool scaled) const {
    if (!miHasHeading) return miHeaderOffset;
    const i64 heading = iHeadingHeight();
    if (!scaled) return saturatingAdd(heading, miHeaderOffset);
    // The offset is added after zooming: it never zooms.
    return trunc64(std::floor(double(heading) * mZoom + double(miHeaderOffset)));
}

IntRect DataViewInternals::Calculate_RectFromCell(i64 row, i64 column, bool scaled, bool extend) {
    assertMainThread("DataViewInternals::Calculate_RectFromCell");
    // The rectangle reflects the latest row changes, except during a paint,
    // which the pending pass follows with a repaint of its own.
    if (!mInLayerPaint) flushAddRowComplete();
    const std::shared_ptr<DataSource> source = iDataSource();
    DoubleRect r(0.0, 0.0, 0.0, 0.0);
    if (iRowIsGroup(row)) {
        // A group row spans the visible width whatever the column.
        r.set_left(ScrollPositionX() / usableZoom(mZoom));
        r.set_width(double(Width()));
    } else {
        const i64 columns = i64(ColumnWidths().size());
        // Saturated: a stored span and the column may be any numbers.
        const i64 lastSpanned =
            saturatingAdd(column, saturatingAdd(source->ColumnSpan(row, column), -1));
        double x = 0.0;
        double width = 0.0;
        // Column -1 never matches: the whole row. A span past the last column
        // ends there.
        for (i64 c = 0; c < columns; ++c) {
            const double w = double(mColumnWidth(c));
            if (c == column) r.set_left(x);
            if (c >= column) width += w;
            if (c == lastSpanned) break;
            x += w;
        }
        r.set_width(width);
    }
    // The heading space is taken zoomed and divided back: the header offset,
    // which never zooms, covers offset / zoom points of the layer.
    r.set_top(double(RowTop(row)) + double(Calculate_HeadingSpace(true)) / usableZoom(lZoom));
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

std::optional<IntRect> DataViewInternals::Calculate_GridRect(i64& row, i64& column) {
    assertMainThread("DataViewInternals::Calculate_GridRect");
    const std::shared_ptr<DataSource> source = iDataSource();
    // The column count itself is the filler right of the last column. Rows
    // past the data (painted when empty rows are) have their rectangles too:
    // they get the grid lines, and no borders, having no cells to hold any.
    if (row < 0 || column < 0 || column > source->ColumnCount()) return std::nullopt;
    const i64 key = Make_cellKey(row, column, false);
    if (const auto hit = gridLineRects.find(key); hit != gridLineRects.end())
        return hit->second.Operator_Convert();
    // The cell that owns this one: a taller cell above it first, else the
    // cell whose span covers it.
    i64 owner = key;
    if (const auto o = OverlappedCells.find(key); o != OverlappedCells.end())
        owner = o->second;
    else if (const auto s = SpannedCells.find(key); s != SpannedCells.end())
        owner = s->second;
    row = cellKeyRow(owner);
    column = cellKeyColumn(owner);
    const i64 ownerKey = Make_cellKey(row, column, false);
    if (const auto hit = gridLineRects.find(ownerKey); hit != gridLineRects.end())
        return hit->second.Operator_Convert();
    IntRect rect = Calculate_RectFromCell(row, column, true, false);
    rect.Height -= 1;
    // Stored as a copy: the caller may change what it gets.
    gridLineRects[ownerKey] = DoubleRect(rect);
    return rect;
}

std::optional<IntRect> DataViewInternals::Calculate_ClearRect(i64 row, i64 column) {
    assertMainThread("DataViewInternals::Calculate_ClearRect");
    mapColumn(column);
    const i64 key = engineCellKey(row, column);
    i64 target = -1;
    bool found = false;
    if (OverlappingCells.count(key) || iDataSource()->ColumnSpan(row, column) > 1) {
        target = key;
        found = true;
    } else if (const auto o = OverlappedCells.find(key); o != OverlappedCells.end()) {
        target = o->second;
        found = true;
    } else if (const auto s = SpannedCells.find(key); s != SpannedCells.end()) {
        target = s->second;
        found = true;
    }
    if (!found) return std::nullopt;
    return Calculate_RectFromCell(cellKeyRow(target), cellKeyColumn(target), true, false);
}

IntRect DataViewInternals::Calculate_ScrollerBounds() {
    assertMainThread("DataViewInternals::Calculate_ScrollerBounds");
    const i64 width = Width();
    const i64 top = Calculate_HeadingSpace(true);
    const i64 height =
        trunc64(double(Height()) - lZoom * double(iHeadingHeight()) - double(miHeaderOffset));
    // The locked columns stay out of the scroll bars' way.
    i64 left = 0;
    if (LockedColumnCount > 0) {
        const i64 known = i64(ColumnWidths().size());
        for (i64 c = 0; c < LockedColumnCount && c < known; ++c)
            left = trunc64(double(left) + double(mColumnWidth(c)) * lZoom);
    }
    return IntRect{left, top, width - left, height};
}

i64 DataViewInternals::lockedColumnsPresent() {
    return std::clamp<i64>(LockedColumnCount, 0, iColumnCount());
}

i64 DataViewInternals::lockedColumnsZoomedWidth() {
    i64 width = 0;
    for (i64 i = 0, n = lockedColumnsPresent(); i < n; ++i)
        width = trunc64(double(width) + double(mColumnWidth(i)) * mZoom);
    return width;
}

i64 DataViewInternals::Calculate_ColumnFromXY(i64 x, i64 /*y*/, bool clamp, bool pastEnd) {
    assertMainThread("DataViewInternals::Calculate_ColumnFromXY");
    const i64 count = iColumnCount();
    const auto beyond = [&] { return clamp ? count - 1 : pastEnd ? count : -1; };
    if (x < 0) return clamp ? 0 : -1;
    if (x > ScrollingLayerWidth()) return beyond();
    if (i64(CachedColumnWidths.size()) != count) Calculate_ColumnWidths();
    // A boundary belongs to the column on its right; a column of no width is
    // never hit.
    i64 left = 0;
    for (std::size_t c = 0; c < CachedColumnWidths.size(); ++c) {
        const i64 w = CachedColumnWidths[c];
        if (left <= x && x < left + w) return i64(c);
        left += w;
    }
    return beyond();
}

void DataViewInternals::AdjustScrollingLayerSize() {
    assertMainThread("DataViewInternals::AdjustScrollingLayerSize");
    const std::shared_ptr<DataSource> source = iDataSource();
    i64 rows = source->TotalRowsHeight();
    // Unlike the heading space, the offset counts only with a heading.
    const i64 heading = miHasHeading ? saturatingAdd(iHeadingHeight(), miHeaderOffset) : 0;
    if (!DraggingRowsImage.isNull() && mBackingScale > 0.0)
        rows = saturatingAdd(rows, trunc64(double(DraggingRowsImage.height()) / mBackingScale));
    // Saturated: the rows' total may be any number.
    const i64 target = std::max(saturatingAdd(rows, heading),
                                trunc64(double(Height()) / usableZoom(lZoom) - double(heading)));
    if (ScrollingLayerHeight() != target) set_ScrollingLayerHeight(target);
}

void DataViewInternals::Calculate_cacheRowCount() {
    assertMainThread("DataViewInternals::Calculate_cacheRowCount");
    const double rowHeight = double(iDataSource()->DefaultRowHeight()) * lZoom;
    // Rows of no height would fit without end: the most rows then.
    const i64 fit = rowHeight > 0.0
                        ? trunc64(double(Height()) / rowHeight * double(kCacheViewsOfRows))
                        : std::numeric_limits<i64>::max();
    CacheRowCount = std::min(kMaxCacheRowCount, std::max(kMinCacheRowCount, fit));
}

} // namespace TamrinDataView::Internal
