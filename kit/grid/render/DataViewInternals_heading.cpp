// The heading: Render_HeaderSeg renders a stretch of the heading strip (a
// cell per shown column, then the filler), Render_HeaderCell draws one
// heading cell (background, text colour, sort mark, caption, check-all box)
// for the strip, printed headings, row-number cells and column pictures, and
// Render_SortTriangle draws the custom sort mark. The backgrounds are
// _headingbackground.cpp; the strip is cached and put on screen by the
// static heading drawing (_staticheader.cpp).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

// ===== heading

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

constexpr double kCheckAllSide = 18.0; // points
constexpr double kSortMarkRoom = 10.0; // points the caption leaves the sort mark
constexpr double kSortMarkUnit = 5.0;  // points
constexpr i64 kMaxHeadingSide = 32000; // device pixels

bool unset(imvaro::ColorValue c) {
    return (c >> 24) == 0xFF;
}

// A heading cell's clip: a QRect's edges must stay within an int. The
// height is Render_HeaderCell's, already within kMaxHeadingSide.
QRect cellClip(i64 x, i64 width, i64 height) {
    constexpr i64 kSide = i64(1) << 30;
    return QRect(int(std::clamp(x, -kSide, kSide)), 0, int(std::clamp<i64>(width, 0, kSide)),
                 int(height));
}

} // namespace

QImage DataViewInternals::Render_HeaderSeg(double left, double width) {
    assertMainThread("DataViewInternals::Render_HeaderSeg");
    const double bs = mBackingScale;
    const i64 hpx = toInt64Saturating(double(iHeadingHeight()) * lZoom * bs);
    // Both sides stay within what a picture and a painter handle.
    const i64 w = std::clamp<i64>(toInt64Saturating(width), 1, kMaxHeadingSide);
    const i64 h = std::clamp<i64>(hpx, 1, kMaxHeadingSide);
    QImage picture(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    const double scale = bs * lZoom;

    double fx = 0.0; // where the filler starts: right after the last cell reached
    const std::shared_ptr<DataSource> ds = iDataSource();
    // The count, the layout and the captions are read afresh for every
    // column: the owner's heading events may change them.
    for (i64 i = 0; i <= ds->ColumnCount() - 1; ++i) {
        if (i >= i64(ScaledColumnWidths.size()) || i >= i64(colx.size())) break;
        const double cl = colx[std::size_t(i)];
        const double cwidth = ScaledColumnWidths[std::size_t(i)];
        if (left > cl + cwidth) continue;
        if (cl >= left + width * bs) break;
        const double cx = std::floor(cl) - left;
        const double cw = cwidth + 1.0; // neighbouring cells share their edge pixel
        fx = cx + cw;
        if (mColumnWidth(i) > 0) {
            const QString caption = ds->Column(i)->Heading;
            Render_HeaderCell(g, caption, i, toInt64Saturating(cx), toInt64Saturating(cw), hpx,
                              scale, false, true, -1, i == LastHeadingColumnMouseDown);
        }
    }
    if (double(picture.width()) > fx)
        Render_HeaderCell(g, QString(), -1, toInt64Saturating(fx),
                          toInt64Saturating(double(picture.width()) - fx), hpx, scale, false, true,
                          -1, false);
    return picture;
}

void DataViewInternals::Render_HeaderCell(QPainter& g, const QString& caption, i64 column, i64 x,
                                          i64 width, i64 height, double scale, bool printing,
                                          bool drawBackground, i64 row, bool /*pressed*/) {
    assertMainThread("DataViewInternals::Render_HeaderCell");
    // A heading may be any height (printed, it is not cut to a picture's):
    // no more of it shows than a picture holds, and its backgrounds are
    // drawn line by line.
    height = std::clamp<i64>(height, 0, kMaxHeadingSide);
    const std::shared_ptr<DataSource> ds = iDataSource();
    const ListColumnRef lc = ds->Column(column); // the shared defaults outside the columns
    const double sc = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
    const bool bold = lc->HeadingTextBold;
    const bool italic = lc->HeadingTextItalic;
    double size = double(lc->HeadingTextSize) * sc;
    if (size < 1.0) {
        const i64 gridSize = iHeadingTextSize();
        size = double(gridSize < 1 ? SystemFontSize() : gridSize) * sc;
    }
    const double pad = double(miCellPadding);
    const i64 box = toInt64Saturating(kCheckAllSide * sc);
    const i64 gap = toInt64Saturating(2.0 * sc + pad * sc);
    i64 textX = toInt64Saturating(pad * sc);
    i64 textW = toInt64Saturating(double(width) - pad * sc * 2.0);
    const bool checkAll = lc->Type == CellTypeCheckBox && lc->HasCheckAllCheckBox;
    if (checkAll) textW = textW - box - gap;
    i64 viewColumn = column;
    mapColumnGet(viewColumn);

    bool ownerBackground = false;
    if (drawBackground) {
        bool painted = false;
        if (events.HeadingBackGroundPaint) {
            const PainterState clipped(g);
            g.setClipRect(cellClip(x, width, height), Qt::IntersectClip);
            painted = events.HeadingBackGroundPaint(g, viewColumn, 0, width + 1);
        }
        if (!painted)
            StandardHeadingBackgroundPaint(g, column, x, width, height, printing, lc->Heading);
        ownerBackground = painted;
    }

    const bool sortCell = column >= 0 && column == mSortColumn && !printing;
    ColorValue color = 0;
    if (iUsesSystemHeaders()) {
        const ColorValue fallback = imvaro::fromQColor(palette().color(QPalette::ButtonText));
        color = sortCell ? SystemColor(QStringLiteral("HeadingSelectedTextColor"), fallback)
                         : SystemColor(QStringLiteral("HeadingTextColor"), fallback);
        // Where a page shows through the printed heading, as under the cells.
        const bool onPaper = printing && drawBackground && !ownerBackground &&
                             imvaro::lightOverWhite(StandardHeadingBackgroundColor(column));
        color = paperTextColor(color, onPaper);
    } else if (sortCell) {
        color = unset(lc->HeadingSelectedTextColor) ? iHeadingSelectedTextColor()
                                                    : lc->HeadingSelectedTextColor;
    } else {
        color = unset(lc->HeadingTextColor) ? iHeadingTextColor() : lc->HeadingTextColor;
    }
    if (!isEnabled()) color = iHeadingDisabledTextColor();
    if (printing && !drawBackground) color = 0x000000u;
    g.setPen(imvaro::toQColor(color));

    if (checkAll) textX = toInt64Saturating(double(textX + gap + box) + 2.0 * sc);
    const QString font = lc->HeadingTextFont.isEmpty() ? iHeadingFont() : lc->HeadingTextFont;

    if (column >= 0 && column == mSortColumn && row == -1) {
        if (!mUsesSystemSortIndicators)
            Render_SortTriangle(g, lc->SortDirection == -1, IntRect{x, 0, width, height});
        // The mark's room at every scale, native mark or not.
        textW -= toInt64Saturating(kSortMarkRoom * sc);
    }

    bool drawn = false;
    const bool rowNumberCell = lc->Type == CellTypeRowNumber;
    if ((rowNumberCell && events.CellTextPaint) || (!rowNumberCell && events.HeadingTextPaint)) {
        // The owner draws in points from the cell's left edge.
        const PainterState cg(g);
        g.setClipRect(cellClip(x, width, height), Qt::IntersectClip);
        g.translate(double(x), 0.0);
        g.scale(sc, sc);
        const QFont f = TextFontFor(g.device(), font, bold, italic, size / sc);
        g.setFont(f);
        g.setPen(imvaro::toQColor(color));
        const QFontMetricsF metrics(f, g.device());
        const i64 ty =
            toInt64Saturating((double(height) / sc - metrics.height()) / 2.0 + metrics.ascent());
        const i64 tx = toInt64Saturating(double(textX) / sc);
        const i64 tw = toInt64Saturating(double(textW) / sc);
        drawn = rowNumberCell ? events.CellTextPaint(g, row, viewColumn, tx, ty, tw)
                              : events.HeadingTextPaint(g, viewColumn, tx, ty, tw);
    }
    if (!drawn) {
        const i64 align = lc->HeadingAlignment == 4 ? 0 : lc->HeadingAlignment;
        i64 valign = lc->HeadingVerticalAlignment == 4 ? 0 : lc->HeadingVerticalAlignment;
        if (valign == 0) valign = 2;
        const bool opaque = drawBackground && (iHeadingBGColor() >> 24) == 0;
        DrawString(g, caption, x + textX, 0, textW, height, align, valign, font, bold, italic, size,
                   color, printing, lc->HeadingTextWrapMode, opaque, 0);
    }

    if (checkAll) {
        const bool sortColumn = column == mSortColumn;
        const ColorValue back =
            sortColumn
                ? SystemColor(QStringLiteral("HeadingSelectedBGColor"), iHeadingSelectedBGColor())
                : SystemColor(QStringLiteral("HeadingBGColor"), iHeadingBGColor());
        const QImage pic = Render_CheckBox(lc->CheckAllCheckBoxState, true, back, this);
        // Before the control opens there is no box to show.
        if (!pic.isNull())
            g.drawImage(
                QRectF(double(x + gap), double(height - box) / 2.0, double(box), double(box)), pic);
    }
}

void DataViewInternals::Render_SortTriangle(QPainter& g, bool descending, const IntRect& cell) {
    if (mUsesSystemSortIndicators) return;
    const double u = double(toInt64Saturating(kSortMarkUnit * mBackingScale * lZoom));
    if (u < 1.0) return;
    const QColor fill = g.pen().color(); // the caption's colour
    const PainterState state(g);
    // Centred on the cell, which is the whole picture in the strip and the
    // column pictures (and stays right on a printed page).
    const QPointF at(double(cell.Left + cell.Width) - 2.0 * u,
                     double(cell.Top) + double(cell.Height) / 2.0 - u / 2.0);
    g.translate(at);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawPolygon(RenderRules::sortTriangle(u, descending));
}

} // namespace TamrinDataView::Internal
