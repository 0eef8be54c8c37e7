// Two row-pass features of the scrolling layer paint: the floating group
// heading (which group row stays at the top of the rows, and where its
// bottom is; the overlay draws it) and the folder animation (the child-row
// picture revealed or shrunk below the folder row, the rows below it moved
// with it, and how far the row pass must reach for rows that move into
// view). The animation is stepped by the engine; this only reads it.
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
} // namespace

void DataViewInternals::findFloatingGroupHeading(ScrollPaintPass& p) {
    FloatingGroupHeading = -1;
    if (!iFloatGroupRows || !DraggingRowsImage.isNull() || !DraggingColumnImages.empty()) return;
    const std::shared_ptr<DataSource> ds = iDataSource();
    const double Zc = p.Zc > 0.0 ? p.Zc : 1.0;
    const double SY = ScrollPositionY();
    const i64 r0 = RowFromY(toInt64Saturating(SY / Zc), false);
    if (r0 < 0 || r0 >= ds->Count()) return;
    i64 f = -1;
    if (ds->isGroup(r0) && ds->ChildCount(r0) > 0)
        f = r0;
    else if (const i64 parent = ds->RowParent(r0); parent > -1 && ds->isGroup(parent))
        f = parent;
    if (f < 0) return;
    FloatingGroupHeading = f;
    const i64 last = std::min(ds->Count() - 1, f + ds->DeepChildCount(f));
    const i64 groupBottom =
        toInt64Saturating(double(RowTop(last) + ds->RowHeight(last)) * Zc + double(p.H) - SY);
    const i64 gh = toInt64Saturating(double(ds->RowHeight(f)) * Zc);
    FloatingGroupBottom = std::min(p.H - 1, groupBottom - gh) + gh;
}

void DataViewInternals::folderAnimationRange(ScrollPaintPass& p, i64& startRow, i64& endRow) {
    if (FolderAnimationEndRow <= -1 || !(FolderAnimationpercent < 1.0)) return;
    if (ChildRowsImage.isNull()) Render_ChildRows(FolderAnimationStartRow);
    if (ChildRowsImage.isNull()) return;
    const double z = p.Z > 0.0 ? p.Z : 1.0;
    const double shownHeight = double(ChildRowsImage.height()) * FolderAnimationpercent;
    const i64 S = FolderAnimationStartRow;
    if (FolderAnimationExpanding) {
        // Rows below the block rise into the area by what is not shown yet.
        const double reach =
            RenderRules::expandingReach(double(FolderAnimationMax), shownHeight, p.B, z);
        endRow = std::max(endRow, RowFromY(toInt64Saturating(p.a.bottom() + reach), false));
    } else {
        // Rows after the folder are pushed down into the area by the picture.
        const double reach = RenderRules::collapsingReach(double(ChildRowsImage.height()),
                                                          FolderAnimationpercent, p.B, z);
        startRow = std::max<i64>(
            0, std::min(startRow,
                        RowFromY(toInt64Saturating(p.a.top() - double(p.H) - reach), false) - 1));
    }
    // The picture is drawn at the row after the folder: it must be visited
    // when the picture can reach into the area from above it.
    const double pictureReach = double(ChildRowsImage.height()) / (p.B * z);
    if (S + 1 < startRow && double(RowTop(S + 1)) + pictureReach >= p.a.top() - double(p.H))
        startRow = S + 1;
}

bool DataViewInternals::folderAnimationRow(QPainter& g, ScrollPaintPass& p, i64 row, i64& y) {
    if (FolderAnimationEndRow <= -1 || !(FolderAnimationpercent < 1.0)) return false;
    if (ChildRowsImage.isNull()) Render_ChildRows(FolderAnimationStartRow);
    if (ChildRowsImage.isNull()) return false; // a folder without descendants: no animation
    const QImage P = ChildRowsImage;
    const double B = p.B;
    const i64 S = FolderAnimationStartRow;
    const i64 E = FolderAnimationEndRow;
    const double pct = FolderAnimationpercent;
    // The picture is the rows as the view shows them, from its left edge.
    const double x0 = double(toInt64Saturating(-p.L.left() - p.originX * p.Zc));
    const double pw = double(P.width());
    const double ph = double(P.height());
    if (FolderAnimationExpanding) {
        const double v = ph * pct;
        if (row > S && row <= E) {
            if (row == S + 1 && v > 0.0) {
                const double srcY =
                    iFolderAnimationStyle == 1 ? double(toInt64Saturating(ph - v)) : 0.0;
                g.drawImage(QRectF(x0, double(y), pw / B, v / B), P, QRectF(0.0, srcY, pw, v));
            }
            return true; // the block shows through the picture alone
        }
        if (row > E) {
            const i64 shift = toInt64Saturating(0.0 - (double(FolderAnimationMax) - v) / B);
            y += shift;
            p.verticalShift = shift;
        }
        return false;
    }
    if (row == S + 1) {
        const double v = ph * (1.0 - pct);
        if (v > 0.0) {
            const double srcY =
                iFolderAnimationStyle == 1 ? double(toInt64Saturating(ph - v)) : 0.0;
            g.drawImage(QRectF(x0, double(y), pw / B, ph / B * (1.0 - pct)), P,
                        QRectF(0.0, srcY, pw, v));
        }
    }
    if (row > S) {
        const i64 shift = toInt64Saturating((1.0 - pct) * ph / B);
        y += shift;
        p.verticalShift = shift;
    }
    return false;
}

} // namespace TamrinDataView::Internal
