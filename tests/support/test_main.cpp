// Shared main of every test binary: a QApplication on the offscreen platform,
// so widget and painting tests need no display, then GoogleTest.
// IMVARO_TEST_PLATFORM names another platform (xcb under Xvfb, to look at
// windows as a user would).
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Debian's Qt is not built for ThreadSanitizer, so the hand-overs inside its
// own thread pool are invisible to it: a pool thread's last wake-up and the
// pool's wait condition destroyed at exit show as a race that is Qt's alone.
// The raster engine also shares large fills and scaling of one paint with
// that pool, so the memory calls Qt makes there (allocations, copies) look
// unordered: those made from Qt's own libraries are not checked. Our code's
// calls, its copies into Qt's pictures among them, still are.
extern "C" const char* __tsan_default_suppressions() {
    return "race:QWaitCondition::~QWaitCondition\n"
           "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n";
}
#endif

// The offscreen screens: a desktop of 1600 x 1000, on which the windows'
// default sizes hold, and beside it a small one of 800 x 500 (what 1600 x
// 1000 is at a scale factor of 2), on which they must shrink to fit.
constexpr char kOffscreenScreens[] = R"({"screens": [
    {"name": "Desktop", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96},
    {"name": "Small", "x": 1600, "y": 0, "width": 800, "height": 500, "logicalDpi": 96}]})";

int main(int argc, char** argv) {
    QTemporaryDir screens;
    QByteArray platform = qgetenv("IMVARO_TEST_PLATFORM");
    if (platform.isEmpty()) {
        const QString config = screens.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (screens.isValid() && file.open(QIODevice::WriteOnly) &&
            file.write(kOffscreenScreens) > 0) {
            file.close();
            platform = "offscreen:configfile=" + QFile::encodeName(config);
        } else {
            platform = "offscreen";
        }
    }
    qputenv("QT_QPA_PLATFORM", platform);
    // Keep tests away from the user's real settings and files.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("ImvaroTests");
    QApplication::setApplicationName("ImvaroTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
