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

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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
// A pass over cells whose indexes lie close together (a screen of rows)
// marks them in a table of four bits per index instead (denseRange), and
// moves the marks into the sets when it ends (toSets): the sets' probes were
// most of the pass's time.
struct EdgeMarks {
    MarkSet top, left, bottom, right;
    bool drawn(Edge e, i64 k) const {
        if (const std::uint64_t i = std::uint64_t(k - mLo); i < mDense.size())
            return (mDense[i] & bitOf(e)) != 0;
        return set(e).contains(markKey(k));
    }
    void mark(Edge e, i64 k) {
        if (const std::uint64_t i = std::uint64_t(k - mLo); i < mDense.size())
            mDense[i] = std::uint8_t(mDense[i] | bitOf(e));
        else
            set(e).insert(markKey(k));
    }
    void reserve(std::size_t cells);
    // Indexes lo to hi go to the table when that is not much larger than
    // the cells of the pass; others stay in the sets.
    void denseRange(i64 lo, i64 hi, std::size_t cells);
    void toSets();
    MarkSet& set(Edge e);
    const MarkSet& set(Edge e) const;

private:
    static std::uint8_t bitOf(Edge e) { return std::uint8_t(1u << unsigned(e)); }
    i64 mLo = 0;
    std::vector<std::uint8_t> mDense;
};

// Strokes of a pass gathered into runs: solid, opaque lines along an axis in
// one colour that continue one another (the bottoms of a row's cells, the
// right edges of a column's) are drawn as one fill, each a few hundred
// nanoseconds saved. Such strokes look the same in any order, so a run may
// be drawn late; a stroke of another colour, dotted, translucent or
// slanted first draws every run, then itself, so whatever overlaps keeps
// its order. For painters without antialiasing whose transform only scales
// and moves: there the fill of a run covers exactly the pixels of its
// parts. draw(stroke) draws one stroke or run.
class StrokeRuns {
public:
    template <typename Draw> void add(const Stroke& s, Draw&& draw) {
        if (!batchable(s)) {
            flush(draw);
            draw(s);
            return;
        }
        if (!mRuns.empty() && s.color != mColor) flush(draw);
        mColor = s.color;
        const bool vertical = s.x1 == s.x2;
        const i64 across = vertical ? s.x1 : s.y1;
        const i64 a = vertical ? std::min(s.y1, s.y2) : std::min(s.x1, s.x2);
        const i64 b = vertical ? std::max(s.y1, s.y2) : std::max(s.x1, s.x2);
        const std::uint64_t key = runKey(across, vertical);
        Slot& slot = mLatest[std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
        if (slot.generation == mGeneration && slot.key == key) {
            Run& r = mRuns[slot.run];
            if (r.vertical == vertical && r.across == across && r.width == s.width &&
                a <= r.b + 1 && b >= r.a - 1) {
                r.a = std::min(r.a, a);
                r.b = std::max(r.b, b);
                return;
            }
        }
        slot = Slot{key, mGeneration, mRuns.size()};
        mRuns.push_back(Run{vertical, across, a, b, s.width});
    }
    template <typename Draw> void flush(Draw&& draw) {
        if (mRuns.empty()) return;
        for (const Run& r : mRuns)
            draw(r.vertical ? Stroke{r.across, r.a, r.across, r.b, mColor, r.width, false}
                            : Stroke{r.a, r.across, r.b, r.across, mColor, r.width, false});
        mRuns.clear();
        ++mGeneration; // forgets every slot at once
    }
    bool empty() const { return mRuns.empty(); }

private:
    struct Run {
        bool vertical = false;
        i64 across = 0, a = 0, b = 0, width = 0;
    };
    // Each line's latest run, found by a hash of the line; two lines that
    // share a slot only start more runs.
    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t generation = 0;
        std::size_t run = 0;
    };
    static constexpr unsigned kSlotBits = 9;
    static bool batchable(const Stroke& s) {
        return !s.dotted && (s.color >> 24) == 0 && s.width >= 1 && (s.x1 == s.x2 || s.y1 == s.y2);
    }
    static std::uint64_t runKey(i64 across, bool vertical) {
        return (std::uint64_t(across) << 1) ^ std::uint64_t(vertical);
    }
    ColorValue mColor = 0;
    std::vector<Run> mRuns;
    std::uint64_t mGeneration = 1;
    std::array<Slot, std::size_t(1) << kSlotBits> mLatest{};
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
