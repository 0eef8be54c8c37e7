// The stop key's event filter and its flag.
#include "app/editor/StopKey.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <atomic>

namespace EditorStopKey {

namespace {

std::atomic<bool> gHeld{false};

class StopKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Period && (key->modifiers() & Qt::ControlModifier))
                gHeld.store(true);
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() &&
                (key->key() == Qt::Key_Period || key->key() == Qt::Key_Control))
                gHeld.store(false);
            break;
        }
        case QEvent::ApplicationStateChange:
            // Keys released while another application has the keyboard never reach us.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) gHeld.store(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void install() {
    // One filter per application object; it goes with the application.
    static QPointer<QObject> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || filter) return;
    filter = new StopKeyFilter(app);
    app->installEventFilter(filter);
}

bool held() {
    return gHeld.load();
}

} // namespace EditorStopKey
