// Pure computations of the scrolling canvas: the merge rules of its lists of
// invalid rectangles, the render-mode table, the border colour mix and the
// pattern, cache and snapshot sizes. No widget and no painting here; the
// canvas calls these and the tests check them on their own.
#pragma once

#include "kit/foundation/TamrinGeometry.h"
#include "platform/core/color.h"

#include <QSize>
#include <cstdint>
#include <vector>

namespace TamrinCanvas {

using RectList = std::vector<TamrinGeometry::DoubleRect>;

// The view list's rule: the list is walked once from the front; every entry
// that overlaps r (touching edges count) is folded into r and removed, each
// entry tested once against r as it has grown so far. r is appended last.
void mergeInvalidRect(RectList& list, TamrinGeometry::DoubleRect r);

// The overlay list's rule: only the first entry that overlaps r grows, in
// place, to enclose r; with no overlapping entry r is appended.
void mergeFirstOverlap(RectList& list, const TamrinGeometry::DoubleRect& r);

// The frame's pass over the view list before display: from the last entry
// down, each entry folds into the nearest earlier entry it overlaps.
void coalesceInvalidRects(RectList& list);

// Render modes: 0 cached, 1 direct, 2 direct at zoom >= 1, 3 direct below 1;
// any other value is cached.
bool isVectorModeFor(std::int64_t renderMode, double lZoom);

// The border is the shadow colour composed over the control background,
// always opaque: each channel trunc(shadow x op + background x (1 - op)),
// op being the shadow's opacity.
imvaro::ColorValue mixBorderColor(imvaro::ColorValue shadow, imvaro::ColorValue background);

// How often a tile of w x h pixels is repeated across and down so that the
// finished tile is at least kPatternMinTileSide each way (1 when it already is).
struct TileRepeat {
    std::int64_t across = 1;
    std::int64_t down = 1;
};
inline constexpr std::int64_t kPatternMinTileSide = 200; // pixels
TileRepeat patternTileRepeat(std::int64_t w, std::int64_t h);

// A layer cache of w x h points at one pixel per point fits under the cap.
// Above it the canvas paints that layer directly instead of allocating.
inline constexpr std::int64_t kMaxLayerCachePixels = 64LL * 1024 * 1024; // 256 MiB of ARGB
bool layerCacheFits(std::int64_t w, std::int64_t h);

// The size of a snapshot: the layer when a layer is wanted, at least the view
// when the overlay picture is, each side capped; empty when there is nothing.
inline constexpr std::int64_t kSnapshotMaxSide = 32766; // points
QSize snapshotSize(bool wantsLayer, bool wantsOverlay, std::int64_t layerW, std::int64_t layerH,
                   std::int64_t viewW, std::int64_t viewH);

} // namespace TamrinCanvas
