// Input routing of the grid engine: the control-level hooks (each raises the
// owner's same-named event), the overlay-level hooks (no logic), the double
// click mark, Tab and Backtab taken for the grid's keys, the modifier keys of
// the event being handled, and the drop's source. The press on cells is in
// _mousedown.cpp, the keys in _keys.cpp, drag over and drop in _drop.cpp.
//
// Tab: Qt's QWidget::event moves the focus on Tab before any key handler
// sees it when the window holds another focusable control. event() hands Tab
// and Backtab to the canvas's key handling instead, and only a Tab the key
// table does not take (an owner's KeyDown answered true takes it too) moves
// the focus on as it would have.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace TamrinDataView::Internal {

// ===== pointer and keyboard input

using i64 = DataViewInternals::i64;

namespace {

// Holds the modifier keys of one Qt input event while it is handled, and puts
// the previous ones back (an owner's handler may spin a nested loop).
class ModifierScope {
public:
    ModifierScope(std::optional<Qt::KeyboardModifiers>& slot, Qt::KeyboardModifiers modifiers)
        : mSlot(slot)
        , mOld(slot) {
        mSlot = modifiers;
    }
    ~ModifierScope() { mSlot = mOld; }
    ModifierScope(const ModifierScope&) = delete;
    ModifierScope& operator=(const ModifierScope&) = delete;

private:
    std::optional<Qt::KeyboardModifiers>& mSlot;
    std::optional<Qt::KeyboardModifiers> mOld;
};

bool isTabKey(const QKeyEvent& k) {
    // Qt moves the focus only for Tab without Control or Alt; the others
    // reach keyPressEvent anyway.
    return (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) &&
           !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ===== modifier keys and the drop's source

Qt::KeyboardModifiers DataViewInternals::modifierKeys() const {
    if (mEventModifiers) return *mEventModifiers;
    return QGuiApplication::queryKeyboardModifiers();
}

bool DataViewInternals::isGridDragItem(const QMimeData* item) const {
    if (!item) return false;
    if (inProgressDragItem && inProgressDragItem.data() == item) return true;
    // A drag Qt knows the source of started in this process; it is a grid's
    // when that source is a grid or lies inside one.
    for (const QObject* o = mDropEventSource.data(); o; o = o->parent())
        if (qobject_cast<const DataViewInternals*>(o)) return true;
    return false;
}

// ===== input hooks (the canvas's per-level events)

// ===== Qt's events

bool DataViewInternals::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress && AcceptTabs) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (isTabKey(*k)) {
            keyPressEvent(k);
            if (!k->isAccepted()) {
                const bool forward =
                    k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
                TamrinScrollingCanvas::focusNextPrevChild(forward);
                k->accept();
            }
            return true;
        }
    }
    return TamrinScrollingCanvas::event(e);
}

bool DataViewInternals::focusNextPrevChild(bool next) {
    // Tab in the open editor arrives here from the editor (QWidget passes a
    // child's focus move to its parent); the editor keeps it.
    if (AcceptTabs && FocusInEditor()) return false;
    return TamrinScrollingCanvas::focusNextPrevChild(next);
}

void DataViewInternals::mousePressEvent(QMouseEvent* e) {
    ModifierScope scope(mEventModifiers, e->modifiers());
    // A contextual press never reaches the grid's own press, which stops the
    // hover timer: a menu must not open the editor under it.
    if (e->button() == Qt::RightButton && HoveringTimer)
        HoveringTimer->set_Mode(TimerTMN::kModeOff);
    TamrinScrollingCanvas::mousePressEvent(e);
}

void DataViewInternals::mouseReleaseEvent(QMouseEvent* e) {
    ModifierScope scope(mEventModifiers, e->modifiers());
    TamrinScrollingCanvas::mouseReleaseEvent(e);
}

void DataViewInternals::keyPressEvent(QKeyEvent* e) {
    // A key the open editor's text control let pass (a single-line field
    // ignores Up and Down) comes up to the grid. The editor has reported it
    // (CellKeyDown); it is neither the owner's KeyDown nor a grid command.
    if (FocusInEditor()) {
        e->accept();
        return;
    }
    // Backtab is Tab with Shift, whatever modifiers the platform reports with it.
    Qt::KeyboardModifiers modifiers = e->modifiers();
    if (e->key() == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
    ModifierScope scope(mEventModifiers, modifiers);
    TamrinScrollingCanvas::keyPressEvent(e);
}

void DataViewInternals::dragMoveEvent(QDragMoveEvent* e) {
    mDropEventSource = e->source();
    TamrinScrollingCanvas::dragMoveEvent(e);
}

void DataViewInternals::dropEvent(QDropEvent* e) {
    mDropEventSource = e->source();
    TamrinScrollingCanvas::dropEvent(e);
    mDropEventSource = nullptr;
}

// ===== control level: the owner's events

bool DataViewInternals::MouseDown(i64 x, i64 y) {
    return raise(events.MouseDown, x, y);
}

void DataViewInternals::MouseDrag(i64 x, i64 y) {
    raise(events.MouseDrag, x, y);
}

void DataViewInternals::MouseUp(i64 x, i64 y) {
    raise(events.MouseUp, x, y);
}

void DataViewInternals::MouseMove(i64 x, i64 y) {
    raise(events.MouseMove, x, y);
}

void DataViewInternals::MouseEnter() {
    raise(events.MouseEnter);
}

void DataViewInternals::KeyUp(const QString& key) {
    raise(events.KeyUp, key);
}

bool DataViewInternals::ConstructContextualMenu(QMenu& base, i64 x, i64 y) {
    return raise(events.ConstructContextualMenu, base, x, y);
}

bool DataViewInternals::ContextualMenuAction(QAction* hitItem) {
    return raise(events.ContextualMenuAction, hitItem);
}

bool DataViewInternals::DoubleClick(i64 /*x*/, i64 /*y*/) {
    // Between the second press and its release: the release raises the
    // owner's DoubleClick when this press may count as one.
    HoveringTimer->set_Mode(TimerTMN::kModeOff);
    if (!PreventDoubleClick) inDoubleClick = true;
    return false;
}

bool DataViewInternals::DragOver(i64 x, i64 y, const QMimeData* /*obj*/, i64 /*action*/) {
    // The containers stay placed while a drag passes; the scrolling level decides.
    AdjustContainers(x, y, false, false);
    return true;
}

void DataViewInternals::DropObject(const QMimeData* /*obj*/, i64 /*action*/) {}

// ===== overlay level

bool DataViewInternals::MouseDownOverlayLayer(i64 /*x*/, i64 /*y*/) {
    return false;
}

void DataViewInternals::MouseDragOverlayLayer(i64 /*x*/, i64 /*y*/) {}

void DataViewInternals::MouseUpOverlayLayer(i64 /*x*/, i64 /*y*/) {}

bool DataViewInternals::MouseMoveOverlayLayer(i64 /*x*/, i64 /*y*/) {
    return false;
}

bool DataViewInternals::ConstructContextualMenuOverlayLayer(QMenu& /*base*/, i64 /*x*/, i64 /*y*/) {
    return false;
}

bool DataViewInternals::ContextualMenuActionOverlayLayer(QAction* /*hitItem*/) {
    return false;
}

bool DataViewInternals::DragOverOverlayLayer(i64 /*x*/, i64 /*y*/, const QMimeData* /*obj*/,
                                             i64 /*action*/) {
    return true;
}

void DataViewInternals::DropObjectOverlayLayer(const QMimeData* /*obj*/, i64 /*action*/) {}

} // namespace TamrinDataView::Internal
