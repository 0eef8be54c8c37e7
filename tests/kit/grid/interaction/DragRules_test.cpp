// The drag and wheel rules without a widget: a dragged column's target and
// the places the columns slide to, the insertion point of dragged rows, the
// shadow's margins, and the probe of a snapped wheel step.
#include "kit/grid/interaction/DragRules.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace TamrinDataView::Internal::DragRules;

TEST(DragRules, ColumnDragTarget) {
    const std::vector<i64> w{100, 100, 100};
    struct Case {
        i64 edge, target;
    };
    // The switch comes just past the middle of a column: 50 is halfway between the left edges 0
    // and 100 and still gives 0, while 51 gives 1. Edges beyond either end clamp to the first or
    // last column.
    for (const Case c : {Case{-80, 0}, Case{50, 0}, Case{51, 1}, Case{150, 1}, Case{151, 2},
                         Case{250, 2}, Case{251, 2}, Case{100000, 2}})
        EXPECT_EQ(columnDragTarget(w, w, c.edge), c.target) << c.edge;
    EXPECT_EQ(columnDragTarget({}, {}, 10), -1);
}

TEST(DragRules, ColumnDragNewPositions) {
    const std::vector<i64> w{100, 50, 80};
    // Results are indexed by the old column number. Moving column 0 to the end gives the order 1,
    // 2, 0, with left edges 0, 50 and 50 + 80 = 130.
    EXPECT_EQ(columnDragNewPositions(w, 0, 2), (std::vector<i64>{130, 0, 50}));
    EXPECT_EQ(columnDragNewPositions(w, 2, 0), (std::vector<i64>{80, 180, 0}));
    EXPECT_EQ(columnDragNewPositions(w, 1, 1), (std::vector<i64>{0, 100, 150}));
    EXPECT_EQ(columnDragNewPositions(w, 3, 0), (std::vector<i64>{0, 0, 0})) << "no such column";
    // The third column starts after two maximal widths, a sum that would overflow i64.
    const i64 huge = std::numeric_limits<i64>::max();
    EXPECT_EQ(columnDragNewPositions({huge, huge, 1}, 0, 0)[2], huge) << "saturates";
}

TEST(DragRules, InsertionAfterRow) {
    // Row 5 from 100 to 120; rows below 0 have no geometry.
    EXPECT_EQ(insertionAfterRow(101.0, 9, 5, 100, 20), 4);
    // The row's middle, 100 + 20 / 2 = 110, divides the gaps: above it the rows go after row 4,
    // from it on after row 5.
    EXPECT_EQ(insertionAfterRow(109.9, 9, 5, 100, 20), 4);
    EXPECT_EQ(insertionAfterRow(110.0, 9, 5, 100, 20), 5);
    EXPECT_EQ(insertionAfterRow(500.0, 9, 12, 180, 20), 9) << "clamped to the last row";
    // Here -2 stays distinct from -1, which means before the first row.
    EXPECT_EQ(insertionAfterRow(-5.0, 9, -1, 12345, 99), -2) << "above the rows";
    EXPECT_EQ(insertionAfterRow(3.0, -1, 0, 0, 20), -1) << "an empty list";
}

TEST(DragRules, ShadowMargins) {
    struct Case {
        i64 s;
        bool top, bottom, left, right;
        ShadowMargins m;
    };
    // Halving the size from 30 to 15 turns 21 into 10 and 5 into 2, so fractions are dropped.
    const Case cases[] = {
        {10, false, false, true, true, {5, 10, 0, 0, 0}},
        {30, true, true, true, true, {15, 30, 10, 21, 5}},
        {15, true, true, false, false, {0, 0, 5, 10, 2}},
        {0, true, true, true, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ShadowMargins m = shadowMargins(c.s, c.top, c.bottom, c.left, c.right);
        EXPECT_EQ(m.left, c.m.left) << c.s;
        EXPECT_EQ(m.right, c.m.right) << c.s;
        EXPECT_EQ(m.top, c.m.top) << c.s;
        EXPECT_EQ(m.bottom, c.m.bottom) << c.s;
        EXPECT_EQ(m.offsetY, c.m.offsetY) << c.s;
    }
}

TEST(DragRules, SnapProbe) {
    // Row 10 of 20-point rows at the top (200).
    EXPECT_EQ(snapProbe(200, 1).y, 202);
    EXPECT_TRUE(snapProbe(200, 1).next);
    // The probe lies one point beyond the step, in its direction: 200 + 60 + 1 forward, 200 - 1 -
    // 1 backward.
    EXPECT_EQ(snapProbe(200, 60).y, 261);
    EXPECT_EQ(snapProbe(200, -1).y, 198);
    EXPECT_FALSE(snapProbe(200, -1).next);
    EXPECT_TRUE(snapsVertically(1, 2));
    // Magnitudes are compared, so the signs don't matter.
    EXPECT_TRUE(snapsVertically(-3, 4));
    EXPECT_FALSE(snapsVertically(2, 2)) << "|dX| >= |dY|";
    EXPECT_FALSE(snapsVertically(-5, 1));
}

} // namespace
