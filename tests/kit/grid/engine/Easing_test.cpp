// The grid's two ease-in-out curves against the values worked out by hand,
// past the duration, before the start and with no duration at all.
#include "kit/grid/engine/Easing.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using TamrinDataView::Internal::Calculate_EaseInOut;
using TamrinDataView::Internal::Calculate_EaseInOutShort;

TEST(Easing, BothCurvesAtKnownPoints) {
    struct Case {
        double t, quartic, quadratic;
    };
    // d = 1. Past the duration the curves fall back from 1; where the formula
    // would leave 0..1 they stay at 1.
    for (const Case& c : {Case{0, 0, 0}, Case{0.25, 0.03125, 0.125}, Case{0.5, 0.5, 0.5},
                          Case{0.75, 0.96875, 0.875}, Case{1, 1, 1}, Case{1.25, 0.96875, 0.875},
                          Case{1.5, 0.5, 0.5}, Case{1.6, 1, 0.28}, Case{1.8, 1, 1}, Case{2, 1, 1},
                          Case{-0.5, 0.5, 0.5}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Calculate_EaseInOut(c.t, 1.0), c.quartic, 1e-12);
        EXPECT_NEAR(Calculate_EaseInOutShort(c.t, 1.0), c.quadratic, 1e-12);
    }
    // The same shape at the animations' own scale, microseconds.
    EXPECT_DOUBLE_EQ(Calculate_EaseInOutShort(100000.0, 200000.0), 0.5);
}

TEST(Easing, NoDurationMeansDone) {
    for (const double t : {0.0, 5.0, -5.0}) {
        EXPECT_DOUBLE_EQ(Calculate_EaseInOut(t, 0.0), 1.0);
        EXPECT_DOUBLE_EQ(Calculate_EaseInOutShort(t, 0.0), 1.0);
        EXPECT_DOUBLE_EQ(Calculate_EaseInOutShort(t, -1.0), 1.0);
    }
    EXPECT_DOUBLE_EQ(Calculate_EaseInOut(1.0, std::nan("")), 1.0);
}

} // namespace

TEST(Easing, BothCurvesRiseSteadilyOverTheDuration) {
    for (const double d : {1.0, 200000.0}) {
        double quartic = 0.0;
        double quadratic = 0.0;
        for (int step = 1; step <= 1000; ++step) {
            const double t = d * step / 1000.0;
            const double q4 = TamrinDataView::Internal::Calculate_EaseInOut(t, d);
            const double q2 = TamrinDataView::Internal::Calculate_EaseInOutShort(t, d);
            EXPECT_GE(q4, quartic) << t;
            EXPECT_GE(q2, quadratic) << t;
            quartic = q4;
            quadratic = q2;
        }
        EXPECT_DOUBLE_EQ(quartic, 1.0);
        EXPECT_DOUBLE_EQ(quadratic, 1.0);
    }
}
