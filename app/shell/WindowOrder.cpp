// Window order from events: a window that is shown or activated moves to the
// front; one that is hidden or closed by the program leaves the list. A
// spontaneous hide (minimising) keeps its place, as a minimised window is
// still open.
#include "app/shell/WindowOrder.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace imvaro {

namespace {

QPointer<WindowOrder>& theTracker() {
    static QPointer<WindowOrder> tracker;
    return tracker;
}

} // namespace

WindowOrder::WindowOrder(QObject* parent)
    : QObject(parent) {}

WindowOrder& WindowOrder::instance() {
    QPointer<WindowOrder>& tracker = theTracker();
    if (!tracker) {
        QCoreApplication* app = QCoreApplication::instance();
        tracker = new WindowOrder(app);
        if (app) app->installEventFilter(tracker);
    }
    return *tracker;
}

bool WindowOrder::isApplicationWindow(const QWidget* widget) {
    if (!widget || !widget->isWindow()) return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

std::vector<QWidget*> WindowOrder::windows() const {
    std::vector<QWidget*> result;
    for (const QPointer<QWidget>& w : mOrder)
        if (w && w->isVisible()) result.push_back(w);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isApplicationWindow(w) && w->isVisible() &&
            std::find(result.begin(), result.end(), w) == result.end())
            result.push_back(w);
    return result;
}

void WindowOrder::bringToFront(QWidget* window) {
    if (!isApplicationWindow(window)) return;
    remove(window);
    mOrder.insert(mOrder.begin(), QPointer<QWidget>(window));
}

void WindowOrder::remove(QWidget* window) {
    std::erase_if(mOrder, [window](const QPointer<QWidget>& w) { return !w || w == window; });
}

bool WindowOrder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::Hide)
        return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::WindowActivate || (type == QEvent::Show && !event->spontaneous()))
        bringToFront(widget);
    else if (type == QEvent::Hide && !event->spontaneous() && widget->isWindow())
        remove(widget);
    return false;
}

} // namespace imvaro

// The macro wants an unqualified name at namespace scope.
static void installWindowOrder() {
    imvaro::WindowOrder::instance();
}
Q_COREAPP_STARTUP_FUNCTION(installWindowOrder)
