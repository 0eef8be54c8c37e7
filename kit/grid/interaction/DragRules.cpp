// The pure rules of the pointer's drags and wheel (DragRules.h).
#include "kit/grid/interaction/DragRules.h"

#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal::DragRules {

// Walks the columns from the left and takes the first whose middle reaches the edge. Only the
// entries both lists have are used, so a shorter list limits the walk.
i64 columnDragTarget(const std::vector<i64>& actualWidths, const std::vector<i64>& widths,
                     i64 edge) {
    const i64 n = i64(std::min(actualWidths.size(), widths.size()));
    if (n <= 0) return -1;
    double left = 0.0;
    for (i64 i = 0; i < n; ++i) {
        const std::size_t u = std::size_t(i);
        // With three columns 100 wide and edge 160, the middles are 50, 150 and 250, so the result
        // is 2.
        if (double(actualWidths[u]) / 2.0 + left >= double(edge)) return i;
        left += double(widths[u]);
    }
    return n - 1;
}

std::vector<i64> columnDragNewPositions(const std::vector<i64>& widths, i64 from, i64 to) {
    const i64 n = i64(widths.size());
    std::vector<i64> positions(widths.size(), 0);
    // An invalid index gives all zeros, one per column, rather than an empty list.
    if (from < 0 || from >= n || to < 0 || to >= n) return positions;
    std::vector<i64> w = widths;
    std::vector<i64> order(widths.size());
    for (i64 i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    // Widths and indexes go through the same erase and insert, so entry i of both still means the
    // same column. Widths 10, 20, 30 moved from 0 to 2 become 20, 30, 10 in the order 1, 2, 0,
    // giving positions 50, 0, 20.
    const i64 moved = w[std::size_t(from)];
    w.erase(w.begin() + from);
    w.insert(w.begin() + to, moved);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, from);
    i64 running = 0;
    for (i64 i = 0; i < n; ++i) {
        positions[std::size_t(order[std::size_t(i)])] = running;
        running = saturatingAdd(running, w[std::size_t(i)]);
    }
    return positions;
}

i64 insertionAfterRow(double rowY, i64 last, i64 rowAtY, i64 top, i64 height) {
    i64 after = std::min(last, rowAtY);
    if (after < 0) {
        top = 0;
        height = 0;
    }
    // For row 3 with top 40 and height 20, rowY 45 gives 2 and rowY 50, exactly the middle, gives
    // 3. With the zeroed geometry only a negative rowY steps back.
    if (rowY - double(top) < double(height) / 2.0) --after;
    return after;
}

ShadowMargins shadowMargins(i64 s, bool top, bool bottom, bool left, bool right) {
    ShadowMargins m;
    if (left) m.left = imvaro::toInt64Saturating(double(s) / 2.0);
    if (right) m.right = s;
    if (top) m.top = imvaro::toInt64Saturating(double(s) / 3.0);
    if (bottom) m.bottom = imvaro::toInt64Saturating(double(s) * 0.7);
    // Taken from the already truncated bottom margin, so it is 0 when no bottom is asked for. A
    // size of 9 gives bottom 6 and offset 1.
    m.offsetY = imvaro::toInt64Saturating(double(m.bottom) * 0.25);
    return m;
}

SnapProbe snapProbe(double top, double deltaY) {
    // From top 100, a delta of 5 probes 106 and a delta of -5 probes 94. A delta of 0 takes the
    // earlier-row branch.
    if (deltaY > 0) return {imvaro::toInt64Saturating(top + 1.0 + deltaY), true};
    return {imvaro::toInt64Saturating(top - 1.0 + deltaY), false};
}

} // namespace TamrinDataView::Internal::DragRules
