// The arithmetic of a press in the heading and of a release, as free
// functions: the resize edge under a press, the check-all box, the states a
// click gives a check box, the heading bands of the press and the release,
// the locked-column tests, the turn of a running folder animation, whether a
// replayed resize may stay, and where moved rows go. The handlers are the
// engine's (DataViewInternals_headingpress.cpp, _release.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace TamrinDataView::Internal {

// The column whose right edge a press at x hits: the first edge i (1 to n,
// left to right) with e(i) - 3 / zoom < x < e(i) + 3 / zoom, strictly, where
// e(0) = 0 and e(i + 1) = e(i) + widths[i]; the left edge of the first column
// never counts. None when no edge is that near.
std::optional<std::int64_t> resizeEdgeColumn(const std::vector<std::int64_t>& widths, double x,
                                             double zoom);

// The column's left edge, e(column); 0 for a column at or below 0.
std::int64_t columnLeftEdge(const std::vector<std::int64_t>& widths, std::int64_t column);

// The check-all box of a heading: 14 points wide, padding + 2 right of the
// column's left edge; strict on both sides.
constexpr std::int64_t kCheckAllBoxWidth = 14;
bool inCheckAllBox(double x, std::int64_t columnLeft, std::int64_t cellPadding);

// A check-all click unchecks a checked or mixed box and checks an unchecked one.
constexpr std::int64_t checkAllClickState(std::int64_t state) {
    return state != 0 ? 0 : 1;
}

// A click on a check box: checked becomes unchecked; unchecked and mixed
// (any other value) become checked.
constexpr std::int64_t checkBoxClickState(std::int64_t state) {
    return state == 1 ? 0 : 1;
}

// The heading bands, each as the grid has always computed it: they agree
// only at zoom 1. The press's band reaches 3 points past the layer's width,
// divides the header offset by the zoom and adds the heading's height in
// points; the release's adds the undivided offset and ends at the heading
// space. scrollY is the canvas's vertical scroll position (zoomed points).
struct HeadingBand {
    double layerWidth = 0.0;
    double scrollY = 0.0;
    double lZoom = 1.0;
    double mZoom = 1.0;
    std::int64_t headerOffset = 0;
};
bool inPressHeadingBand(const HeadingBand& band, double x, double y, std::int64_t headingHeight);
bool inReleaseHeadingBand(const HeadingBand& band, double x, double y, std::int64_t headingSpace);

// The locked columns' width as the pointer tests sum it: truncated after
// each column at the zoom. A press over the locked columns allows one point
// more than a release.
std::int64_t lockedColumnsWidth(const std::vector<std::int64_t>& widths, std::int64_t lockedCount,
                                double mZoom);
bool releaseOverLockedColumns(std::int64_t lockedWidth, double left, double x, double lZoom);

// A folder animation that turns while it runs starts where the running one
// has got to, seen from the other end: progress p becomes 1 - p. Answers the
// new start time (microseconds) for the clock's now.
double reversedFolderAnimationStart(double now, double startTime, double durationSeconds);

// A replayed resize stays only when no column's width moved by more than one
// point from what the user last saw.
bool replayKeepsLayout(const std::vector<double>& seen, const std::vector<double>& replayed);

// A release outside the layer: left or above it, or past its width or
// height (all strict).
bool outsideLayer(double x, double y, double layerWidth, double layerHeight);

// Moved rows join a parent only when the pointer is more than 15 points from
// the layer's left edge, and never when a group was picked up.
constexpr double kTopLevelDropMargin = 15.0;
constexpr bool dropUnderParent(double x, bool pickedUpGroup) {
    return x > kTopLevelDropMargin && !pickedUpGroup;
}

} // namespace TamrinDataView::Internal
