// The pure rules of the pointer's drags and wheel: where a dragged column
// would go and the left edges the columns slide to, where dragged rows
// would go in, the margins of a drag picture's shadow, and the row a snapped
// wheel step aims at. The handlers are the engine's
// (DataViewInternals_drags.cpp, _hover.cpp); nothing here touches a widget.
#pragma once

#include <cstdint>
#include <vector>

namespace TamrinDataView::Internal::DragRules {

using i64 = std::int64_t;

// The target position of a dragged column whose picture's left edge is at
// edge: the first column, in present order and counting the dragged one,
// whose middle (half its actual width right of its present left edge) is at
// or right of the edge; the last index when none is. lefts advance by
// widths; both lists have one entry per column. -1 without columns.
i64 columnDragTarget(const std::vector<i64>& actualWidths, const std::vector<i64>& widths,
                     i64 edge);

// For each column by its present index: the left edge it will have once
// column `from` stands at `to` (both valid indexes of widths).
std::vector<i64> columnDragNewPositions(const std::vector<i64>& widths, i64 from, i64 to);

// The row after which dragged rows would go in, from the row under the top
// of the dragged rows (rowAtY, clamped to last) and that row's top and
// height: in its upper half the rows go before it. Rows below 0 have no
// geometry (top and height read as 0).
i64 insertionAfterRow(double rowY, i64 last, i64 rowAtY, i64 top, i64 height);

// The margins a shadow of size s adds around a picture, per side asked for:
// s / 2 left, s right, s / 3 above, 0.7 s below (each truncated); and its
// downward offset, a quarter of the bottom margin. Sizes saturate.
struct ShadowMargins {
    i64 left = 0;
    i64 right = 0;
    i64 top = 0;
    i64 bottom = 0;
    i64 offsetY = 0;
};
ShadowMargins shadowMargins(i64 s, bool top, bool bottom, bool left, bool right);

// The y (row coordinates) whose row a snapped wheel step asks for, and
// whether the row after it is the target: towards later rows the row after
// the one at top + 1 + deltaY, towards earlier rows the one at
// top - 1 + deltaY.
struct SnapProbe {
    i64 y = 0;
    bool next = false;
};
SnapProbe snapProbe(double top, double deltaY);
// The wheel step is mainly vertical (it snaps); otherwise its vertical part is dropped.
inline bool snapsVertically(double deltaX, double deltaY) {
    return (deltaY < 0 ? -deltaY : deltaY) > (deltaX < 0 ? -deltaX : deltaX);
}

} // namespace TamrinDataView::Internal::DragRules
