// The file dialogs: Open taking any file from the dialog's own starting
// folder, and the folder and save dialogs starting where the user last
// opened or exported, kept in the preferences across a restart.
#include "app/editor/Editor.h"
#include "app/shell/FileDialogs.h"
#include "tests/app/shell/shell_fixture.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

class FileDialogsTest : public ShellTest {
protected:
    // Each test starts with nothing remembered, as a first run does.
    void SetUp() override {
        ShellTest::SetUp();
        FileDialogs::loadRememberedFolder();
    }
    testsupport::TempDir mFolder;
};

// Open is the plain dialog: no filter (any file may be chosen) and the
// folder the dialog starts in by itself, whatever was remembered.
TEST_F(FileDialogsTest, OpenTakesAnyFileFromTheDialogsOwnFolder) {
    QDir().mkpath(mFolder.file("trip"));
    FileDialogs::rememberFolder(mFolder.file("trip"), true);
    const QFileDialog plain(nullptr);
    const auto open = FileDialogs::openFileDialog(nullptr);
    EXPECT_EQ(open->nameFilters(), plain.nameFilters());
    EXPECT_EQ(open->directory(), plain.directory());
    EXPECT_NE(QDir(open->directory()).absolutePath(), mFolder.file("trip"));
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(FileDialogs::saveDialog(nullptr, "a.jpg")->nameFilters(),
              QStringList({"JPEG (*.jpg *.jpeg *.JPG *.JPEG)"}));
}

TEST_F(FileDialogsTest, DialogsStartWhereTheUserLastOpenedOrExported) {
    // Nothing remembered: the Pictures folder where there is one, else home.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString fallback = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    EXPECT_EQ(FileDialogs::startFolder(), fallback);

    // Opening a file remembers its folder; the folder and save dialogs start
    // there.
    QDir().mkpath(mFolder.file("trip"));
    const QString photo = mFolder.write("trip/photo.jpg", "not read here");
    auto* editor = new Editor;
    editor->events.ChooseFileToOpen = [photo] { return photo; };
    editor->events.ShowMessage = [](const QString&) {};
    editor->FileOpen_Action();
    const QString trip = mFolder.file("trip");
    EXPECT_EQ(FileDialogs::startFolder(), trip);
    EXPECT_EQ(QDir(FileDialogs::folderDialog(nullptr)->directory()).absolutePath(), trip);
    EXPECT_EQ(QDir(FileDialogs::saveDialog(nullptr, "a.jpg")->directory()).absolutePath(), trip);

    // Exporting into a folder remembers that folder; the preferences keep it
    // from one run to the next.
    QDir().mkpath(mFolder.file("out"));
    FileDialogs::rememberFolder(mFolder.file("out"), true);
    const QString store = Preferences::MyPref->filePath();
    App::instance().Event_Close();
    FileDialogs::rememberFolder(mFolder.file("trip"), true); // gone with the process
    App::instance().Event_Open(store);
    EXPECT_EQ(FileDialogs::startFolder(), mFolder.file("out"));

    // A remembered folder that is gone gives way to the fallback.
    QDir(mFolder.file("out")).removeRecursively();
    EXPECT_EQ(FileDialogs::startFolder(), fallback);
}

} // namespace
