// Cells with widgets, pictures and containers, as steps of Render_CellText:
// the check box before its label, the progress bar filling the cell, the
// pop-up and date widgets at the right edge, a cell's picture before or
// under its text, and a container placed by its locks. The widget pictures
// come from _widgetpictures.cpp, containers are drawn by _containers.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

constexpr double kPopupRoom = 15.0; // points the text leaves a pop-up's arrows
constexpr double kDateRoom = 30.0;  // and a date cell's widget

void drawScaled(QPainter& g, const QRectF& target, const QImage& picture) {
    const PainterState state(g);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(target, picture, QRectF(0.0, 0.0, picture.width(), picture.height()));
}

} // namespace

void DataViewInternals::cellCheckBoxPrepare(CellTextWork& w) {
    w.useCellValign = false;
    const std::shared_ptr<DataSource> ds = iDataSource();
    w.checkPicture =
        Render_CheckBox(ds->CellState(w.row, w.column), ds->CellCheckEnabled(w.row, w.column),
                        w.backgroundColor, this);
    if (mControlCellsUseSystemFont) {
        w.font = SystemFont();
        w.size = double(SystemFontSize()) * w.scale;
    }
    const double bs = mBackingScale > 0.0 ? mBackingScale : 1.0;
    w.checkWidth = w.checkPicture.isNull() ? 0.0 : double(w.checkPicture.width()) * w.scale / bs;
}

void DataViewInternals::cellCheckBoxRoom(CellTextWork& w) {
    w.textWidth -= w.checkWidth + (double(miCellPadding) + 2.0) * w.scale;
    w.textLeft = w.checkWidth + w.textLeft + 2.0 * w.scale;
}

void DataViewInternals::cellCheckBoxDraw(QPainter& g, CellTextWork& w) {
    // Before the control opens there is no box; the label keeps its place.
    if (!w.checkPicture.isNull() && w.checkWidth > 0.0)
        drawScaled(g,
                   QRectF(double(miCellPadding) * mZoom + double(w.widgetLeft + w.indent + w.x),
                          (double(w.height) - w.checkWidth) / 2.0 + double(w.y), w.checkWidth,
                          w.checkWidth),
                   w.checkPicture);
    w.textLeft += 3.0 * w.scale;
}

void DataViewInternals::cellPicture(QPainter& g, CellTextWork& w) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    const QImage p = ds->CellPicture(w.row, w.column);
    if (p.isNull() || p.width() < 1 || p.height() < 1) return;
    const double pad = double(miCellPadding);
    // Fitted to the cell, never enlarged.
    const double s = std::min(1.0, std::min((double(w.height) - 2.0 * pad) / double(p.height()),
                                            (w.textWidth - 2.0 * pad) / double(p.width())));
    const double pw = double(p.width()) * s;
    const double ph = double(p.height()) * s;
    if (!(pw > 0.0) || !(ph > 0.0)) return; // no room at all
    const i64 top =
        std::max<i64>(0, toInt64Saturating(((double(w.height) - 2.0 * pad) - ph) / 2.0));
    const double py = double(top + w.y) + pad;
    double px = 0.0;
    switch (ds->ColumnAlignment(w.column)) {
    case 0:
    case 1:
        px = double(w.x) + w.textLeft;
        w.textLeft += pw;
        w.textWidth -= pw;
        break;
    case 2:
        px = double(w.x + toInt64Saturating(w.textWidth / 2.0 - pw / 2.0 + w.textLeft));
        break;
    case 3:
        px = double(w.x + toInt64Saturating((double(w.width) - pad) - pw));
        w.textWidth -= pw;
        break;
    default:
        return; // decimal alignment shows no picture
    }
    drawScaled(g, QRectF(px, py, pw, ph), p);
}

void DataViewInternals::cellProgressBar(QPainter& g, const CellTextWork& w) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    const double value =
        ds->CellValue(w.row, i64(std::uint32_t(w.column))).toDouble().value_or(0.0);
    const double bs = mBackingScale > 0.0 ? mBackingScale : 1.0;
    const double scale = w.scale > 0.0 ? w.scale : 1.0;
    const QSize size(
        int(std::clamp<i64>(toInt64Saturating(w.textWidth / scale * bs), 1, kMaxRowPictureSide)),
        int(std::clamp<i64>(toInt64Saturating(double(w.height) / scale * bs), 1,
                            kMaxRowPictureSide)));
    const QImage bar = Render_ProgressBar(value, w.backgroundColor, size, this);
    if (w.textWidth > 0.0)
        drawScaled(g, QRectF(double(w.x) + w.textLeft, double(w.y), w.textWidth, double(w.height)),
                   bar);
}

void DataViewInternals::cellPopupWidget(QPainter& g, CellTextWork& w, bool selected) {
    w.useCellValign = false;
    if (mControlCellsUseSystemFont) {
        w.font = SystemFont();
        w.size = double(SystemFontSize()) * w.scale;
    }
    const bool date = w.cellType == CellTypeDatePopup;
    const QSize size(int(std::clamp<i64>(toInt64Saturating(w.textWidth), 1, kMaxRowPictureSide)),
                     int(std::clamp<i64>(w.height, 1, kMaxRowPictureSide)));
    const QImage p = date ? Render_PopupCalendar(w.cellText, w.backgroundColor, size, this, false)
                          : Render_PopupMenu(w.cellText, w.backgroundColor, size, this, false);
    if (!p.isNull()) {
        const double pw = double(p.width()) * mZoom;
        const double ph = double(p.height()) * mZoom;
        // Against the right padding, centred in the cell's height.
        drawScaled(g,
                   QRectF(double(w.x + w.width) - pw - double(miCellPadding),
                          (double(w.height) - ph) / 2.0 + double(w.y), pw, ph),
                   p);
    }
    if (!selected) {
        w.textColor = iTextColor();
        if (!isEnabled()) w.textColor = iListDisabledTextColor();
        g.setPen(imvaro::toQColor(w.textColor));
    }
    w.textWidth -= (date ? kDateRoom : kPopupRoom) * w.scale;
}

void DataViewInternals::cellContainer(QPainter& g, CellTextWork& w, CellContainer* container) {
    if (!container) return;
    // The container's own size in points, in the cell's device pixels.
    const i64 cw = toInt64Saturating(double(container->Width()) * w.scale);
    const i64 ch = toInt64Saturating(double(container->height()) * w.scale);
    i64 left = w.x + w.indent;
    i64 top = w.y;
    i64 width = w.width - w.indent;
    i64 height = w.height;
    if (container->LockLeft && !container->mLockRight) {
        width = cw;
    } else if (!container->LockLeft) {
        left = left + width - cw;
        width = cw;
    }
    if (container->LockTop && !container->mLockBottom) {
        height = ch;
    } else if (!container->LockTop) {
        top = top + height - ch;
        height = ch;
    }
    if (w.printing) {
        Render_CellContainer(g, container, w.row, w.column, width, height, left - w.offsetX,
                             top - w.offsetY, w.backgroundColor, true, w.scale);
        return;
    }
    // The cell whose live container is on screen shows that, not a picture.
    if (ActiveContainerCell.Left == w.row && ActiveContainerCell.Right == w.column) return;
    Render_CellContainer(g, container, w.row, w.column, width, height, left, top, w.backgroundColor,
                         false, w.scale);
}

} // namespace TamrinDataView::Internal
