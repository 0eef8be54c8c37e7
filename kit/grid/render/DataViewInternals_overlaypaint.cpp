// Overlay layer paint: what does not scroll with the rows. While a column
// is dragged or resized only its feedback; otherwise the owner's
// PaintOverlayLayer, the floating group heading, the rows dragged within
// the list at the pointer, the focus ring of a locked cell while the rows
// are scrolled sideways, the heading and the line under a bordered
// control's header offset. The pictures come from the row cache, the
// dragged-rows picture and the static heading drawing (_staticheader.cpp).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/EdgePaint.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

} // namespace

bool DataViewInternals::PaintOverlayLayer(QPainter& g, const IntRect& area, double zoom,
                                          double originX, double originY) {
    assertMainThread("DataViewInternals::PaintOverlayLayer");
    const FlagScope painting(mInLayerPaint);
    if (EngineClosed()) return false;
    g.setRenderHint(QPainter::Antialiasing, false);
    const double scrollX = lZoom > 0.0 ? ScrollPositionX() / lZoom : 0.0;
    {
        // Everything below is placed in view points, whatever part of the
        // overlay g stands for.
        const PainterState view(g);
        g.translate(-originX, -originY);
        if (!ColumnDragImage.isNull()) {
            Draw_DraggingColumns(g, scrollX, 0.0);
            g.setRenderHint(QPainter::Antialiasing, true);
            return true;
        }
        if (mColumnResizingIndex >= 0 || mIsLiveResizing) {
            Draw_ResizingCOlumns(g, scrollX, 0.0);
            g.setRenderHint(QPainter::Antialiasing, true);
            return true;
        }
    }
    raise(events.PaintOverlayLayer, g, area, zoom, originX, originY);

    const PainterState view(g);
    g.translate(-originX, -originY);
    const std::shared_ptr<DataSource> ds = iDataSource();
    const double B = mBackingScale > 0.0 ? mBackingScale : 1.0;

    if (FloatingGroupHeading > -1 && FloatingGroupHeading < ds->Count()) {
        const i64 row = FloatingGroupHeading; // an owner event may change the field
        const i64 hs = Calculate_HeadingSpace(true);
        const i64 h = toInt64Saturating(double(ds->RowHeight(row)) * lZoom);
        QImage pic = Render_AndCache_RowSeg(row, 0, toInt64Saturating(double(Width()) * lZoom), h,
                                            0, 0, false);
        const double y =
            double(toInt64Saturating(double(std::min(hs, FloatingGroupBottom - h)) + 1.0));
        g.drawImage(
            QRectF(0.0, y, std::ceil(double(pic.width()) / B), std::ceil(double(pic.height()) / B)),
            pic, QRectF(0.0, 0.0, pic.width(), pic.height()));
    }

    if (DragReordering && DropInsertionAfterRow > -2) {
        if (DraggingRowsImage.isNull()) Render_DraggingRows(false);
        // Without a picture only this step is left out; the heading still shows.
        if (!DraggingRowsImage.isNull()) {
            const QImage pic = DraggingRowsImage;
            const double x = double(std::max<i64>(0, toInt64Saturating(-ScrollPositionX())));
            const double y = double(RelativeMouseY() - DragReorderYOffset);
            g.drawImage(QRectF(x, y, double(pic.width()) / B, double(pic.height()) / B), pic,
                        QRectF(0.0, 0.0, pic.width(), pic.height()));
        }
    }

    if (LockedColumnCount >= 1 && ScrollPositionX() > 0.0) {
        const ColorValue ring = focusRingColor();
        const Pair focused = FocusedCell();
        if (iDrawsCellRect && focused.Left >= 0 && !ds->RowHidden(focused.Left, false) &&
            DraggingRowsImage.isNull() && ds->SelectionCount() <= 1 && !inPopup &&
            focused.Right < LockedColumnCount && focused.Left < ds->Count()) {
            IntRect r = Calculate_RectFromCell(focused.Left, focused.Right, false, false);
            r.Top = toInt64Saturating(double(r.Top) - ScrollPositionY() / mZoom);
            const double pen = std::max(1.0, zoom);
            g.setPen(QPen(imvaro::toQColor(ring), pen));
            i64 column = focused.Right;
            mapColumnGet(column);
            if (!raise(events.DrawCellRect, g, r, focused.Left, column))
                frameInside(g,
                            QRectF(double(r.Left) * lZoom - 1.0,
                                   std::ceil(double(r.Top) * lZoom) - 1.0,
                                   double(r.Width) * mZoom + 2.0, double(r.Height) * mZoom + 2.0),
                            pen, imvaro::toQColor(ring));
        }
    }

    if (iHasHeading() && Calculate_HeadingSpace(true) >= area.Top) {
        Draw_StaticHeader(g, false);
        if (Bordered() && miHeaderOffset >= 1) {
            g.fillRect(QRectF(0.0, double(miHeaderOffset), double(Width()) + 1.0, 1.0),
                       imvaro::toQColor(BorderColor));
        }
    }
    g.setRenderHint(QPainter::Antialiasing, true);
    return true;
}

} // namespace TamrinDataView::Internal
