// What the editor's window tests share: the shell's window fixture with the
// application's settings put back to known values before each test, picture
// files made in a temporary folder, and an editor of the default size.
#pragma once

#include "app/editor/Editor.h"
#include "app/shell/App.h"
#include "app/shell/Workers.h"
#include "tests/app/app_settings_fixture.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QImage>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class EditorTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        testapp::resetAppSettings();
    }
    // No worker of this test is left to run into the next one.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return imvaro::Workers::running() == 0; },
                                    testsupport::kHangGuardMs));
        ShellTest::TearDown();
    }

    // Export All to its end: the questions, the run, what follows it.
    static void exportAll(Editor* editor) {
        editor->saveall();
        ASSERT_TRUE(
            QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
    }

    // A picture file of that size in the temporary folder (JPEG or PNG by
    // the extension); its path.
    QString writePicture(const QString& name, QSize size = {16, 12}) const {
        const QString path = mDir.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const char* format = name.endsWith(".png", Qt::CaseInsensitive) ? "PNG" : "JPEG";
        return testsupport::patternImage(size.width(), size.height()).save(path, format, 95)
                   ? path
                   : QString();
    }

    // Adds pictures without files, as a drop or a paste does, named p0, p1, …
    static void addPictures(Editor* editor, int count, QSize size = {40, 30}) {
        for (int i = 0; i < count; ++i)
            editor->add(testsupport::patternImage(size.width(), size.height()),
                        QString("p%1").arg(i), QDateTime::currentDateTime(), {});
    }

    // Makes the entry at `selected` current, as the end of a load does.
    static void makeCurrent(Editor* editor) {
        editor->original = editor->images[std::size_t(editor->selected)]->image();
        editor->PerformUpdate();
    }

    testsupport::TempDir mDir;
};
