// The row-segment cache: Render_AndCache_RowSeg, the one routine that reads
// and fills the pictures of row segments, per focus state or in the drag
// cache, with its first-in first-out bound. Rendering a segment is in
// _rowsegment.cpp; the engine core drops rows and whole caches
// (Clear_CachedRow, InvalidateAllCells), the layer paint places the pictures.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <cmath>

namespace TamrinDataView::Internal {

// ===== row rendering and the row cache

namespace {

using i64 = std::int64_t;
using Dict = DataViewInternals::RenderedRowsDict;

// Which of the three focus-state fields a cache reference is.
Dict DataViewInternals::*holderOf(DataViewInternals& engine, const Dict& cache) {
    return rowCacheHolder(engine, cache, false);
}

} // namespace

QImage DataViewInternals::Render_AndCache_RowSeg(i64 row, i64 segment, i64 segmentWidth, i64 height,
                                                 i64 firstColumn, i64 lastColumn,
                                                 bool useDragCache) {
    assertMainThread("DataViewInternals::Render_AndCache_RowSeg");
    // The cache is named by its field, never held by reference or iterator:
    // the owner's RowWillRender runs inside the rendering and may change
    // focus, clear rows or replace the caches.
    Dict DataViewInternals::*const holder =
        useDragCache ? &DataViewInternals::rendered_DraggingRows : holderOf(*this, RenderedRows());
    {
        Dict& cache = this->*holder;
        const auto rowIt = cache.find(row);
        if (rowIt != cache.end()) {
            // A group row is one heading picture that every segment shares.
            if (iRowIsGroup(row)) segment = 0;
            const auto segIt = rowIt->second.find(segment);
            if (segIt != rowIt->second.end() && !segIt->second.isNull()) return segIt->second;
        } else {
            cache[row]; // an empty row entry; a row cleared meanwhile loses it
        }
    }

    const double bs = mBackingScale;
    const i64 xOffset = imvaro::toInt64Saturating(double(segment * segmentWidth) * bs);
    const i64 pixelWidth = imvaro::toInt64Saturating(double(segmentWidth) * bs);
    const i64 rowHeight = imvaro::toInt64Saturating(std::ceil(double(height) * double(WinScale)));
    QImage picture = Render_RowSeg(row, xOffset, pixelWidth, rowHeight, false, firstColumn,
                                   lastColumn, lZoom * bs, true, nullptr);
    // Opaque rows are drawn by copying, frame after frame.
    RenderRules::markOpaque(picture);
    picture.setDevicePixelRatio(bs);

    Dict& cache = this->*holder;
    const auto rowIt = cache.find(row);
    if (rowIt == cache.end()) return picture; // the row was invalidated while it rendered
    rowIt->second[segment] = picture;
    if (useDragCache) return picture; // the drag cache is not bounded

    RowSegCacheList.push_back({row, segment, holder});
    // First in, first out, each pair from the cache it was stored in: a pair
    // rendered under another focus state would otherwise stay in that
    // state's cache for good.
    while (!RowSegCacheList.empty() && i64(RowSegCacheList.size()) - 1 > CacheRowCount) {
        const RowSegCacheEntry oldest = RowSegCacheList.front();
        RowSegCacheList.pop_front();
        Dict& from = this->*oldest.cache;
        const auto oldRow = from.find(oldest.row);
        if (oldRow == from.end()) continue;
        const auto old = oldRow->second.find(oldest.segment);
        if (old == oldRow->second.end()) continue;
        // Drawn into again for a new row of its size (Render_RowSeg).
        if (RowPictureCache.size() < kRowPicturePoolSize)
            RowPictureCache.push_back(std::move(old->second));
        oldRow->second.erase(old);
    }
    return picture;
}

} // namespace TamrinDataView::Internal
