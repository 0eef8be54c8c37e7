// Row segment rendering: Render_RowSeg draws the cells of one row between two
// columns into a picture in device pixels, each as its background and then
// its content; Render_Row draws a whole row. Nothing is cached here (the row
// cache is _rowcache.cpp); grid lines and the focus ring are drawn over the
// pictures by the layer paint.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

bool isOpaque(imvaro::ColorValue c) {
    return (c >> 24) == 0;
}

} // namespace

QImage DataViewInternals::Render_RowSeg(i64 row, i64 xOffset, i64 width, i64 height,
                                        bool /*singleCell*/, i64 firstColumn, i64 lastColumn,
                                        double scale, bool paintBackgrounds, QImage* target) {
    assertMainThread("DataViewInternals::Render_RowSeg");
    {
        // The owner may fill the row's cells here without causing another render.
        const FlagScope populating(PopulatingContainer);
        raise(events.RowWillRender, row);
    }
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 columnCount = ds->ColumnCount();
    if (i64(CachedColumnWidths.size()) - 1 < columnCount - 1) {
        std::vector<i64>& widths = Calculate_ColumnWidths();
        if (&widths != &CachedColumnWidths) CachedColumnWidths = widths;
    }

    const double bs = mBackingScale;
    QImage fresh;
    QImage& picture = target ? *target : fresh;
    if (target) {
        picture.fill(Qt::transparent);
    } else {
        const i64 h =
            RowHasCellHeight(row)
                ? toInt64Saturating(std::ceil(double(EffectiveRowHeight(row, false)) * scale))
                : toInt64Saturating(std::ceil(double(height) * bs / double(WinScale)));
        const i64 w = std::clamp<i64>(width, 1, kMaxRowPictureSide);
        const i64 hh = std::clamp<i64>(h, 1, kMaxRowPictureSide);
        // An evicted picture of this size is drawn into again rather than a
        // new one made, so a frame of new rows need not allocate.
        fresh = takePooledPicture(w, hh);
        if (fresh.isNull()) fresh = QImage(int(w), int(hh), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
    }
    {
        QPainter g(&picture);
        const bool group = iRowIsGroup(row);
        const i64 rowCount = ds->Count();
        for (i64 c = firstColumn; c <= lastColumn; ++c) {
            i64 cc = c;
            // A cell covered by a span is drawn by the cell that spans it: across
            // the segment from the owner's left edge when the segment starts inside
            // the span, not at all otherwise.
            const auto spanned = SpannedCells.find(Make_cellKey(row, c, false));
            if (spanned != SpannedCells.end()) {
                if (c != firstColumn) continue;
                cc = i64(std::uint64_t(spanned->second) >> 32);
            }
            // colx holds one entry per column and the right edge; read afresh at
            // each column, since the owner's events may lay the columns out again.
            const i64 lastEdge = i64(colx.size()) - 1;
            if (cc < 0 || cc > lastEdge) break; // no layout for it (an empty or stale width list)
            if (colx[std::size_t(cc)] >= double(xOffset) + double(width) * bs) break;

            const i64 cellHeight =
                toInt64Saturating(std::ceil(double(ds->CellHeight(row, cc)) * scale));
            i64 cellWidth = 0;
            if (cc == columnCount - 1) {
                cellWidth = toInt64Saturating(std::ceil(double(ds->Column(cc)->WidthScaled)) + 1.0);
            } else if (cc == columnCount && columnCount > 0) {
                cellWidth = toInt64Saturating(double(width) -
                                              (colx[std::size_t(cc)] - double(xOffset)) + 1.0);
            } else {
                const i64 e = std::min(lastEdge, saturatingAdd(cc, ds->ColumnSpan(row, cc)));
                cellWidth = toInt64Saturating(std::floor(colx[std::size_t(e)]) -
                                              std::floor(colx[std::size_t(cc)]));
            }
            if (cellWidth < 1) continue; // hidden columns have no width

            ColorValue color = 0;
            if (renderSelected(row, cc)) {
                color = FocusIsChild() && isActiveWindow() && isEnabled()
                            ? iListHighlightColor()
                            : iListDisabledHighlightColor();
            } else {
                i64 m = cc;
                mapColumnGet(m);
                color = iCellBackgroundColor(row, m);
            }
            const bool folder = !group && cc == 0 && iRowIsFolder(row);

            if (group && row < rowCount) {
                // A group row is one heading as wide as the picture, from column 0.
                if (cc != 0) continue;
                if (paintBackgrounds)
                    Render_CellBG(g, 0, row, cc, picture.width(),
                                  toInt64Saturating(double(cellHeight) / double(WinScale)), height,
                                  color, 0);
                if (cc < columnCount)
                    Render_CellText(g, 0, row, cc, picture.width(), cellHeight, scale, color,
                                    row == ParentForDrag(), group, folder, 0, false,
                                    isOpaque(color), 0, 0, false);
                continue;
            }
            double x = colx[std::size_t(cc)] - double(xOffset);
            if (cc == columnCount)
                x = double(width - cellWidth); // the filler, against the right edge
            if (row == ParentForDrag())
                color = iListHighlightColor(); // the drop target shows selected
            if (paintBackgrounds)
                Render_CellBG(g, toInt64Saturating(std::floor(x)), row, cc, cellWidth, cellHeight,
                              height, color, 0);
            if (cc < columnCount)
                Render_CellText(g, toInt64Saturating(std::ceil(x)), row, cc, cellWidth, cellHeight,
                                scale, color, false, group, folder, 0, false, isOpaque(color), 0, 0,
                                false);
        }
    }
    return picture;
}

QImage DataViewInternals::takePooledPicture(i64 width, i64 height) {
    for (std::size_t i = RowPictureCache.size(); i-- > 0;) {
        if (RowPictureCache[i].width() != width || RowPictureCache[i].height() != height) continue;
        QImage found = std::move(RowPictureCache[i]);
        RowPictureCache.erase(RowPictureCache.begin() + std::ptrdiff_t(i));
        // An opaque picture was given the opaque format; drawn into again
        // it must hold transparency.
        if (found.format() != QImage::Format_ARGB32_Premultiplied &&
            !found.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied))
            return {};
        found.setDevicePixelRatio(1.0); // drawn in device pixels, as a new picture is
        return found;
    }
    return {};
}

QImage DataViewInternals::Render_Row(i64 row, i64 xOffset) {
    assertMainThread("DataViewInternals::Render_Row");
    if (!isOpen) {
        QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    const std::shared_ptr<DataSource> ds = iDataSource();
    const double bs = mBackingScale;
    return Render_RowSeg(row, xOffset, toInt64Saturating(double(Width()) * bs),
                         toInt64Saturating(double(ds->RowHeight(row)) * lZoom * double(WinScale)),
                         false, 0, ds->ColumnCount() - 1, lZoom * bs, true, nullptr);
}

} // namespace TamrinDataView::Internal
