// A group row's heading, as a step of Render_CellText: the bold title in a
// lightened text colour (or on the highlight pill when rows would be dropped
// into the group), and while the pointer is over the row the "Hide" / "Show"
// label at the right and the group's own container left of it. The pointer
// handling hit-tests the label through GroupHideShowWidth and GroupHideShowLeft.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/render/PainterState.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {
using i64 = std::int64_t;
using imvaro::toInt64Saturating;
} // namespace

void DataViewInternals::cellGroupHeading(QPainter& g, CellTextWork& w, bool dropTarget) {
    w.useCellValign = false;
    w.bold = true;
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 row = w.row;
    QString font = w.font;
    if (font.isEmpty() || font.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        font = SystemFont();
    const QFont titleFont = TextFontFor(g.device(), font, true, w.italic, w.size);
    const QFontMetricsF metrics(titleFont, g.device());

    if (dropTarget) {
        const QColor pen = g.pen().color();
        g.setPen(imvaro::toQColor(iListHighlightColor()));
        const i64 th = toInt64Saturating(metrics.height());
        mFillRoundRect(g, toInt64Saturating(double(w.x) + w.textLeft), w.y + 2,
                       toInt64Saturating(metrics.horizontalAdvance(w.cellText) + 6.0), w.height - 3,
                       th / 2, th / 2);
        g.setPen(pen);
        w.textColor = iListHighlightedTextColor();
    } else {
        const RenderRules::Hsv c = RenderRules::hsvOf(w.textColor);
        w.textColor = RenderRules::mhsv(c.h, c.s, RenderRules::groupTitleValue(c.v), 0);
    }
    g.setPen(imvaro::toQColor(w.textColor));

    if (MousingCell.Left == row && row >= 0) {
        if (!ds->GroupSuppressShowHideText(row)) {
            const QString label = iRowExpanded(row) ? iGroupHideText() : iGroupShowText();
            GroupHideShowWidth =
                toInt64Saturating(metrics.horizontalAdvance(label + QLatin1Char(' ')));
            w.textWidth -= double(GroupHideShowWidth);
            GroupHideShowLeft = toInt64Saturating(w.textWidth / mBackingScale);
            DrawStringTruncated(g, label, double(w.x) + w.textWidth, double(w.y),
                                double(GroupHideShowWidth), double(w.height + 2),
                                ds->ColumnAlignment(w.column), 2, font, true, w.italic, w.size,
                                w.textColor, w.printing, w.opaqueBackground, 0);
        } else {
            GroupHideShowWidth = 0;
        }
        const CellContainerRef groupContainer = ds->CellContainer(row, 0);
        if (groupContainer) {
            // Its own width in points, in the cell's device pixels.
            const i64 cw = toInt64Saturating(double(groupContainer->Width()) * w.scale);
            w.textWidth -= double(cw);
            Render_CellContainer(g, groupContainer.get(), row, w.column, cw, w.height,
                                 toInt64Saturating(double(w.x) + w.textWidth), w.y - w.offsetY,
                                 w.backgroundColor, w.printing, w.scale);
        }
    }

    // The owner's title: a painter clipped to the cell (from its top, 0), in
    // device pixels; a changed style it leaves drives the default title.
    QFont drawnFont = titleFont;
    ColorValue drawnColor = w.textColor;
    bool drawn = false;
    if (events.CellTextPaint) {
        const PainterState groupG(g);
        g.setClipRect(QRect(int(w.x), 0, int(w.width), int(w.height)), Qt::IntersectClip);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setFont(titleFont);
        g.setPen(imvaro::toQColor(w.textColor));
        drawn =
            events.CellTextPaint(g, row, w.ownerColumn.value, toInt64Saturating(3.0 + w.textLeft),
                                 w.height - 4, toInt64Saturating(w.textWidth));
        drawnFont = g.font();
        drawnColor = imvaro::fromQColor(g.pen().color());
    }
    if (drawn) return;
    double size = w.size;
    if (drawnFont != titleFont)
        size = drawnFont.pixelSize() > 0 ? double(drawnFont.pixelSize()) : drawnFont.pointSizeF();
    const QString drawnFamily =
        drawnFont.family() != titleFont.family() ? drawnFont.family() : font;
    DrawStringTruncated(g, w.cellText, double(w.x) + w.textLeft + 3.0, double(w.y), w.textWidth,
                        double(w.height + 2), ds->ColumnAlignment(w.column), 2, drawnFamily,
                        drawnFont.bold(), drawnFont.italic(), size, drawnColor, w.printing,
                        w.opaqueBackground, 0);
}

} // namespace TamrinDataView::Internal
