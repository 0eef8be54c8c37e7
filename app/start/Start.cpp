// The start of the process above the windows: the default window and the
// start sequence around the event loop.
#include "app/start/Start.h"

#include "app/editor/Editor.h"
#include "app/shell/App.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainThread.h"
#include "app/shell/Preferences.h"
#include "app/shell/WindowOrder.h"
#include "app/shell/Workers.h"
#include "app/shell/startup.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <vector>

namespace imvaro {

namespace {

// How long the end of the process waits for cancelled workers: one file's
// decode or encode, with room to spare.
constexpr std::chrono::seconds kWorkersAtExit{10};

} // namespace

void lateStartup() {
    Editor::defaultWindow();
}

int runApplication(int argc, char** argv) {
    // Qt 6 draws at the screen's scale factor by itself; fractional factors
    // are used as they are rather than rounded.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    ImvaroApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imvaro"));
    QApplication::setApplicationVersion(QString::fromLatin1(App::ShortVersion));
    // The installed desktop entry is named after the preference domain; window
    // managers group our windows under it by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QLatin1String(Preferences::kDomainPrefix) +
                                        QApplication::applicationName());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Imvaro())));
    MainThread::install();
    WindowOrder::instance();

    bool opened = false;
    const bool started = ErrorReport::guarded("start-up", [&opened] {
        earlyStartup();
        // The settings come before the default window, which copies them.
        App::instance().Event_Open();
        opened = true;
        lateStartup();
    });
    // argv itself rather than arguments(), which decodes the bytes and loses
    // any that are not UTF-8; Qt has taken its own options out of it by now.
    if (started) openDocumentsLater(documentsOnCommandLine(argc, argv));
    // Also after a failed start, so that its report is shown; closing it ends
    // the loop as the last window closes.
    const int status = QApplication::exec();
    if (opened) ErrorReport::guarded("quit", [] { App::instance().Event_Close(); });
    // Windows still open (one refused to close): deleted before the
    // application, each once, with the windows they own.
    std::vector<QPointer<QWidget>> remaining;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget()) remaining.emplace_back(window);
    for (const QPointer<QWidget>& window : remaining)
        delete window.data();
    // The windows cancelled their workers as they closed; the ones still on
    // their last file end before the statics they use go away.
    Workers::waitUntilNoneRuns(kWorkersAtExit);
    return status;
}

} // namespace imvaro
