// DoublePoint, DoubleRect and the min/max helpers: edge tests, union and
// intersection, integer cover, rotation box, caches and scaling.
#include "kit/foundation/TamrinGeometry.h"
#include "tests/kit/foundation/GeometryPrint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace TamrinGeometry;

namespace {

// Pins the exact arithmetic of the geometry types with small hand-computed cases. Plain edges go
// through one shared check, while rotation is asserted separately because that check leaves it
// out. Several results carry a margin of one unit or are rounded outward to whole numbers, so the
// expected sizes are often one more than plain subtraction gives. Cached results are tested by
// reading, changing the rectangle and reading again, in that order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Compares within a few units in the last place, and also checks that right and bottom agree with
// the origin plus the size. Negative sizes are allowed. Rotation is not looked at.
void expectEdges(const DoubleRect& r, double l, double t, double w, double h) {
    EXPECT_DOUBLE_EQ(r.left(), l);
    EXPECT_DOUBLE_EQ(r.top(), t);
    EXPECT_DOUBLE_EQ(r.width(), w);
    EXPECT_DOUBLE_EQ(r.height(), h);
    EXPECT_DOUBLE_EQ(r.right(), l + w);
    EXPECT_DOUBLE_EQ(r.bottom(), t + h);
}

} // namespace

// A plain "a > b ? a : b" behaves this way, since a comparison with equal values or NaN is false
// and the second argument is taken. std::max returns the first argument in those cases, so it is
// no drop-in replacement.
TEST(GeometryMinMax, EqualAndNaNGiveSecondArgument) {
    // Signed zeros tell which argument came back on equal values.
    EXPECT_TRUE(std::signbit(MaxD(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(MinD(0.0, -0.0)));
    EXPECT_EQ(MaxD(3, 2), 3);
    EXPECT_EQ(MinD(3, 2), 2);
    EXPECT_TRUE(std::isnan(MaxD(5.0, kNaN)));
    EXPECT_EQ(MaxD(kNaN, 5.0), 5.0);
    EXPECT_EQ(MinD(kNaN, 5.0), 5.0);
    EXPECT_TRUE(std::isnan(MinD(5.0, kNaN)));
    EXPECT_EQ(MaxInt(-4, 9), 9);
    EXPECT_EQ(MinInt(-4, 9), -4);
    // The two ends of the range must be compared directly: their difference does not fit in 64
    // bits.
    EXPECT_EQ(MaxInt(INT64_MIN, INT64_MAX), INT64_MAX);
}

TEST(GeometrySetters, KeepRightAndBottomAndNeverNormalise) {
    DoubleRect r(10, 0, 5, 5);
    // Moving the right edge keeps left and changes the width: 25 - 10 = 15.
    r.set_right(25);
    EXPECT_EQ(r.width(), 15);
    EXPECT_EQ(r.right(), 25);
    DoubleRect s(0, 10, 5, 5);
    // The new bottom lies above the top, so the height becomes 3 - 10 = -7; the edges are not
    // swapped.
    s.set_bottom(3);
    EXPECT_EQ(s.height(), -7);
    EXPECT_EQ(s.bottom(), 3);

    // right is stored exactly as given, even where left + width rounds.
    DoubleRect f(0.1, 0, 1, 1);
    f.set_right(0.3);
    // Compared with EXPECT_EQ on purpose, as EXPECT_DOUBLE_EQ would let a small rounding error
    // pass.
    EXPECT_EQ(f.right(), 0.3);

    DoubleRect c(0, 0, 10, 20);
    // Centring moves the origin by half the size and keeps the size: 50 - 5 = 45 and 50 - 10 = 40.
    c.set_Center(DoublePoint{50, 50});
    expectEdges(c, 45, 40, 10, 20);
    EXPECT_EQ(c.Center(), (DoublePoint{50, 50}));
    EXPECT_EQ(c.HorizontalCenter(), 50);
    EXPECT_EQ(c.VerticalCenter(), 50);

    expectEdges(DoubleRect(), 0, 0, 0, 0);
    expectEdges(DoubleRect(IntRect{-3, 4, 7, 8}), -3, 4, 7, 8);
}

TEST(GeometryRotation, FoldedOnce) {
    struct Case {
        double in;
        double stored;
    };
    // Above 2 pi one turn is taken off, below zero one turn is added, and exactly 2 pi stays. So
    // 13 becomes about 6.72 and -7 about -0.72, both still outside the range from 0 to 2 pi.
    const Case cases[] = {
        {7.0, 7.0 - kTwoPi}, {-1.0, kTwoPi - 1.0},
        {kTwoPi, kTwoPi},    {13.0, 13.0 - kTwoPi}, // once only: still above 2 pi
        {0.5, 0.5},          {-7.0, -7.0 + kTwoPi}, // below -2 pi stays negative
    };
    for (const Case& c : cases) {
        DoubleRect r;
        r.set_Rotation(c.in);
        EXPECT_DOUBLE_EQ(r.Rotation(), c.stored) << c.in;
    }
    // The constructor folds the angle just as the setter does.
    EXPECT_DOUBLE_EQ(DoubleRect(0, 0, 1, 1, 7.0).Rotation(), 7.0 - kTwoPi);
}

TEST(GeometryContains, StrictOnEveryEdge) {
    const DoubleRect a(0, 0, 10, 10);
    struct Case {
        DoublePoint p;
        bool in;
    };
    const Case points[] = {
        {{5, 5}, true},   {{0, 5}, false},        {{10, 5}, false},   {{5, 0}, false},
        {{5, 10}, false}, {{0.001, 9.999}, true}, {{kNaN, 5}, false},
    };
    for (const Case& c : points) {
        EXPECT_EQ(a.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
        // Only whole coordinates go to the integer overload. NaN fails this test too, which keeps
        // it out of the cast, where converting it would be undefined.
        if (c.p.x == std::floor(c.p.x) && c.p.y == std::floor(c.p.y)) {
            EXPECT_EQ(a.Contains(IntPoint{std::int64_t(c.p.x), std::int64_t(c.p.y)}), c.in);
        }
    }
    // With every edge strict, a rectangle does not contain itself.
    EXPECT_FALSE(a.Contains(a));
    EXPECT_FALSE(a.Contains(DoubleRect(0, 0, 10, 10, 0.5)));
    EXPECT_TRUE(a.Contains(DoubleRect(1, 1, 8, 8)));
    EXPECT_FALSE(a.Contains(DoubleRect(0, 1, 8, 8))); // shares the left edge
    EXPECT_TRUE(a.Contains(IntRect{1, 1, 8, 8}));
    EXPECT_FALSE(a.Contains(IntRect{1, 1, 9, 8})); // right edge 10 is not strictly inside
}

TEST(GeometryOverlap, ClosedOverlapAgainstOpenIntersection) {
    struct Case {
        const char* name;
        DoubleRect a, b;
        // Touching edges count for overlaps and for the IntRect form, but not for intersects.
        // Strict enclosure, either way round, counts only for overlaps. Equal rectangles intersect
        // in the double form and not in the IntRect form.
        bool overlaps, intersects, intersectsAsIntRect;
    };
    const Case cases[] = {
        {"side by side", {0, 0, 10, 10}, {10, 0, 10, 10}, true, false, true},
        {"corner", {0, 0, 10, 10}, {10, 10, 10, 10}, true, false, true},
        {"partial", {0, 0, 10, 10}, {5, 5, 10, 10}, true, true, true},
        {"apart", {0, 0, 10, 10}, {11, 0, 10, 10}, false, false, false},
        {"small inside large", {0, 0, 30, 30}, {10, 10, 5, 5}, true, false, false},
        {"large around small", {10, 10, 5, 5}, {0, 0, 30, 30}, true, false, false},
        {"equal", {0, 0, 10, 10}, {0, 0, 10, 10}, true, true, false}, // the Rect encloses the cover
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.name;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps) << c.name;
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << c.name;
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects) << c.name;
        const IntRect asInt = c.b.Operator_Convert();
        EXPECT_EQ(c.a.Overlaps(asInt), c.overlaps) << c.name;
        EXPECT_EQ(c.a.Intersects(asInt), c.intersectsAsIntRect) << c.name;
    }
    // The enclosure test runs on the integer cover, inclusive on all edges.
    EXPECT_FALSE(DoubleRect(0.5, 0.5, 9, 9).Intersects(IntRect{0, 0, 10, 10}));
    // The cover of 0.5 to 9.5 is 0 to 10. A rectangle starting at 1 leaves the first column
    // outside, so it no longer encloses the cover and the two intersect.
    EXPECT_TRUE(DoubleRect(0.5, 0.5, 9, 9).Intersects(IntRect{1, 0, 10, 10}));
}

TEST(GeometryIntersectionUnion, OneUnitMarginAndRotationRules) {
    const DoubleRect a(0, 0, 10, 10, 0.25);
    const DoubleRect self = a.Intersection(a);
    expectEdges(self, 0, 0, 11, 11);
    EXPECT_EQ(self.Rotation(), 0.25);
    // Each size is the smaller far edge minus the larger near edge, plus one. Here the width is 10
    // - 20 + 1 = -9, so a negative size is how rectangles that lie apart show up; nothing is
    // clamped to zero.
    expectEdges(DoubleRect(0, 0, 10, 10).Intersection(DoubleRect(20, 0, 10, 10)), 20, 0, -9, 11);
    expectEdges(DoubleRect(0, 0, 10, 10).Intersection(IntRect{5, 5, 10, 10}), 5, 5, 6, 6);

    const DoubleRect u = a.Union(DoubleRect(20, 5, 10, 10));
    // A union has no extra unit: the edges run from 0 to 30 and from 0 to 15. It works on the
    // unturned edges and drops the rotation of the receiver.
    expectEdges(u, 0, 0, 30, 15);
    EXPECT_EQ(u.Rotation(), 0);
    expectEdges(a.Union(IntRect{-5, 2, 1, 20}), -5, 0, 15, 22);

    // UnionWithRotation joins the two rotation boxes.
    const DoubleRect turned(0, 0, 100, 50, std::numbers::pi / 2);
    // The box of 100 x 50 turned a quarter is (25, -25, 51, 101).
    const DoubleRect w = turned.UnionWithRotation(DoubleRect(0, 0, 10, 10));
    // The unturned square supplies the left edge 0. The other edges come from the turned box: top
    // -25, right 25 + 51 = 76, bottom -25 + 101 = 76. The cosine of pi / 2 is not exactly zero in
    // double, hence the tolerance.
    EXPECT_NEAR(w.left(), 0, 1e-9);
    EXPECT_NEAR(w.top(), -25, 1e-9);
    EXPECT_NEAR(w.right(), 76, 1e-9);
    EXPECT_NEAR(w.bottom(), 76, 1e-9);
    EXPECT_EQ(w.Rotation(), 0);
}

TEST(GeometryConvert, IntegerCoverAndNormalized) {
    struct Case {
        DoubleRect r;
        IntRect cover;
    };
    // Left and top round down, right and bottom round up, and the size is their difference. In the
    // second case right is 5.5, rounded up to 6, so the width is 6 - 10 = -4 and stays negative.
    const Case cases[] = {
        {{0.5, 0.5, 10, 10}, {0, 0, 11, 11}},
        {{10, 0, -4.5, 5}, {10, 0, -4, 5}},
        {{-0.5, -1.5, 1, 1}, {-1, -2, 2, 2}},
        {{3, 4, 0, 0}, {3, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.Operator_Convert(), c.cover);
        // Normalized gives the same cover as a DoubleRect and drops the rotation, here 1.0.
        const DoubleRect n =
            DoubleRect(c.r.left(), c.r.top(), c.r.width(), c.r.height(), 1.0).Normalized();
        expectEdges(n, double(c.cover.Left), double(c.cover.Top), double(c.cover.Width),
                    double(c.cover.Height));
        EXPECT_EQ(n.Rotation(), 0);
    }
    // Non-numbers and infinities saturate instead of overflowing.
    const double inf = std::numeric_limits<double>::infinity();
    const IntRect huge = DoubleRect(-inf, kNaN, inf, 1).Operator_Convert();
    EXPECT_EQ(huge.Left, INT64_MIN);
    EXPECT_EQ(huge.Top, 0);
    EXPECT_EQ(huge.Right(), INT64_MIN); // -inf + inf is NaN: width 0
    // The sum would pass the largest 64-bit value, so Right stops there instead of wrapping.
    EXPECT_EQ(IntRect({INT64_MAX - 1, 0, 10, 0}).Right(), INT64_MAX);

    // The kit's right edge is exclusive; QRect's is not.
    const IntRect ir{2, 3, 10, 20};
    EXPECT_EQ(ir.Right(), 12);
    EXPECT_EQ(ir.toQRect(), QRect(2, 3, 10, 20));
    EXPECT_EQ(ir.toQRect().right(), 11);
    EXPECT_EQ(IntRect::fromQRect(QRect(2, 3, 10, 20)), ir);

    // Halves round away from zero, in both directions; NaN becomes 0.
    EXPECT_EQ((DoublePoint{2.5, -2.5}.Operator_Convert()), (IntPoint{3, -3}));
    EXPECT_EQ((DoublePoint{1.4, kNaN}.Operator_Convert()), (IntPoint{1, 0}));
}

TEST(GeometryCaches, SharedResultsLiveUntilTheRightChange) {
    DoubleRect r(0.5, 0.5, 10, 10);
    const IntRect* cover = &r.Operator_Convert();
    EXPECT_EQ(&r.Operator_Convert(), cover);
    r.set_Rotation(1.0);
    EXPECT_EQ(&r.Operator_Convert(), cover); // rotation leaves the cover
    r.set_top(2.5);
    // The top edge changed, so the cover is worked out anew: 2.5 goes down to 2 and the bottom
    // 12.5 up to 13, a height of 11.
    EXPECT_EQ(r.Operator_Convert(), (IntRect{0, 2, 11, 11}));

    DoubleRect flat(0, 0, 100, 50);
    // Without rotation the receiver itself is returned, so there is no margin and the reference
    // lives only as long as the rectangle.
    EXPECT_EQ(&flat.RotatedRect(), &flat);

    DoubleRect turned(0, 0, 100, 50, std::numbers::pi / 2);
    const DoubleRect& box = turned.RotatedRect();
    EXPECT_EQ(&turned.RotatedRect(), &box);
    EXPECT_NEAR(box.width(), 51, 1e-9);
    EXPECT_NEAR(box.height(), 101, 1e-9);
    EXPECT_NEAR(box.HorizontalCenter(), 50.5, 1e-9); // centre kept, plus half the margin
    EXPECT_EQ(box.Rotation(), 0);
    turned.set_left(10);
    // Shows that moving an edge drops the cached box: 10 + (100 - 50) / 2 = 35, where the old box
    // began at 25.
    EXPECT_NEAR(turned.RotatedRect().left(), 35, 1e-9);
    turned.set_Rotation(std::numbers::pi); // a half turn boxes like no turn
    // Unlike no turn at all, a half turn goes through the box calculation and gets the margin: 100
    // + 1.
    EXPECT_NEAR(turned.RotatedRect().width(), 101, 1e-9);
    EXPECT_NEAR(turned.RotatedRect().height(), 51, 1e-9);
    turned.set_Rotation(3 * std::numbers::pi / 2);
    EXPECT_NEAR(turned.RotatedRect().width(), 51, 1e-9);

    // Copies never carry a cache that could go stale.
    DoubleRect copy = turned;
    copy.set_width(10);
    // The copy is turned by three quarters, so its new width of 10 becomes the height of the box,
    // plus the margin. A box carried over from the original would give 101.
    EXPECT_NEAR(copy.RotatedRect().height(), 11, 1e-9);
}

TEST(GeometryCompare, FiveValuesExactly) {
    const DoubleRect a(0, 0, 10, 10);
    // The result tells equality, not order: -1 for null, 0 for equal, 1 for a difference, rotation
    // included.
    EXPECT_EQ(a.Operator_Compare(nullptr), -1);
    const DoubleRect same(0, 0, 10, 10);
    EXPECT_EQ(a.Operator_Compare(&same), 0);
    EXPECT_TRUE(a == same);
    const DoubleRect turned(0, 0, 10, 10, 0.5);
    EXPECT_EQ(a.Operator_Compare(&turned), 1);
    // No tolerance applies: a ten-millionth in the width is enough to differ.
    const DoubleRect wider(0, 0, 10.0000001, 10);
    EXPECT_EQ(a.Operator_Compare(&wider), 1);
    EXPECT_EQ(a.Clone(), a);
    EXPECT_EQ(turned.Clone().Rotation(), 0.5);
}

TEST(GeometryScale, InPlaceKeepsRotationMultiplyDropsIt) {
    DoubleRect r(10, 10, 20, 20, 0.3);
    const DoubleRect copy = r.Scaled(2);
    expectEdges(r, 10, 10, 20, 20); // the copy form leaves the receiver
    expectEdges(copy, 20, 20, 40, 40);
    EXPECT_EQ(copy.Rotation(), 0.3);
    const DoubleRect times = r * 2;
    expectEdges(times, 20, 20, 40, 40);
    EXPECT_EQ(times.Rotation(), 0);
    // Position and size are both scaled about the origin of the coordinates: left 10 * 2 = 20, top
    // 10 * 0.5 = 5.
    r.Scale(2, 0.5);
    expectEdges(r, 20, 5, 40, 10);
    EXPECT_EQ(r.Rotation(), 0.3);
    // A negative factor gives a negative width that is kept, with right at -4.
    expectEdges(DoubleRect(1, 2, 3, 4).Scaled(-1, 2), -1, 4, -3, 8);
}
