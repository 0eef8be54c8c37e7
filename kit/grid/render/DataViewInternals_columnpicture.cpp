// The column picture of the column drag and resize feedback: render_Column
// draws one column as the screen shows it, the cells of the rows in view at
// their on-screen heights with their grid lines, under its heading cell,
// optionally at four fifths of its opacity. The feedback drawings keep the
// pictures (_columndrag.cpp, _columnresize.cpp).
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

// Rows are rendered this far below the view (points), for a short scroll.
constexpr double kRowsBelow = 100.0;

// The heading cell's backdrop under native heading cells, by translucent
// heading and dark appearance.
imvaro::ColorValue headingBackdrop(bool vibrant, bool dark) {
    if (vibrant) return dark ? 0x112A2A2Au : 0x11E3E3E3u;
    return dark ? 0x11161616u : 0x11FFFFFFu;
}

} // namespace

QImage DataViewInternals::render_Column(i64 column, bool translucent, i64 width) {
    assertMainThread("DataViewInternals::render_Column");
    const std::shared_ptr<DataSource> ds = iDataSource();
    GridLineRects rects;
    const double B = mBackingScale > 0.0 ? mBackingScale : 1.0;
    const double z = lZoom > 0.0 ? lZoom : 1.0;
    const double SY = ScrollPositionY();
    const double HH = double(iHeadingHeight());
    const i64 first = std::max<i64>(0, RowFromY(toInt64Saturating(SY / z - HH / z), false) - 1);
    i64 last = RowFromY(toInt64Saturating(SY / z + double(Height()) / z + kRowsBelow), false);
    if (last == -1) last = ds->Count() - 1;

    if (width == -1)
        width = toInt64Saturating(std::ceil(double(ds->Column(column)->WidthActual) * B * z));
    const i64 controlHeight = std::max<i64>(1, toInt64Saturating(double(Height()) * B));
    if (width < 1) {
        QImage empty(1, int(std::min(controlHeight, kMaxRowPictureSide)),
                     QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    width = std::min(width, kMaxRowPictureSide);
    const bool endsInView =
        iListCount() - 1 <= RowFromY(toInt64Saturating(double(Height()) + SY), true);
    const i64 height = std::min(
        kMaxRowPictureSide,
        endsInView ? controlHeight
                   : std::max<i64>(1, toInt64Saturating(double(Height()) * B + kRowsBelow)));
    QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const bool lines = GridlinePaintRequired();
    {
        QPainter g(&picture);
        // Bottom up: upper rows are drawn over lower ones.
        for (i64 row = last; row >= first; --row) {
            if (!iPaintEmptyRows() && row >= iListCount()) continue;
            if (column < 0 || column >= i64(colx.size())) break;
            i64 c = column;
            i64 w = width;
            const i64 xOffset = toInt64Saturating(colx[std::size_t(column)]);
            double drawX = 0.0;
            if (const auto s = SpannedCells.find(Make_cellKey(row, column, false));
                s != SpannedCells.end())
                c = cellKeyColumn(s->second); // drawn from the cell that spans it
            if (ds->isGroup(row)) {
                // The part of the group row above this column.
                w = std::min(kMaxRowPictureSide, toInt64Saturating(double(Width()) * B));
                drawX = double(toInt64Saturating(-colx[std::size_t(column)]));
            }
            const i64 h = toInt64Saturating(std::ceil(double(RowHeightBase(row, false)) * z));
            if (h < 1) continue; // a hidden row has no height to show
            const i64 y = toInt64Saturating(
                std::floor(double(RowTop(row)) * z - SY + HH * mZoom + double(miHeaderOffset)) * B);
            QImage seg = Render_RowSeg(row, xOffset, w, h, false, c, c, z * B, true, nullptr);
            seg.setDevicePixelRatio(1.0);
            g.drawImage(QPointF(drawX, double(y)), seg);
            if (lines) {
                i64 r2 = row, c2 = c;
                std::optional<IntRect> rect = Calculate_GridRect(r2, c2);
                if (rect && column < i64(colx.size())) {
                    // Zoomed points to the picture's pixels, at any zoom.
                    IntRect px;
                    px.Top = toInt64Saturating(double(rect->Top) * B - SY * B);
                    px.Left = toInt64Saturating(double(rect->Left) * B - colx[std::size_t(column)]);
                    px.Height = toInt64Saturating(double(rect->Height) * B);
                    px.Width = toInt64Saturating(double(rect->Width) * B);
                    const i64 key = (iColumnCount() + 1) * r2 + c2;
                    if (!rects.count(key)) rects[key] = px;
                }
            }
        }
        if (lines) drawGridLines(g, rects, 0, 0, 0, B);

        QImage hp(int(width), int(std::max<i64>(1, toInt64Saturating(HH * B * mZoom))),
                  QImage::Format_ARGB32_Premultiplied);
        hp.fill(Qt::transparent);
        {
            QPainter hg(&hp);
            QString caption;
            if (!iColumnHidden(column)) {
                if (iUsesSystemHeaders())
                    hg.fillRect(hp.rect(),
                                imvaro::toQColor(headingBackdrop(hasVibrantHeader, isDarkMode)));
                caption = ds->Column(column)->Heading;
            }
            Render_HeaderCell(hg, caption, column, 0, width, hp.height(), z * B, false, true, -1,
                              column == ColumnDraggingIndex);
        }
        g.drawImage(QPointF(0.0, double(miHeaderOffset) * B), hp);
    }
    if (translucent) RenderRules::applyMask(picture, RenderRules::draggedColumnMask());
    return picture;
}

} // namespace TamrinDataView::Internal
