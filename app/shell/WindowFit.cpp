// Windows inside their screen; see WindowFit.h. The estimate of the frame
// before a window manager decorates it is corrected on the first exposure.
#include "app/shell/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace imvaro::WindowFit {

namespace {

// The estimate of an undecorated frame: a title bar of the style's height
// (at least a line of the window's font with room around it) and a thin
// border. Window managers draw about this much.
constexpr int kBorderEstimate = 4;
constexpr int kTitleTextRoom = 10;

int clampStart(int start, int length, int roomStart, int roomLength) {
    return std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

// Fits each show just before the window appears, and once more at the
// first exposure after it, when the window manager's frame is known.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window)
        : QObject(window)
        , mWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mWindow && event->type() == QEvent::Show) {
            // Where nobody chose the place, the window manager does: only the
            // size is fitted until the window is there to be seen.
            fitToScreen(*mWindow, mExposed || mWindow->testAttribute(Qt::WA_Moved));
            mExposePending = true;
            QWindow* handle = mWindow->windowHandle();
            if (handle && handle != mHandle) {
                mHandle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == mHandle && event->type() == QEvent::Expose && mExposePending &&
                   mWindow->isVisible()) {
            mExposePending = false;
            mExposed = true;
            const QRect room = availableRoom(*mWindow);
            if (!room.isEmpty() && !room.contains(mWindow->frameGeometry()))
                fitToScreen(*mWindow, true);
        }
        return false;
    }

private:
    QWidget* mWindow;
    QPointer<QWindow> mHandle;
    bool mExposePending = false;
    bool mExposed = false;
};

// Minimums give way to the room: a window that cannot shrink into it would
// stand off the screen. A main window's least size is its central widget's
// plus its bars, so the central widget gives way there.
void yieldMinimums(QWidget& window, QSize room) {
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    auto* main = qobject_cast<QMainWindow*>(&window);
    QWidget* central = main ? main->centralWidget() : nullptr;
    if (!central) return;
    if (QLayout* layout = window.layout()) layout->activate();
    const QSize excess = (window.minimumSizeHint() - room).expandedTo(QSize(0, 0));
    if (excess.width() > 0 || excess.height() > 0)
        central->setMinimumSize((central->minimumSize() - excess).expandedTo(QSize(0, 0)));
}

} // namespace

QRect insideRoom(QRect frame, QRect room) {
    if (room.isEmpty()) return frame;
    const QSize size = frame.size().boundedTo(room.size());
    return QRect(QPoint(clampStart(frame.left(), size.width(), room.left(), room.width()),
                        clampStart(frame.top(), size.height(), room.top(), room.height())),
                 size);
}

QPoint staggered(QPoint previous, QSize frame, QRect room, int step) {
    QPoint next = previous + QPoint(step, step);
    if (room.isEmpty()) return next;
    if (next.x() + frame.width() > room.left() + room.width() ||
        next.y() + frame.height() > room.top() + room.height())
        next = room.topLeft() + QPoint(step, step);
    return next;
}

QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (window.isVisible() && frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    const int title =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                 window.fontMetrics().height() + kTitleTextRoom);
    return QMargins(kBorderEstimate, title, kBorderEstimate, kBorderEstimate);
}

QRect availableRoom(const QWidget& window) {
    const QWidget* anchor = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitToScreen(QWidget& window, bool move) {
    const QRect room = availableRoom(window);
    if (room.isEmpty()) return;
    const QMargins margins = frameMargins(window);
    yieldMinimums(window, room.size().shrunkBy(margins));
    const QRect fitted =
        insideRoom(window.geometry().marginsAdded(margins), room).marginsRemoved(margins);
    if (move && fitted != window.geometry())
        window.setGeometry(fitted);
    else if (fitted.size() != window.size())
        window.resize(fitted.size());
}

void keepOnScreen(QWidget& window) {
    window.installEventFilter(new Keeper(&window));
}

} // namespace imvaro::WindowFit
