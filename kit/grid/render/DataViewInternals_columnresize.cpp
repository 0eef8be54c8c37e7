// The column resize feedback: while a column edge is dragged, or the window
// is live-resized, the overlay shows the grid as column pictures side by
// side at the current widths, plus the filler, with the locked columns over
// a sideways scroll. A picture is kept while it still fits its column. The
// widths change in the pointer input and the layout; the sizes are
// FeedbackRules.h.
#include "kit/canvas/CanvasPainting.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/EdgePaint.h"
#include "kit/grid/render/FeedbackRules.h"
#include "platform/core/numeric.h"
#include "platform/ui/LineStroke.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace TamrinDataView::Internal {

using imvaro::toInt64Saturating;

// ===== drawing primitives: column resize feedback

void DataViewInternals::Draw_ResizingCOlumns(QPainter& g, double scrollX, double scrollY) {
    assertMainThread("DataViewInternals::Draw_ResizingCOlumns");
    const double z = mZoom;
    if (!FeedbackRules::divisible(z)) return;
    const double s = mBackingScale;
    const double L = mbounds.left();
    const i64 n = iDataSource()->ColumnCount();
    if (n <= 0) return;

    // The widths as they are now: the width cache is emptied for a moment
    // after every column change, and this frame may fall in that moment.
    std::vector<i64> w = ColumnWidths();
    w.resize(std::size_t(n), 0);
    i64 total = 0;
    for (const i64 v : w)
        total += v;
    const i64 bar = VScrollerIsVisible() ? ScrollbarSpace() : 0;
    w.push_back(FeedbackRules::fillerWidth(ScrollingLayerWidth(), total, bar));

    const i64 f =
        std::max<i64>(0, Calculate_ColumnFromXY(toInt64Saturating(-L / z), 0, true, false));
    const i64 l = std::min(
        n, Calculate_ColumnFromXY(toInt64Saturating(-L / z + double(Width()) / z), 0, false, true));
    if (i64(DraggingColumnImages.size()) != n + 1) DraggingColumnImages.resize(std::size_t(n + 1));

    // A picture covers the control when it is as high as the control in
    // pixels; the rows it shows start at the top whatever the zoom.
    const i64 wantedHeight = toInt64Saturating(double(Height()) * s);
    const double ratio = FeedbackRules::pictureRatio(s);
    // The picture of column c for a width in pixels, kept in the list while
    // it is that wide and high enough; null when the list was emptied
    // meanwhile (by an owner's handler during a render).
    const auto pictureFor = [&](i64 c, i64 pixelWidth) -> QImage* {
        std::size_t u = std::size_t(c);
        if (u >= DraggingColumnImages.size()) return nullptr;
        QImage& kept = DraggingColumnImages[u];
        if (!kept.isNull() && (kept.width() != pixelWidth || kept.height() < wantedHeight))
            kept = QImage();
        if (kept.isNull()) {
            QImage rendered = render_Column(c, false, pixelWidth); // raises RowWillRender
            if (u >= DraggingColumnImages.size()) return nullptr;
            DraggingColumnImages[u] = std::move(rendered);
        }
        DraggingColumnImages[u].setDevicePixelRatio(ratio);
        return &DraggingColumnImages[u];
    };

    i64 x = 0;
    for (i64 i = 0; i < f && i <= n; ++i)
        x = FeedbackRules::nextEdge(x, w[std::size_t(i)], z);
    for (i64 c = f; c <= l; ++c) {
        const i64 pixels =
            FeedbackRules::resizePictureSize(w[std::size_t(c)], z, s, Height()).width;
        if (const QImage* picture = pictureFor(c, pixels))
            g.drawImage(QPointF(double(x) - scrollX * z, -scrollY), *picture);
        x = FeedbackRules::nextEdge(x, w[std::size_t(c)], z);
    }
    const double layerRight = double(ScrollingLayerWidth()) * z;
    if (l == n - 1 && layerRight > double(x)) {
        // The view ends in the last column: the rest of the layer, afresh.
        QImage filler = render_Column(
            n, false, std::max<i64>(1, toInt64Saturating((layerRight - double(x)) * s)));
        filler.setDevicePixelRatio(ratio);
        g.drawImage(QPointF(double(x) - scrollX * z, -scrollY), filler);
    }

    if (L >= 0.0) return;
    // Scrolled sideways: the locked columns again at the left, over the rest.
    i64 xl = 0;
    for (i64 i = 0; i < LockedColumnCount && i < n; ++i) {
        const i64 pixels =
            FeedbackRules::resizePictureSize(w[std::size_t(i)], z, s, Height()).width;
        if (const QImage* picture = pictureFor(i, pixels))
            g.drawImage(QPointF(double(xl), -scrollY), *picture);
        xl = FeedbackRules::nextEdge(xl, w[std::size_t(i)], z);
    }
    if (xl > 0) {
        const double bottom = TamrinCanvas::graphicsSize(g).height();
        strokeLockedEdge(g, double(xl), 0.0, bottom);
    }
}

} // namespace TamrinDataView::Internal
