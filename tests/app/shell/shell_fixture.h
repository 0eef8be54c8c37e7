// A fixture for the shell's window tests: the application object set up as
// the start sequence leaves it (its preference store in a temporary file),
// and every window closed and deleted after each test so that none leaks
// into the next one's window order.
#pragma once

#include "app/shell/App.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/Preferences.h"
#include "app/shell/startup.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        closeEverything();
        imvaro::earlyStartup();
        Preferences::initprefs(QStringLiteral("Imvaro"), mPrefsDir.file("prefs.plist"));
        imvaro::ErrorReport::set_reporter([this](const QString& m) { reports << m; });
    }
    void TearDown() override {
        App::instance().events = {};
        closeEverything();
        Preferences::MyPref.reset();
        imvaro::ErrorReport::set_reporter({});
    }

    // Runs what is pending: queued work, activations the platform reports
    // back, deferred deletes.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // What the window system sends when the user brings a window forward.
    static void activate(QWidget* window) {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activation);
    }

    static void closeEverything() {
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget() && w->inherits("QMainWindow")) w->deleteLater();
        settle();
    }

    QStringList reports;

private:
    testsupport::TempDir mPrefsDir;
};
