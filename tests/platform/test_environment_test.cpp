// What every test relies on from the shared test main: the offscreen
// platform (no display is needed or touched) and QStandardPaths in test mode,
// so no test reads or writes the user's own settings and files.
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(TestEnvironment, OffscreenAndAwayFromTheUsersFiles) {
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_NE(QDir::cleanPath(config), QDir::cleanPath(QDir::homePath() + "/.config"));
}
