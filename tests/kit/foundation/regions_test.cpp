// Region cuts of DoubleRect: split, the four region operators and the
// one-line cuts, row by row of the cases the kit documents.
#include "kit/foundation/TamrinGeometry.h"
#include "tests/kit/foundation/GeometryPrint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace TamrinGeometry;
using Cells = std::vector<DoubleRect>;

namespace {

// Every cell of a regular grid, row by row from the top.
Cells grid(std::vector<double> xs, std::vector<double> ys) {
    // Neighbouring lines bound a cell, so four lines each way give nine cells. Adding one to the
    // index, rather than taking one from the unsigned size, keeps an empty list from wrapping
    // round.
    Cells out;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            out.emplace_back(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
    return out;
}

// Works on its own copy, so the shared grids below stay whole. Every cell equal to the dropped one
// goes, and the rest keep their order.
Cells without(Cells cells, const DoubleRect& drop) {
    std::erase(cells, drop);
    return cells;
}

// One pair of operands with the expected cells of each operation, a always being the left operand.
// The order of the cells is part of the expectation.
struct Row {
    std::string name;
    DoubleRect a, b;
    Cells split, add, subtract, divide, modulo;
};

// Splitting cuts the area spanned by both rectangles along all their edges. Subtracting keeps the
// cells of a outside b, and dividing keeps all cells of a. Adding joins the cells of both, but
// gives the operands back uncut when they lie apart or only touch, and gives a alone when b is
// strictly inside it.
std::vector<Row> table() {
    const DoubleRect r0(0, 0, 10, 10);
    const Cells nine5 = grid({0, 5, 10, 15}, {0, 5, 10, 15});
    const Cells nine10 = grid({0, 10, 20, 30}, {0, 10, 20, 30});
    // The shared left edge is one line, not two, so there are two columns and three rows: six
    // cells instead of nine.
    const Cells shareLeft = {{0, 0, 10, 10},   {10, 0, 20, 10}, {0, 10, 10, 10},
                             {10, 10, 20, 10}, {0, 20, 10, 10}, {10, 20, 20, 10}};
    const Cells four10 = grid({0, 10, 20}, {0, 10, 20});
    // In the first row the lines are 0, 5, 10 and 15 each way. Of the nine cells, adding keeps
    // seven and the remainder is the other two, the corners in neither rectangle. Subtracting
    // leaves three, and dividing adds the shared cell to make four. In the last row no cell has
    // any width, so the first three lists are empty, while dividing and the remainder give back a.
    return {
        {"partial overlap",
         r0,
         {5, 5, 10, 10},
         nine5,
         {{0, 0, 5, 5},
          {5, 0, 5, 5},
          {0, 5, 5, 5},
          {5, 5, 5, 5},
          {10, 5, 5, 5},
          {5, 10, 5, 5},
          {10, 10, 5, 5}},
         {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 5, 5, 5}},
         {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 5, 5, 5}, {5, 5, 5, 5}},
         {{10, 0, 5, 5}, {0, 10, 5, 5}}},
        {"b strictly inside a",
         {0, 0, 30, 30},
         {10, 10, 10, 10},
         nine10,
         {{0, 0, 30, 30}},
         without(nine10, {10, 10, 10, 10}),
         nine10,
         {{0, 0, 30, 30}}},
        {"a strictly inside b",
         {10, 10, 10, 10},
         {0, 0, 30, 30},
         nine10,
         nine10,
         {},
         {{10, 10, 10, 10}},
         {{10, 10, 10, 10}}},
        {"equal", r0, r0, {r0}, {r0}, {}, {r0}, {}},
        {"apart, side by side",
         r0,
         {20, 0, 10, 10},
         grid({0, 10, 20, 30}, {0, 10}),
         {r0, {20, 0, 10, 10}},
         {r0},
         {r0},
         {r0}},
        {"apart, diagonal", r0, {20, 20, 10, 10}, nine10, {r0, {20, 20, 10, 10}}, {r0}, {r0}, {r0}},
        {"touching along an edge",
         r0,
         {10, 0, 10, 10},
         {r0, {10, 0, 10, 10}},
         {r0, {10, 0, 10, 10}},
         {r0},
         {r0},
         {r0}},
        {"touching at a corner",
         r0,
         {10, 10, 10, 10},
         four10,
         {r0, {10, 10, 10, 10}},
         {r0},
         {r0},
         {r0}},
        {"b inside a, sharing the left edge",
         {0, 0, 30, 30},
         {0, 10, 10, 10},
         shareLeft,
         shareLeft,
         without(shareLeft, {0, 10, 10, 10}),
         shareLeft,
         {}},
        {"b holds a, sharing the top-left corner",
         r0,
         {0, 0, 20, 20},
         four10,
         four10,
         {},
         {r0},
         {}},
        {"cross",
         {0, 10, 30, 10},
         {10, 0, 10, 30},
         nine10,
         {{10, 0, 10, 10}, {0, 10, 10, 10}, {10, 10, 10, 10}, {20, 10, 10, 10}, {10, 20, 10, 10}},
         {{0, 10, 10, 10}, {20, 10, 10, 10}},
         {{0, 10, 10, 10}, {10, 10, 10, 10}, {20, 10, 10, 10}},
         {{0, 0, 10, 10}, {20, 0, 10, 10}, {0, 20, 10, 10}, {20, 20, 10, 10}}},
        {"both zero width",
         {5, 0, 0, 10},
         {5, 0, 0, 10},
         {},
         {},
         {},
         {{5, 0, 0, 10}},
         {{5, 0, 0, 10}}},
    };
}

} // namespace

TEST(GeometryRegions, EveryRowOfTheTable) {
    for (const Row& row : table()) {
        SCOPED_TRACE(row.name);
        // Comparing vectors checks count, order and exact values, so a change in the order of the
        // cells fails here even when the area covered is right.
        EXPECT_EQ(row.a.split(row.b), row.split);
        EXPECT_EQ(row.a + row.b, row.add);
        EXPECT_EQ(row.a - row.b, row.subtract);
        EXPECT_EQ(row.a / row.b, row.divide);
        EXPECT_EQ(row.a % row.b, row.modulo);
    }
}

TEST(GeometryRegions, CellsAreUnrotatedCopiesOfAKeepItsRotation) {
    // b equal to a but turned: not equal operands, yet the results of the equal case.
    const DoubleRect a(0, 0, 10, 10);
    const DoubleRect turned(0, 0, 10, 10, 0.5);
    const Cells one = {a};
    // Cuts look only at the unturned edges. These coincide, so there is one cell and no remainder.
    EXPECT_EQ(a.split(turned), one);
    EXPECT_EQ(a + turned, one);
    EXPECT_TRUE((a - turned).empty());
    EXPECT_EQ(a / turned, one);
    EXPECT_TRUE((a % turned).empty());

    // Cutting a turned receiver gives unturned cells; not cutting gives its copy.
    const DoubleRect big(0, 0, 30, 30, 0.5);
    for (const DoubleRect& cell : big / DoubleRect(10, 10, 10, 10))
        EXPECT_EQ(cell.Rotation(), 0);
    // This rectangle starts at 40, beyond the right edge at 30, so nothing is cut and the copy
    // still carries the rotation 0.5.
    const Cells apart = big / DoubleRect(40, 0, 5, 5);
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0], big);
}

TEST(GeometryRegions, DivisionCoversTheRegionExactly) {
    // The canvas replaces an invalid region by its pieces: they must tile it.
    const DoubleRect region(3.5, -20, 400, 80);
    const DoubleRect visible(0, 0, 300, 200);
    double area = 0;
    // The region is cut at x = 300 and y = 0 into four pieces, of 5930, 2070, 17790 and 6210,
    // together 32000 = 400 * 80. A gap would make the sum too small, an overlap too large.
    for (const DoubleRect& piece : region / visible) {
        // Contains is strict, so it refuses a piece that touches the border of the region;
        // Intersects takes such a piece, and equality one that was not cut.
        EXPECT_TRUE(region.Contains(piece) || region.Intersects(piece) || region == piece);
        area += piece.width() * piece.height();
    }
    EXPECT_DOUBLE_EQ(area, region.width() * region.height());
}

TEST(GeometryRegions, NonNumbersDoNotBreakTheCut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Cells cells = DoubleRect(0, 0, 10, 10).split(DoubleRect(nan, 5, 10, 10));
    // Four edges each way bound at most three strips, hence nine cells. Which cells come out is
    // left open.
    EXPECT_LE(cells.size(), 9u); // sorted with NaN last; no undefined order
}

TEST(GeometryRegions, SplitAlongOneLine) {
    struct Case {
        double at;
        bool cuts;
    };
    // A line on either edge does not cut, since one of the parts would have no width or height.
    const Case cases[] = {{4, true}, {0, false}, {10, false}, {-1, false}, {11, false}};
    for (const Case& c : cases) {
        DoubleRect h(0, 0, 10, 10, 0.25);
        const auto right = h.SplitHorizontal(c.at);
        // Must stop the test on a mismatch, because the result is dereferenced below.
        ASSERT_EQ(right.has_value(), c.cuts) << c.at;
        DoubleRect v(0, 0, 10, 10, 0.25);
        const auto lower = v.SplitVertical(c.at);
        ASSERT_EQ(lower.has_value(), c.cuts) << c.at;
        // A refused cut must leave the receiver as it was, rotation included.
        if (!c.cuts) {
            EXPECT_EQ(h, DoubleRect(0, 0, 10, 10, 0.25));
            EXPECT_EQ(v, DoubleRect(0, 0, 10, 10, 0.25));
            continue;
        }
        // The receiver shrinks to the part before the line, 0 to 4, and the returned part takes
        // the remaining 6 without rotation.
        EXPECT_EQ(*right, DoubleRect(4, 0, 6, 10));
        EXPECT_EQ(h, DoubleRect(0, 0, 4, 10, 0.25)); // the receiver keeps its rotation
        EXPECT_EQ(*lower, DoubleRect(0, 4, 10, 6));
        EXPECT_EQ(v, DoubleRect(0, 0, 10, 4, 0.25));
    }
    DoubleRect empty(0, 0, 0, 10);
    EXPECT_FALSE(empty.SplitHorizontal(0));
    DoubleRect negative(0, 0, -5, 10);
    // Although -2 lies between the edges 0 and -5, a negative width is never cut here.
    EXPECT_FALSE(negative.SplitHorizontal(-2));

    // The cut drops the cached cover of the receiver.
    DoubleRect cached(0, 0, 10, 10);
    // This call is needed to fill the cache before the cut; without it the last check would prove
    // nothing.
    EXPECT_EQ(cached.Operator_Convert().Width, 10);
    ASSERT_TRUE(cached.SplitHorizontal(2.5));
    // The receiver now ends at 2.5, rounded up to 3; a stale cover would still say 10.
    EXPECT_EQ(cached.Operator_Convert().Width, 3);
}
