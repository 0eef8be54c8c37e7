// Shared main of every test binary: a QApplication on the offscreen platform,
// so widget and painting tests need no display, then GoogleTest.
// IMVARO_TEST_PLATFORM names another platform (xcb under Xvfb, to look at
// windows as a user would).
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Debian's Qt is not built for ThreadSanitizer, so the hand-overs inside its
// own thread pool are invisible to it: a pool thread's last wake-up and the
// pool's wait condition destroyed at exit show as a race that is Qt's alone.
extern "C" const char* __tsan_default_suppressions() {
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("IMVARO_TEST_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen")
                                   : qgetenv("IMVARO_TEST_PLATFORM"));
    // Keep tests away from the user's real settings and files.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("ImvaroTests");
    QApplication::setApplicationName("ImvaroTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
