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
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace imvaro {

namespace {

// How long the end of the process waits for cancelled workers: one file's
// decode or encode, with room to spare.
constexpr std::chrono::seconds kWorkersAtExit{10};

// The status of a command line that names an option nobody knows.
constexpr int kUsageStatus = 2;

// Qt's own options (the application's, the platform's and the widgets'),
// without their leading dash; Qt takes "--name" as "-name" too. Those that
// take a value take the next argument, or "=value".
const std::set<std::string_view> kQtOptionsWithValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry",
    "qwindowicon", "qwindowtitle",       "title",         "session", "display",         "name",
    "style",       "stylesheet",         "qmljsdebugger", "visual"};
const std::set<std::string_view> kQtFlags{"reverse", "widgetcount", "nograb",
                                          "dograb",  "sync",        "testability"};
const std::set<std::string_view> kOwnOptions{"--help", "--help-all", "-h", "-?", "--version", "-v"};

bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// The usage, as --help prints it, for a core application made here when
// none exists: the parser names the program from the application's
// arguments, which a plain core application gives without a window system.
QString usageText(int argc, char** argv, bool* versionAsked = nullptr) {
    QCoreApplication::setApplicationName(QStringLiteral("Imvaro"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(App::ShortVersion));
    int coreArgc = argc;
    std::unique_ptr<QCoreApplication> core;
    if (!QCoreApplication::instance()) core = std::make_unique<QCoreApplication>(coreArgc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares pictures for the web."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("pictures"),
                                 QStringLiteral("Picture files or folders to open."),
                                 QStringLiteral("[pictures or folders...]"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Other options are Qt's own or paths; they do not stop the answer.
    parser.parse(arguments);
    if (versionAsked) *versionAsked = !parser.isSet(help) && parser.isSet(version);
    return parser.helpText();
}

} // namespace

std::optional<QString> informationAsked(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") break;
        asked = asked || kOwnOptions.contains(argument);
    }
    if (!asked) return std::nullopt;
    bool version = false;
    const QString usage = usageText(argc, argv, &version);
    if (!version) return usage;
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion() + QLatin1Char('\n');
}

std::optional<QString> unknownOptionAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") break;
        if (!isOption(argument) || kOwnOptions.contains(argument)) continue;
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) name = name.substr(0, equals);
        if (kQtOptionsWithValue.contains(name)) {
            if (!inlineValue) ++i; // its value, whatever it looks like
            continue;
        }
        if (kQtFlags.contains(name) && !inlineValue) continue;
        return QStringLiteral("Unknown option '%1'.\n").arg(QString::fromLocal8Bit(argv[i])) +
               usageText(argc, argv);
    }
    return std::nullopt;
}

void lateStartup() {
    Editor::defaultWindow();
}

int runApplication(int argc, char** argv) {
    if (const std::optional<QString> information = informationAsked(argc, argv)) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Refused before the window system is reached: taken for a file, an
    // unknown option opened the display first (and without one, aborted).
    if (const std::optional<QString> refusal = unknownOptionAsked(argc, argv)) {
        std::fputs(refusal->toLocal8Bit().constData(), stderr);
        return kUsageStatus;
    }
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
    // A session's end or a kill quits as Quit does, the settings stored.
    quitOnTerminationSignals();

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
