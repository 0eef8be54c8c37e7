// The application object with windows: the front editor found through other
// windows, documents from the system routed to the nearest-front editor (or
// a new one), the application-level commands, and errors that escape a
// handler reported instead of crossing the event loop.
#include "app/batch/batchProc.h"
#include "app/editor/Editor.h"
#include "app/shell/MainThread.h"
#include "app/shell/WindowOrder.h"
#include "app/shell/startup.h"
#include "platform/core/errors.h"
#include "platform/files/FolderItem.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QMessageBox>

using imvaro::FolderItem;

namespace {

class AppWindowsTest : public ShellTest {
protected:
    static std::vector<QWidget*> visibleOf(const char* className) {
        std::vector<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className)) found.push_back(w);
        return found;
    }

    static bool loadedCountIs(Editor* editor, size_t count) {
        return QTest::qWaitFor([&] { return editor->images.size() == count && !editor->loading(); },
                               5000) &&
               editor->images.size() == count;
    }

    // A small picture file the loaders make an entry of.
    QString writePicture(const QString& name) const {
        const QString path = mDir.file(name);
        return testsupport::patternImage(8, 6).save(path, name.endsWith(".png") ? "PNG" : "JPEG")
                   ? path
                   : QString();
    }

    testsupport::TempDir mDir;
};

TEST_F(AppWindowsTest, FrontEditorIsFoundBehindOtherWindows) {
    App& app = App::instance();
    EXPECT_EQ(app.getfront(), nullptr);
    auto* back = new Editor;
    auto* front = new Editor;
    settle();
    activate(back);
    activate(front);
    EXPECT_EQ(app.getfront(), front);
    activate(back);
    EXPECT_EQ(app.getfront(), back);
    // A batch window and the about box in front are passed over.
    auto* batch = new batchProc;
    app.FileAbout();
    settle();
    activate(batch);
    EXPECT_EQ(app.getfront(), back);
    back->close();
    settle();
    EXPECT_EQ(app.getfront(), front);
}

TEST_F(AppWindowsTest, DocumentsGoToTheNearestFrontEditor) {
    App& app = App::instance();
    // None open: a new editor takes it.
    app.Event_OpenDocument(FolderItem(writePicture("first.jpg")));
    ASSERT_EQ(visibleOf("Editor").size(), 1u);
    auto* first = static_cast<Editor*>(visibleOf("Editor").front());
    EXPECT_TRUE(loadedCountIs(first, 1));

    // Two open: all five files opened together go to the one nearer the front.
    auto* second = new Editor;
    settle();
    activate(second);
    activate(first);
    for (int i = 0; i < 5; ++i)
        app.Event_OpenDocument(FolderItem(writePicture(QString("p%1.png").arg(i))));
    EXPECT_TRUE(loadedCountIs(first, 6));
    EXPECT_EQ(second->images.size(), 0u);
    EXPECT_EQ(visibleOf("Editor").size(), 2u);

    // A folder is walked; its hidden entries are not.
    QDir(mDir.path()).mkpath("folder/.hidden");
    writePicture("folder/a.jpg");
    writePicture("folder/.hidden/b.jpg");
    activate(second);
    app.Event_OpenDocument(FolderItem(mDir.file("folder")));
    // a.jpg, and the hidden folder queued as one item whose pictures load too
    EXPECT_TRUE(loadedCountIs(second, 2));
}

// A path with nothing at it is passed over as a file that is no picture is:
// no entry and no word.
TEST_F(AppWindowsTest, CommandLinePathsThatDoNotExistAreSkippedSilently) {
    auto* editor = new Editor;
    settle();
    activate(editor);
    QStringList messages;
    editor->events.ShowMessage = [&messages](const QString& m) { messages << m; };
    const QByteArray good = QFile::encodeName(writePicture("good.jpg"));
    const QByteArray gone = QFile::encodeName(mDir.file("gone.jpg"));
    const QByteArray noFolder = QFile::encodeName(mDir.file("no-folder"));
    char program[] = "imvaro";
    std::vector<QByteArray> paths{good, gone, noFolder};
    char* argv[] = {program, paths[0].data(), paths[1].data(), paths[2].data(), nullptr};
    imvaro::openDocumentsLater(imvaro::documentsOnCommandLine(4, argv));
    ASSERT_TRUE(loadedCountIs(editor, 1));
    settle();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(editor->findChildren<QMessageBox*>().isEmpty());
}

TEST_F(AppWindowsTest, FileOpenAlwaysUsesANewEditorAndCancelMakesNone) {
    App& app = App::instance();
    QString chosen;
    app.events.ChooseFileToOpen = [&] { return chosen; };
    auto* existing = new Editor;
    settle();
    activate(existing);
    auto* batch = new batchProc;
    activate(batch);

    app.FileOpen(); // cancelled
    EXPECT_EQ(visibleOf("Editor").size(), 1u);

    chosen = writePicture("chosen.jpg");
    app.FileOpen();
    ASSERT_EQ(visibleOf("Editor").size(), 2u);
    Editor* opened = nullptr;
    for (QWidget* w : visibleOf("Editor"))
        if (w != existing) opened = static_cast<Editor*>(w);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->images.size(), 1u);
    EXPECT_EQ(opened->images.front()->file.path(), chosen);
    EXPECT_TRUE(existing->images.empty());
}

TEST_F(AppWindowsTest, NewWindowCommandsAndTheAboutBox) {
    App& app = App::instance();
    app.FileNewBatchWIndow();
    app.FileNewBatchWIndow();
    EXPECT_EQ(visibleOf("batchProc").size(), 2u);
    app.FileNewEditor();
    EXPECT_EQ(visibleOf("Editor").size(), 1u);
    app.FileAbout();
    app.FileAbout();
    EXPECT_EQ(visibleOf("about").size(), 1u);
}

TEST_F(AppWindowsTest, EditorsCopyTheSettingsAsTheyOpen) {
    App& app = App::instance();
    app.mode = 1;
    app.set_scale(0);
    app.quality = 55;
    auto* editor = new Editor;
    EXPECT_EQ(editor->mode, 1);
    EXPECT_EQ(editor->scale(), 100);
    EXPECT_EQ(editor->quality, 55);
    EXPECT_EQ(Editor::defaultWindow(), editor);
}

TEST_F(AppWindowsTest, AnErrorInMainThreadWorkIsReportedNotThrown) {
    imvaro::MainThread::post([] { throw imvaro::NilObjectException("test handler"); });
    bool after = false;
    imvaro::MainThread::post([&] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after && !reports.isEmpty(); }, 2000));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().contains("nil object: test handler"));
}

} // namespace
