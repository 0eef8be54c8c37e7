// Scrolling layer paint: the engine's handler of the canvas's scrolling-layer
// paint places the cached row segments of the rows in the area, bottom row
// first, with the row-drag gap and the folder animation, then the grid
// lines, the focus ring, the locked columns and the editor's snapshot, and
// raises the owner's PaintScrollingLayer. Rows are rendered and cached in
// _rowsegcache.cpp; the steps over them are _folderanimation.cpp,
// _lockedcolumns.cpp and _gridlinepaint.cpp; the heading and drag feedback
// belong to the overlay layer. The drag layer and the scroll bars are left
// to the canvas.
#include "kit/canvas/OpaquePictureCopy.h"
#include "kit/foundation/TamrinGeometry.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace TamrinDataView::Internal {

// ===== scrolling layer paint

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

// The segment columns: the column under the left edge of each of the next
// four segments, the column count past the last column.
constexpr int kSegmentColumns = 4;
// Further than any painter reaches, for a clip bounded on one side only.
constexpr double kUnbounded = 1e7; // points

// The first and last rows a paint of the layer area a goes over: from the
// row above the first in view (or the row whose taller cell reaches into
// it) to the row at the area's bottom.
std::pair<i64, i64> paintedRows(DataViewInternals& engine, const TamrinGeometry::DoubleRect& a,
                                i64 headingSpace) {
    const i64 topRow = engine.RowFromY(toInt64Saturating(a.top() - double(headingSpace)), false);
    i64 startRow = TamrinGeometry::MaxInt(0, topRow - 1);
    if (const auto o = engine.OverlappedRows.find(startRow); o != engine.OverlappedRows.end())
        startRow = o->second;
    return {startRow, engine.RowFromY(toInt64Saturating(a.bottom()), false)};
}

// Where the paint puts a row's top, in g's units.
double paintedRowTop(DataViewInternals& engine, i64 row, double zoom, i64 headingSpace,
                     double originYZ) {
    return std::ceil(double(engine.RowTop(row)) * zoom) + double(headingSpace) - originYZ;
}

} // namespace

bool DataViewInternals::PaintScrollingLayer(QPainter& g, const DoubleRect& area, double zoom,
                                            double originX, double originY) {
    assertMainThread("DataViewInternals::PaintScrollingLayer");
    const FlagScope painting(mInLayerPaint);
    if (isEnabled() != LastActiveState) iRerender(); // the rows take the disabled look, or lose it
    LastActiveState = isEnabled();
    g.setRenderHint(QPainter::Antialiasing, false);
    AdjustVibrantHeader();
    // A dragged or resized column, or a live resize: the overlay shows the feedback.
    if (!ColumnDragImage.isNull() || mColumnResizingIndex >= 0 || mIsLiveResizing) return true;

    ScrollPaintPass p;
    p.L = mbounds; // as the paint began, whatever owner events do
    p.Z = zoom;
    p.Zc = lZoom;
    p.B = mBackingScale;
    p.originX = originX;
    p.originY = originY;
    p.Hc = Height();
    const double Zc = p.Zc;
    const DoubleRect& L = p.L;
    p.Ws = TamrinGeometry::MinInt(Width(), toInt64Saturating(L.width()));
    if (p.Ws < 1) return true; // nothing is shown of a layer or control without width
    const i64 Ws = p.Ws;
    p.s0 = TamrinGeometry::MaxInt(0, toInt64Saturating(std::floor(0.0 - L.left()))) / Ws;
    const i64 s0 = p.s0;
    p.a = area.Normalized();
    const DoubleRect& a = p.a;

    const std::shared_ptr<DataSource> ds = iDataSource();
    p.columnCount = ds->ColumnCount();
    p.rowCount = ds->Count();
    const i64 columnCount = p.columnCount;
    const i64 rowCount = p.rowCount;
    p.H = Calculate_HeadingSpace(true);
    const i64 H = p.H;
    const double z = zoom > 0.0 ? zoom : 1.0;
    p.firstColumn =
        Calculate_ColumnFromXY(toInt64Saturating(ScrollPositionX() / z), 0, true, false);
    p.lastColumn = Calculate_ColumnFromXY(
        toInt64Saturating((ScrollPositionX() + double(Width())) / z), 0, false, true);
    if (p.lastColumn < 0) p.lastColumn = columnCount - 1;

    std::array<i64, kSegmentColumns> segmentColumns{};
    for (int k = 0; k < kSegmentColumns; ++k) {
        const i64 c =
            Calculate_ColumnFromXY(toInt64Saturating(double((k + s0) * Ws) / z), 0, false, true);
        segmentColumns[std::size_t(k)] = c < 0 ? columnCount : c;
    }
    {
        QFont f = g.font();
        f.setBold(true); // and so for the owner's drawing at the end
        g.setFont(f);
    }
    for (i64 c = 0, n = lockedColumnsPresent(); c < n; ++c)
        p.Lw = toInt64Saturating(double(p.Lw) + double(mColumnWidth(c)) * Zc * p.B);
    const i64 lockedWidth = p.Lw;

    auto [startRow, endRow] = paintedRows(*this, a, H);
    // Only as far as rows can move into view while a folder animates.
    folderAnimationRange(p, startRow, endRow);
    if (columnCount == 0) return true;

    p.gridLines = GridlinePaintRequired();
    findFloatingGroupHeading(p);
    // While a folder opens or closes the pass may draw its picture (made on
    // the way if need be); only an animation with a picture moves rows (a
    // folder without children has none).
    const bool folderMoving = FolderAnimationEndRow > -1 && FolderAnimationpercent < 1.0;
    const bool animating = folderMoving && !ChildRowsImage.isNull();

    const bool scrolledSideways = L.left() < 0.0;
    {
        const PainterState scrolled(g);
        if (scrolledSideways && LockedColumnCount >= 1) {
            // The scrolled part lies right of the locked columns.
            g.setClipRect(
                QRectF(double(lockedWidth) / p.B, -kUnbounded, kUnbounded, 2.0 * kUnbounded),
                Qt::IntersectClip);
        }
        const double originYZ = std::floor(originY * zoom);
        // The row pictures, copied at once where the target allows; each
        // other drawing of the pass flushes them first, so the order holds.
        TamrinCanvas::OpaquePictureCopy rows(g);
        for (i64 r = endRow; r >= startRow; --r) {
            // An opening folder's block is shown by its picture at the row
            // after the folder: the pass goes straight there.
            if (animating && FolderAnimationExpanding && r > FolderAnimationStartRow + 1 &&
                r <= FolderAnimationEndRow) {
                r = FolderAnimationStartRow + 2;
                continue;
            }
            const i64 rowH = RowHeightBase(r, false);
            // It measures the row's cells, and the container cells hear of it.
            (void)EffectiveRowHeight(r, false);
            if (r < 0 || ds->RowHidden(r, false)) continue;
            i64 y = toInt64Saturating(paintedRowTop(*this, r, zoom, H, originYZ));
            const i64 h = r < rowCount - 1
                              ? toInt64Saturating(std::ceil(double(RowTop(r + 1)) * zoom) +
                                                  double(H) - originYZ - double(y))
                              : toInt64Saturating(std::ceil(double(rowH) * zoom) + 1.0);

            if (!DraggingRows.empty() && DropInsertionAfterRow > -2) {
                // The gap the dragged rows leave, and the rows sliding into it.
                const double space = double(DraggingRowsImageSpace);
                const double offset = DragRowAnimationOffset;
                const double pct = DragRowAnimationPercent;
                if (DropInsertionAfterRow < r) {
                    y += DraggingRowsImageSpace;
                    p.verticalShift = DraggingRowsImageSpace;
                }
                if (offset == -1.0 && r == DropInsertionAfterRow + 1)
                    y = toInt64Saturating(double(y) - offset * pct * space - space);
                else if (offset == 1.0 && r == DropInsertionAfterRow)
                    y = toInt64Saturating(double(y) - offset * pct * space + space);
            }
            if (folderMoving) rows.flush(); // the folder's picture may be drawn here
            if (folderAnimationRow(g, p, r, y)) continue;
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
                        rows.draw(QPointF(ScrollPositionX() - originX * Zc, double(y)), picture);
                    continue;
                }
                rows.draw(QPointF(double(seg * Ws) - originX * Zc, double(y)), picture);
            }
            if (LockedColumnCount > 0 && scrolledSideways) lockedColumnsRow(p, r, y, h);
            if (p.gridLines) collectGridLineRects(p, r);
        }
        rows.flush();
    }
    // Lines are drawn on g in its own units: the rectangles move by the paint's
    // origin (the scrolled ones) and, for the locked ones, back by the scroll.
    const i64 scrolledOffset = toInt64Saturating(originX * Zc);
    {
        // Like the scrolled rows, right of the locked columns: translucent
        // locked pictures (a dark palette's rows) would show them through.
        const PainterState scrolled(g);
        if (scrolledSideways && LockedColumnCount >= 1)
            g.setClipRect(
                QRectF(double(lockedWidth) / p.B, -kUnbounded, kUnbounded, 2.0 * kUnbounded),
                Qt::IntersectClip);
        if (p.gridLines) drawGridLines(g, p.scrolledRects, scrolledOffset, scrolledOffset, 0, 1.0);
        drawFocusRing(g, p);
    }
    if (LockedColumnCount > 0 && scrolledSideways) {
        drawLockedColumns(g, p);
        const i64 lockedOffset = toInt64Saturating(originX * Zc + L.left());
        if (p.gridLines) drawGridLines(g, p.lockedRects, lockedOffset, lockedOffset, 0, 1.0);
    }
    drawEditorSnapshot(g, p);
    g.setPen(imvaro::toQColor(iTextColor()));
    raise(events.PaintScrollingLayer, g, area, zoom, originX, originY);
    return false;
}

QRectF DataViewInternals::OpaqueScrollingArea(const DoubleRect& area, double zoom, double originX,
                                              double originY) {
    assertMainThread("DataViewInternals::OpaqueScrollingArea");
    // Only the plain frame is promised: no feedback, rerender, drag, folder
    // animation or sideways scroll, whose rows move, skip or are clipped.
    if (!ColumnDragImage.isNull() || mColumnResizingIndex >= 0 || mIsLiveResizing) return {};
    if (isEnabled() != LastActiveState || !DraggingRows.empty()) return {};
    if (FolderAnimationEndRow > -1 && FolderAnimationpercent < 1.0) return {};
    const DoubleRect L = mbounds;
    if (L.left() < 0.0 || zoom <= 0.0) return {};
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 rowCount = ds->Count();
    if (ds->ColumnCount() == 0 || TamrinGeometry::MinInt(Width(), toInt64Saturating(L.width())) < 1)
        return {};

    // The same rows and places as the paint's. Rows that are not cached yet
    // (they are rendered in the paint, new rows coming into view) or not
    // opaque, and group rows, break the band; the tallest run is promised.
    const i64 H = Calculate_HeadingSpace(true);
    const auto [startRow, endRow] = paintedRows(*this, area.Normalized(), H);
    const double originYZ = std::floor(originY * zoom);
    const double x = -originX * lZoom; // the first segment's left
    const RenderedRowsDict& cache = RenderedRows();
    QRectF best;
    QRectF run; // the band being gathered, null between bands
    const auto endRun = [&] {
        if (!run.isNull() && run.height() > best.height()) best = run;
        run = QRectF();
    };
    for (i64 r = startRow; r <= endRow && r < rowCount; ++r) {
        if (ds->RowHidden(r, false)) continue;
        const QImage* picture = nullptr;
        if (!iRowIsGroup(r)) {
            if (const auto row = cache.find(r); row != cache.end())
                if (const auto segment = row->second.find(0); segment != row->second.end())
                    picture = &segment->second;
        }
        if (!picture || picture->format() != QImage::Format_RGB32) {
            endRun();
            continue;
        }
        const QSizeF size = picture->deviceIndependentSize();
        const QRectF drawn(x, paintedRowTop(*this, r, zoom, H, originYZ), size.width(),
                           size.height());
        if (drawn.isEmpty()) continue;
        if (!run.isNull() && drawn.top() > run.bottom()) endRun(); // a gap between rows
        if (run.isNull()) {
            run = drawn;
            continue;
        }
        run.setLeft(std::max(run.left(), drawn.left()));
        run.setRight(std::min(run.right(), drawn.right()));
        run.setBottom(std::max(run.bottom(), drawn.bottom()));
    }
    endRun();
    return best;
}

bool DataViewInternals::PaintDragLayer(QPainter& /*g*/, const DoubleRect& /*area*/, double /*zoom*/,
                                       double /*originX*/, double /*originY*/) {
    return false;
}

bool DataViewInternals::PaintScrollers(QPainter& /*g*/) {
    return false;
}

} // namespace TamrinDataView::Internal
