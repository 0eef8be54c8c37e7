// Input and scroll animations: first versions that keep the canvas working
// until its input half lands. Presses, wheels, keys, menus and drags reach no
// layer yet (each answers "not handled"); paging and the animations move at
// once to where they would end, so every frame loop still finishes. The
// input half replaces this file with the routing, physics and easing.
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <algorithm>

using TamrinGeometry::IntRect;

// ===== the framework's input events

bool TamrinScrollingCanvas::Event_ConstructContextualMenu(QMenu& /*base*/, std::int64_t /*x*/,
                                                          std::int64_t /*y*/) {
    return false;
}

bool TamrinScrollingCanvas::Event_ContextualMenuAction(QAction* /*hitItem*/) {
    return false;
}

bool TamrinScrollingCanvas::Event_DragOver(std::int64_t /*x*/, std::int64_t /*y*/,
                                           const QMimeData* /*obj*/, std::int64_t /*action*/) {
    return true; // refused: nothing takes a drop yet
}

void TamrinScrollingCanvas::Event_DropObject(const QMimeData* /*obj*/, std::int64_t /*action*/) {}

bool TamrinScrollingCanvas::Event_KeyDown(const QString& /*key*/) {
    return false;
}

bool TamrinScrollingCanvas::Event_MouseDown(std::int64_t x, std::int64_t y) {
    return DoMouseDown(x, y);
}

void TamrinScrollingCanvas::Event_MouseDrag(std::int64_t /*x*/, std::int64_t /*y*/) {}
void TamrinScrollingCanvas::Event_MouseEnter() {}
void TamrinScrollingCanvas::Event_MouseExit() {}
void TamrinScrollingCanvas::Event_MouseMove(std::int64_t /*x*/, std::int64_t /*y*/) {}
void TamrinScrollingCanvas::Event_MouseUp(std::int64_t /*x*/, std::int64_t /*y*/) {}

bool TamrinScrollingCanvas::Event_MouseWheel(std::int64_t x, std::int64_t y, std::int64_t deltaX,
                                             std::int64_t deltaY) {
    return DoScrollWheel(double(x), double(y), double(deltaX), double(deltaY), 0, 0);
}

bool TamrinScrollingCanvas::DoMouseDown(std::int64_t /*x*/, std::int64_t /*y*/) {
    return false;
}

bool TamrinScrollingCanvas::DoScrollWheel(double /*x*/, double /*y*/, double /*deltaX*/,
                                          double /*deltaY*/, std::int64_t /*phase*/,
                                          std::int64_t /*momentumPhase*/) {
    return false;
}

void TamrinScrollingCanvas::dragTimerRun(TimerTMN* timer) {
    // No press is tracked yet: a running poll has nothing to do.
    if (timer) timer->set_Mode(TimerTMN::kModeOff);
}

std::int64_t TamrinScrollingCanvas::RelativeMouseX() const {
    return LastX;
}
std::int64_t TamrinScrollingCanvas::RelativeMouseY() const {
    return LastY;
}

std::int64_t TamrinScrollingCanvas::MousePositionX() const {
    return imvaro::toInt64Saturating((double(RelativeMouseX()) - mbounds.left()) / lZoom);
}

std::int64_t TamrinScrollingCanvas::MousePositionY() const {
    return imvaro::toInt64Saturating((double(RelativeMouseY()) - mbounds.top()) / lZoom);
}

// ===== paging and animations, at once

void TamrinScrollingCanvas::PageDown() {
    set_ScrollPositionY(ScrollPositionY() + double(mScrollerBoundsRect.Height));
}

void TamrinScrollingCanvas::PageUp() {
    set_ScrollPositionY(ScrollPositionY() - double(mScrollerBoundsRect.Height));
}

void TamrinScrollingCanvas::PageRight() {
    set_ScrollPositionX(ScrollPositionX() + double(mScrollerBoundsRect.Width));
}

void TamrinScrollingCanvas::PageLeft() {
    set_ScrollPositionX(ScrollPositionX() - double(mScrollerBoundsRect.Width));
}

void TamrinScrollingCanvas::ScrollToRect(std::int64_t x, std::int64_t y, std::int64_t width,
                                         std::int64_t height, double /*duration*/) {
    // The smallest move that shows the rectangle, its top-left first.
    const double z = lZoom;
    const double viewW = double(Width());
    const double viewH = double(Height());
    const double sx = ScrollPositionX();
    const double sy = ScrollPositionY();
    const double left = double(x) * z;
    const double top = double(y) * z;
    const double right = (double(x) + double(width)) * z;
    const double bottom = (double(y) + double(height)) * z;
    double nx = sx;
    double ny = sy;
    if (left < sx)
        nx = left;
    else if (right > sx + viewW)
        nx = std::min(left, right - viewW);
    if (top < sy)
        ny = top;
    else if (bottom > sy + viewH)
        ny = std::min(top, bottom - viewH);
    set_ScrollPositionX(nx);
    set_ScrollPositionY(ny);
}

void TamrinScrollingCanvas::DragScrollTimerRun(TimerTMN* /*timer*/) {
    set_DragScrollTimer(false);
}

void TamrinScrollingCanvas::ScrollToTimerRun(TimerTMN* /*timer*/) {
    if (mScrollToRect) {
        const IntRect r = *mScrollToRect;
        mScrollToRect.reset();
        ScrollToRect(r.Left, r.Top, r.Width, r.Height, 0.0);
    }
    set_ScrollToTimer(false);
}

void TamrinScrollingCanvas::ScrollToMouseTimerRun(TimerTMN* /*timer*/) {
    if (mScrollMouseToPoint) {
        const IntPoint p = *mScrollMouseToPoint;
        mScrollMouseToPoint.reset();
        set_ScrollPositionX(double(p.X));
        set_ScrollPositionY(double(p.Y));
    }
    set_ScrollToMouseTimer(false);
}
