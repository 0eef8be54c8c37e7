// A Qt generic plugin that the installed-tree test loads into the installed
// executable: once the first window shows it prints what the application set
// up (names, version, the visible windows' classes) and ends the event loop,
// so the program's own quit runs. With IMVARO_PROBE_STAYS set it prints
// "running" instead and leaves the application to run until something else
// ends it. Nothing of it is installed.
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class StartupProbe : public QObject {
public:
    StartupProbe() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!mSeen && event->type() == QEvent::Show && watched->isWindowType()) {
            mSeen = true;
            // Queued: start-up goes on to its end and the loop runs first.
            QTimer::singleShot(0, this, &StartupProbe::reportAndQuit);
        }
        return false;
    }

private:
    void reportAndQuit() {
        if (qEnvironmentVariableIsSet("IMVARO_PROBE_STAYS")) {
            std::printf("running\n");
            std::fflush(stdout);
            return;
        }
        std::printf("applicationName=%s\n", qPrintable(QCoreApplication::applicationName()));
        std::printf("applicationVersion=%s\n", qPrintable(QCoreApplication::applicationVersion()));
        std::printf("desktopFileName=%s\n", qPrintable(QGuiApplication::desktopFileName()));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) std::printf("window=%s\n", window->metaObject()->className());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool mSeen = false;
};

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupProbe.json")

public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QLatin1String("imvarostartupprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new StartupProbe;
    }
};

} // namespace

#include "StartupProbe.moc"
