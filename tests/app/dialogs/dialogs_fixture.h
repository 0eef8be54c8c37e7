// A fixture for the dialogs' tests: the preference store in a temporary
// file, App's settings at known values, and every window the test opened
// deleted afterwards. Also a way to answer a modal dialog from inside its
// modal loop.
#pragma once

#include "app/shell/App.h"
#include "app/shell/Preferences.h"
#include "tests/app/app_settings_fixture.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class DialogsTest : public testing::Test {
protected:
    void SetUp() override {
        Preferences::initprefs(QStringLiteral("Imvaro"), mStoreFile);
        testapp::resetAppSettings();
    }
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        // Only windows of their own: pop-ups and sheets go with their parents.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) windows.append(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Preferences::MyPref.reset();
    }

    // Stores the preset list as it would be found at start-up.
    static void storePresets(const QVariant& value) {
        ASSERT_TRUE(Preferences::MyPref->SetAppValue(QStringLiteral("Presets"), value));
        ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
    }
    static std::optional<QVariant> storedPresets() {
        return Preferences::MyPref->CopyAppValue(QStringLiteral("Presets"));
    }

    // Once a modal window of the type is the active modal one, runs act on
    // it from the event loop of its modal call. Gives up after a few seconds
    // so that a test that never opens it fails instead of waiting.
    template <class Window> static void whenModal(std::function<void(Window*)> act) {
        constexpr int kPollMs = 5;
        constexpr int kGiveUpPolls = 1000;
        auto* timer = new QTimer;
        auto polls = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act, polls] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (!window && ++*polls < kGiveUpPolls) return;
            timer->stop();
            timer->deleteLater();
            if (window)
                act(window);
            else
                ADD_FAILURE() << "no modal " << Window::staticMetaObject.className();
        });
        timer->start(kPollMs);
    }

    testsupport::TempDir mDir;
    QString mStoreFile = mDir.file("org.imvaro.Imvaro.plist");
};
