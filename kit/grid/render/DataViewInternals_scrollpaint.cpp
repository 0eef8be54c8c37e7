// Scrolling layer paint: the engine's handler of the canvas's scrolling-layer
// paint places the cached row segments of the rows in the area, bottom row
// first, with the row-drag gap, then raises the owner's PaintScrollingLayer.
// Rows are rendered and cached in _rowsegcache.cpp; the heading and drag
// feedback belong to the overlay layer. The drag layer and the scroll bars
// are left to the canvas.
// Locked columns, the folder animation and floating group heading, grid
// lines, the focus ring and the editor snapshot are later steps; their places
// in the order of painting are marked below.
#include "kit/foundation/TamrinGeometry.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

// The segment columns: the column under the left edge of each of the next
// four segments, the column count past the last column.
constexpr int kSegmentColumns = 4;
// Further than any painter reaches, for a clip bounded on one side only.
constexpr double kUnbounded = 1e7; // points

} // namespace

bool DataViewInternals::PaintScrollingLayer(QPainter& g, const DoubleRect& area, double zoom,
                                            double originX, double originY) {
    assertMainThread("DataViewInternals::PaintScrollingLayer");
    if (isEnabled() != LastActiveState) iRerender(); // the rows take the disabled look, or lose it
    LastActiveState = isEnabled();
    g.setRenderHint(QPainter::Antialiasing, false);
    AdjustVibrantHeader();
    // A dragged or resized column, or a live resize: the overlay shows the feedback.
    if (!ColumnDragImage.isNull() || mColumnResizingIndex >= 0 || mIsLiveResizing) return true;

    const DoubleRect L = mbounds; // as the paint began, whatever owner events do
    const double Zc = lZoom;
    const double B = mBackingScale;
    const i64 Ws = TamrinGeometry::MinInt(Width(), toInt64Saturating(L.width()));
    if (Ws < 1) return true; // nothing is shown of a layer or control without width
    const i64 s0 = TamrinGeometry::MaxInt(0, toInt64Saturating(std::floor(0.0 - L.left()))) / Ws;
    const DoubleRect a = area.Normalized();

    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 columnCount = ds->ColumnCount();
    const i64 rowCount = ds->Count();
    const i64 H = Calculate_HeadingSpace(true);

    std::array<i64, kSegmentColumns> segmentColumns{};
    for (int k = 0; k < kSegmentColumns; ++k) {
        const i64 c =
            Calculate_ColumnFromXY(toInt64Saturating(double((k + s0) * Ws) / zoom), 0, false, true);
        segmentColumns[std::size_t(k)] = c < 0 ? columnCount : c;
    }
    {
        QFont f = g.font();
        f.setBold(true); // and so for the owner's drawing at the end
        g.setFont(f);
    }
    i64 lockedWidth = 0; // device pixels
    for (i64 c = 0; c < LockedColumnCount; ++c)
        lockedWidth = toInt64Saturating(double(lockedWidth) + double(mColumnWidth(c)) * Zc * B);

    const i64 topRow = RowFromY(toInt64Saturating(a.top() - double(H)), false);
    i64 startRow = TamrinGeometry::MaxInt(0, topRow - 1);
    if (const auto o = OverlappedRows.find(startRow); o != OverlappedRows.end())
        startRow = o->second; // the row whose taller cell reaches into it
    const i64 endRow = RowFromY(toInt64Saturating(a.bottom() + double(FolderAnimationMax)), false);
    if (columnCount == 0) return true;

    // The floating group heading is worked out here by a later step.

    const bool scrolledSideways = L.left() < 0.0;
    {
        const PainterState scrolled(g);
        if (scrolledSideways && LockedColumnCount >= 1) {
            // The scrolled part lies right of the locked columns.
            g.setClipRect(
                QRectF(double(lockedWidth) / B, -kUnbounded, kUnbounded, 2.0 * kUnbounded),
                Qt::IntersectClip);
        }
        const double originYZ = std::floor(originY * zoom);
        for (i64 r = endRow; r >= startRow; --r) {
            const i64 rowH = RowHeightBase(r, false);
            // It measures the row's cells, and the container cells hear of it.
            (void)EffectiveRowHeight(r, false);
            if (r < 0 || ds->RowHidden(r, false)) continue;
            i64 y = toInt64Saturating(std::ceil(double(RowTop(r)) * zoom) + double(H) - originYZ);
            const i64 h = r < rowCount - 1
                              ? toInt64Saturating(std::ceil(double(RowTop(r + 1)) * zoom) +
                                                  double(H) - originYZ - double(y))
                              : toInt64Saturating(std::ceil(double(rowH) * zoom) + 1.0);

            if (!DraggingRows.empty() && DropInsertionAfterRow > -2) {
                // The gap the dragged rows leave, and the rows sliding into it.
                const double space = double(DraggingRowsImageSpace);
                const double offset = DragRowAnimationOffset;
                const double pct = DragRowAnimationPercent;
                if (DropInsertionAfterRow < r) y += DraggingRowsImageSpace;
                if (offset == -1.0 && r == DropInsertionAfterRow + 1)
                    y = toInt64Saturating(double(y) - offset * pct * space - space);
                else if (offset == 1.0 && r == DropInsertionAfterRow)
                    y = toInt64Saturating(double(y) - offset * pct * space + space);
            }
            // The folder animation moves or replaces rows here in a later step.
            if (r > rowCount - 1 && !mPaintEmptyRows) continue;

            for (i64 s = 0; s <= 2; ++s) {
                const i64 seg = s0 + s;
                if (!scrolledSideways && s >= 1) break; // one segment covers the view
                if (s == 2) {
                    // Rendered ahead, not drawn, once the view is past the middle
                    // of its first segment on the way to the next.
                    if (double(seg * Ws) < L.width() &&
                        originX * Zc - double(Ws * s0) > double(Ws) / 2.0)
                        Render_AndCache_RowSeg(r, seg, Ws, h, segmentColumns[2], segmentColumns[3],
                                               false);
                    break;
                }
                const QImage picture =
                    Render_AndCache_RowSeg(r, seg, Ws, h, segmentColumns[std::size_t(s)],
                                           segmentColumns[std::size_t(s + 1)], false);
                if (iRowIsGroup(r)) {
                    // A group row spans the view and is drawn from its left edge,
                    // except while it floats (the overlay draws it then).
                    if (r != FloatingGroupHeading)
                        g.drawImage(QPointF(ScrollPositionX() - originX * Zc, double(y)), picture);
                    continue;
                }
                g.drawImage(QPointF(double(seg * Ws) - originX * Zc, double(y)), picture);
            }
            // Locked columns and the grid-line rectangles of the row are collected
            // here in a later step.
        }
    }
    // The grid lines, focus ring, locked columns and editor snapshot are
    // painted here in a later step.
    g.setPen(imvaro::toQColor(iTextColor()));
    raise(events.PaintScrollingLayer, g, area, zoom, originX, originY);
    return false;
}

bool DataViewInternals::PaintDragLayer(QPainter& /*g*/, const DoubleRect& /*area*/, double /*zoom*/,
                                       double /*originX*/, double /*originY*/) {
    return false;
}

bool DataViewInternals::PaintScrollers(QPainter& /*g*/) {
    return false;
}

// ----- stand-in: the layout geometry step completes it.

DataViewInternals::i64 DataViewInternals::Calculate_ColumnFromXY(i64 x, i64 /*y*/, bool clamp,
                                                                 bool pastEnd) {
    const i64 count = iColumnCount();
    const auto beyond = [&] { return clamp ? count - 1 : pastEnd ? count : -1; };
    if (x < 0) return clamp ? 0 : -1;
    if (x > ScrollingLayerWidth()) return beyond();
    if (CachedColumnWidths.empty() || i64(CachedColumnWidths.size()) != count) {
        std::vector<i64>& widths = Calculate_ColumnWidths();
        if (&widths != &CachedColumnWidths) CachedColumnWidths = widths;
    }
    i64 left = 0;
    for (std::size_t c = 0; c < CachedColumnWidths.size(); ++c) {
        const i64 w = CachedColumnWidths[c];
        if (left <= x && x < left + w) return i64(c);
        left += w;
    }
    return beyond();
}

} // namespace TamrinDataView::Internal
