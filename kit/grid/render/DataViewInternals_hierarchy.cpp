// The tree column of a hierarchical grid, as steps of Render_CellText: the
// indent by depth (15 points a level), the row's picture and the disclosure
// triangle of a folder, which turns while the folder opens or closes; the
// owner may draw the widget itself or move its hit area
// (DisclosureWidgetPaint, DisclosureHitRects). The triangle's shape and
// turn are RenderRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

// ===== hierarchy, group and widget cells

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

constexpr double kLevel = 15.0; // points of indent per level, and the triangle's room
constexpr i64 kWidgetSide = 8;  // points

} // namespace

void DataViewInternals::cellHierarchyMetrics(CellTextWork& w, bool isGroup) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    w.rowPicture = iRowPicture(w.row);
    const i64 depth = ds->RowDepth(w.row);
    w.indent = toInt64Saturating(double(depth * 15) * w.scale);
    if (!w.rowPicture.isNull() && !isGroup && w.rowPicture.height() > 0) {
        w.rowPictureScale = std::min(1.0, double(ds->CellHeight(w.row, w.column)) * w.scale /
                                              double(w.rowPicture.height()));
        const double pw = double(w.rowPicture.width()) * w.rowPictureScale;
        w.textWidth -= pw;
        w.textLeft += pw;
        w.widgetLeft = toInt64Saturating(double(w.widgetLeft) + pw);
    }
    if (iHierarchical()) {
        const double d = double((depth + 1) * 15) * w.scale;
        w.textWidth -= d;
        w.textLeft += d;
        w.triangleRoom = toInt64Saturating(kLevel * w.scale);
        w.widgetLeft =
            toInt64Saturating(double(w.widgetLeft) + kLevel * w.scale / double(WinScale));
    }
}

void DataViewInternals::cellDisclosureTriangle(QPainter& g, CellTextWork& w) {
    w.useCellValign = false;
    const double scale = w.scale > 0.0 ? w.scale : 1.0;
    const i64 half = w.height / 2;
    // The widget's hit area, content points.
    // In doubles: the padding and the owner's numbers may be any.
    i64 ex =
        toInt64Saturating(double(miCellPadding) + 5.0 + (double(w.indent) + double(w.x)) / scale);
    i64 ey = toInt64Saturating(double(half) / scale - 5.0);
    i64 ew = kWidgetSide;
    i64 eh = kWidgetSide;
    const i64 ex0 = ex, ey0 = ey, ew0 = ew, eh0 = eh;
    const i64 row = w.row; // the handler may change anything but this call's row
    const bool drawn = raise(events.DisclosureWidgetPaint, g, row, ex, ey, ew, eh);
    if (!drawn && ew >= 1 && eh >= 1) {
        const std::shared_ptr<DataSource> ds = iDataSource();
        const bool animating = FolderAnimationStartRow == row && FolderAnimationpercent < 1.0;
        const double rotation = RenderRules::disclosureRotation(
            ds->RowExpanded(row), animating, FolderAnimationExpanding, FolderAnimationpercent);
        const PainterState state(g);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.translate(double(w.x) + double(w.indent) + (double(miCellPadding) + 6.0) * w.scale,
                    double(half) + double(w.y));
        g.scale(w.scale, w.scale);
        g.rotate(rotation * 180.0 / M_PI);
        g.setPen(Qt::NoPen);
        g.setBrush(imvaro::toQColor(w.textColor));
        g.drawPolygon(RenderRules::disclosureTriangle());
    }
    if (ex != ex0 || ey != ey0 || ew != ew0 || eh != eh0) {
        // The text makes room for a widget moved or resized by the owner.
        const double delta = (double(ex) - double(ex0)) + (double(ew) - double(ew0));
        w.textLeft += delta;
        w.textWidth -= delta;
        DisclosureHitRects[row] = DoubleRect(double(ex), double(ey), double(ew), double(eh));
    }
}

void DataViewInternals::cellRowPicture(QPainter& g, const CellTextWork& w) {
    const double pw = double(w.rowPicture.width()) * w.rowPictureScale;
    const double ph = double(w.rowPicture.height()) * w.rowPictureScale;
    if (pw <= 0.0 || ph <= 0.0) return;
    const double left = double(w.x + w.indent + w.triangleRoom) + double(miCellPadding) * w.scale;
    const double top = double(w.y) + (double(w.height) - ph) / 2.0;
    const PainterState state(g);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRectF(left, top, pw, ph), w.rowPicture,
                QRectF(0.0, 0.0, w.rowPicture.width(), w.rowPicture.height()));
}

} // namespace TamrinDataView::Internal
