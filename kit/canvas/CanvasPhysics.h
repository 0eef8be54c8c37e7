// Pure rules of the canvas's motion: the easing curves, the wheel
// multipliers and notch accumulation, the trackpad rubber band, the momentum
// free range and return steps, and the kinetic source that stands in for the
// platform's momentum events (a velocity tracker and a decay curve that take
// time as an argument). No widget and no Qt event here: the canvas owns the
// timer, reads the wheel phases and calls these; the tests step time by hand.
#pragma once

#include "kit/foundation/TamrinGeometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace TamrinCanvas {

// ===== easing (u = t / d; neither is clamped outside 0..d)

// Quadratic ease-out: -u (u - 2). 0 at t = 0, 1 at t = d.
double Calculate_EaseOut(double t, double d);
// Quartic ease-in-out: 0.5 u^4 in the first half, -0.5 ((u - 2)^4 - 2) after,
// with u = t / (d / 2).
double Calculate_EaseInOut(double t, double d);
double RoundFromZero(double x); // ceil above 0, else floor
double RoundToZero(double x);   // ceil below 0, else floor

// ===== wheel

// Points per line of a plain wheel with the canvas's own bars: the layer's
// size over the view's along that axis, kept within 3 .. 15.
inline constexpr double kWheelMinLineMultiplier = 3.0;
inline constexpr double kWheelMaxLineMultiplier = 15.0;
double wheelLineMultiplier(double layerSize, double viewSize);

// A line-based delta that reaches the tracking path is scaled by one line per
// 300 layer points, at least 1, truncated.
inline constexpr double kLayerPointsPerLineStep = 300.0;
double preciseMultiplier(bool hasPreciseDeltas, double layerSize);

// Accumulates Qt's angle deltas (eighths of a degree) into whole notches:
// high-resolution wheels send fractions of a notch, and each whole notch is
// one step of the eased wheel animation. A change of direction drops the
// fraction collected the other way.
class NotchAccumulator {
public:
    static constexpr double kAnglePerNotch = 120.0; // eighths of a degree: 15 degrees
    // Whole notches now available along each axis (signed as Qt's deltas).
    TamrinGeometry::DoublePoint add(double angleX, double angleY);
    void reset() { mX = mY = 0.0; }

private:
    static double take(double& acc, double delta);
    double mX = 0.0;
    double mY = 0.0;
};

// ===== trackpad rubber band and momentum

// The share of a finger movement, in twentieths, that a layer standing
// `overshoot` points past its edge still follows: 20 at the edge, down to 1
// from 19 points on.
inline constexpr double kRubberBandSteps = 20.0;
inline constexpr double kRubberBandMinSteps = 1.0;
double rubberBandFactor(double overshoot);

// Free momentum: the new left (top) edge, held between a sixth of the view
// past the start and 17 % of the view past the end, floored.
inline constexpr double kMomentumOverscrollStart = 1.0 / 6.0; // of the view
inline constexpr double kMomentumKeepAtEnd = 0.83;            // of the view still covered
double momentumFreeEdge(double edge, double delta, double view, double layer);

// Stepping back during momentum: an eighth of the overshoot, at least a point.
inline constexpr double kMomentumReturnDivisor = 8.0;
double momentumReturnEdge(double edge, double farEdge, double view);

// ===== kinetic source

// Velocity of the fingers from the deltas of the last moments of a gesture.
class VelocityTracker {
public:
    // Only movement this recent describes the flick: older samples belong to
    // a motion that has already changed (a tenth of a second, a few frames of
    // the pad's event rate).
    static constexpr double kWindowMicroseconds = 100000.0;
    static constexpr std::size_t kMaxSamples = 32;

    void add(double timeMicroseconds, double dx, double dy);
    // Points per second at `now`; zero without two samples inside the window.
    TamrinGeometry::DoublePoint velocity(double nowMicroseconds) const;
    void reset() { mCount = 0; }

private:
    struct Sample {
        double t = 0.0;
        double dx = 0.0;
        double dy = 0.0;
    };
    Sample mSamples[kMaxSamples];
    std::size_t mCount = 0; // the newest sample is at mCount - 1
};

// A flick's decaying motion: velocity v0 e^(-t/tau), travel v0 tau (1 - e^(-t/tau)).
// step() hands out whole points only, carrying the fraction, because the
// momentum rule floors each edge (a fractional delta would stall one way and
// drift the other). Every run ends: at a time cap, or once what is left to
// travel is below one point.
class KineticScroll {
public:
    // The velocity falls to 1/e every 325 ms: the deceleration of the common
    // kinetic-scrolling write-ups, close to the platform's own flicks, so a
    // flick at 1000 points per second travels 325 points.
    static constexpr double kTimeConstantMicroseconds = 325000.0;
    // Slower than this the fingers were coming to rest: such a flick would
    // travel under 33 points.
    static constexpr double kMinStartSpeed = 100.0; // points per second
    // No finger moves faster; caps the travel at 6500 points.
    static constexpr double kMaxStartSpeed = 20000.0; // points per second
    // Sub-point stop: less than a point left to travel.
    static constexpr double kStopRemainingPoints = 1.0;
    // Time cap: a flick at the maximum speed reaches the sub-point stop after
    // tau ln(v tau), about 2.9 s.
    static constexpr double kMaxDurationMicroseconds = 4000000.0;

    // Starts a run when the velocity is fast enough; false otherwise.
    bool start(TamrinGeometry::DoublePoint velocity, double nowMicroseconds);
    bool running() const { return mRunning; }
    void stop() { mRunning = false; }
    // The whole-point delta since the last step (possibly 0, 0), or nothing
    // once the run has ended; the call that ends it returns nothing.
    std::optional<TamrinGeometry::DoublePoint> step(double nowMicroseconds);
    // Travel from the start to t microseconds after it, unrounded.
    TamrinGeometry::DoublePoint offsetAt(double t) const;

private:
    TamrinGeometry::DoublePoint mV0;
    TamrinGeometry::DoublePoint mEmitted; // whole points handed out so far
    double mStart = 0.0;
    bool mRunning = false;
};

} // namespace TamrinCanvas
