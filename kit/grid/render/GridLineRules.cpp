// Line styles as strokes, the dash anchor, cell indexes and the marks an
// owner's own drawing leaves; the eight steps are inline in the header.
#include "kit/grid/render/GridLineRules.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal::GridLines {

Strokes decomposeLine(i64 x1, i64 y1, i64 x2, i64 y2, i64 style, ColorValue color, i64 width) {
    Strokes out;
    if (style <= kNoLine) return out;
    const i64 w = style == kDoubleWidth ? width * 2 : width;
    const bool vertical = x1 == x2;
    const auto add = [&](i64 ax, i64 ay, i64 bx, i64 by, ColorValue c, bool dotted) {
        out.items[std::size_t(out.count++)] = Stroke{ax, ay, bx, by, c, w, dotted};
    };
    // Moved across the line: in x for a vertical one, in y for every other.
    const auto across = [&](i64 d, ColorValue c) {
        if (vertical)
            add(x1 + d, y1, x2 + d, y2, c, false);
        else
            add(x1, y1 + d, x2, y2 + d, c, false);
    };
    switch (style) {
    case kDoubleLine:
        across(-width, color);
        across(width, color);
        break;
    case kDotted:
        add(x1, y1, x2, y2, color, true);
        break;
    case kEtched:
        across(-w, kEtchLight);
        add(x1, y1, x2, y2, kEtchDark, false);
        break;
    default:
        add(x1, y1, x2, y2, color, false);
        break;
    }
    return out;
}

i64 dashPhase(i64 x1, i64 y1, i64 x2, double layerLeft, double layerTop) {
    return x1 != x2 ? imvaro::toInt64Saturating(double(x1) - layerLeft)
                    : imvaro::toInt64Saturating(double(y1) - layerTop);
}

CellAt splitCellIndex(i64 index, i64 n) {
    if (n < 1) n = 1;
    i64 row = index / n;
    if (index % n != 0 && index < 0) --row; // toward minus infinity
    return CellAt{row, index - row * n};
}

MarkSet& EdgeMarks::set(Edge e) {
    switch (e) {
    case Edge::Top:
        return top;
    case Edge::Left:
        return left;
    case Edge::Bottom:
        return bottom;
    case Edge::Right:
        break;
    }
    return right;
}

void EdgeMarks::reserve(std::size_t cells) {
    // A cell marks at most one edge of each kind on itself or a neighbour.
    if (!mDense.empty()) return; // toSets makes room for what the table holds
    for (MarkSet* m : {&top, &left, &bottom, &right})
        m->reserve(cells);
}

void EdgeMarks::denseRange(i64 lo, i64 hi, std::size_t cells) {
    // A table of one byte per index: worth it up to some sixteen per cell.
    constexpr i64 kBytesPerCell = 16;
    constexpr i64 kMinimumBytes = 1 << 16;
    if (hi < lo) return;
    const i64 budget =
        std::max(kMinimumBytes, i64(std::min<std::size_t>(cells, 1u << 24)) * kBytesPerCell);
    if (hi - lo >= budget) return; // also when the difference overflowed
    mLo = lo;
    mDense.assign(std::size_t(hi - lo + 1), 0);
}

void EdgeMarks::toSets() {
    std::size_t counts[4] = {0, 0, 0, 0};
    for (const std::uint8_t b : mDense)
        for (unsigned e = 0; e < 4; ++e)
            counts[e] += (b >> e) & 1u;
    const Edge edges[4] = {Edge::Top, Edge::Left, Edge::Bottom, Edge::Right};
    for (unsigned e = 0; e < 4; ++e)
        if (counts[e]) set(edges[e]).reserve(set(edges[e]).size() + counts[e]);
    for (std::size_t i = 0; i < mDense.size(); ++i) {
        if (!mDense[i]) continue;
        const std::uint64_t key = markKey(mLo + i64(i));
        for (unsigned e = 0; e < 4; ++e)
            if ((mDense[i] >> e) & 1u) set(edges[e]).insert(key);
    }
    mDense.clear();
    mDense.shrink_to_fit();
}

const MarkSet& EdgeMarks::set(Edge e) const {
    return const_cast<EdgeMarks*>(this)->set(e);
}

void markTakenOver(i64 row, i64 column, i64 n, EdgeMarks& marks) {
    marks.mark(Edge::Bottom, cellIndex(row - 1, column, n));
    marks.mark(Edge::Top, cellIndex(row + 1, column, n));
    marks.mark(Edge::Left, cellIndex(row, column + 1, n));
    marks.mark(Edge::Right, cellIndex(row, column - 1, n));
}

} // namespace TamrinDataView::Internal::GridLines
