// Line styles as strokes, the dash anchor, cell indexes and the marks an
// owner's own drawing leaves; the eight steps are inline in the header.
#include "kit/grid/render/GridLineRules.h"

#include "platform/core/numeric.h"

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
    for (MarkSet* m : {&top, &left, &bottom, &right})
        m->reserve(cells);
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
