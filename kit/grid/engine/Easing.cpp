// The grid's ease-in-out curves (Easing.h).
#include "kit/grid/engine/Easing.h"

namespace TamrinDataView::Internal {

namespace {

// power 2 or 4; the products are written out so they stay exact doubles.
double easeInOut(double t, double d, int power) {
    // 0 / 0 would give NaN, and a NaN progress a NaN height.
    if (!(d > 0.0)) return 1.0;
    const double x = t / (d / 2.0);
    if (x < 1.0) return power == 4 ? 0.5 * x * x * x * x : 0.5 * x * x;
    const double y = x - 2.0;
    const double v = power == 4 ? -0.5 * (y * y * y * y - 2.0) : -0.5 * (y * y - 2.0);
    if (v < 0.0 || v > 1.0) return 1.0;
    return v;
}

} // namespace

double Calculate_EaseInOut(double t, double d) {
    return easeInOut(t, d, 4);
}

double Calculate_EaseInOutShort(double t, double d) {
    return easeInOut(t, d, 2);
}

double dragGapMicroseconds(double gapPoints, double factor) {
    constexpr double kBaseMicroseconds = 200000.0;
    constexpr double kMicrosecondsPerPoint = 600.0;
    return (gapPoints * kMicrosecondsPerPoint + kBaseMicroseconds) * factor;
}

} // namespace TamrinDataView::Internal
