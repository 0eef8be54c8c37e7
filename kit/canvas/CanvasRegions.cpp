// The canvas's pure computations: list merges, render-mode table, border mix,
// tile, cache and snapshot sizes. Nothing here touches a widget.
#include "kit/canvas/CanvasRegions.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinCanvas {

using TamrinGeometry::DoubleRect;

// Entries that overlap r are taken out and absorbed into it, so later entries are tested against
// the grown rectangle. Erasing slides the next entry into position i, which is why i advances only
// when nothing was removed.
void mergeInvalidRect(RectList& list, DoubleRect r) {
    std::size_t i = 0;
    while (i < list.size()) {
        if (list[i].Overlaps(r)) {
            r = list[i].Union(r);
            list.erase(list.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    list.push_back(std::move(r));
}

// Only the first overlapping entry grows. It may then overlap others in the list, which stay as
// they are until a pass such as coalesceInvalidRects.
void mergeFirstOverlap(RectList& list, const DoubleRect& r) {
    for (DoubleRect& e : list) {
        if (e.Overlaps(r)) {
            e = r.Union(e);
            return;
        }
    }
    list.push_back(r);
}

void coalesceInvalidRects(RectList& list) {
    // Walking down from the end means that erasing entry i shifts only entries already visited.
    // The union goes into a lower index j, which the outer loop reaches later at its grown size.
    for (std::size_t i = list.size(); i-- > 0;) {
        for (std::size_t j = i; j-- > 0;) {
            if (list[i].Overlaps(list[j])) {
                list[j] = list[i].Union(list[j]);
                list.erase(list.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
}

bool isVectorModeFor(std::int64_t renderMode, double lZoom) {
    switch (renderMode) {
    case 1:
        return true;
    // Modes 2 and 3 split at a zoom of exactly 1.0, which counts as vector for 2 and not for 3.
    case 2:
        return lZoom >= 1.0;
    case 3:
        return lZoom < 1.0;
    default:
        return false;
    }
}

imvaro::ColorValue mixBorderColor(imvaro::ColorValue shadow, imvaro::ColorValue background) {
    // The top byte is transparency, not alpha: 0 gives the pure shadow colour, 255 the pure
    // background.
    const double op = 1.0 - double((shadow >> 24) & 0xFFu) / 255.0;
    imvaro::ColorValue out = 0;
    for (int shift : {16, 8, 0}) {
        const double s = double((shadow >> shift) & 0xFFu);
        const double b = double((background >> shift) & 0xFFu);
        const auto channel =
            imvaro::ColorValue(std::clamp(imvaro::toInt64Saturating(s * op + b * (1.0 - op)),
                                          std::int64_t(0), std::int64_t(255)));
        out |= channel << shift;
    }
    return out; // transparency byte 0: opaque
}

TileRepeat patternTileRepeat(std::int64_t w, std::int64_t h) {
    TileRepeat r;
    if (w < 1 || h < 1 || (w >= kPatternMinTileSide && h >= kPatternMinTileSide)) return r;
    // Whole division, so a side over half the minimum is not repeated; the floor of 1 keeps a side
    // longer than the minimum from getting 0.
    r.across = std::max<std::int64_t>(1, kPatternMinTileSide / w);
    r.down = std::max<std::int64_t>(1, kPatternMinTileSide / h);
    return r;
}

bool layerCacheFits(std::int64_t w, std::int64_t h) {
    if (w < 1 || h < 1) return true; // nothing to allocate
    // Dividing avoids the overflow that w * h could cause. With a cap of 100 and h of 30 the
    // quotient is 3, so a width of 3 fits and 4 does not.
    return w <= kMaxLayerCachePixels / h;
}

QSize snapshotSize(bool wantsLayer, bool wantsOverlay, std::int64_t layerW, std::int64_t layerH,
                   std::int64_t viewW, std::int64_t viewH) {
    std::int64_t w = wantsLayer ? layerW : 0;
    std::int64_t h = wantsLayer ? layerH : 0;
    if (wantsOverlay) {
        // Each axis takes the larger side on its own: a layer of 800 x 100 under a view of 300 x
        // 600 gives 800 x 600 before the cap.
        w = std::max(w, viewW);
        h = std::max(h, viewH);
    }
    w = std::min(kSnapshotMaxSide, w);
    h = std::min(kSnapshotMaxSide, h);
    if (w < 1 || h < 1) return {};
    return QSize(int(w), int(h));
}

} // namespace TamrinCanvas
