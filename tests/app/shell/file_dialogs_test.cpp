// The file dialogs: Open taking any file, the save dialog filtered to JPEG,
// and all of them starting where Qt's dialog starts by itself, whatever the
// user opened or exported before; nothing of it is stored with the settings.
#include "app/editor/Editor.h"
#include "app/shell/FileDialogs.h"
#include "tests/app/shell/shell_fixture.h"

#include <QDir>
#include <QFileDialog>

namespace {

class FileDialogsTest : public ShellTest {
protected:
    testsupport::TempDir mFolder;
};

TEST_F(FileDialogsTest, OpenTakesAnyFileAndSaveTakesJpegs) {
    const QFileDialog plain(nullptr);
    const auto open = FileDialogs::openFileDialog(nullptr);
    EXPECT_EQ(open->nameFilters(), plain.nameFilters());
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(FileDialogs::saveDialog(nullptr, "a.jpg")->nameFilters(),
              QStringList({"JPEG (*.jpg *.jpeg *.JPG *.JPEG)"}));
    EXPECT_EQ(FileDialogs::folderDialog(nullptr)->fileMode(), QFileDialog::Directory);
}

TEST_F(FileDialogsTest, EveryDialogStartsWhereQtsDialogStarts) {
    // A file opened and a folder exported to move none of them, and the
    // close stores no folder beside the settings.
    QDir().mkpath(mFolder.file("trip"));
    const QString photo = mFolder.write("trip/photo.jpg", "not read here");
    auto* editor = new Editor;
    editor->events.ChooseFileToOpen = [photo] { return photo; };
    editor->events.ShowMessage = [](const QString&) {};
    editor->FileOpen_Action();
    App::instance().Event_Close();
    EXPECT_FALSE(Preferences::MyPref->CopyAppValue("lastFolder").has_value());

    const QFileDialog plain(nullptr);
    EXPECT_EQ(FileDialogs::openFileDialog(nullptr)->directory(), plain.directory());
    EXPECT_EQ(FileDialogs::folderDialog(nullptr)->directory(), plain.directory());
    EXPECT_EQ(FileDialogs::saveDialog(nullptr, "a.jpg")->directory(), plain.directory());
    EXPECT_NE(QDir(plain.directory()).absolutePath(), mFolder.file("trip"));
}

} // namespace
