// Magnify and rotate gestures and the touches around them: Qt's native
// gesture events (pinch, rotate, begin and end of a touch gesture) take the
// place of the tracking view's gesture methods. A pinch zooms about the point
// under the fingers through Zoom (...Scroll.cpp keeps the zoom step and its
// snap-back); a rotation only reaches the owner.
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <QNativeGestureEvent>
#include <algorithm>
#include <cmath>

using TamrinGeometry::DoublePoint;
using TamrinGeometry::IntPoint;

namespace {

// A single pinch event never shrinks the zoom below this share of its base.
constexpr double kMinMagnifyFactor = 0.3;
constexpr std::int64_t kTouchesOfAPinch = 2;

} // namespace

void TamrinScrollingCanvas::nativeGestureEvent(QNativeGestureEvent* e) {
    e->accept();
    const DoublePoint p{e->position().x(), e->position().y()};
    switch (e->gestureType()) {
    case Qt::BeginNativeGesture:
        TouchBegan(std::int64_t(e->fingerCount()));
        break;
    case Qt::EndNativeGesture:
        TouchEnded();
        break;
    case Qt::ZoomNativeGesture:
        ZoomGesture(e->value(), p);
        break;
    case Qt::RotateNativeGesture:
        RotateGesture(e->value(), p);
        break;
    default:
        break;
    }
}

void TamrinScrollingCanvas::ZoomGesture(double magnification, DoublePoint p) {
    set_touching(true);
    DoMagnify64(magnification, p);
}

void TamrinScrollingCanvas::RotateGesture(double rotation, DoublePoint p) {
    // DoRotate64 measures y from the bottom edge, as the platform did.
    DoRotate64(rotation, DoublePoint{p.x, double(Height()) - p.y});
}

void TamrinScrollingCanvas::TouchBegan(std::int64_t touches) {
    if (touches == kTouchesOfAPinch) set_touching(true);
}

void TamrinScrollingCanvas::TouchEnded() {
    set_touching(false);
    set_ZoomSnapBackTimer(true);
}

void TamrinScrollingCanvas::DoMagnify64(double m, DoublePoint p) {
    if (!std::isfinite(m) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (MaxZoom > 0.0 && MaxZoom == MinZoom) return; // the zoom is fixed
    const double z0 = Zoom();
    const double cx = (p.x - mbounds.left()) / z0;
    const double cy = (p.y - mbounds.top()) / z0;
    if (Magnify(m, cx, cy)) return;
    mZoomPoint = DoublePoint{cx, cy};
    ZoomMousePoint = IntPoint{imvaro::toInt64Saturating(p.x), imvaro::toInt64Saturating(p.y)};
    const double base = NewZoom > 0.0 ? NewZoom : z0;
    const double z = std::max(kMinMagnifyFactor, 1.0 + m) * base;
    if (!touching()) {
        // Each limit stops only a gesture that goes towards it.
        if (MinZoom > -1.0 && z < MinZoom && m < 0.0) {
            set_Zoom(MinZoom);
            return;
        }
        if (MaxZoom > -1.0 && z > MaxZoom && m > 0.0) {
            set_Zoom(MaxZoom);
            return;
        }
    }
    set_Zoom(z);
}

void TamrinScrollingCanvas::DoMagnify32(double magnification, float x, float y) {
    DoMagnify64(magnification, DoublePoint{double(x), double(y)});
}

void TamrinScrollingCanvas::DoRotate64(double rotation, DoublePoint p) {
    if (!std::isfinite(rotation)) return;
    Rotate(rotation, (p.x - mbounds.left()) / lZoom,
           ((double(Height()) - p.y) - mbounds.top()) / lZoom);
}

void TamrinScrollingCanvas::DoRotate32(double rotation, float x, float y) {
    DoRotate64(rotation, DoublePoint{double(x), double(y)});
}
