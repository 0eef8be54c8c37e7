// The start sequence: the QApplication, early start-up, the settings, the
// default window, documents from the command line, the loop, and the
// settings written back at quit.
#include "app/shell/startup.h"

#include "app/editor/Editor.h"
#include "app/shell/App.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/FileTypes1.h"
#include "app/shell/MainThread.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/Preferences.h"
#include "app/shell/WindowOrder.h"
#include "kit/foundation/KitRuntime.h"
#include "platform/files/FolderItem.h"
#include "platform/picture/readers.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>

namespace imvaro {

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

void lateStartup() {
    Editor::defaultWindow();
}

void openDocumentsLater(const std::vector<FolderItem>& documents) {
    for (const FolderItem& item : documents)
        MainThread::post([item] { App::instance().Event_OpenDocument(item); });
}

std::vector<FolderItem> documentsOnCommandLine(int argc, char** argv) {
    std::vector<FolderItem> documents;
    for (int i = 1; i < argc; ++i)
        if (FolderItem item = FolderItem::fromNativePath(QByteArray(argv[i])); !item.isNull())
            documents.push_back(std::move(item));
    return documents;
}

void quitApplication() {
    QApplication::closeAllWindows();
    for (QWidget* window : WindowOrder::instance().windows())
        if (window->isVisible()) return; // one refused to close
    QCoreApplication::quit();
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
    return status;
}

} // namespace imvaro
