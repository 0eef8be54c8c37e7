// What the scrolling layer paint draws over the rows: the grid-line
// rectangles of the scrolled part and of the locked columns (collected in
// the row pass; the lines themselves are drawGridLines), the focus ring of
// the focused cell or the owner's DrawCellRect, and the in-place editor's
// snapshot where it reaches above the heading space.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/render/EdgePaint.h"
#include "kit/grid/render/PainterState.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

} // namespace

void DataViewInternals::collectGridLineRects(ScrollPaintPass& p, i64 row) {
    const i64 n = p.columnCount + 1;
    // The columns of the view; a view past the last column ends at the last.
    const i64 last = std::min(p.lastColumn, p.columnCount - 1);
    std::optional<IntRect> lastRect;
    i64 lastRow = row;
    for (i64 c = std::max<i64>(0, p.firstColumn); c <= last; ++c) {
        i64 rr = row, cc = c;
        std::optional<IntRect> rect = Calculate_GridRect(rr, cc);
        if (!rect) continue;
        rect->Top = toInt64Saturating(double(rect->Top) - p.originY * p.Z);
        const i64 key = n * rr + cc;
        if (!p.scrolledRects.count(key)) p.scrolledRects[key] = *rect;
        lastRect = rect;
        lastRow = rr;
    }
    // Right of the last column: the row's own column-count slot.
    const double layerRight = double(ScrollingLayerWidth()) * p.Zc;
    if (lastRect && double(lastRect->Right()) < layerRight) {
        IntRect filler = *lastRect;
        filler.Left = lastRect->Right();
        filler.Width = toInt64Saturating(layerRight - double(filler.Left));
        const i64 key = n * lastRow + p.columnCount;
        if (!p.scrolledRects.count(key)) p.scrolledRects[key] = filler;
    }
}

void DataViewInternals::collectLockedGridLineRects(ScrollPaintPass& p, i64 row, i64 y) {
    const i64 n = p.columnCount + 1;
    for (i64 c = 0; c < LockedColumnCount && c < p.columnCount; ++c) {
        i64 rr = row, cc = c;
        std::optional<IntRect> rect = Calculate_GridRect(rr, cc);
        if (!rect) continue;
        rect->Top = y;
        const i64 key = n * rr + cc;
        if (!p.lockedRects.count(key)) p.lockedRects[key] = *rect;
    }
}

DataViewInternals::ColorValue DataViewInternals::focusRingColor() {
    const ColorValue disabled = iListDisabledHighlightColor();
    // A scheme without the focus colour (no window yet) takes the inactive one.
    const ColorValue base = FocusIsChild() && isActiveWindow()
                                ? SystemColor(QStringLiteral("FocusColor"), disabled)
                                : disabled;
    const RenderRules::Hsv c = RenderRules::hsvOf(base);
    return RenderRules::mhsv(c.h, c.s, RenderRules::focusRingValue(c.v), 0);
}

void DataViewInternals::drawFocusRing(QPainter& g, const ScrollPaintPass& p) {
    if (!iDrawsCellRect) return;
    const Pair focused = FocusedCell();
    if (focused.Left < 0) return;
    const std::shared_ptr<DataSource> ds = iDataSource();
    if (ds->RowHidden(focused.Left, false)) return;
    if (!DraggingRowsImage.isNull() || ds->SelectionCount() > 1 || inPopup) return;
    IntRect rect = Calculate_RectFromCell(focused.Left, focused.Right, false, false);
    const double Z = p.Z > 0.0 ? p.Z : 1.0;
    // The shift is in g's units, the rectangle in points.
    if (FolderAnimationEndRow > -1 && FolderAnimationEndRow <= focused.Left)
        rect.Top += toInt64Saturating(double(p.verticalShift) / Z);
    const ColorValue ring = focusRingColor();
    const PainterState state(g);
    g.setPen(QPen(imvaro::toQColor(ring), std::max(1.0, Z)));
    i64 column = focused.Right;
    mapColumnGet(column);
    if (events.DrawCellRect && events.DrawCellRect(g, rect, focused.Left, column)) return;
    // One unit outside the cell on every side.
    frameInside(g,
                QRectF(double(rect.Left) * Z - Z * p.originX - 1.0,
                       std::ceil(double(rect.Top) * Z) - std::floor(Z * p.originY) - 1.0,
                       double(rect.Width) * Z + 2.0, double(rect.Height) * Z + 2.0),
                std::max(1.0, Z), imvaro::toQColor(ring));
}

void DataViewInternals::drawEditorSnapshot(QPainter& g, const ScrollPaintPass& p) {
    if (!Edit) return;
    const Pair edited = editingCell();
    if (edited.Left < 0 || !Edit->isVisible()) return;
    const IntRect cell = Calculate_RectFromCell(edited.Left, edited.Right, false, false);
    const double Z = p.Z;
    const i64 left =
        toInt64Saturating(double(cell.Right()) * Z - double(Edit->width()) - Z * p.originX + 3.0);
    const i64 top = toInt64Saturating(double(cell.Top) * Z - Z * p.originY - 3.0);
    // Only an editor reaching above the heading space shows as a picture.
    if (editingCell().Left >= 0 && Edit->isVisible() && top < Calculate_HeadingSpace(true))
        mDrawInto(Edit.get(), g, left, top, 0x000000u, true, 1.0);
}

} // namespace TamrinDataView::Internal
