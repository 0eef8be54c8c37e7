// Column feedback and heading arithmetic.
#include "kit/grid/render/FeedbackRules.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal::FeedbackRules {

using imvaro::toInt64Saturating;

namespace {
// A column slides this fraction of its remaining way each frame.
constexpr double kSlideDivisor = 4.0;
// Picture resolution is whole dots per inch at this many per point.
constexpr double kDotsPerPoint = 72.0;
} // namespace

i64 slideStep(i64 current, i64 target) {
    if (current < target) {
        // The floor of 1 keeps the slide from stalling: with 3 points left, 3 / 4 truncates to 0.
        const i64 step =
            std::max<i64>(1, toInt64Saturating(double(target - current) / kSlideDivisor));
        return std::min(current + step, target);
    }
    if (current > target) {
        const i64 step =
            std::max<i64>(1, toInt64Saturating(double(current - target) / kSlideDivisor));
        return std::max(current - step, target);
    }
    return current;
}

double pictureRatio(double backingScale) {
    const double dots = std::trunc(kDotsPerPoint * backingScale);
    // A NaN scale fails the first comparison and an infinite one the second, so both give 1. A
    // scale of 1.3 gives 93 / 72, slightly under 1.3.
    return dots >= 1.0 && std::isfinite(dots) ? dots / kDotsPerPoint : 1.0;
}

PixelSize resizePictureSize(i64 widthPoints, double zoom, double backingScale, i64 height) {
    const double s = backingScale;
    // 50 points at zoom 1.25 and scale 2: 62.5 rounds up to 63, then 63 * 2 + 2 = 128 pixels.
    return PixelSize{toInt64Saturating(std::ceil(double(widthPoints) * zoom) * s + s),
                     toInt64Saturating(std::ceil(double(height) * zoom) * s + s)};
}

i64 nextEdge(i64 x, i64 widthPoints, double zoom) {
    // Fractions are dropped per column, not carried: two 33-point columns at zoom 1.5 end at 49
    // and 98, not 99.
    return toInt64Saturating(double(widthPoints) * zoom + double(x));
}

i64 fillerWidth(i64 layerWidth, i64 columnsWidth, i64 scrollbarSpace) {
    return layerWidth + scrollbarSpace > columnsWidth ? layerWidth - columnsWidth + scrollbarSpace
                                                      : 0;
}

i64 headingSegment(double layerLeft, i64 controlWidth, int pass) {
    if (controlWidth <= 0) return 0;
    // Left -250 and width 100 give segments 2 and 3. At left 30 both passes give 0.
    return std::max<i64>(
        0, toInt64Saturating(std::floor(-layerLeft) / double(controlWidth) + double(pass)));
}

i64 headingTop(i64 headerOffset, double layerTop, bool staticHeader) {
    if (staticHeader) return headerOffset;
    // Scrolled down, layerTop is negative and the offset wins.
    return std::max(headerOffset, toInt64Saturating(layerTop));
}

} // namespace TamrinDataView::Internal::FeedbackRules
