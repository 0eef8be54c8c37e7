// Shared main of every test binary: a QApplication on the offscreen platform,
// so widget and painting tests need no display, then GoogleTest.
// IMVARO_TEST_PLATFORM names another platform (xcb under Xvfb, to look at
// windows as a user would).
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The sanitizers' options are built in: ctest hands a test only the first
// of several environment variables given to a test binary's discovered
// tests, so options set there never reached the tests.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=1";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
// Leaks inside system libraries that the tests cannot free (font caches and
// the like); our own code is never listed here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n";
}

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}

// The suppressions are each binary's own: support/tsan_suppressions.cpp, or
// support/tsan_qt_paint.cpp where large frames are painted on several threads.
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
