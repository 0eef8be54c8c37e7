// The grid's two ease-in-out curves, pure: progress 0 to 1 from an elapsed
// time and a duration in the same unit. The quartic one moves a folder's
// child rows; the gentler quadratic one animates cell heights and the gap
// for dragged rows. The canvas's scroll and zoom curves are its own.
#pragma once

namespace TamrinDataView::Internal {

// x = t / (d / 2). First half 0.5 x^4; second half 1 - 0.5 (x - 2)^4, and 1
// wherever that leaves 0..1 (so past the duration the curve falls back from 1,
// then stays at 1). A duration that is not above 0 (and a NaN) gives 1: the
// animation is over.
double Calculate_EaseInOut(double t, double d);
// The same with squares: 0.5 x^2, then 1 - 0.5 (x - 2)^2.
double Calculate_EaseInOutShort(double t, double d);
// How long the gap for dragged rows takes to open, in microseconds: 0.2 s
// plus 0.6 ms per point of the gap, times the grid's AnimationDuration factor.
double dragGapMicroseconds(double gapPoints, double factor);

} // namespace TamrinDataView::Internal
