// The arithmetic of the column drag and resize feedback and of the static
// heading, pure: the slide step of a dragged-past column, the size a resize
// picture must have to be reused, running column edges truncated after each
// addition, the filler's width, the heading segment under the view and the
// heading's top. The drawings are DataViewInternals_columndrag.cpp,
// _columnresize.cpp and _staticheader.cpp.
#pragma once

#include <cmath>
#include <cstdint>

namespace TamrinDataView::Internal::FeedbackRules {

using i64 = std::int64_t;

// One frame of a sliding column: a quarter of the way left, truncated, at
// least one point, never past the target. 0 -> 100 takes 17 frames.
i64 slideStep(i64 current, i64 target);

// A zoom or width that can divide: above 0 and finite.
inline bool divisible(double d) {
    return d > 0.0 && std::isfinite(d);
}

// Pictures are drawn at their size in points: pixels / ratio, the ratio
// trunc(72 x scale) / 72 (a scale under 1/72 draws at 1).
double pictureRatio(double backingScale);

// A resize picture of a column `widthPoints` wide in a control `height`
// points high, in device pixels: one point wider and higher than the
// zoomed column, each rounded up first. A stored picture of this width and
// at least this height is reused.
struct PixelSize {
    i64 width = 0;
    i64 height = 0;
};
PixelSize resizePictureSize(i64 widthPoints, double zoom, double backingScale, i64 height);

// The next column's left edge in zoomed points: trunc(width x zoom + x).
i64 nextEdge(i64 x, i64 widthPoints, double zoom);

// The filler right of the last column reaches under a shown vertical
// scroll bar: layer width - columns + bar, when that is above 0.
i64 fillerWidth(i64 layerWidth, i64 columnsWidth, i64 scrollbarSpace);

// The heading segment drawn in pass i (0, 1) at layer left L and control
// width W: trunc(floor(-L) / W + i), at least 0; segment 0 for no width.
i64 headingSegment(double layerLeft, i64 controlWidth, int pass);

// The heading's top in the overlay: the header offset; a heading that is
// not static follows the content down during an overscroll at the top.
i64 headingTop(i64 headerOffset, double layerTop, bool staticHeader);

} // namespace TamrinDataView::Internal::FeedbackRules
