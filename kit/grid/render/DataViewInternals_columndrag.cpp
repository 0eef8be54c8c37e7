// The column drag feedback: while a heading is dragged the overlay shows the
// grid as column pictures, each at its sliding place, the filler right of
// the last column and the dragged column's own picture under the pointer.
// The drag itself (its picture, the new index, the target places) is the
// pointer input's; the slide step is FeedbackRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/FeedbackRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace TamrinDataView::Internal {

using imvaro::toInt64Saturating;

// ===== drawing primitives: column drag feedback

void DataViewInternals::Draw_DraggingColumns(QPainter& g, double scrollX, double scrollY) {
    assertMainThread("DataViewInternals::Draw_DraggingColumns");
    ColDragAnimating = false;
    // The pointer is not polled from here: a release delivered inside the
    // paint would run the owner's ColumnReorder, which may change the
    // columns, under this frame. The canvas's frame step polls it first.
    const double z = mZoom;
    if (!FeedbackRules::divisible(z)) return;
    const double s = mBackingScale;
    const double L = mbounds.left();
    const i64 n = iColumnCount();
    if (n <= 0) return;

    i64 f = Calculate_ColumnFromXY(toInt64Saturating(-L / z), 0, true, false);
    const i64 r0 = toInt64Saturating(-L / z);
    const i64 r1 = r0 + toInt64Saturating(double(Width()) / z);
    i64 l = 0;
    // The range in view is taken from the columns' places before the drag.
    std::vector<i64> homeLeft(std::size_t(n), 0);
    i64 x = 0;
    for (i64 i = 0; i < n; ++i) {
        const std::size_t u = std::size_t(i);
        if (u < ColumnDragCurrentPos.size() && u < ColumnDragNewPositions.size()) {
            const i64 c = ColumnDragCurrentPos[u];
            const i64 t = ColumnDragNewPositions[u];
            if (c != t) {
                ColumnDragCurrentPos[u] = FeedbackRules::slideStep(c, t);
                ColDragAnimating = true;
            }
        }
        if (x <= r1) l = std::min(n - 1, i);
        homeLeft[u] = x;
        x += mColumnWidth(i);
        if (f == -1 && r0 <= x) f = i;
    }
    if (f < 0) f = 0;
    if (i64(DraggingColumnImages.size()) < n) DraggingColumnImages.resize(std::size_t(n));

    const double ratio = FeedbackRules::pictureRatio(s);
    for (i64 c = f; c <= l; ++c) {
        if (c == ColumnDraggingIndex) continue; // its place stays empty
        const std::size_t u = std::size_t(c);
        if (u >= DraggingColumnImages.size()) break; // emptied by an owner's handler
        if (DraggingColumnImages[u].isNull()) {
            QImage rendered = render_Column(c, false, -1); // raises RowWillRender
            if (u >= DraggingColumnImages.size()) break;
            DraggingColumnImages[u] = std::move(rendered);
        }
        QImage& picture = DraggingColumnImages[u];
        picture.setDevicePixelRatio(ratio);
        const i64 left = u < ColumnDragCurrentPos.size() ? ColumnDragCurrentPos[u] : homeLeft[u];
        g.drawImage(QPointF((double(left) - scrollX) * z, -scrollY), picture);
    }

    // The area right of the last column: rendered afresh, not kept.
    const double e = colx.empty() ? 0.0 : colx.back();
    const double layerRight = double(ScrollingLayerWidth()) * z * s;
    if (layerRight > e) {
        QImage filler = render_Column(n, false, toInt64Saturating(layerRight - e));
        filler.setDevicePixelRatio(ratio);
        g.drawImage(QPointF(e / s - scrollX * z, -scrollY), filler);
    }
    if (!ColumnDragImage.isNull())
        g.drawImage(QPointF((double(dragx) - scrollX - double(ColumnDraggingOffset)) * z, -scrollY),
                    ColumnDragImage);
    if (ColDragAnimating) Invalidate();
}

} // namespace TamrinDataView::Internal
