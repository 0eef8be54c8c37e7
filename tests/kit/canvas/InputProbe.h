// A probe canvas for the input tests: every input event it receives is
// logged as one line ("MouseUpScrollingLayer 12,30"), each receiver's answer
// is set by the test, and Qt events are delivered to it synchronously. Time
// is the CanvasProbe's stepped clock.
#pragma once

#include "tests/kit/canvas/CanvasProbe.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace canvastest {

// Records what a scrolling canvas does with input as lines of text, while the test decides how
// each receiver answers. The event helpers build Qt mouse and wheel events and pass them to
// sendEvent, so the handlers they reach have run and logged before the helper returns. The
// overrides append to one shared log, many of them through note, which also looks up the answer in
// takes. A test therefore fills takes first, sends its events, and then calls take to read the
// lines and start the next step with an empty log. The using-declarations make members of
// TamrinScrollingCanvas public, so a test can read its timers and targets or call a single step.
class InputProbe : public CanvasProbe {
public:
    using TamrinScrollingCanvas::CheckEdgeScroll;
    using TamrinScrollingCanvas::CheckWrapHoriz;
    using TamrinScrollingCanvas::CheckWrapVert;
    using TamrinScrollingCanvas::doEdgeScroll;
    using TamrinScrollingCanvas::DoMagnify64;
    using TamrinScrollingCanvas::DoScrollWheel;
    using TamrinScrollingCanvas::DragOverLayer;
    using TamrinScrollingCanvas::DragScrollTimer;
    using TamrinScrollingCanvas::DragScrollTimerRun;
    using TamrinScrollingCanvas::dragTimerRun;
    using TamrinScrollingCanvas::DuringScroll;
    using TamrinScrollingCanvas::Event_ConstructContextualMenu;
    using TamrinScrollingCanvas::HasFullSizeContentView;
    using TamrinScrollingCanvas::isTrackPadScroll;
    using TamrinScrollingCanvas::mKinetic;
    using TamrinScrollingCanvas::mKineticTimer;
    using TamrinScrollingCanvas::MouseDownOverlay;
    using TamrinScrollingCanvas::MouseDownScrolling;
    using TamrinScrollingCanvas::mScrollerBoundsRect;
    using TamrinScrollingCanvas::MyScrollView;
    using TamrinScrollingCanvas::mZoomPoint;
    using TamrinScrollingCanvas::NewZoom;
    using TamrinScrollingCanvas::OldCMBase;
    using TamrinScrollingCanvas::ScrollMouseTargetPoint;
    using TamrinScrollingCanvas::ScrollTargetRect;
    using TamrinScrollingCanvas::ScrollToMouseStartTime;
    using TamrinScrollingCanvas::ScrollToMouseTimer;
    using TamrinScrollingCanvas::ScrollToMouseTimerRun;
    using TamrinScrollingCanvas::ScrollToTimer;
    using TamrinScrollingCanvas::ScrollToTimerRun;
    using TamrinScrollingCanvas::ScrollToViewBounds;
    using TamrinScrollingCanvas::set_ScrollMouseTargetPoint;
    using TamrinScrollingCanvas::set_touching;
    using TamrinScrollingCanvas::touching;
    using TamrinScrollingCanvas::ViewIsInBounds;
    using TamrinScrollingCanvas::ZoomMousePoint;
    using TamrinScrollingCanvas::ZoomSnapBackTimer;
    using TamrinScrollingCanvas::ZoomSnapBackTimerRun;

    // Receivers that answer true; every other Boolean event answers false.
    std::set<std::string> takes;
    // Lines stand in call order across all handlers, so a test can compare the sequence as well as
    // the presence of events.
    std::vector<std::string> log;
    bool moveWanted = false;         // DragOver handlers ask for a move
    // Compared with the whole item text. Items added by build are named after their layer, such as
    // "OverlayLayeritem".
    std::string menuPick;            // the item showContextualMenu answers
    // Called after the release's own line is logged, so whatever the callback causes appears
    // behind it. It may stay unset.
    std::function<void()> onMouseUp; // runs inside every release handler
    std::function<void()> onDrag;    // runs inside every drag handler
    // A MouseWheelScrollingLayer handler that rewrites the deltas.
    std::function<void(double&, double&)> wheelFilter;

    // Qt events, sent as the window system would deliver them.
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        // The button is passed twice: as the one that changed and as the full set held after the
        // press. A second button pressed during another press is thus reported as held alone.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), mapToGlobal(QPointF(x, y)), b, b,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(this, &e);
    }
    void move(int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
        // A move has no changed button, so the buttons go in the held set only. The default
        // describes a drag; pass Qt::NoButton for a hover.
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      held, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &e);
    }
    // Qt's second press of a double click.
    void doubleClick(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        // Qt sends this type in place of the second MouseButtonPress, so a complete double click
        // is press, release, doubleClick, release.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, y), mapToGlobal(QPointF(x, y)), b, b,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(this, &e);
    }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        // The held set is empty because Qt leaves the released button out of it.
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, y), mapToGlobal(QPointF(x, y)), b,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &e);
    }
    void wheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               QPointF at = QPointF(50, 50)) {
        // The constructor takes pixels before angle, the reverse of this helper's parameters. Both
        // are QPoint, so swapping them would still compile.
        QWheelEvent e(at, mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase,
                      false);
        QCoreApplication::sendEvent(this, &e);
    }
    // Runs the drag timer's step by hand, so a test need not wait for the real timer to fire.
    void poll() { dragTimerRun(dragTimer.get()); }
    // The events logged since the last call, then forgotten.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // The swap hands over the lines and leaves the log empty in one step. Calling take and
        // ignoring the result discards the lines of a set-up phase.
        out.swap(log);
        return out;
    }

    void ScrollToRect(i64 x, i64 y, i64 w, i64 h, double duration) override {
        // Logged before the base class runs, so the request precedes any "Scrolled" line it
        // causes. Being an override, it also records requests the canvas makes itself: PageLeft
        // shows up as "ScrollToRect 200,0,200,150 0.5".
        log.push_back("ScrollToRect " + num(double(x)) + "," + num(double(y)) + "," +
                      num(double(w)) + "," + num(double(h)) + " " + num(duration));
        TamrinScrollingCanvas::ScrollToRect(x, y, w, h, duration);
    }

protected:
    static std::string num(double v) {
        // Default stream formatting keeps six significant digits and drops trailing zeros: 50.0
        // gives "50", 0.5 gives "0.5", but 1234567 gives "1.23457e+06". Expected strings must be
        // written the same way.
        std::ostringstream s;
        s << v;
        return s.str();
    }
    bool note(const std::string& name, double x, double y) {
        log.push_back(name + " " + num(x) + "," + num(y));
        // The lookup uses the bare name without the coordinates, so an entry in takes applies
        // wherever the event happens.
        return takes.count(name) > 0;
    }
    bool note(const std::string& name) {
        log.push_back(name);
        // Here the whole line is the key. A contextual menu action is therefore taken only if
        // takes holds the handler's name and the item's text, such as "ContextualMenuAction item".
        return takes.count(name) > 0;
    }

    // Answering true claims the press. Otherwise the canvas goes on to ask the overlay layer and
    // then the scrolling layer, which is why an untaken press logs three lines.
    bool MouseDown(i64 x, i64 y) override { return note("MouseDown", double(x), double(y)); }
    bool MouseDownOverlayLayer(i64 x, i64 y) override {
        return note("MouseDownOverlayLayer", double(x), double(y));
    }
    bool MouseDownScrollingLayer(double x, double y) override {
        return note("MouseDownScrollingLayer", x, y);
    }
    // The event returns nothing, so note's answer is dropped and an entry in takes has no effect.
    // The callback runs after the line is logged.
    void MouseDrag(i64 x, i64 y) override {
        note("MouseDrag", double(x), double(y));
        if (onDrag) onDrag();
    }
    void MouseDragOverlayLayer(i64 x, i64 y) override {
        note("MouseDragOverlayLayer", double(x), double(y));
        if (onDrag) onDrag();
    }
    void MouseDragScrollingLayer(double x, double y) override {
        note("MouseDragScrollingLayer", x, y);
        if (onDrag) onDrag();
    }
    void MouseUp(i64 x, i64 y) override {
        note("MouseUp", double(x), double(y));
        if (onMouseUp) onMouseUp();
    }
    void MouseUpOverlayLayer(i64 x, i64 y) override {
        note("MouseUpOverlayLayer", double(x), double(y));
        if (onMouseUp) onMouseUp();
    }
    void MouseUpScrollingLayer(double x, double y) override {
        note("MouseUpScrollingLayer", x, y);
        if (onMouseUp) onMouseUp();
    }
    void MouseMove(i64 x, i64 y) override { note("MouseMove", double(x), double(y)); }
    bool MouseMoveOverlayLayer(i64 x, i64 y) override {
        return note("MouseMoveOverlayLayer", double(x), double(y));
    }
    bool MouseMoveScrollingLayer(double x, double y) override {
        return note("MouseMoveScrollingLayer", x, y);
    }
    void MouseEnter() override { note("MouseEnter"); }
    bool DoubleClick(i64 x, i64 y) override { return note("DoubleClick", double(x), double(y)); }
    void KeyUp(const QString& key) override {
        // Logs the UTF-16 code of the first character, so "a" gives "KeyUp 97". Empty text gives
        // 0, which also avoids reading a character that does not exist.
        log.push_back("KeyUp " + std::to_string(key.isEmpty() ? 0 : key.at(0).unicode()));
    }
    void GotFocus() override { note("GotFocus"); }
    void LostFocus() override { note("LostFocus"); }
    void Activate() override { note("Activate"); }
    void Deactivate() override { note("Deactivate"); }
    void MouseExit() override { note("MouseExit"); }
    bool KeyDown(const QString& key) override {
        log.push_back("KeyDown " + std::to_string(key.isEmpty() ? 0 : key.at(0).unicode()));
        // Looked up by the bare name, not by the logged line, so the answer is the same for each
        // key.
        return takes.count("KeyDown") > 0;
    }
    bool ConstructContextualMenu(QMenu& base, i64 x, i64 y) override {
        return build(base, "ConstructContextualMenu", double(x), double(y));
    }
    bool ConstructContextualMenuOverlayLayer(QMenu& base, i64 x, i64 y) override {
        return build(base, "ConstructContextualMenuOverlayLayer", double(x), double(y));
    }
    bool ConstructContextualMenuScrollingLayer(QMenu& base, i64 x, i64 y) override {
        return build(base, "ConstructContextualMenuScrollingLayer", double(x), double(y));
    }
    bool ContextualMenuAction(QAction* a) override {
        return note("ContextualMenuAction " + a->text().toStdString());
    }
    bool ContextualMenuActionOverlayLayer(QAction* a) override {
        return note("ContextualMenuActionOverlayLayer " + a->text().toStdString());
    }
    bool ContextualMenuActionScrollingLayer(QAction* a) override {
        return note("ContextualMenuActionScrollingLayer " + a->text().toStdString());
    }
    // Takes the place of the popup: nothing is displayed and no nested event loop waits for a
    // user. The first item whose text equals menuPick is returned; with no match the result is
    // null, as when a menu is dismissed.
    QAction* showContextualMenu(QMenu& menu, const QPoint&) override {
        log.push_back("menu shown");
        for (QAction* a : menu.actions())
            if (a->text().toStdString() == menuPick) return a;
        return nullptr;
    }
    // The DragOver family: "takes" here means refuses (true), as the event has it.
    bool DragOver(i64 x, i64 y, const QMimeData*, i64) override {
        // The flag is only ever raised here. Setting moveWanted back to false does not clear a
        // DragMoveWanted that is already true.
        DragMoveWanted = DragMoveWanted || moveWanted;
        return note("DragOver", double(x), double(y));
    }
    bool DragOverOverlayLayer(i64 x, i64 y, const QMimeData*, i64) override {
        return note("DragOverOverlayLayer", double(x), double(y));
    }
    bool DragOverScrollingLayer(double x, double y, const QMimeData*, i64) override {
        return note("DragOverScrollingLayer", x, y);
    }
    void DropObject(const QMimeData*, i64) override { note("DropObject"); }
    void DropObjectOverlayLayer(const QMimeData*, i64) override { note("DropObjectOverlayLayer"); }
    void DropObjectScrollingLayer(const QMimeData*, i64) override {
        note("DropObjectScrollingLayer");
    }
    // True means the owner handles the edge itself, and the canvas then leaves its drag scroll
    // timer off.
    bool EdgeScroll(i64 x, i64 y) override { return note("EdgeScroll", double(x), double(y)); }
    bool MouseWheelOverlayLayer(i64 x, i64 y, i64, i64) override {
        return note("MouseWheelOverlayLayer", double(x), double(y));
    }
    bool MouseWheelScrollingLayer(double x, double y, double& dx, double& dy) override {
        // The deltas are references, so the filter's changes reach the caller. The logged line
        // holds only the position, so a test must observe the deltas by their effect.
        if (wheelFilter) wheelFilter(dx, dy);
        return note("MouseWheelScrollingLayer", x, y);
    }
    bool Magnify(double m, double x, double y) override {
        // The line carries the factor and the position, so the answer below is looked up by the
        // bare name instead.
        log.push_back("Magnify " + num(m) + " " + num(x) + "," + num(y));
        return takes.count("Magnify") > 0;
    }
    void Rotate(double r, double x, double y) override {
        log.push_back("Rotate " + num(r) + " " + num(x) + "," + num(y));
    }
    void Scrolled() override { log.push_back("Scrolled"); }
    void ScrollPastX(bool atStart) override {
        log.push_back(atStart ? "ScrollPastX start" : "ScrollPastX end");
    }
    void ScrollPastY(bool atStart) override {
        log.push_back(atStart ? "ScrollPastY start" : "ScrollPastY end");
    }
    void ScrollingLayerSizeChanged() override { log.push_back("ScrollingLayerSizeChanged"); }
    void Resized() override { log.push_back("Resized"); }
    void ZoomChanged() override { log.push_back("ZoomChanged"); }

private:
    bool build(QMenu& base, const std::string& name, double x, double y) {
        const bool took = note(name, x, y);
        // Items are added only by a receiver that takes the event. The text is the name without
        // its common prefix, plus "item": the overlay layer adds "OverlayLayeritem", the plain
        // handler just "item". A chosen item thus shows which receiver built it.
        if (took)
            base.addAction(QString::fromStdString(
                name.substr(std::string("ConstructContextualMenu").size()) + "item"));
        return took;
    }
};

// Lines of the log that begin with the given prefix.
inline std::vector<std::string> only(const std::vector<std::string>& log,
                                     const std::string& prefix) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line. "Activate"
    // therefore skips "Deactivate" lines, but "MouseDown" also selects "MouseDownOverlayLayer".
    // The order of the log is kept.
    for (const std::string& l : log)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

} // namespace canvastest
