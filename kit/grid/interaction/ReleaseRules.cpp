// The heading press's and the release's arithmetic (ReleaseRules.h); no
// widget, no data source.
#include "kit/grid/interaction/ReleaseRules.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

// Takes x in unzoomed layer points, the unit of widths, and returns the zero-based index of the
// column.
std::optional<std::int64_t> resizeEdgeColumn(const std::vector<std::int64_t>& widths, double x,
                                             double zoom) {
    // Dividing by the zoom keeps the grab zone 3 points either side on screen: at zoom 2 it is 1.5
    // layer points.
    const double margin = 3.0 / zoom;
    std::int64_t edge = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        edge += widths[i];
        // Zones of narrow columns overlap and the leftmost edge wins: with widths 100 and 4 at
        // zoom 1, x = 102 is near both 100 and 104 and gives column 0.
        if (double(edge) - margin < x && x < double(edge) + margin) return std::int64_t(i);
    }
    return std::nullopt;
}

std::int64_t columnLeftEdge(const std::vector<std::int64_t>& widths, std::int64_t column) {
    std::int64_t edge = 0;
    // A column past the end yields the total width instead of reading beyond the vector.
    for (std::int64_t i = 0; i < column && i < std::int64_t(widths.size()); ++i)
        edge += widths[std::size_t(i)];
    return edge;
}

bool inCheckAllBox(double x, std::int64_t columnLeft, std::int64_t cellPadding) {
    const double left = double(cellPadding) + 2.0 + double(columnLeft);
    return left < x && x < left + double(kCheckAllBoxWidth);
}

bool inPressHeadingBand(const HeadingBand& b, double x, double y, std::int64_t headingHeight) {
    // With scrollY 40, headerOffset 10 and both zooms 2, the top is 20 + 5 = 25.
    const double top = b.scrollY / b.lZoom + double(b.headerOffset) / b.mZoom;
    return x > 0.0 && x < b.layerWidth + 3.0 && y > top && y < top + double(headingHeight);
}

bool inReleaseHeadingBand(const HeadingBand& b, double x, double y, std::int64_t headingSpace) {
    const double scrolled = b.scrollY / b.lZoom;
    return x > 0.0 && x < b.layerWidth && y > scrolled + double(b.headerOffset) &&
           y < scrolled + double(headingSpace);
}

std::int64_t lockedColumnsWidth(const std::vector<std::int64_t>& widths, std::int64_t lockedCount,
                                double mZoom) {
    std::int64_t w = 0;
    // Truncating per column matters: widths 33 and 33 at zoom 1.5 give 49, then 98, where one
    // truncation at the end would give 99.
    for (std::int64_t i = 0; i < lockedCount && i < std::int64_t(widths.size()); ++i)
        w = imvaro::toInt64Saturating(double(w) + double(widths[std::size_t(i)]) * mZoom);
    return w;
}

bool releaseOverLockedColumns(std::int64_t lockedWidth, double left, double x, double lZoom) {
    return double(lockedWidth) / lZoom >= left / lZoom + x;
}

double reversedFolderAnimationStart(double now, double startTime, double durationSeconds) {
    const double d = 1000000.0 * durationSeconds;
    // Written as a negation so that a NaN duration, like zero or a negative one, returns now
    // before the division.
    if (!(d > 0.0)) return now;
    const double p = (now - startTime) / d;
    // With d = 200000 and 50000 elapsed, p is 0.25 and the start lies 150000 before now, which
    // reads back as progress 0.75.
    return now - (1.0 - p) * d;
}

bool replayKeepsLayout(const std::vector<double>& seen, const std::vector<double>& replayed) {
    // Only columns present in both lists are compared; if either is empty, the layout counts as
    // kept.
    const std::size_t n = std::min(seen.size(), replayed.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(seen[i] - replayed[i]) > 1.0) return false;
    return true;
}

bool outsideLayer(double x, double y, double layerWidth, double layerHeight) {
    return x < 0.0 || y < 0.0 || x > layerWidth || y > layerHeight;
}

} // namespace TamrinDataView::Internal
