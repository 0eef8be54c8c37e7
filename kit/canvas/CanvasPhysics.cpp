// The canvas's pure motion rules: easing, wheel multipliers and notches,
// rubber band, momentum range and return steps, velocity tracking and the
// kinetic decay. See CanvasPhysics.h; nothing here knows the canvas.
#include "kit/canvas/CanvasPhysics.h"

#include <algorithm>
#include <cmath>

using TamrinGeometry::DoublePoint;

namespace TamrinCanvas {

// ===== easing

double Calculate_EaseOut(double t, double d) {
    const double u = t / d;
    return -1.0 * u * (u - 2.0);
}

double Calculate_EaseInOut(double t, double d) {
    const double u = t / (d / 2.0);
    if (1.0 > u) return 0.5 * u * u * u * u;
    const double v = u - 2.0;
    return -0.5 * (v * v * v * v - 2.0);
}

double RoundFromZero(double x) {
    return x > 0.0 ? std::ceil(x) : std::floor(x);
}

double RoundToZero(double x) {
    return x < 0.0 ? std::ceil(x) : std::floor(x);
}

// ===== wheel

double wheelLineMultiplier(double layerSize, double viewSize) {
    // An empty layer or view gives the least, as a ratio of 0 would.
    const double ratio = viewSize > 0.0 && layerSize > 0.0 ? layerSize / viewSize : 0.0;
    return std::min(kWheelMaxLineMultiplier, std::max(kWheelMinLineMultiplier, ratio));
}

double preciseMultiplier(bool hasPreciseDeltas, double layerSize) {
    if (hasPreciseDeltas) return 1.0;
    const double steps = layerSize > 0.0 ? layerSize / kLayerPointsPerLineStep : 0.0;
    return std::trunc(std::max(1.0, std::min(steps, 1e6)));
}

double NotchAccumulator::take(double& acc, double delta) {
    if (!std::isfinite(delta)) return 0.0;
    if ((acc > 0.0 && delta < 0.0) || (acc < 0.0 && delta > 0.0)) acc = 0.0;
    acc += delta;
    const double notches = std::trunc(acc / kAnglePerNotch);
    acc -= notches * kAnglePerNotch;
    return notches;
}

DoublePoint NotchAccumulator::add(double angleX, double angleY) {
    const double x = take(mX, angleX);
    const double y = take(mY, angleY);
    return {x, y};
}

// ===== rubber band and momentum

double rubberBandFactor(double overshoot) {
    return kRubberBandSteps -
           std::min(kRubberBandSteps - kRubberBandMinSteps, std::max(0.0, overshoot));
}

double momentumFreeEdge(double edge, double delta, double view, double layer) {
    return std::floor(std::min(view * kMomentumOverscrollStart,
                               std::max(kMomentumKeepAtEnd * view - layer, edge - delta)));
}

double momentumReturnEdge(double edge, double farEdge, double view) {
    if (edge > 0.0) return edge - std::ceil(edge / kMomentumReturnDivisor);
    if (farEdge < view) return edge + std::ceil((view - farEdge) / kMomentumReturnDivisor);
    return edge;
}

// ===== velocity

void VelocityTracker::add(double timeMicroseconds, double dx, double dy) {
    if (!std::isfinite(timeMicroseconds) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    // A clock that went back starts the gesture's history afresh.
    if (mCount > 0 && timeMicroseconds < mSamples[mCount - 1].t) mCount = 0;
    if (mCount == kMaxSamples) {
        std::move(mSamples + 1, mSamples + kMaxSamples, mSamples);
        --mCount;
    }
    mSamples[mCount++] = Sample{timeMicroseconds, dx, dy};
}

DoublePoint VelocityTracker::velocity(double nowMicroseconds) const {
    // Each delta covers the time since the sample before it, so the first
    // sample inside the window only marks where the span begins.
    std::size_t first = mCount;
    while (first > 0 && nowMicroseconds - mSamples[first - 1].t <= kWindowMicroseconds)
        --first;
    if (mCount - first < 2) return {};
    const double span = mSamples[mCount - 1].t - mSamples[first].t;
    if (!(span > 0.0)) return {};
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t i = first + 1; i < mCount; ++i) {
        sx += mSamples[i].dx;
        sy += mSamples[i].dy;
    }
    constexpr double kMicrosecondsPerSecond = 1e6;
    return {sx / span * kMicrosecondsPerSecond, sy / span * kMicrosecondsPerSecond};
}

// ===== kinetic decay

bool KineticScroll::start(DoublePoint velocity, double nowMicroseconds) {
    mRunning = false;
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(nowMicroseconds))
        return false;
    const double speed = std::hypot(velocity.x, velocity.y);
    if (speed < kMinStartSpeed) return false;
    const double f = speed > kMaxStartSpeed ? kMaxStartSpeed / speed : 1.0;
    mV0 = {velocity.x * f, velocity.y * f};
    mEmitted = {};
    mStart = nowMicroseconds;
    mRunning = true;
    return true;
}

DoublePoint KineticScroll::offsetAt(double t) const {
    constexpr double kMicrosecondsPerSecond = 1e6;
    const double tau = kTimeConstantMicroseconds / kMicrosecondsPerSecond;
    const double travelled = 1.0 - std::exp(-std::max(0.0, t) / kTimeConstantMicroseconds);
    return {mV0.x * tau * travelled, mV0.y * tau * travelled};
}

std::optional<DoublePoint> KineticScroll::step(double nowMicroseconds) {
    if (!mRunning) return std::nullopt;
    const double t = nowMicroseconds - mStart;
    constexpr double kMicrosecondsPerSecond = 1e6;
    const double tau = kTimeConstantMicroseconds / kMicrosecondsPerSecond;
    const double speed =
        std::hypot(mV0.x, mV0.y) * std::exp(-std::max(0.0, t) / kTimeConstantMicroseconds);
    // A clock that reads earlier than the start, the time cap, or less than
    // a point still to go: the run is over.
    if (!std::isfinite(t) || t < 0.0 || t >= kMaxDurationMicroseconds ||
        speed * tau < kStopRemainingPoints) {
        mRunning = false;
        return std::nullopt;
    }
    const DoublePoint total = offsetAt(t);
    const DoublePoint whole{std::trunc(total.x), std::trunc(total.y)};
    const DoublePoint delta{whole.x - mEmitted.x, whole.y - mEmitted.y};
    mEmitted = whole;
    return delta;
}

} // namespace TamrinCanvas
