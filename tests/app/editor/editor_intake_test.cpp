// Intake on the main thread: the folder walk that fills the queue (order,
// hidden files, dot folders, links back up the tree, FIFOs), the loading of
// one queued reference, handleFile, paste, and what a drop carries. The
// loader threads themselves are in editor_threads_test.cpp.
#include "app/shell/statuswindow.h"
#include "tests/app/editor/editor_fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using imvaro::FolderItem;

class EditorIntakeTest : public EditorTest {
protected:
    QStringList queuedNames(const QString& path) const {
        QStringList names;
        const std::atomic<bool> cancel{false};
        for (const FolderItem& item : EditorIntake::queuedItems(FolderItem(path), cancel))
            names << QDir(mDir.path()).relativeFilePath(item.path());
        return names;
    }

    QStringList loadedNames(const QString& path) const {
        QStringList names;
        const std::atomic<bool> cancel{false};
        EditorIntake::loadEntries(FolderItem(path), cancel, EditorIntake::entryForFile,
                                  [&](const EditorIntake::Entry& e) { names << e->name; });
        return names;
    }
};

TEST_F(EditorIntakeTest, WalkQueuesFilesInListingOrderAndHiddenFoldersWhole) {
    writePicture("top/a.jpg");
    mDir.write("top/notes.txt", "text");
    writePicture("top/sub/b.png");
    writePicture("top/.hidden.jpg");
    writePicture("top/.dots/c.jpg");
    writePicture("top/.dots/deeper/d.jpg");
    EXPECT_EQ(queuedNames(mDir.file("top")),
              QStringList(
                  {"top/.dots", "top/.hidden.jpg", "top/a.jpg", "top/notes.txt", "top/sub/b.png"}));
    // A hidden folder chosen directly is queued whole too.
    EXPECT_EQ(queuedNames(mDir.file("top/.dots")), QStringList({"top/.dots"}));
    // Loading that one reference takes every picture in it, visible or not.
    EXPECT_EQ(loadedNames(mDir.file("top/.dots")), QStringList({"c", "d"}));
    EXPECT_EQ(loadedNames(mDir.file("top/notes.txt")), QStringList());
    EXPECT_EQ(loadedNames(mDir.file("top/.hidden.jpg")), QStringList({".hidden.jpg"}));
}

// A replacement killed between its two steps leaves a whole JPEG under the
// export's hidden temporary name: Load Folder passes over it, while other
// hidden pictures, of names like it included, still load as before.
TEST_F(EditorIntakeTest, AnExportsLeftoverTemporaryIsNoPicture) {
    writePicture("left/a.jpg");
    writePicture("left/.imvaro-0123456789abcdef.tmp");
    writePicture("left/.imvaro-0123456789abcdef.tmp.jpg");
    writePicture("left/.imvaro-other.tmp");
    writePicture("left/.hidden.jpg");
    auto* editor = new Editor;
    editor->handleFile(FolderItem(mDir.file("left")));
    QStringList names;
    for (const auto& entry : editor->images)
        names << entry->name;
    EXPECT_EQ(names, QStringList({".hidden.jpg", ".imvaro-0123456789abcdef.tmp.jpg",
                                  ".imvaro-other.tmp", "a"}));
    EXPECT_EQ(loadedNames(mDir.file("left/.imvaro-0123456789abcdef.tmp")), QStringList());
    editor->close();
}

TEST_F(EditorIntakeTest, LinksBackUpTheTreeAndFifosNeitherHangNorRepeat) {
    writePicture("tree/a.jpg");
    writePicture("tree/.inside/b.jpg");
    ASSERT_EQ(::symlink("..", mDir.file("tree/loop").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("../..", mDir.file("tree/.inside/up").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("a.jpg", mDir.file("tree/alias.jpg").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::mkfifo(mDir.file("tree/pipe.jpg").toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(queuedNames(mDir.file("tree")),
              QStringList({"tree/.inside", "tree/a.jpg", "tree/alias.jpg", "tree/pipe.jpg"}));
    // The FIFO is never opened (it would block), the link to a file is read.
    EXPECT_EQ(loadedNames(mDir.file("tree/pipe.jpg")), QStringList());
    EXPECT_EQ(loadedNames(mDir.file("tree/.inside")), QStringList({"b"}));
    EXPECT_EQ(loadedNames(mDir.file("tree")), QStringList({"b", "a", "alias"}));
    // A link the user points at is followed, once.
    EXPECT_EQ(loadedNames(mDir.file("tree/loop")), QStringList({"b", "a", "alias"}));
}

TEST_F(EditorIntakeTest, EntriesFromFilesHoldThumbnailNameAndDate) {
    const QString path = writePicture("IMG.0001.JPG", {600, 400});
    const EditorIntake::Entry entry = EditorIntake::entryForFile(FolderItem(path));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "IMG");
    EXPECT_EQ(entry->file.path(), path);
    EXPECT_TRUE(entry->pimage.isNull()); // read when first needed
    EXPECT_EQ(entry->preview.size(), QSize(120, 80));
    EXPECT_EQ(entry->previewheight, 80);
    EditorIntake::dateEntry(*entry);
    EXPECT_EQ(entry->creationDate, FolderItem(path).creationDate());
    const EditorIntake::Entry dropped =
        EditorIntake::entryForPicture(testsupport::patternImage(4, 2), "Untitled");
    const QDateTime before = QDateTime::currentDateTime();
    EditorIntake::dateEntry(*dropped);
    ASSERT_TRUE(dropped->creationDate.has_value());
    EXPECT_GE(*dropped->creationDate, before);
    EXPECT_EQ(entry->image().size(), QSize(600, 400));
    EXPECT_EQ(EditorIntake::entryForFile(FolderItem(mDir.write("bad.jpg", "no"))), nullptr);
}

TEST_F(EditorIntakeTest, ListPicturesHaveThePixelsOfTheScreenAndShowTransparencyOnWhite) {
    // At a pixel ratio of 2: twice the pixels, the same 120 points.
    const QString path = writePicture("wide.jpg", {600, 400});
    const EditorIntake::Entry sharp = EditorIntake::entryForFileAt(FolderItem(path), 2);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->preview.size(), QSize(240, 160));
    EXPECT_EQ(sharp->preview.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp->previewheight, 80); // in points, as the list lays it out
    const EditorIntake::Entry dropped =
        EditorIntake::entryForPicture(testsupport::patternImage(40, 20), "Untitled", 2);
    EXPECT_EQ(dropped->preview.size(), QSize(240, 240));
    EXPECT_EQ(dropped->previewheight, 120);

    // A PNG with a clear ground: its list picture is what the export writes,
    // white where it is clear, whatever the palette; the square's bands
    // beside a dropped picture stay clear.
    QImage clear(60, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixelColor(30, 15, QColor(200, 40, 90));
    ASSERT_TRUE(clear.save(mDir.file("clear.png")));
    const EditorIntake::Entry png = EditorIntake::entryForFile(FolderItem(mDir.file("clear.png")));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->preview.pixelColor(2, 2), QColor(Qt::white));
    const EditorIntake::Entry pasted = EditorIntake::entryForPicture(clear, "Clipping");
    EXPECT_EQ(pasted->preview.pixelColor(10, 60), QColor(Qt::white));
    EXPECT_EQ(pasted->preview.pixelColor(60, 5).alpha(), 0);
    EXPECT_EQ(pasted->image().pixelColor(2, 2).alpha(), 0); // the picture itself keeps it
}

TEST_F(EditorIntakeTest, HandleFileLoadsAtOnceAndShowsTheSelectedEntry) {
    writePicture("set/one.jpg", {64, 48});
    writePicture("set/two.png", {30, 20});
    auto* editor = new Editor;
    editor->handleFile(FolderItem(mDir.file("set")));
    ASSERT_EQ(editor->images.size(), 2u);
    EXPECT_EQ(editor->images[0]->name, "one");
    EXPECT_EQ(editor->original.size(), QSize(64, 48));
    EXPECT_EQ(editor->compressed().size(), QSize(64, 48));
    EXPECT_FALSE(editor->suspendUpdate);

    // A file that is no picture, and "." or "..": nothing.
    auto* other = new Editor;
    other->handleFile(FolderItem(mDir.write("readme.txt", "text")));
    other->loadFolderitem(FolderItem(mDir.path() + "/set/.."));
    other->loadFolderitem(FolderItem());
    EXPECT_TRUE(other->images.empty());
    EXPECT_TRUE(other->original.isNull());
}

TEST_F(EditorIntakeTest, PasteAddsAClippingAndShowsItOnlyWhenNothingIsCurrent) {
    auto* editor = new Editor;
    QGuiApplication::clipboard()->setText("no picture");
    EXPECT_FALSE(editor->EditPaste_Action());
    EXPECT_TRUE(editor->images.empty());

    addPictures(editor, 1, {30, 20});
    makeCurrent(editor);
    const qint64 current = editor->original.cacheKey();
    QGuiApplication::clipboard()->setImage(testsupport::patternImage(50, 50));
    editor->EditPaste_Action();
    ASSERT_EQ(editor->images.size(), 2u);
    EXPECT_EQ(editor->images[1]->name, "Clipping");
    EXPECT_EQ(editor->images[1]->previewheight, 120);
    EXPECT_FALSE(editor->images[1]->pimage.isNull());
    EXPECT_EQ(editor->original.cacheKey(), current);
    EXPECT_TRUE(editor->RefreshTimer->isActive());
}

TEST_F(EditorIntakeTest, DropsCarryLocalFilesAndPicturesButNeverRemoteAddresses) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.jpg"), QUrl("https://example.com/b.jpg"),
                  QUrl::fromLocalFile("/tmp/folder")});
    data.setImageData(testsupport::patternImage(5, 5));
    const EditorIntake::Drop drop = droppedItemsOf(data);
    ASSERT_EQ(drop.files.size(), 2u);
    EXPECT_EQ(drop.files[0].path(), "/tmp/a.jpg");
    EXPECT_EQ(drop.files[1].path(), "/tmp/folder");
    ASSERT_EQ(drop.pictures.size(), 1u);
    EXPECT_EQ(drop.pictures[0].size(), QSize(5, 5));
    EXPECT_TRUE(droppedItemsOf(QMimeData()).files.empty());
}

TEST_F(EditorIntakeTest, CancelledDialogsQueueNothing) {
    auto* editor = new Editor;
    editor->events.ChooseFileToOpen = [] { return QString(); };
    editor->events.ChooseFolder = [] { return QString(); };
    EXPECT_TRUE(editor->FileOpen_Action());
    EXPECT_TRUE(editor->FileLoadFolder_Action());
    EXPECT_TRUE(editor->loadingfile().empty());
    EXPECT_FALSE(editor->loading());
}

} // namespace

namespace {

class EditorLoadTroubleTest : public EditorTest {
protected:
    static QByteArray jpegOf(QSize size) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        testsupport::patternImage(size.width(), size.height()).save(&buffer, "JPEG", 90);
        return bytes;
    }

    // A PNG header that declares a picture far beyond the caps.
    static QByteArray hugePngHeader() {
        QByteArray bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        for (int i = 0; i < 2; ++i)
            bytes.append(QByteArray("\x00\x01\x11\x70", 4)); // 70000
        bytes.append(QByteArray("\x08\x02\0\0\0\0\0\0\0", 9));
        return bytes;
    }

    static bool waitUntilLoaded(Editor* editor) {
        return QTest::qWaitFor([editor] { return !editor->loading(); }, testsupport::kHangGuardMs);
    }
};

// What gives no entry (not a picture, cut inside its headers, too large,
// unreadable) is skipped without a word: no entry, no message, no box. A
// damaged file that decodes is loaded.
TEST_F(EditorLoadTroubleTest, ALoadPassSkipsWhatItCannotLoadSilently) {
    writePicture("mixed/good.jpg", {200, 150});
    const QByteArray jpeg = jpegOf({200, 150});
    mDir.write("mixed/cut.jpg", jpeg.left(jpeg.size() / 2)); // decodes, grey below
    mDir.write("mixed/head.jpg", jpeg.left(20));             // cut inside its headers
    mDir.write("mixed/huge.png", hugePngHeader());
    mDir.write("mixed/notes.jpg", "Not a picture at all, whatever its name says.\n");
    const QString locked = writePicture("mixed/locked.jpg", {200, 150});
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0), 0);
    // Where permissions are not enforced (a test run as root) it loads.
    const bool enforced = ::access(locked.toLocal8Bit().constData(), R_OK) != 0;

    auto* editor = new Editor;
    QStringList messages;
    editor->events.ShowMessage = [&messages](const QString& m) { messages << m; };
    editor->events.ChooseFolder = [this] { return mDir.file("mixed"); };
    editor->FileLoadFolder_Action();
    ASSERT_TRUE(waitUntilLoaded(editor));
    ::chmod(locked.toLocal8Bit().constData(), 0644);

    QStringList names;
    for (const auto& entry : editor->images)
        names << entry->name;
    EXPECT_EQ(names,
              enforced ? QStringList({"cut", "good"}) : QStringList({"cut", "good", "locked"}));
    settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(editor->findChildren<QMessageBox*>().isEmpty());

    // Opened on the main thread: a picture loads, a file that is none adds
    // nothing and says nothing.
    editor->handleFile(FolderItem(mDir.file("mixed/good.jpg")));
    editor->handleFile(FolderItem(mDir.file("mixed/notes.jpg")));
    editor->handleFile(FolderItem(mDir.file("mixed/gone.jpg")));
    EXPECT_EQ(editor->images.size(), std::size_t(names.size() + 1));
    settle();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(editor->findChildren<QMessageBox*>().isEmpty());
}

TEST_F(EditorLoadTroubleTest, CancelOnTheSheetLeavesTheRestQueuedForTheNextPass) {
    for (int i = 0; i < 5; ++i)
        writePicture(QString("five/f%1.png").arg(i));
    writePicture("one/g.png");
    auto* editor = new Editor;
    editor->events.ChooseFolder = [this] { return mDir.file("five"); };
    statuswindow::instance()->CancelButton()->click();
    editor->FileLoadFolder_Action();
    ASSERT_TRUE(waitUntilLoaded(editor));
    EXPECT_TRUE(editor->images.empty());
    EXPECT_EQ(editor->loadingfile().size(), 5u);
    settle();
    // The next pass has a fresh sheet and takes what was left, then the new.
    editor->events.ChooseFolder = [this] { return mDir.file("one"); };
    editor->FileLoadFolder_Action();
    ASSERT_TRUE(waitUntilLoaded(editor));
    EXPECT_EQ(editor->images.size(), 6u);
    EXPECT_EQ(editor->images.back()->name, "g");
}

} // namespace
