// The child-row picture of the folder animation: Render_ChildRows stacks a
// folder's shown descendants, down to the control's bottom edge, at the
// current horizontal scroll into ChildRowsImage with their grid lines (and,
// scrolled sideways, the locked columns unscrolled with their edge), and
// measures all descendants into FolderAnimationMax. The animation itself is
// _folderanimation.cpp; expanding and collapsing are the engine's.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/EdgePaint.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

// ===== child-row, dragged-rows and column pictures

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

} // namespace

void DataViewInternals::Render_ChildRows(i64 row) {
    assertMainThread("DataViewInternals::Render_ChildRows");
    ChildRowsImage = QImage();
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 n = ds->DeepChildCount(row);
    if (n == 0) return;
    const double B = mBackingScale > 0.0 ? mBackingScale : 1.0;
    const double pixelScale = lZoom * B;
    double lockedWidth = 0.0;
    if (LockedColumnCount > 0) {
        const i64 known = i64(ColumnWidths().size());
        for (i64 c = 0; c < LockedColumnCount && c < known; ++c)
            lockedWidth += double(mColumnWidth(c)) * pixelScale;
    }
    const DoubleRect L = mbounds;
    const i64 xOffset = toInt64Saturating(-(L.left() * B));

    struct Drawn {
        i64 row;
        QImage picture;
        double top;
    };
    std::vector<Drawn> drawn;
    std::vector<i64> shownRows;
    double allHeight = 0.0;
    double drawnHeight = 0.0;
    const auto isShown = [&](i64 r) {
        return !iRowHidden(r) && double(Height()) > L.top() + double(RowTop(r));
    };
    for (i64 i = 1; i <= n; ++i) {
        const i64 r = row + i;
        if (r >= ds->Count()) break;
        const double h = double(RowHeightBase(r, false)) * pixelScale;
        allHeight += h;
        // Rows past the picture's height would not show: they are measured only.
        if (drawnHeight < double(kMaxChildRowsSide) && isShown(r)) {
            drawn.push_back({r, Render_Row(r, xOffset), drawnHeight});
            shownRows.push_back(r);
            drawnHeight += h;
        }
    }
    FolderAnimationMax = toInt64Saturating(allHeight);

    const i64 width =
        std::max<i64>(1, std::min<i64>(kMaxChildRowsSide, toInt64Saturating(double(Width()) * B)));
    const i64 height =
        std::max<i64>(std::min<i64>(kMaxChildRowsSide, toInt64Saturating(drawnHeight)), 1);
    QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);

    const bool lines = GridlinePaintRequired();
    GridLineRects scrolled;
    GridLineRects locked;
    if (lines) {
        const i64 columns = iColumnCount();
        for (const Drawn& d : drawn) {
            for (i64 c = 0; c < columns; ++c) {
                const bool visible = Find_ColumnIsVisible(c);
                if (!visible && c >= LockedColumnCount) continue;
                i64 r2 = d.row, c2 = c;
                std::optional<IntRect> rect = Calculate_GridRect(r2, c2);
                if (!rect) continue;
                rect->Top = toInt64Saturating(d.top);
                rect->Left = toInt64Saturating(double(rect->Left) * B);
                rect->Height = toInt64Saturating(double(rect->Height) * B);
                rect->Width = toInt64Saturating(double(rect->Width) * B);
                const i64 key = (columns + 1) * r2 + c2;
                if (c < LockedColumnCount && !locked.count(key)) locked[key] = *rect;
                if (visible && !scrolled.count(key)) {
                    rect->Left -= xOffset;
                    scrolled[key] = *rect;
                }
            }
        }
    }
    {
        QPainter g(&picture);
        // Bottom up: a row taller than its height lies over the rows below it.
        for (std::size_t k = drawn.size(); k-- > 0;) {
            QImage p = drawn[k].picture;
            p.setDevicePixelRatio(1.0);
            g.drawImage(QPointF(0.0, drawn[k].top), p);
        }
        if (lines) drawGridLines(g, scrolled, 0, 0, 0, B);

        if (LockedColumnCount > 0 && L.left() < 0.0) {
            // The locked columns as they stay on screen: unscrolled.
            std::vector<QImage> unscrolled;
            for (const i64 r : shownRows) {
                QImage p = Render_Row(r, 0);
                p.setDevicePixelRatio(1.0);
                unscrolled.push_back(std::move(p));
            }
            std::vector<double> tops(unscrolled.size(), 0.0);
            double y = 0.0;
            for (std::size_t k = 0; k < unscrolled.size(); ++k) {
                tops[k] = y;
                y += double(unscrolled[k].height());
            }
            for (std::size_t k = unscrolled.size(); k-- > 0;) {
                const double h = double(unscrolled[k].height()) * double(WinScale);
                g.drawImage(QRectF(0.0, tops[k], lockedWidth, h), unscrolled[k],
                            QRectF(0.0, 0.0, lockedWidth, h));
            }
            if (lines) drawGridLines(g, locked, 0, 0, 0, B);
            const int edge = imvaro::toIntSaturating(lockedWidth);
            fillLockedEdge(g, edge, 0, picture.height() + 1);
        }
    }
    ChildRowsImage = picture;
}

} // namespace TamrinDataView::Internal
