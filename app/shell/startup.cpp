// The start sequence below the windows: the QApplication subclass that is
// the one catch point of event dispatch, early start-up, documents from the
// command line and the quit command. The default window and the sequence
// around the event loop are in app/start.
#include "app/shell/startup.h"

#include "app/shell/App.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/FileTypes1.h"
#include "app/shell/MainThread.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/WindowOrder.h"
#include "kit/foundation/KitRuntime.h"
#include "platform/files/FolderItem.h"
#include "platform/picture/readers.h"

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace imvaro {

namespace {

// The pipe's ends: the signal handler writes to the second, the main
// thread reads the first. Set once, before the handlers are installed.
int gSignalPipe[2] = {-1, -1};

// Async-signal-safe: one write, errno kept. A full pipe already holds a
// quit that has not been read.
void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

ImvaroApplication::ImvaroApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool ImvaroApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::reportCurrentException("an event handler");
        return false;
    }
}

void ApplicationAddMenuHandlers() {
    App& app = App::instance();
    app.AddMenuHandler(QStringLiteral("FileAbout"), [&app] { return app.FileAbout(); });
    app.AddMenuHandler(QStringLiteral("FileNewBatchWIndow"),
                       [&app] { return app.FileNewBatchWIndow(); });
    app.AddMenuHandler(QStringLiteral("FileNewEditor"), [&app] { return app.FileNewEditor(); });
    app.AddMenuHandler(QStringLiteral("FileOpen"), [&app] { return app.FileOpen(); });
}

void earlyStartup() {
    // The picture libraries (GraphicsMagick's limits among them) before
    // anything can read a picture.
    picture::initPictureLibraries();
    // What escapes a kit timer handler is reported like any other error.
    TamrinKit::set_UnhandledExceptionHandler([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ErrorReport::reportCurrentException("kit timer");
        }
    });
    InitFileTypes();
    App& app = App::instance();
    app.Constructor();
    app.set_MenuBar(&MenuBar1::instance());
    ApplicationAddMenuHandlers();
}

void openDocumentsLater(const std::vector<FolderItem>& documents) {
    for (const FolderItem& item : documents)
        MainThread::post([item] { App::instance().Event_OpenDocument(item); });
}

std::vector<FolderItem> documentsOnCommandLine(int argc, char** argv) {
    std::vector<FolderItem> documents;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // "--" ends the options: what follows is a path, whatever it looks like.
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (options && argument.size() > 1 && argument.startsWith('-')) continue;
        if (FolderItem item = FolderItem::fromNativePath(QByteArray(argv[i])); !item.isNull())
            documents.push_back(std::move(item));
    }
    return documents;
}

void quitApplication() {
    QApplication::closeAllWindows();
    for (QWidget* window : WindowOrder::instance().windows())
        if (window->isVisible()) return; // one refused to close
    QCoreApplication::quit();
}

void quitOnTerminationSignals() {
    if (gSignalPipe[0] >= 0) return;
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gSignalPipe[0] = gSignalPipe[1] = -1;
        return;
    }
    auto* notifier =
        new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        quitApplication();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts go on, as if it had not come.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace imvaro
