// Wheel and trackpad scrolling, driven by QWheelEvents with phases and pixel
// deltas and by DoScrollWheel, with the clock stepped by hand: multipliers,
// notches, rounding and target accumulation, the reachable target with
// overscroll off, the rubber band, momentum range and return steps, and the
// kinetic source that feeds momentum after a flick. The pure rules
// themselves are in canvas_physics_test.cpp.
#include "tests/kit/canvas/InputProbe.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using canvastest::InputProbe;
using canvastest::only;

// Values for the last two arguments of DoScrollWheel: first the phase of the fingers, then that of
// the momentum. Both kNone make a plain wheel step, kChanged in the first place is a direct move
// by the fingers, and in the second place it is momentum.
constexpr std::int64_t kNone = 0;
constexpr std::int64_t kChanged = 4;

// One line scrolls as many points as the layer is views long, held between 3 and 15. In a view of
// 200, a layer of 800 gives 4; 8000 would give 40 and is cut to 15; 400 and 500 would give 2 and
// 2.5 and are raised to 3.
TEST(CanvasWheel, LineMultipliersFollowTheLayerToViewRatio) {
    struct Case {
        std::int64_t layerW;
        double expected; // points for one line
    };
    for (const Case& c : {Case{800, 4.0}, Case{8000, 15.0}, Case{400, 3.0}, Case{500, 3.0}}) {
        InputProbe p;
        p.openAt(200, 100, c.layerW, 100);
        p.ScrollwheelDuration = 0.0; // each step lands at once
        p.Event_MouseWheel(50, 50, 1, 0);
        EXPECT_EQ(p.ScrollPositionX(), c.expected) << c.layerW;
    }
}

TEST(CanvasWheel, NotchesOfAQtWheelAreWholeAndCarryTheirFraction) {
    InputProbe p;
    p.openAt(200, 100, 200, 400); // 4 views high: 4 points a line
    p.ScrollwheelDuration = 0.0;
    const double lines = double(QApplication::wheelScrollLines());
    // Qt counts 120 units to a notch, and negative y scrolls down. Half a notch moves nothing but
    // is remembered, so the second half completes it: with 3 lines a notch that is 4 x 3 = 12
    // points.
    p.wheel(QPoint(0, -60)); // half a notch
    EXPECT_EQ(p.ScrollPositionY(), 0.0);
    p.wheel(QPoint(0, -60));
    EXPECT_EQ(p.ScrollPositionY(), 4.0 * lines) << "one notch down, in lines of the platform";
    p.wheel(QPoint(0, 120));
    EXPECT_EQ(p.ScrollPositionY(), 0.0);
}

TEST(CanvasWheel, DeltasRoundAwayFromZeroAndNotchesAccumulate) {
    InputProbe p;
    p.openAt(200, 100, 200, 1000);
    p.ScrollwheelDuration = 0.0;
    p.set_ScrollPositionY(50);
    // Each row goes on from the position before it. A delta of 0.3 counts as a whole point, 50 to
    // 51, and -0.3 takes that point back, so the smallest turn still moves the layer.
    for (auto [delta, expected] : {std::pair{0.3, 51.0}, {-0.3, 50.0}, {2.0, 52.0}}) {
        p.DoScrollWheel(50, 50, 0, delta, kNone, kNone);
        EXPECT_EQ(p.ScrollPositionY(), expected) << delta;
    }
    // While the eased step runs, a second notch extends its target.
    p.ScrollwheelDuration = 0.5;
    // The layer stands at 52, so the target becomes 82. The second notch comes 0.1 s into the 0.5
    // s step and adds to that target, not to the position reached so far: 82 + 30 = 112. The clock
    // counts microseconds.
    p.DoScrollWheel(50, 50, 0, 30, kNone, kNone);
    p.clock += 100000.0;
    p.DoScrollWheel(50, 50, 0, 30, kNone, kNone);
    ASSERT_TRUE(p.ScrollMouseTargetPoint());
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 112);
    EXPECT_LT(p.ScrollPositionY(), 112.0);
    p.clock += 600000.0;
    p.frame();
    EXPECT_EQ(p.ScrollPositionY(), 112.0);
    EXPECT_FALSE(p.ScrollToMouseTimer());
}

// A layer of 1200 in a view of 600 scrolls from 0 to 600. With overscroll on, the target may go
// 600 / 6 = 100 past either end, hence -100 and 700.
TEST(CanvasWheel, TargetLimitsWithAndWithoutOverscroll) {
    InputProbe p;
    p.openAt(200, 600, 200, 1200);
    p.DoScrollWheel(50, 50, 0, -5000, kNone, kNone);
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, -100) << "a sixth of the view past the top";
    p.set_ScrollMouseTargetPoint(std::nullopt);
    p.DoScrollWheel(50, 50, 0, 5000, kNone, kNone);
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 700);

    // Overscroll off: the target stays where the layer can go, so the first
    // notch back moves the layer back at once.
    InputProbe q;
    q.openAt(200, 600, 200, 1200);
    q.ScrollPast = false;
    // Added up without a limit, ten notches would put the target at 2000, and the -15 below would
    // bring it back only to 1985, with no visible movement. Held at 600 it goes to 585.
    for (int i = 0; i < 10; ++i)
        q.DoScrollWheel(50, 50, 0, 200, kNone, kNone);
    EXPECT_EQ(q.ScrollMouseTargetPoint()->Y, 600);
    q.DoScrollWheel(50, 50, 0, -15, kNone, kNone);
    EXPECT_EQ(q.ScrollMouseTargetPoint()->Y, 585);
    q.DoScrollWheel(50, 50, 0, -5000, kNone, kNone);
    EXPECT_EQ(q.ScrollMouseTargetPoint()->Y, 0);
}

TEST(CanvasWheel, AxisFilterLayerEventsAndSanitizedDeltas) {
    InputProbe p;
    p.openAt(200, 100, 200, 1000); // no horizontal room
    p.ScrollwheelDuration = 0.0;
    p.DoScrollWheel(50, 50, 40, 40, kNone, kNone);
    EXPECT_EQ(p.ScrollPositionX(), 0.0);
    EXPECT_EQ(p.ScrollPositionY(), 40.0);

    // The filter receives the deltas by reference and runs before they are applied, so setting dy
    // to 0 cancels the step.
    p.wheelFilter = [](double&, double& dy) { dy = 0.0; };
    p.DoScrollWheel(50, 50, 0, 40, kNone, kNone);
    EXPECT_EQ(p.ScrollPositionY(), 40.0) << "the scrolling layer may change the deltas";
    p.wheelFilter = nullptr;

    // When the overlay layer takes the event, the call still returns true and nothing else is
    // logged. DuringScroll is counted up even so.
    p.takes = {"MouseWheelOverlayLayer"};
    const std::int64_t before = p.DuringScroll;
    p.take();
    EXPECT_TRUE(p.DoScrollWheel(50, 50, 0, 40, kNone, kNone));
    EXPECT_EQ(p.take(), std::vector<std::string>{"MouseWheelOverlayLayer 50,50"});
    EXPECT_EQ(p.DuringScroll, before + 1);
    p.takes.clear();

    // Each bad delta goes in twice, as a wheel step and as momentum. The range is 0 to 900, and
    // the bounds checked leave 20 points of overscroll at each end.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        p.DoScrollWheel(50, 50, bad, bad, kNone, kNone);
        p.DoScrollWheel(50, 50, bad, bad, kNone, kChanged);
        EXPECT_TRUE(std::isfinite(p.ScrollPositionY())) << bad;
        EXPECT_GE(p.ScrollPositionY(), -20.0) << bad;
        EXPECT_LE(p.ScrollPositionY(), 920.0) << bad;
    }
    p.HasFullSizeContentView = true;
    EXPECT_FALSE(p.Event_MouseWheel(50, 22, 0, 1)) << "the title strip";
    // Zero deltas are still reported as handled, unlike the event in the title strip, which is
    // declined.
    EXPECT_TRUE(p.Event_MouseWheel(50, 50, 0, 0)) << "nothing to do, taken";
}

TEST(CanvasTrackpad, RubberBandPastEachEdge) {
    // The offset the full delta would reach chooses the share that is applied. From 10 a pull of 5
    // would reach 15, so a quarter of it, 1.25, is added, and 11.25 is cut to 11. Here edge is the
    // layer's starting offset, and a negative delta pulls it further out.
    struct Case {
        bool vertical;
        double edge;
        double delta;
        double expected;
    };
    const Case cases[] = {
        {true, 10.0, -5.0, 11.0},  // overshoot 15: a quarter, 1.25
        {false, 10.5, -2.0, 11.0}, // overshoot 12.5: 7 twentieths (truncated), 0.7
        {true, 30.0, -20.0, 31.0}, // 19 or more: a twentieth
        {true, 0.0, -8.0, 8.0},    // in range: all of it
    };
    for (const Case& c : cases) {
        InputProbe p;
        p.openAt(200, 100, 1000, 1000);
        if (c.vertical)
            p.mbounds.set_top(c.edge);
        else
            p.mbounds.set_left(c.edge);
        p.DoScrollWheel(50, 50, c.vertical ? 0.0 : c.delta, c.vertical ? c.delta : 0.0, kChanged,
                        kNone);
        EXPECT_EQ(c.vertical ? p.mbounds.top() : p.mbounds.left(), c.expected) << c.edge;
    }
}

TEST(CanvasTrackpad, MomentumFreeRangeAndReturnSteps) {
    InputProbe p;
    p.openAt(600, 600, 2000, 2000);
    // The left edge can go to 600 - 2000 = -1400. Momentum may carry it a further 17 % of 600,
    // which is 102, so ten steps of 700 stop at -1502.
    for (int i = 0; i < 10; ++i)
        p.DoScrollWheel(50, 50, 700, 0, 0, kChanged);
    EXPECT_EQ(p.mbounds.left(), -1502.0) << "17 % of the view past the end";
    // Lets momentum move the x axis again after the overscroll above, so that the other end can be
    // tried with the same probe.
    p.PreventMomentumScrollx = false;
    p.mbounds.set_left(0.0);
    p.DoScrollWheel(50, 50, -250, 0, 0, kChanged);
    EXPECT_EQ(p.mbounds.left(), 100.0) << "a sixth of the view past the start";
    p.DoScrollWheel(50, 50, -250, 0, 0, kChanged);
    EXPECT_EQ(p.mbounds.left(), 100.0) << "once out of range, momentum hands over to the return";
    EXPECT_TRUE(p.ScrollMouseTargetPoint());

    // Stepping back: mostly vertical momentum while the layer stands past its left edge.
    p.mbounds.set_left(20.0);
    // In the middle of the vertical range, so the 13 steps of 10 have room. With momentum barred
    // on x, any change of the left edge comes from the return alone.
    p.mbounds.set_top(-500.0);
    p.PreventMomentumScrollx = true;
    std::vector<double> lefts;
    for (int i = 0; i < 13; ++i) {
        p.DoScrollWheel(50, 50, 0, 10, 0, kChanged);
        lefts.push_back(p.mbounds.left());
    }
    // The return slows as it nears the edge, from steps of 3 through 2 to 1, and ends exactly on 0
    // without crossing it.
    EXPECT_EQ(lefts, (std::vector<double>{17, 14, 12, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    // A scroll to a rectangle owns the layer: momentum does not move it.
    p.ScrollToRect(0, 1500, 10, 10, 0.5);
    const double top = p.mbounds.top();
    p.DoScrollWheel(50, 50, 0, 30, 0, kChanged);
    EXPECT_EQ(p.mbounds.top(), top);
}

TEST(CanvasTrackpad, PhasesStartAndStopTheAnimations) {
    InputProbe p;
    p.openAt(200, 100, 200, 1000);
    p.DoScrollWheel(50, 50, 0, 60, kNone, kNone); // a wheel step under way
    ASSERT_TRUE(p.ScrollToMouseTimer());
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollBegin);
    EXPECT_FALSE(p.ScrollToMouseTimer()) << "fingers on the pad stop it";
    EXPECT_FALSE(p.ScrollMouseTargetPoint());
    EXPECT_TRUE(p.isTrackPadScroll);

    const double top = p.mbounds.top();
    // Finger phases other than a move or a lift are taken, but their deltas must not move the
    // layer.
    for (std::int64_t other : {2, 16}) {
        EXPECT_TRUE(p.DoScrollWheel(50, 50, 0, 30, other, kNone));
        EXPECT_EQ(p.mbounds.top(), top) << other;
    }
    // Pulled past the top, the lift eases the layer back.
    p.mbounds.set_top(25.0);
    // Phase 8 is the lift. It sets a target at the edge and bars momentum on y, so that late
    // momentum does not work against the easing back.
    p.DoScrollWheel(50, 50, 0, 0, 8, kNone);
    ASSERT_TRUE(p.ScrollMouseTargetPoint());
    EXPECT_EQ(p.ScrollMouseTargetPoint()->Y, 0);
    EXPECT_TRUE(p.PreventMomentumScrolly);
    p.clock += 600000.0;
    p.frame();
    EXPECT_EQ(p.mbounds.top(), 0.0);
}

// A flick: pixel deltas every 8 ms, then the fingers lift.
void flick(InputProbe& p, int dy, int events) {
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollBegin);
    for (int i = 0; i < events; ++i) {
        // Steps of 8 ms at dy points each set the speed: 8 points in 8 ms are 1000 points per
        // second.
        p.clock += 8000.0;
        p.wheel(QPoint(0, dy * 15), QPoint(0, dy), Qt::ScrollUpdate);
    }
    // The lift follows the last move by the same 8 ms. A long pause here would count as resting
    // fingers and leave no speed for the momentum.
    p.clock += 8000.0;
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollEnd);
}

void tick(InputProbe& p) {
    // Moves the clock on by one frame and runs the timer's action by hand, so no real time passes
    // and the result does not depend on the machine.
    p.clock += TamrinScrollingCanvas::kMomentumFramePeriodMs * 1000.0;
    p.mKineticTimer->events.Action(*p.mKineticTimer);
}

TEST(CanvasKinetic, AFlickGoesOnAfterTheFingersLiftAndEnds) {
    InputProbe p;
    // The layer is long enough that the flick runs out well before the end, so neither a clamp nor
    // the rubber band disturbs the distance measured.
    p.openAt(200, 100, 200, 20000);
    p.set_ScrollPositionY(500);
    flick(p, -8, 10); // fingers push the content up: 1000 points per second
    const double lifted = p.ScrollPositionY();
    // Ten moves of 8 points from 500; the lift itself adds nothing.
    EXPECT_EQ(lifted, 580.0);
    ASSERT_TRUE(p.mKinetic.running());
    EXPECT_EQ(p.mKineticTimer->Mode(), TimerTMN::kModeMultiple);
    double last = lifted;
    int ticks = 0;
    while (p.mKinetic.running() && ticks < 1000) {
        tick(p);
        ++ticks;
        EXPECT_GE(p.ScrollPositionY(), last) << "it keeps the flick's direction";
        EXPECT_EQ(p.ScrollPositionY(), std::floor(p.ScrollPositionY())) << "whole points";
        last = p.ScrollPositionY();
    }
    EXPECT_LT(ticks, 300) << "it ends within its time cap";
    EXPECT_EQ(p.mKineticTimer->Mode(), TimerTMN::kModeOff);
    // The speed decays with a time constant of 0.325 s, so the whole distance is about 1000 x
    // 0.325 = 325 points. The tolerance of 15 allows for whole-point steps and the cut-off at the
    // end.
    EXPECT_NEAR(last - lifted, 1000.0 * 0.325, 15.0) << "v tau";
}

TEST(CanvasKinetic, RestingFingersPressesAndNewGesturesStopIt) {
    InputProbe p;
    p.openAt(200, 100, 200, 20000);
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollBegin);
    for (int i = 0; i < 5; ++i) {
        p.clock += 8000.0;
        p.wheel(QPoint(0, -120), QPoint(0, -8), Qt::ScrollUpdate);
    }
    // 150 ms without a move makes the earlier speed stale, so the lift starts no momentum even
    // though the fingers had been moving fast.
    p.clock += 150000.0; // the fingers rest before lifting
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollEnd);
    EXPECT_FALSE(p.mKinetic.running());

    flick(p, -8, 10);
    ASSERT_TRUE(p.mKinetic.running());
    p.press(50, 50);
    EXPECT_FALSE(p.mKinetic.running()) << "a press stops the flick";
    p.release(50, 50);
    flick(p, -8, 10);
    p.wheel(QPoint(), QPoint(0, 0), Qt::ScrollBegin);
    EXPECT_FALSE(p.mKinetic.running()) << "so do fingers on the pad";
}

// Without phases there is no event for the lift, so the canvas has to infer it from a gap in the
// deltas. Until then the moves are applied directly, 10 x 8 = 80 points.
TEST(CanvasKinetic, PixelDeltasWithoutPhasesMakeAGestureThatEndsInSilence) {
    InputProbe p;
    p.openAt(200, 100, 200, 20000);
    for (int i = 0; i < 10; ++i) {
        p.clock += 8000.0;
        p.wheel(QPoint(0, -120), QPoint(0, -8));
    }
    EXPECT_EQ(p.ScrollPositionY(), 80.0) << "moved directly, as fingers";
    EXPECT_TRUE(p.isTrackPadScroll);
    EXPECT_FALSE(p.mKinetic.running());
    // The two steps lie on either side of the limit: 1 ms short of it nothing may start, and 1 ms
    // beyond it the momentum must be running.
    p.step(TamrinScrollingCanvas::kSilentGestureEndMs * 1000.0 - 1000.0);
    EXPECT_FALSE(p.mKinetic.running()) << "not yet silent for long enough";
    p.step(2000.0);
    EXPECT_TRUE(p.mKinetic.running()) << "the silence ended the gesture with its speed";
}

} // namespace
