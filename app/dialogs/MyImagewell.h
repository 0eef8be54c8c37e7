// The watermark well of the settings window: a canvas that raises its paint
// and drag events to the window that holds it and keeps its own child labels
// anchored as it is resized. What it paints and what a drop does is the
// settings window's (settings.h).
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QWidget>
#include <functional>

class QMimeData;
class QPainter;

class MyImagewell : public QWidget {
    Q_OBJECT
public:
    explicit MyImagewell(QWidget* parent = nullptr);

    // Declared by the layout, false; the ring follows the window's own flag.
    bool DrawRing = false;

    // The well's child controls, anchored to its own edges.
    imvaro::AnchoredLayout& childLayout() { return mChildLayout; }

    struct Events {
        // The well's whole surface needs painting; painter and surface size.
        std::function<void(QPainter&, QSize)> Paint;
        // A drag entered the well; true refuses it.
        std::function<bool(const QMimeData&)> DragEnter;
        std::function<void()> DragExit;
        // Something was dropped; the drag's data.
        std::function<void(const QMimeData&)> DropObject;
    } events;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    imvaro::AnchoredLayout mChildLayout;
};
