// Input routing: Qt's pointer, key, menu and drag-and-drop events become the
// kit's events of the canvas, which offer each to the owner, then the
// overlay layer, then the scrolling layer (content coordinates). A taken
// press is followed by the press poll (dragTimer, 1 ms), which turns pointer
// movement into drag steps and raises the one release of the press. The
// wheel is in ...Wheel.cpp, gestures in ...Gestures.cpp, edge scrolling and
// paging in ...Animation.cpp.
//
// Call flow of a press
//   mousePressEvent -> pointer state -> Event_MouseDown -> DoMouseDown
//     (scroll bars, MouseDown, MouseDownOverlayLayer, MouseDownScrollingLayer)
//   dragTimer tick / refresh frame -> dragTimerRun: pointer moved -> doMouseDrag,
//     button up -> the release to the taker, poll off, flags cleared
//   mouseReleaseEvent -> pointer state, then one poll at once
//   mouseDoubleClickEvent (Qt's second press) -> the press as above, then
//     DoubleClick; its release follows as for any press
#include "kit/canvas/CanvasGuard.h"
#include "kit/canvas/CanvasInputRules.h"
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

using TamrinCanvas::guarded;
using TamrinGeometry::IntRect;

namespace {

bool rectContains(const IntRect& r, std::int64_t x, std::int64_t y) {
    return x >= r.Left && x < r.Right() && y >= r.Top && y < r.Bottom();
}

std::int64_t wholePoint(double v) {
    return imvaro::toInt64Saturating(std::floor(v));
}

} // namespace

// ===== Qt's pointer events

void TamrinScrollingCanvas::updatePointer(const QMouseEvent& e) {
    mPointer.x = wholePoint(e.position().x());
    mPointer.y = wholePoint(e.position().y());
    mPointer.buttonDown = e.buttons() != Qt::NoButton;
}

bool TamrinScrollingCanvas::pressTracked() const {
    return (dragTimer && dragTimer->Mode() != TimerTMN::kModeOff) || mPollSuspended;
}

void TamrinScrollingCanvas::finishTrackedPress() {
    // Its release never reached us (a popup or another loop took it): the
    // press gets it now, at the last position we know.
    mPollSuspended = false;
    mPointer.buttonDown = false;
    if (dragTimer && dragTimer->Mode() == TimerTMN::kModeOff)
        dragTimer->set_Mode(TimerTMN::kModeMultiple);
    dragTimerRun(dragTimer.get());
}

void TamrinScrollingCanvas::mousePressEvent(QMouseEvent* e) {
    guarded([this, e] {
        stopKinetic();
        if (pressTracked() && !mInDragPoll) finishTrackedPress();
        updatePointer(*e);
        mPointer.buttonDown = true;
        mPointer.contextualClick = e->button() == Qt::RightButton;
        const bool kept = Event_MouseDown(mPointer.x, mPointer.y);
        mContextPressTaken = mPointer.contextualClick && kept;
        e->setAccepted(kept);
    });
}

void TamrinScrollingCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e); // the kit sees a second press first, as Qt delivers it
    if (e->button() != Qt::LeftButton) return;
    // Before the press's release: Qt delivers that only after this returns,
    // and the press poll raises it then.
    guarded([this] { DoubleClick(mPointer.x, mPointer.y); });
}

void TamrinScrollingCanvas::mouseMoveEvent(QMouseEvent* e) {
    guarded([this, e] {
        updatePointer(*e);
        // With a button down the press poll picks the position up.
        if (!mPointer.buttonDown) Event_MouseMove(mPointer.x, mPointer.y);
    });
}

void TamrinScrollingCanvas::mouseReleaseEvent(QMouseEvent* e) {
    guarded([this, e] {
        updatePointer(*e);
        Event_MouseUp(mPointer.x, mPointer.y);
        // The poll raises the release; run it now rather than a tick later,
        // so a quick second press never finds the first one still tracked.
        if (!mPointer.buttonDown && pressTracked() && !mInDragPoll && !mPollSuspended)
            dragTimerRun(dragTimer.get());
    });
}

void TamrinScrollingCanvas::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    guarded([this] { Event_MouseEnter(); });
}

void TamrinScrollingCanvas::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    guarded([this] { Event_MouseExit(); });
}

// ===== the kit's pointer events

bool TamrinScrollingCanvas::Event_MouseDown(std::int64_t x, std::int64_t y) {
    if (HasFullSizeContentView && y < kTitleStripHeight) return true; // the title's
    if (DoMouseDown(x, y)) return true;
    // A plain click nobody took is still kept; a contextual one goes on to
    // the menu.
    return !mPointer.contextualClick;
}

bool TamrinScrollingCanvas::DoMouseDown(std::int64_t x, std::int64_t y) {
    MouseDownRegular = MouseDownOverlay = MouseDownScrolling = false;
    QWidget* w = TrueWindowOrNil();
    if (!(w && w->focusWidget() == this)) setFocus(Qt::MouseFocusReason);
    LastX = RelativeMouseX();
    LastY = RelativeMouseY();
    const auto track = [this] { dragTimer->set_Mode(TimerTMN::kModeMultiple); };

    if (BuiltInScrollers && rectContains(mScrollerBoundsRect, x, y)) {
        // The bar follows the drag itself; no receiver holds this press.
        if ((ScrollH && ScrollH->MouseDown(x, y)) || (ScrollV && ScrollV->MouseDown(x, y))) {
            track();
            return true;
        }
    }
    if (MouseDown(x, y)) {
        MouseDownRegular = true;
        track();
        return true;
    }
    if (mPointer.contextualClick) return false; // the layers never see a contextual click
    if (MouseDownOverlayLayer(LastX, LastY)) {
        MouseDownOverlay = true;
        track();
        return true;
    }
    double cx = (double(x) - mbounds.left()) / lZoom;
    double cy = (double(y) - mbounds.top()) / lZoom;
    if (WrapAroundMode == WrapMode::Horizontal && cx < 0.0)
        cx += double(ScrollingLayerSize().Width);
    if (WrapAroundMode == WrapMode::Vertical && cy < 0.0) cy += double(ScrollingLayerSize().Height);
    if (MouseDownScrollingLayer(cx, cy)) {
        MouseDownScrolling = true;
        track();
        return true;
    }
    return false;
}

void TamrinScrollingCanvas::raiseRelease(std::int64_t x, std::int64_t y) {
    if (MouseDownOverlay)
        MouseUpOverlayLayer(x, y);
    else if (MouseDownRegular)
        MouseUp(x, y);
    else if (MouseDownScrolling)
        MouseUpScrollingLayer((double(x) - mbounds.left()) / lZoom,
                              (double(y) - mbounds.top()) / lZoom);
    // after a scroll-bar press: no release event
}

void TamrinScrollingCanvas::dragTimerRun(TimerTMN* /*timer*/) {
    // The frame also runs the poll; a handler's nested loop (a drag, a
    // dialog) lets both fire again, and neither may enter a poll under way.
    if (mInDragPoll) return;
    struct PollScope {
        bool& flag;
        explicit PollScope(bool& f)
            : flag(f) {
            flag = true;
        }
        ~PollScope() { flag = false; }
    } scope(mInDragPoll);

    const std::int64_t px = RelativeMouseX();
    const std::int64_t py = RelativeMouseY();
    if (!mPointer.buttonDown) {
        dragTimer->set_Mode(TimerTMN::kModeOff);
        {
            // The flags are cleared however the release handler returns.
            struct Clear {
                TamrinScrollingCanvas& c;
                ~Clear() { c.MouseDownRegular = c.MouseDownOverlay = c.MouseDownScrolling = false; }
            } clear{*this};
            raiseRelease(px, py);
        }
        if (ScrollH) ScrollH->MouseMove(px, py);
        if (ScrollV) ScrollV->MouseMove(px, py);
        return;
    }
    if (px != LastX || py != LastY) {
        LastX = px;
        LastY = py;
        doMouseDrag(px, py);
    }
}

void TamrinScrollingCanvas::doMouseDrag(std::int64_t x, std::int64_t y) {
    if (BuiltInScrollers) {
        if (ScrollH && ScrollH->Dragging) {
            ScrollH->MouseDrag(x, y);
            return;
        }
        if (ScrollV && ScrollV->Dragging) {
            ScrollV->MouseDrag(x, y);
            return;
        }
    }
    CheckEdgeScroll();
    if (MouseDownOverlay) {
        MouseDragOverlayLayer(x, y);
    } else if (MouseDownRegular) {
        MouseDrag(x, y);
    } else {
        double cx = (double(x) - mbounds.left()) / lZoom;
        double cy = (double(y) - mbounds.top()) / lZoom;
        if (WrapAroundMode == WrapMode::Horizontal && cx < 0.0)
            cx += double(ScrollingLayerSize().Width);
        if (WrapAroundMode == WrapMode::Vertical && cy < 0.0)
            cy += double(ScrollingLayerSize().Height);
        MouseDragScrollingLayer(cx, cy);
    }
}

void TamrinScrollingCanvas::Event_MouseDrag(std::int64_t /*x*/, std::int64_t /*y*/) {
    // Drags come from the press poll.
}

void TamrinScrollingCanvas::Event_MouseUp(std::int64_t /*x*/, std::int64_t /*y*/) {
    // The release comes from the press poll.
}

void TamrinScrollingCanvas::Event_MouseMove(std::int64_t x, std::int64_t y) {
    if (HasFullSizeContentView && y < kTitleStripHeight) return;
    TimerTMN::Poll();
    if (MouseButtonDown() || pressTracked()) return;
    if (x == lastmx && y == lastmy) return;
    lastmx = x;
    lastmy = y;
    if (BuiltInScrollers && rectContains(mScrollerBoundsRect, x, y)) {
        if (ScrollH && ScrollH->MouseMove(x, y)) {
            ScrollH->Show(false);
            return;
        }
        if (ScrollV && ScrollV->MouseMove(x, y)) {
            ScrollV->Show(false);
            return;
        }
    }
    MouseMove(x, y);
    if (MouseMoveOverlayLayer(x, y)) return;
    double cx = (double(x) - mbounds.left()) / lZoom;
    double cy = (double(y) - mbounds.top()) / lZoom;
    if (WrapAroundMode == WrapMode::Horizontal && cx < 0.0)
        cx += double(ScrollingLayerSize().Width);
    if (WrapAroundMode == WrapMode::Vertical && cy < 0.0) cy += double(ScrollingLayerSize().Height);
    MouseMoveScrollingLayer(cx, cy);
}

void TamrinScrollingCanvas::Event_MouseEnter() {
    MouseEnter();
}

void TamrinScrollingCanvas::Event_MouseExit() {
    if (!MouseButtonDown()) {
        if (ScrollH) ScrollH->MouseMove(-1, -1);
        if (ScrollV) ScrollV->MouseMove(-1, -1);
    }
    MouseExit();
}

// ===== pointer queries

std::int64_t TamrinScrollingCanvas::RelativeMouseX() const {
    return isOpen ? mPointer.x : 0;
}

std::int64_t TamrinScrollingCanvas::RelativeMouseY() const {
    return isOpen ? mPointer.y : 0;
}

std::int64_t TamrinScrollingCanvas::MousePositionX() const {
    return imvaro::toInt64Saturating((double(RelativeMouseX()) - mbounds.left()) / lZoom);
}

std::int64_t TamrinScrollingCanvas::MousePositionY() const {
    return imvaro::toInt64Saturating((double(RelativeMouseY()) - mbounds.top()) / lZoom);
}

// ===== nested loops

void TamrinScrollingCanvas::RunNestedLoop(const std::function<void()>& loop) {
    // Timers fire inside a nested loop; the poll would read a button state
    // that the loop, not this canvas, now receives.
    if (dragTimer && dragTimer->Mode() != TimerTMN::kModeOff) {
        dragTimer->set_Mode(TimerTMN::kModeOff);
        mPollSuspended = true;
    }
    ++mNestedLoopDepth;
    struct Resume {
        TamrinScrollingCanvas& c;
        ~Resume() {
            --c.mNestedLoopDepth;
            c.mPointer.buttonDown = false; // the loop took the release
            if (c.mNestedLoopDepth > 0 || !c.mPollSuspended) return;
            c.mPollSuspended = false;
            c.dragTimer->set_Mode(TimerTMN::kModeMultiple);
            // Inside a poll (a drag handler's loop) the next tick delivers it.
            if (!c.mInDragPoll) c.dragTimerRun(c.dragTimer.get());
        }
    } resume{*this};
    loop();
}

// ===== keys

void TamrinScrollingCanvas::keyPressEvent(QKeyEvent* e) {
    bool handled = false;
    guarded([this, e, &handled] {
        const QString key = TamrinCanvas::kitKeyText(e->key(), e->text());
        if (!key.isEmpty()) handled = Event_KeyDown(key);
    });
    e->setAccepted(handled);
}

void TamrinScrollingCanvas::keyReleaseEvent(QKeyEvent* e) {
    // Held keys repeat their presses, not their release: one KeyUp per key.
    if (!e->isAutoRepeat()) {
        guarded([this, e] {
            const QString key = TamrinCanvas::kitKeyText(e->key(), e->text());
            if (!key.isEmpty()) KeyUp(key);
        });
    }
    QWidget::keyReleaseEvent(e);
}

// ===== focus

namespace {

// A menu opening or the window changing moves Qt's focus but not the
// platform's: the control keeps the focus within its window.
bool isFocusMove(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

void TamrinScrollingCanvas::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (!isOpen || mClosed || !isFocusMove(e->reason())) return;
    guarded([this] { GotFocus(); });
}

void TamrinScrollingCanvas::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (!isOpen || mClosed || !isFocusMove(e->reason())) return;
    guarded([this] { LostFocus(); });
}

bool TamrinScrollingCanvas::Event_KeyDown(const QString& key) {
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == TamrinCanvas::kKeyPageUp) {
        PageUp();
        return true;
    }
    if (code == TamrinCanvas::kKeyPageDown) {
        PageDown();
        return true;
    }
    return KeyDown(key);
}

// ===== contextual menu

void TamrinScrollingCanvas::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    // A contextual press that a receiver kept is its gesture, not a menu.
    const bool pressKept = mContextPressTaken;
    mContextPressTaken = false;
    if (e->reason() == QContextMenuEvent::Mouse && pressKept) return;
    guarded([this, e] {
        auto menu = std::make_unique<QMenu>(this);
        if (!Event_ConstructContextualMenu(*menu, e->pos().x(), e->pos().y())) return;
        QMenu* shown = menu.get();
        mBuiltMenu = std::move(menu); // keeps the chosen item alive for its handler
        if (shown->isEmpty()) return;
        QAction* hit = nullptr;
        RunNestedLoop([&] { hit = showContextualMenu(*shown, e->globalPos()); });
        if (hit) Event_ContextualMenuAction(hit);
    });
}

QAction* TamrinScrollingCanvas::showContextualMenu(QMenu& menu, const QPoint& globalPos) {
    return menu.exec(globalPos);
}

bool TamrinScrollingCanvas::Event_ConstructContextualMenu(QMenu& base, std::int64_t x,
                                                          std::int64_t y) {
    const auto took = [this, &base](bool& flag) {
        MouseDownRegularCMM = MouseDownOverlayCMM = MouseDownScrollingCMM = false;
        flag = true;
        OldCMBase = &base;
        return true;
    };
    if (ConstructContextualMenu(base, x, y)) return took(MouseDownRegularCMM);
    if (ConstructContextualMenuOverlayLayer(base, x, y)) return took(MouseDownOverlayCMM);
    const double z = lZoom;
    if (ConstructContextualMenuScrollingLayer(
            base, imvaro::toInt64Saturating(double(x) / z - mbounds.left() / z),
            imvaro::toInt64Saturating(double(y) / z - mbounds.top() / z)))
        return took(MouseDownScrollingCMM);
    // Nobody built one: the last built base is emptied.
    if (OldCMBase) OldCMBase->clear();
    MouseDownRegularCMM = MouseDownOverlayCMM = MouseDownScrollingCMM = false;
    return false;
}

bool TamrinScrollingCanvas::Event_ContextualMenuAction(QAction* hitItem) {
    if (MouseDownRegularCMM) return ContextualMenuAction(hitItem);
    if (MouseDownScrollingCMM) return ContextualMenuActionScrollingLayer(hitItem);
    if (MouseDownOverlayCMM) return ContextualMenuActionOverlayLayer(hitItem);
    return false;
}

// ===== drag and drop

void TamrinScrollingCanvas::dragEnterEvent(QDragEnterEvent* e) {
    dragMoveEvent(e);
}

void TamrinScrollingCanvas::dragMoveEvent(QDragMoveEvent* e) {
    e->ignore();
    guarded([this, e] {
        mPointer.x = wholePoint(e->position().x());
        mPointer.y = wholePoint(e->position().y());
        mPointer.dragHover = true;
        DragMoveWanted = false;
        mDragAcceptedAction = Qt::IgnoreAction;
        if (Event_DragOver(mPointer.x, mPointer.y, e->mimeData(),
                           std::int64_t(e->proposedAction())))
            return; // refused by every receiver
        const Qt::DropAction a = TamrinCanvas::acceptedDropAction(
            e->proposedAction(), e->possibleActions(), e->source() != nullptr, DragMoveWanted);
        if (a == Qt::IgnoreAction) return;
        mDragAcceptedAction = std::int64_t(a);
        e->setDropAction(a);
        e->accept();
    });
}

void TamrinScrollingCanvas::dragLeaveEvent(QDragLeaveEvent* e) {
    e->accept();
    mPointer.dragHover = false;
    // Qt reports no position once the drag has left: edge scrolling ends.
    set_DragScrollTimer(false);
}

void TamrinScrollingCanvas::dropEvent(QDropEvent* e) {
    mPointer.dragHover = false;
    set_DragScrollTimer(false);
    const auto action = Qt::DropAction(mDragAcceptedAction);
    if (action == Qt::IgnoreAction || DragOverLayer == 0) {
        e->ignore();
        return;
    }
    e->setDropAction(action);
    e->accept();
    guarded([this, e, action] { Event_DropObject(e->mimeData(), std::int64_t(action)); });
}

bool TamrinScrollingCanvas::Event_DragOver(std::int64_t x, std::int64_t y, const QMimeData* obj,
                                           std::int64_t action) {
    CheckEdgeScroll();
    DragOverLayer = 0;
    if (!DragOver(x, y, obj, action)) DragOverLayer += 1;
    if (!DragOverOverlayLayer(x, y, obj, action)) DragOverLayer += 2;
    if (!DragOverScrollingLayer((double(x) - mbounds.left()) / lZoom,
                                (double(y) - mbounds.top()) / lZoom, obj, action))
        DragOverLayer += 4;
    return DragOverLayer == 0;
}

void TamrinScrollingCanvas::Event_DropObject(const QMimeData* obj, std::int64_t action) {
    if (DragOverLayer & 1) DropObject(obj, action);
    if (DragOverLayer & 2) DropObjectOverlayLayer(obj, action);
    if (DragOverLayer & 4) DropObjectScrollingLayer(obj, action);
}
