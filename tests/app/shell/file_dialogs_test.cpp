// The file dialogs: Open filtered by the shell's picture types with a choice
// of every file, and every dialog starting where the user last opened or
// exported, kept in the preferences across a restart.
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

TEST_F(FileDialogsTest, OpenFiltersByThePictureTypesThenEveryFile) {
    const QStringList filters = FileDialogs::pictureFilters();
    // Pictures, the thirteen formats the readers take, every file.
    ASSERT_EQ(filters.size(), 15);
    EXPECT_TRUE(filters[0].startsWith("Pictures (*.jpg *.JPG *.jpeg *.JPEG *.jpe *.JPE *.png"));
    for (const char* pattern : {"*.tif ", "*.TIFF ", "*.bmp ", "*.webp ", "*.ico ", "*.ppm ",
                                "*.xpm ", "*.tga ", "*.mng *.MNG)"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
    EXPECT_EQ(filters[1], "JPEG (*.jpg *.JPG *.jpeg *.JPEG *.jpe *.JPE)");
    EXPECT_EQ(filters[4], "TIFF (*.tif *.TIF *.tiff *.TIFF)");
    EXPECT_EQ(filters.back(), "All Files (*)");
    const auto open = FileDialogs::openPictureDialog(nullptr);
    EXPECT_EQ(open->nameFilters(), filters);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(FileDialogs::saveDialog(nullptr, "a.jpg")->nameFilters(),
              QStringList({"JPEG (*.jpg *.jpeg *.JPG *.JPEG)"}));
}

TEST_F(FileDialogsTest, DialogsStartWhereTheUserLastOpenedOrExported) {
    // Nothing remembered: the Pictures folder where there is one, else home.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString fallback = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    EXPECT_EQ(FileDialogs::startFolder(), fallback);

    // Opening a file remembers its folder; every kind of dialog starts there.
    QDir().mkpath(mFolder.file("trip"));
    const QString photo = mFolder.write("trip/photo.jpg", "not read here");
    auto* editor = new Editor;
    editor->events.ChooseFileToOpen = [photo] { return photo; };
    editor->events.ShowMessage = [](const QString&) {};
    editor->FileOpen_Action();
    const QString trip = mFolder.file("trip");
    EXPECT_EQ(FileDialogs::startFolder(), trip);
    EXPECT_EQ(QDir(FileDialogs::openPictureDialog(nullptr)->directory()).absolutePath(), trip);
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
