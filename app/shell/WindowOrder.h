// The front-to-back order of the application's open windows, kept from the
// show, activation and close events the windows receive (the window system
// tells Qt which window is active, not how the others are stacked). Used to
// find the front editor and to list the windows in the Window menu.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace imvaro {

class WindowOrder : public QObject {
    Q_OBJECT
public:
    // The one tracker, filtering the application's events. Installed by
    // itself as each QApplication is constructed.
    static WindowOrder& instance();

    // Visible windows, front-most first. Windows shown before the tracker
    // saw them come after the tracked ones, in Qt's order.
    std::vector<QWidget*> windows() const;

    // Moves the window to the front; what an activation does.
    void bringToFront(QWidget* window);

    // Which top-level widgets count as windows of the application: menus,
    // tool tips and other pop-ups do not.
    static bool isApplicationWindow(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowOrder(QObject* parent);
    void remove(QWidget* window);

    std::vector<QPointer<QWidget>> mOrder; // front first; dead entries dropped on use
};

} // namespace imvaro
