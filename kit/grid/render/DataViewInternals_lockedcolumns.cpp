// Locked columns in the scrolling layer: while the layer is scrolled
// sideways every painted row gets a picture of its locked columns, cached
// per focus state and bounded to about five control heights of rows, its
// grey edge line put in once when rendered and the faint one right of it
// (outside the picture) drawn with it, over the scrolled rows at the view's
// left edge. The row pass and the order of painting are _scrollpaint.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/EdgePaint.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <cmath>

namespace TamrinDataView::Internal {

// ===== scrolling layer paint: locked columns, folder animation, grid lines, focus ring

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;
using Dict = DataViewInternals::RenderedRowsDict;

Dict DataViewInternals::*lockedHolderOf(DataViewInternals& e, const Dict& cache) {
    return rowCacheHolder(e, cache, true);
}

} // namespace

void DataViewInternals::lockedColumnsRow(ScrollPaintPass& p, i64 row, i64 y, i64 h) {
    // Named by field, never held across the rendering: the owner's
    // RowWillRender may replace the caches or move the focus.
    Dict DataViewInternals::*const holder = lockedHolderOf(*this, RenderedLockedColumnRows());
    QImage picture;
    {
        const Dict& cache = this->*holder;
        if (const auto it = cache.find(row); it != cache.end())
            if (const auto seg = it->second.find(0); seg != it->second.end()) picture = seg->second;
    }
    if (picture.isNull()) {
        picture = Render_RowSeg(row, 0, p.Lw, toInt64Saturating(std::ceil(double(h) * WinScale)),
                                false, 0, lockedColumnsPresent(), p.Zc * p.B, true, nullptr);
        {
            // The grey line goes into the picture once, when it is made; the
            // faint one right of it lies over the scrolled rows, outside the
            // picture, and is drawn with it (drawLockedColumns).
            QPainter g(&picture);
            fillLockedEdgeInner(g, int(p.Lw), 0, picture.height());
        }
        RenderRules::markOpaque(picture);
        picture.setDevicePixelRatio(p.B);
        (this->*holder)[row][0] = picture;
        CachedLockedColRows.push_back({row, 0, holder});
    }
    // Oldest first, one per painted row, from the cache that holds it.
    const double limit = RenderRules::lockedCacheLimit(
        double(p.Hc), double(iDataSource()->DefaultRowHeight()), p.Zc);
    if (!CachedLockedColRows.empty() && double(CachedLockedColRows.size()) - 1.0 > limit) {
        const RowSegCacheEntry oldest = CachedLockedColRows.front();
        CachedLockedColRows.pop_front();
        (this->*oldest.cache).erase(oldest.row);
    }
    p.lockedPictures.emplace_back(picture,
                                  IntRect{0, y, toInt64Saturating(double(picture.width()) / p.B),
                                          toInt64Saturating(double(picture.height()) / p.B)});
    if (p.gridLines) collectLockedGridLineRects(p, row, y);
}

void DataViewInternals::drawLockedColumns(QPainter& g, const ScrollPaintPass& p) {
    const QColor outer = imvaro::toQColor(kLockedEdgeOuter);
    const double pixel = 1.0 / p.B; // one device pixel in g's units
    for (const auto& [picture, rect] : p.lockedPictures) {
        const double left = double(rect.Left) - p.originX * p.Zc - p.L.left();
        g.drawImage(QPointF(left, double(rect.Top)), picture);
        g.fillRect(QRectF(left + double(picture.width()) * pixel, double(rect.Top), pixel,
                          double(picture.height()) * pixel),
                   outer);
    }
}

} // namespace TamrinDataView::Internal
