// The editor's small controls: event forwarding, the rename field's keys
// and focus, and the locked-edge layout of the content area.
#include "app/editor/EditorControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Qt reports a wheel notch as 120 eighths of a degree; the kit's wheel units
// scroll 15 pixels for it, one degree a pixel, as the canvas's notches do.
constexpr int kEighthsPerPixel = 8;

} // namespace

// Pixel deltas win when the device reports them, since they are already in pixels. Otherwise one
// notch away from the user, 120, gives 120 / 8 negated: -15. QPoint division rounds, so an angle
// of 3 gives 0.
QPoint kitWheelDelta(const QWheelEvent* event) {
    // Qt counts away from the user as positive; the kit counts down, the way
    // the content moves under the view.
    if (!event->pixelDelta().isNull()) return -event->pixelDelta();
    return -event->angleDelta() / kEighthsPerPixel;
}

// ---- EditorCanvas ----------------------------------------------------------------

EditorCanvas::EditorCanvas(QWidget* parent)
    : QWidget(parent) {
    // With no background of its own, the parent shows through wherever Paint draws nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

void EditorCanvas::paintEvent(QPaintEvent*) {
    if (!events.Paint) return;
    QPainter g(this);
    events.Paint(g);
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    // Accepted even when nothing is tracked, so the press does not travel on to EditorContent and
    // raise its MouseDown as well.
    event->accept();
    if (event->button() != Qt::LeftButton || mTracking) return;
    const QPoint at = event->position().toPoint();
    mTracking = events.MouseDown && events.MouseDown(at.x(), at.y());
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Qt keeps sending moves to the pressed widget, so a drag can report negative positions or
    // ones beyond the canvas.
    if (!mTracking || !events.MouseDrag) return;
    const QPoint at = event->position().toPoint();
    events.MouseDrag(at.x(), at.y());
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !mTracking) return;
    // Cleared before MouseUp runs, so the handler already finds the drag over. Releasing another
    // button leaves it running.
    mTracking = false;
    const QPoint at = event->position().toPoint();
    if (events.MouseUp) events.MouseUp(at.x(), at.y());
}

void EditorCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint delta = kitWheelDelta(event);
    if (events.MouseWheel && events.MouseWheel(at.x(), at.y(), delta.x(), delta.y()))
        event->accept();
    else
        event->ignore();
}

// ---- EditorScrollBar -------------------------------------------------------------

EditorScrollBar::EditorScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

// A wheel the window declines scrolls the bar itself, where the canvas passes it to its parent.
void EditorScrollBar::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint delta = kitWheelDelta(event);
    if (events.MouseWheel && events.MouseWheel(at.x(), at.y(), delta.x(), delta.y()))
        event->accept();
    else
        QScrollBar::wheelEvent(event);
}

// ---- NameEdit ----------------------------------------------------------------------

NameEdit::NameEdit(QWidget* parent)
    : QLineEdit(parent) {}

void NameEdit::keyPressEvent(QKeyEvent* event) {
    // The handler runs before the key is typed, so text() still lacks it. The field is used again
    // afterwards and must outlive the call.
    if (events.KeyDown) events.KeyDown(event);
    QLineEdit::keyPressEvent(event);
    // Keys the field has no use for (Escape, the arrows) stop here too.
    event->accept();
}

void NameEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Raised for every loss of focus, including to a popup or another window, and after QLineEdit
    // has done its own handling.
    if (events.LostFocus) events.LostFocus();
}

// ---- EditorContent -------------------------------------------------------------------

EditorContent::EditorContent(QWidget* parent, QSize laidOutFor)
    : QWidget(parent)
    , mLaidOutFor(laidOutFor) {
    resize(laidOutFor);
}

// The control is not owned and must outlive this area. Registered twice, it would be shifted twice
// per resize.
void EditorContent::lockEdges(QWidget* control, int locks) {
    mLocked.push_back({control, locks});
}

void EditorContent::resizeEvent(QResizeEvent* event) {
    const QSize now = event->size();
    // Measured from the last size laid out for, not event->oldSize(), which is invalid on the
    // first resize.
    const int dw = now.width() - mLaidOutFor.width();
    const int dh = now.height() - mLaidOutFor.height();
    mLaidOutFor = now;
    if (dw != 0 || dh != 0) {
        for (const Locked& l : mLocked) {
            QRect g = l.control->geometry();
            const bool left = l.locks & LockLeft;
            const bool right = l.locks & LockRight;
            const bool top = l.locks & LockTop;
            const bool bottom = l.locks & LockBottom;
            // Going from 800 to 900 wide, dw is 100: a control locked on both sides grows from 600
            // to 700, one locked right only moves from 700 to 800, and any other stays.
            if (left && right)
                g.setWidth(g.width() + dw);
            else if (right)
                g.moveLeft(g.left() + dw);
            if (top && bottom)
                g.setHeight(g.height() + dh);
            else if (bottom)
                g.moveTop(g.top() + dh);
            // A width of 50 narrowed by 80 would be -30; it becomes 0.
            g.setWidth(std::max(0, g.width()));
            g.setHeight(std::max(0, g.height()));
            l.control->setGeometry(g);
        }
    }
    // Comes last, and also when the size is unchanged, so the handler sees the controls in their
    // new places.
    if (events.Resized) events.Resized();
}

void EditorContent::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (events.MouseDown && events.MouseDown(at.x(), at.y()))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}
