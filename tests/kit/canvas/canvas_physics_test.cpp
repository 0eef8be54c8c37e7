// The pure motion rules with time passed in: easing values, rounding, the
// rubber band, wheel multipliers and notches, the velocity tracker and the
// kinetic decay (its constants, whole-point steps and guaranteed end), and
// the drop action rule.
#include "kit/canvas/CanvasInputRules.h"
#include "kit/canvas/CanvasPhysics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace TamrinCanvas;

// With d = 1, ease-out is t(2 - t), so 0.25 gives 0.4375. Ease-in-out is 8t^4 up to the middle and
// 1 - 8(1 - t)^4 after it. Neither is clamped: at t = 2 they give 0 and -7, so callers must stop
// at the end themselves.
TEST(CanvasEasing, ValuesAlongTheCurves) {
    struct Case {
        double t, d, out, inOut;
    };
    for (const Case& c : {Case{0, 1, 0, 0}, Case{0.25, 1, 0.4375, 0.03125}, Case{0.5, 1, 0.75, 0.5},
                          Case{0.75, 1, 0.9375, 0.96875}, Case{1, 1, 1, 1}, Case{2, 1, 0, -7}}) {
        EXPECT_DOUBLE_EQ(Calculate_EaseOut(c.t, c.d), c.out) << c.t;
        EXPECT_DOUBLE_EQ(Calculate_EaseInOut(c.t, c.d), c.inOut) << c.t;
    }
    // Whole numbers stay as they are in both directions. The -0.0 compares equal to 0.0, so the
    // sign of a zero is not checked.
    for (auto [x, from, to] : {std::tuple{0.3, 1.0, 0.0},
                               {-0.3, -1.0, -0.0},
                               {2.0, 2.0, 2.0},
                               {0.0, 0.0, 0.0},
                               {-2.5, -3.0, -2.0}}) {
        EXPECT_EQ(RoundFromZero(x), from) << x;
        EXPECT_EQ(RoundToZero(x), to) << x;
    }
}

TEST(CanvasPhysicsRules, RubberBandMultipliersAndMomentumEdges) {
    // The factor is 20 less the overshoot, held between 1 and 20: 12.5 gives 7.5, 500 stops at 1
    // and -3 stays at 20.
    for (auto [over, f] :
         {std::pair{0.0, 20.0}, {15.0, 5.0}, {12.5, 7.5}, {19.0, 1.0}, {500.0, 1.0}, {-3.0, 20.0}})
        EXPECT_EQ(rubberBandFactor(over), f) << over;
    EXPECT_EQ(wheelLineMultiplier(0, 100), 3.0) << "an empty layer";
    EXPECT_EQ(wheelLineMultiplier(100, 0), 3.0) << "an empty view";
    EXPECT_EQ(preciseMultiplier(false, 1500), 5.0);
    EXPECT_EQ(preciseMultiplier(false, 599), 1.0);
    EXPECT_EQ(preciseMultiplier(true, 1e12), 1.0);
    EXPECT_EQ(momentumFreeEdge(0, 5000, 600, 2000), -1502.0);
    EXPECT_EQ(momentumFreeEdge(0, -5000, 600, 2000), 100.0);
    // Half a point off -10 is -10.5, which is rounded down to -11.
    EXPECT_EQ(momentumFreeEdge(-10, 0.5, 600, 2000), -11.0) << "floored";
    // The layer ends at 550 in a view of 600, a gap of 50. An eighth is 6.25, which moves the edge
    // by 7 whole points, from -1450 to -1443.
    EXPECT_EQ(momentumReturnEdge(-1450, 550, 600), -1443.0) << "an eighth of the gap at the end";
    EXPECT_EQ(momentumReturnEdge(-10, 1990, 600), -10.0) << "in range: unchanged";
}

// A notch is 120 units, so three times 40 gives one, and 250 gives two with 10 left over.
TEST(CanvasPhysicsRules, NotchesCarryFractionsAndDropThemOnReversal) {
    NotchAccumulator n;
    EXPECT_EQ(n.add(0, 40).y, 0.0);
    EXPECT_EQ(n.add(0, 40).y, 0.0);
    EXPECT_EQ(n.add(0, 40).y, 1.0);
    EXPECT_EQ(n.add(0, 250).y, 2.0);
    EXPECT_EQ(n.add(0, -100).y, 0.0) << "the 10 left over the other way are dropped";
    // With the old 10 dropped, -100 and -20 make exactly -120, one notch. Had it been kept, the
    // sum would be -110 and no notch would come out.
    EXPECT_EQ(n.add(0, -20).y, -1.0);
    EXPECT_EQ(n.add(std::nan(""), 0).x, 0.0);
}

TEST(CanvasKineticRules, VelocityFromTheLastMoments) {
    VelocityTracker v;
    EXPECT_EQ(v.velocity(0).y, 0.0);
    for (int i = 0; i <= 10; ++i)
        v.add(1e6 + i * 8000.0, 0, -8);
    // Eleven samples of -8 add up to -88 over the 88000 microseconds from the first sample to now,
    // which is -1000 points per second.
    EXPECT_DOUBLE_EQ(v.velocity(1e6 + 88000.0).y, -1000.0);
    EXPECT_EQ(v.velocity(1e6 + 300000.0).y, 0.0) << "fingers that rested give no flick";
    v.add(0.0, 0, 5); // the clock went back: history starts again
    EXPECT_EQ(v.velocity(0.0).y, 0.0);
    // Three points every 1000 microseconds make 3000 per second.
    for (int i = 0; i < 100; ++i)
        v.add(i * 1000.0, 3, 0);
    EXPECT_NEAR(v.velocity(99000.0).x, 3000.0, 1e-9) << "only the newest samples are kept";
}

TEST(CanvasKineticRules, DecayStepsInWholePointsAndAlwaysEnds) {
    KineticScroll k;
    EXPECT_FALSE(k.start({0, KineticScroll::kMinStartSpeed - 1}, 0)) << "too slow";
    // A speed that is not a number must be refused here, before it can reach the step arithmetic.
    EXPECT_FALSE(k.start({std::nan(""), 500}, 0));
    EXPECT_FALSE(k.step(10).has_value());

    ASSERT_TRUE(k.start({0, 1000}, 1e6));
    double travelled = 0;
    double t = 1e6;
    int steps = 0;
    // The clock advances inside the condition, so t finally includes the step that found the run
    // over, and the duration check below covers it.
    while (auto d = k.step(t += 16000.0)) {
        EXPECT_EQ(d->y, std::floor(d->y));
        EXPECT_GE(d->y, 0.0);
        travelled += d->y;
        ++steps;
    }
    EXPECT_FALSE(k.running());
    // The total distance is the start speed times the time constant. Steps hand out whole points
    // only, hence the tolerance of 2.
    EXPECT_NEAR(travelled, 1000.0 * KineticScroll::kTimeConstantMicroseconds / 1e6, 2.0);
    EXPECT_LT((t - 1e6), KineticScroll::kMaxDurationMicroseconds);

    ASSERT_TRUE(k.start({0, 1e9}, 0)); // capped at the fastest finger
    // A time far past the end gives the limit of the curve, the capped speed times 0.325.
    EXPECT_NEAR(k.offsetAt(1e9).y, KineticScroll::kMaxStartSpeed * 0.325, 1e-6);
    double end = 0;
    while (k.step(end += 16000.0)) {
    }
    EXPECT_LT(end, KineticScroll::kMaxDurationMicroseconds)
        << "the fastest flick stops under the cap";
    ASSERT_TRUE(k.start({0, 1000}, 5e6));
    EXPECT_FALSE(k.step(4e6).has_value()) << "a clock read before the start ends the run";
}

TEST(CanvasInputRules, DropActionsAndKeyText) {
    EXPECT_EQ(acceptedDropAction(Qt::CopyAction, Qt::CopyAction, false, false), Qt::CopyAction);
    EXPECT_EQ(acceptedDropAction(Qt::MoveAction, Qt::MoveAction | Qt::CopyAction, true, false),
              Qt::MoveAction)
        << "a move inside this application";
    // From outside the application a proposed move gives way to another action on offer, here the
    // link. With nothing but a move on offer, the last argument decides whether it is accepted.
    EXPECT_EQ(acceptedDropAction(Qt::MoveAction, Qt::MoveAction | Qt::LinkAction, false, false),
              Qt::LinkAction);
    EXPECT_EQ(acceptedDropAction(Qt::MoveAction, Qt::MoveAction, false, true), Qt::MoveAction);
    EXPECT_EQ(kitKeyText(Qt::Key_Shift, ""), QString());
    // A digit key that arrives without text gets it from its key code; Shift has none to give, and
    // text that is present passes through unchanged.
    EXPECT_EQ(kitKeyText(Qt::Key_7, ""), QString("7"));
    EXPECT_EQ(kitKeyText(Qt::Key_Eacute, QString::fromUtf8("é")), QString::fromUtf8("é"));
}

} // namespace
