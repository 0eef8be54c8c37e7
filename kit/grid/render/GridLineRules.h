// The rules of grid lines and cell borders, pure: how a line style becomes
// one or two strokes, where the dots of a dotted line start, how a cell
// index packs a row and a column, and the eight steps by which a cell draws
// its edges so that an edge two cells share is drawn once. The engine's pass
// (DataViewInternals_borders.cpp) feeds them cells and draws what they emit;
// stroking is platform/ui/LineStroke.h.
#pragma once

#include "kit/foundation/TamrinGeometry.h"
#include "kit/grid/model/FlatMap.h"
#include "platform/core/color.h"

#include <array>
#include <cstdint>

namespace TamrinDataView::Internal::GridLines {

using i64 = std::int64_t;
using ColorValue = imvaro::ColorValue;
using IntRect = TamrinGeometry::IntRect;

// Line styles, shared by the grid-wide lines and the cell borders: 1 and
// below draw nothing (0 is a cell edge without border), 7 and above solid.
enum Style : i64 {
    kNoLine = 1,
    kDotted = 2,
    kSolid = 3,
    kDoubleWidth = 4,
    kDoubleLine = 5,
    kEtched = 6,
};

// The etched style's two lines: light towards smaller coordinates, dark on
// the line; the colour asked for is not used.
inline constexpr ColorValue kEtchLight = 0x00FFFFFFu;
inline constexpr ColorValue kEtchDark = 0x008F8F8Fu;

struct Stroke {
    i64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ColorValue color = 0;
    i64 width = 0;
    bool dotted = false;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Strokes {
    std::array<Stroke, 2> items{};
    int count = 0;
    const Stroke* begin() const { return items.data(); }
    const Stroke* end() const { return items.data() + count; }
};

// The strokes a line of this style is made of. A line counts as vertical
// when its x coordinates are equal; every other one, slanted ones too, is
// offset in y.
Strokes decomposeLine(i64 x1, i64 y1, i64 x2, i64 y2, i64 style, ColorValue color, i64 width);

// Where a dotted line enters its pattern: its start's distance from the
// layer's left edge (top edge for a vertical line), so the dots stay with
// the content while it scrolls.
i64 dashPhase(i64 x1, i64 y1, i64 x2, double layerLeft, double layerTop);

// Cell index: row x n + column with n = the column count + 1, so the column
// count itself (right of the last column) is a slot of every row.
inline i64 cellIndex(i64 row, i64 column, i64 n) {
    return row * n + column;
}
struct CellAt {
    i64 row = 0;
    i64 column = 0;
};
CellAt splitCellIndex(i64 index, i64 n); // floor division; n below 1 counts as 1

enum class Edge { Top, Left, Bottom, Right };

// The edges counted as drawn in one pass, by cell index. The sets take the
// index with its sign bit flipped (markKey): the flat set keeps all ones
// for its empty slots, and that is index -1, the slot left of row 0's
// first cell.
using MarkSet = FlatSet<std::uint64_t>;
inline std::uint64_t markKey(i64 k) {
    return std::uint64_t(k) ^ (std::uint64_t(1) << 63);
}
struct EdgeMarks {
    MarkSet top, left, bottom, right;
    bool drawn(Edge e, i64 k) const { return set(e).contains(markKey(k)); }
    void mark(Edge e, i64 k) { set(e).insert(markKey(k)); }
    void reserve(std::size_t cells);
    MarkSet& set(Edge e);
    const MarkSet& set(Edge e) const;
};

// The grid-wide line settings a pass reads.
struct GridSettings {
    i64 horizontal = 0;
    ColorValue horizontalColor = 0;
    i64 vertical = 0;
    ColorValue verticalColor = 0;
};

// An owner that drew a cell's lines itself takes the four edges the cell
// shares with its neighbours.
void markTakenOver(i64 row, i64 column, i64 n, EdgeMarks& marks);

// The eight steps of one cell, in order: its own top, left, bottom and
// right borders, then the grid's top, bottom, left and right lines, each
// skipped where the edge is already drawn. r is the cell's line rectangle
// (right is the next column's left edge, bottom the last unit inside the
// cell); a top grid line lies at top - 1, where the row above draws its
// bottom. A style is asked for (border(edge)) only by a step that is not
// skipped, its colour (borderColor(edge, fallback)) only when it is above 0.
// drawLine(x1, y1, x2, y2, style, colour) receives every line in turn.
template <typename BorderStyle, typename BorderColor, typename Emit>
void planCellEdges(i64 row, i64 column, i64 n, const IntRect& r, const GridSettings& grid,
                   EdgeMarks& marks, BorderStyle&& border, BorderColor&& borderColor,
                   Emit&& drawLine) {
    const i64 k = cellIndex(row, column, n);
    const i64 above = k - n, below = k + n, leftOf = k - 1, rightOf = k + 1;
    const i64 L = r.Left, T = r.Top, R = r.Right(), B = r.Bottom();
    if (!marks.drawn(Edge::Top, k)) {
        if (const i64 s = border(Edge::Top); s > 0) {
            drawLine(L, T, R, T, s, borderColor(Edge::Top, grid.horizontalColor));
            marks.mark(Edge::Bottom, above);
            marks.mark(Edge::Top, k);
        }
    }
    if (!marks.drawn(Edge::Left, k)) {
        if (const i64 s = border(Edge::Left); s > 0) {
            drawLine(L, T, L, B, s, borderColor(Edge::Left, grid.verticalColor));
            marks.mark(Edge::Right, leftOf);
            marks.mark(Edge::Left, k);
        }
    }
    if (!marks.drawn(Edge::Bottom, k)) {
        if (const i64 s = border(Edge::Bottom); s > 0) {
            drawLine(L, B, R, B, s, borderColor(Edge::Bottom, grid.horizontalColor));
            marks.mark(Edge::Top, below);
            marks.mark(Edge::Bottom, k);
        }
    }
    if (!marks.drawn(Edge::Right, k)) {
        if (const i64 s = border(Edge::Right); s > 0) {
            drawLine(R, T, R, B, s, borderColor(Edge::Right, grid.verticalColor));
            marks.mark(Edge::Left, rightOf);
            marks.mark(Edge::Right, k);
        }
    }
    if (grid.horizontal > 0) {
        if (!marks.drawn(Edge::Top, k)) {
            drawLine(L, T - 1, R, T - 1, grid.horizontal, grid.horizontalColor);
            marks.mark(Edge::Bottom, above);
        }
        if (!marks.drawn(Edge::Bottom, k)) {
            drawLine(L, B, R, B, grid.horizontal, grid.horizontalColor);
            marks.mark(Edge::Top, below);
        }
    }
    if (grid.vertical > 0) {
        if (!marks.drawn(Edge::Left, k)) {
            drawLine(L, T, L, B, grid.vertical, grid.verticalColor);
            marks.mark(Edge::Right, leftOf);
        }
        if (!marks.drawn(Edge::Right, k)) {
            drawLine(R, T, R, B, grid.vertical, grid.verticalColor);
            marks.mark(Edge::Left, rightOf);
        }
    }
}

} // namespace TamrinDataView::Internal::GridLines
