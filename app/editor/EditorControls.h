// The small controls the editor window is made of: a canvas that raises the
// kit's pointer and paint events to its window, a scroll bar whose
// wheel the window handles, the rename field and its timer, and the content
// area that keeps each control's locked edges as the window is resized.
// What the events do is the window's business (Editor.h).
//
// Threads: main thread only, like every widget.
#pragma once

#include "app/shell/PictureStuff.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// A canvas: draws nothing of its own, fills no background, and raises the
// kit's events (press, drag, release, wheel, paint) to its window. A press that MouseDown answers
// true with is followed by MouseDrag for each move and MouseUp at the release; otherwise by
// neither.
class EditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvas(QWidget* parent);

    struct Events {
        std::function<void(QPainter& g)> Paint;
        std::function<bool(int x, int y)> MouseDown;
        std::function<void(int x, int y)> MouseDrag;
        std::function<void(int x, int y)> MouseUp;
        std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
    } events;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mTracking = false;
};

// A scroll bar whose wheel the window handles.
class EditorScrollBar : public QScrollBar {
    Q_OBJECT
public:
    EditorScrollBar(Qt::Orientation orientation, QWidget* parent);

    struct Events {
        std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
    } events;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The in-place rename field. It holds the entry it renames while open (a
// shared pointer, so a removal meanwhile leaves it a live object) and takes
// every key typed into it: none reaches the window's own keys.
class NameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NameEdit(QWidget* parent);

    std::shared_ptr<PictureStuff::pictureItem> item;

    struct Events {
        // The key's text; the result is ignored, the field types the key.
        std::function<bool(QKeyEvent* key)> KeyDown;
        std::function<void()> LostFocus;
    } events;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The rename timer: it keeps the pointer position of the click that armed it.
class NameTimer : public QTimer {
    Q_OBJECT
public:
    explicit NameTimer(QObject* parent)
        : QTimer(parent) {}

    int x = 0;
    int y = 0;
};

// The window's content area: the surface the controls stand on, in whose
// coordinates all layout is given. It keeps each control's locked edges at
// their distance from the same edges of the area when the area is resized,
// then raises Resized; a press outside every control raises MouseDown.
class EditorContent : public QWidget {
    Q_OBJECT
public:
    enum Lock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

    // The controls are placed for this size before the first resize.
    EditorContent(QWidget* parent, QSize laidOutFor);

    // The control keeps these edges when the area is resized.
    void lockEdges(QWidget* control, int locks);

    struct Events {
        std::function<void()> Resized;
        std::function<bool(int x, int y)> MouseDown;
    } events;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Locked {
        QWidget* control;
        int locks;
    };
    std::vector<Locked> mLocked;
    QSize mLaidOutFor;
};

// The kit's wheel units from Qt's deltas: positive down and right, in pixels.
QPoint kitWheelDelta(const QWheelEvent* event);
