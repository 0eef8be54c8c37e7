// A fixture for the dialogs' tests: the preference store in a temporary
// file, App's settings at known values, and every window the test opened
// deleted afterwards. Modal dialogs are answered with testsupport::whenModal.
#pragma once

#include "app/shell/App.h"
#include "app/shell/Preferences.h"
#include "tests/app/app_settings_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using testsupport::whenModal;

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

    testsupport::TempDir mDir;
    QString mStoreFile = mDir.file("org.imvaro.Imvaro.plist");
};
