// Export of the selected picture, Export All into a folder (sizes by the
// window's rule, the overwrite question, the stop key, names that would
// leave the folder, two pictures of one name, the pictures' own folder in
// place, write-protected files, names that are not UTF-8), Copy, and the
// toolbar's dispatch to them.
#include "app/batch/batchProc.h"
#include "app/dialogs/resizewin.h"
#include "app/dialogs/settings.h"
#include "app/editor/EditorControls.h"
#include "app/shell/Preferences.h"
#include "app/shell/Toolbar1.h"
#include "app/shell/statuswindow.h"
#include "tests/app/editor/editor_fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using imvaro::FolderItem;

class EditorExportTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        QDir().mkpath(mOut.path());
    }

    Editor* editorWith(std::vector<QSize> sizes) {
        auto* editor = new Editor;
        for (size_t i = 0; i < sizes.size(); ++i)
            editor->add(testsupport::patternImage(sizes[i].width(), sizes[i].height()),
                        QString("item%1").arg(i), QDateTime::currentDateTime(), {});
        makeCurrent(editor);
        editor->events.ChooseFolder = [this] { return mOut.path(); };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        return editor;
    }

    QSize writtenSize(const QString& name) const { return QImage(mOut.file(name)).size(); }

    // Answers the next modal message box with the function, once it shows.
    static void answerNextBox(std::function<void(QMessageBox*)> answer) {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                answer(box);
            }
        });
        poll->start();
    }

    // Answers every modal message box from now on with the buttons named, in
    // turn, keeping each box's text and what it shows under it; the test
    // fails on a box it did not expect.
    void answerEveryBox(const QStringList& buttons) {
        asked.clear();
        under.clear();
        mAnswerer = std::make_unique<QTimer>();
        mAnswerer->setInterval(5);
        QObject::connect(mAnswerer.get(), &QTimer::timeout, [this, buttons] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            asked << box->text();
            under << box->informativeText() + box->detailedText();
            const qsizetype i = asked.size() - 1;
            QAbstractButton* button = i < buttons.size() ? buttonNamed(box, buttons[i]) : nullptr;
            EXPECT_TRUE(button) << "unexpected box: " << box->text().toStdString();
            if (button)
                button->click();
            else
                box->reject();
        });
        mAnswerer->start();
    }

    static QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) return button;
        return nullptr;
    }

    testsupport::TempDir mOut;
    QStringList messages;
    QStringList asked; // the boxes' texts, for answerEveryBox
    QStringList under; // the texts under them
    std::unique_ptr<QTimer> mAnswerer;
};

TEST_F(EditorExportTest, ExportAllFitsEveryItemByItsOwnPicture) {
    Editor* editor = editorWith({{1000, 800}, {4000, 3000}, {300, 200}});
    editor->mode = 1;
    editor->set_scale(500);
    editor->selected = 2; // whichever is selected
    exportAll(editor);
    EXPECT_EQ(writtenSize("item0.jpg"), QSize(500, 400));
    EXPECT_EQ(writtenSize("item1.jpg"), QSize(500, 375));
    EXPECT_EQ(writtenSize("item2.jpg"), QSize(300, 200));
    EXPECT_TRUE(messages.isEmpty());
    // It ends by showing the selected entry again.
    EXPECT_EQ(editor->original.size(), QSize(300, 200));
    EXPECT_FALSE(editor->compressed().isNull());

    editor->mode = 0;
    editor->set_scale(50);
    editor->images[0]->init(testsupport::patternImage(101, 99), {}, "odd", {}, {});
    App::instance().warnoverwrite = false;
    exportAll(editor);
    EXPECT_EQ(writtenSize("odd.jpg"), QSize(50, 49));
    // 531 × 400 fitted to 500 keeps its last pixel.
    editor->mode = 1;
    editor->set_scale(500);
    editor->images[0]->init(testsupport::patternImage(531, 400), {}, "wide", {}, {});
    exportAll(editor);
    EXPECT_EQ(writtenSize("wide.jpg"), QSize(500, 376));
}

TEST_F(EditorExportTest, OverwriteQuestionSkipsOnReturnAndReplacesOnOverWrite) {
    Editor* editor = editorWith({{40, 30}});
    const QByteArray old = "not a picture";
    const QString target = mOut.write("item0.jpg", old);

    QString title;
    QString text;
    answerNextBox([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    exportAll(editor);
    EXPECT_EQ(title, "File Exists");
    EXPECT_EQ(text, "item0 already exists. Overwrite?");
    EXPECT_EQ(testsupport::readAll(target), old);

    answerNextBox([&](QMessageBox* box) {
        EXPECT_EQ(buttonNamed(box, "Skip"), box->defaultButton());
        buttonNamed(box, "OverWrite")->click();
    });
    exportAll(editor);
    EXPECT_EQ(writtenSize("item0.jpg"), QSize(40, 30));

    // With the warning off, replaced without a question.
    mOut.write("item0.jpg", old);
    App::instance().warnoverwrite = false;
    exportAll(editor);
    EXPECT_EQ(writtenSize("item0.jpg"), QSize(40, 30));
}

// Two pictures of one name (two camera folders with IMG_0001.JPG): the
// second finds the first one's output. With the warning on it is asked
// about (before the run, as every question), with it off it replaces it; a
// file there before the run is asked about for each of them.
TEST_F(EditorExportTest, TwoItemsOfOneNameTheSecondFindsTheFirstsOutput) {
    const QString question = "IMG_0001 already exists. Overwrite?";
    const struct {
        bool warn;
        bool there; // an IMG_0001.jpg was there before the run
        QStringList answers;
        int questions;
        QSize written; // of the file at the end; 0 × 0: the old file is kept
    } cases[] = {
        {false, false, {}, 0, {20, 10}},
        {true, false, {"OverWrite"}, 1, {20, 10}},
        {true, false, {"Skip"}, 1, {40, 30}},
        {false, true, {}, 0, {20, 10}},
        {true, true, {"OverWrite", "OverWrite"}, 2, {20, 10}},
        {true, true, {"OverWrite", "Skip"}, 2, {40, 30}},
        {true, true, {"Skip", "OverWrite"}, 2, {20, 10}},
        {true, true, {"Skip", "Skip"}, 2, {0, 0}},
    };
    const QString first = writePicture("100CANON/IMG_0001.JPG", {40, 30});
    const QString second = writePicture("101CANON/IMG_0001.JPG", {20, 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "warn " << c.warn << " there " << c.there << " "
                                        << c.answers.join(",").toStdString());
        auto* editor = new Editor;
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        testsupport::TempDir out;
        editor->events.ChooseFolder = [&out] { return out.path(); };
        editor->handleFile(FolderItem(first));
        editor->handleFile(FolderItem(second));
        ASSERT_EQ(editor->images.size(), 2U);
        if (c.there) out.write("IMG_0001.jpg", "old");
        App::instance().warnoverwrite = c.warn;
        messages.clear();
        answerEveryBox(c.answers);
        exportAll(editor);
        mAnswerer.reset();
        EXPECT_EQ(asked, QStringList(c.questions, question));
        EXPECT_EQ(QImage(out.file("IMG_0001.jpg")).size(), c.written);
        if (c.written.isEmpty()) {
            EXPECT_EQ(testsupport::readAll(out.file("IMG_0001.jpg")), "old");
        }
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"IMG_0001.jpg"});
        editor->close();
    }
}

// Export All into the folder its pictures came from: each picture from a
// ".jpg" is its own output file. With the warning on it is asked about
// first (Return skips it); on OverWrite, or with the warning off, its
// picture is read and its file replaced by it, converted as an export into
// another folder converts it, and dated as its file was with preserve date
// on; also when the folder is chosen through a link. The file of another
// picture of the run is never replaced: a.png's output is a.jpg, which is
// named in its box, whichever of them comes first. A file there
// that is no picture of the run is replaced as the warning says.
TEST_F(EditorExportTest, ExportAllIntoThePicturesFolderConvertsEachInPlace) {
    const QStringList inPlace = {"Aqua.jpg", "Garden.jpg", "a.jpg"};
    const struct {
        const char* label;
        bool warn;
        bool throughLink;
        bool pngFirst; // a.png listed before a.jpg
        QStringList answers;
    } cases[] = {
        {"no warning", false, false, false, {}},
        {"OverWrite, through a link",
         true,
         true,
         true,
         {"OverWrite", "OverWrite", "OverWrite", "OverWrite"}},
        {"Skip", true, false, false, {"Skip", "Skip", "Skip", "Skip"}},
    };
    App::instance().preserveDate = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = QString("photos%1").arg(n++);
        const QString folder = mDir.file(name);
        const QString copies = mDir.file(name + "-copies");
        ASSERT_TRUE(QDir().mkpath(copies));
        std::map<QString, QByteArray> before;
        for (const auto& [file, size] : std::map<QString, QSize>{{"Garden.jpg", {128, 80}},
                                                                 {"Aqua.jpg", {100, 70}},
                                                                 {"a.jpg", {60, 40}},
                                                                 {"a.png", {30, 20}}}) {
            const QString path = writePicture(name + "/" + file, size);
            if (inPlace.contains(file)) {
                ASSERT_TRUE(QFile::copy(path, copies + "/" + file));
            }
            before[file] = testsupport::readAll(path);
        }
        // What each picture converts to: the same export of copies of them
        // into another folder.
        testsupport::TempDir reference;
        {
            auto* editor = new Editor;
            editor->events.ShowMessage = [this](const QString& m) { messages << m; };
            editor->handleFile(FolderItem(copies));
            editor->events.ChooseFolder = [&reference] { return reference.path(); };
            App::instance().warnoverwrite = false;
            exportAll(editor);
            editor->close();
        }
        auto* editor = new Editor;
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        editor->handleFile(FolderItem(folder));
        ASSERT_EQ(editor->images.size(), 4U);
        ASSERT_EQ(editor->images[2]->name, "a");
        if (c.pngFirst) std::swap(editor->images[2], editor->images[3]);
        std::map<QString, std::optional<QDateTime>> dates;
        for (const auto& entry : editor->images)
            dates[entry->origin.name()] = entry->creationDate;
        // A picture of no file, whose output is there already.
        editor->add(testsupport::patternImage(40, 30), "Other", QDateTime::currentDateTime(), {});
        const QString other = mDir.write(name + "/Other.jpg", "old");
        QString chosen = folder;
        if (c.throughLink) {
            chosen = folder + "-link";
            ASSERT_TRUE(QFile::link(folder, chosen));
        }
        editor->events.ChooseFolder = [chosen] { return chosen; };
        App::instance().warnoverwrite = c.warn;
        messages.clear();
        answerEveryBox(c.answers);
        exportAll(editor);
        mAnswerer.reset();
        const QStringList questions = {
            "Aqua already exists. Overwrite?", "Garden already exists. Overwrite?",
            "a already exists. Overwrite?", "Other already exists. Overwrite?"};
        EXPECT_EQ(asked, c.warn ? questions : QStringList());
        const bool replaced = c.answers.isEmpty() || c.answers[0] == "OverWrite";
        for (const QString& file : inPlace) {
            SCOPED_TRACE(file.toStdString());
            const QByteArray now = testsupport::readAll(folder + "/" + file);
            if (!replaced) {
                EXPECT_EQ(now, before[file]);
                continue;
            }
            const QByteArray converted = testsupport::readAll(reference.file(file));
            ASSERT_FALSE(converted.isEmpty());
            EXPECT_EQ(QCryptographicHash::hash(now, QCryptographicHash::Md5),
                      QCryptographicHash::hash(converted, QCryptographicHash::Md5));
            EXPECT_NE(now, before[file]);
            ASSERT_TRUE(dates[file].has_value());
            EXPECT_EQ(FolderItem(folder + "/" + file).modificationDate().toMSecsSinceEpoch(),
                      dates[file]->toMSecsSinceEpoch());
        }
        EXPECT_EQ(testsupport::readAll(folder + "/a.png"), before["a.png"]);
        EXPECT_EQ(QImage(other).size(), replaced ? QSize(40, 30) : QSize(0, 0));
        EXPECT_EQ(messages, QStringList{"Error Creating File a.jpg."});
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5);
        editor->close();
    }
}

// Two pictures of one name from two folders, exported into the first one's
// folder: the first is converted in place, the second may not replace it.
// Its box names the file, whether the first was converted in place (in
// either order) or kept when that one was skipped.
TEST_F(EditorExportTest, ASameNameItemRefusedBesideAConversionInPlaceIsNamedInItsBox) {
    const struct {
        const char* label;
        bool warn;
        bool secondFirst;
        QStringList answers;
        bool replaced;
    } cases[] = {
        {"no warning", false, false, {}, true},
        {"no warning, the other first", false, true, {}, true},
        {"OverWrite", true, false, {"OverWrite"}, true},
        {"Skip", true, true, {"Skip"}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString f1 = QString("same%1/f1").arg(n), f2 = QString("same%1/f2").arg(n++);
        const QString first = writePicture(f1 + "/x.jpg", {60, 40});
        writePicture(f2 + "/x.jpg", {30, 20});
        const QByteArray before = testsupport::readAll(first);
        auto* editor = new Editor;
        QStringList boxes;
        editor->events.ShowMessage = [&boxes](const QString& m) { boxes << m; };
        editor->handleFile(FolderItem(mDir.file(f1 + "/x.jpg")));
        editor->handleFile(FolderItem(mDir.file(f2 + "/x.jpg")));
        ASSERT_EQ(editor->images.size(), 2U);
        if (c.secondFirst) std::swap(editor->images[0], editor->images[1]);
        editor->events.ChooseFolder = [this, f1] { return mDir.file(f1); };
        App::instance().warnoverwrite = c.warn;
        answerEveryBox(c.answers);
        exportAll(editor);
        mAnswerer.reset();
        EXPECT_EQ(asked, c.warn ? QStringList{"x already exists. Overwrite?"} : QStringList());
        // The first picture's own conversion, or the file as it was.
        EXPECT_EQ(QImage(first).size(), QSize(60, 40));
        EXPECT_EQ(testsupport::readAll(first) != before, c.replaced);
        EXPECT_EQ(boxes, QStringList{"Error Creating File x.jpg."});
        editor->close();
    }
}

// An edited entry keeps the file it came from: rotated, cropped, with an
// effect or after an undo, Export All into its own folder asks about that
// file and, on OverWrite, replaces it by the edited picture.
TEST_F(EditorExportTest, AnEditedPictureReplacesItsOriginalAfterTheQuestion) {
    const struct {
        const char* edit;
        std::function<void(Editor*)> apply;
    } edits[] = {
        {"Rotate Right", [](Editor* e) { e->Toolbar11_Action(e->Toolbar11->RotateRightTool); }},
        {"Rotate Left", [](Editor* e) { e->Toolbar11_Action(e->Toolbar11->RotateLeftTool); }},
        {"Crop",
         [](Editor* e) {
             e->sel = {2, 2, 40, 30};
             e->Toolbar11_Action(e->Toolbar11->CropTool);
         }},
        {"Invert", [](Editor* e) { e->ImageInvert_Action(); }},
        {"Rotate Right, Undo",
         [](Editor* e) {
             e->Toolbar11_Action(e->Toolbar11->RotateRightTool);
             e->EditUndo_Action();
         }},
    };
    int n = 0;
    for (const auto& c : edits) {
        SCOPED_TRACE(c.edit);
        const QString folder = mDir.file(QString("photos%1").arg(n++));
        const QString garden =
            writePicture(QFileInfo(folder).fileName() + "/Garden.jpg", {128, 80});
        const QByteArray before = testsupport::readAll(garden);
        auto* editor = new Editor;
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        editor->handleFile(FolderItem(folder));
        ASSERT_EQ(editor->images.size(), 1U);
        editor->selected = 0;
        makeCurrent(editor);
        c.apply(editor);
        ASSERT_TRUE(editor->images[0]->file.isNull()); // the edit let the file go
        const QImage edited = editor->images[0]->image();
        editor->events.ChooseFolder = [folder] { return folder; };
        App::instance().warnoverwrite = true;
        messages.clear();
        answerEveryBox({"Skip"});
        exportAll(editor);
        EXPECT_EQ(asked, QStringList{"Garden already exists. Overwrite?"});
        EXPECT_EQ(testsupport::readAll(garden), before);
        answerEveryBox({"OverWrite"});
        exportAll(editor);
        mAnswerer.reset();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(QImage(garden).size(), edited.size());
        EXPECT_NE(testsupport::readAll(garden), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Garden.jpg"});
        editor->close();
    }
}

// Replacing a file keeps its permissions; a file with no write bit for its
// owner is replaced like any other, read-only still, by Export All and by
// Export.
TEST_F(EditorExportTest, ExportAllKeepsPermissionsAndReplacesWriteProtectedFiles) {
    Editor* editor = editorWith({{40, 30}, {40, 30}, {40, 30}, {40, 30}});
    const mode_t modes[] = {0600, 0640, 0444, 0400};
    const auto modeOf = [this](int i) {
        struct stat st = {};
        ::stat(QFile::encodeName(mOut.file(QString("item%1.jpg").arg(i))).constData(), &st);
        return mode_t(st.st_mode & 07777);
    };
    for (int i = 0; i < 4; ++i) {
        const QString path = mOut.write(QString("item%1.jpg").arg(i), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), modes[i]), 0);
    }
    App::instance().warnoverwrite = false;
    exportAll(editor);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(modeOf(i), modes[i]) << i;
        EXPECT_EQ(writtenSize(QString("item%1.jpg").arg(i)), QSize(40, 30)) << i;
    }
    EXPECT_TRUE(messages.isEmpty());
    const QString protectedFile = mOut.write("saved.jpg", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(protectedFile).constData(), 0444), 0);
    editor->events.ChooseSaveFile = [protectedFile](const QString&) { return protectedFile; };
    editor->SaveImage();
    EXPECT_EQ(QImage(protectedFile).size(), QSize(40, 30));
    EXPECT_EQ(QFileInfo(protectedFile).permissions() & QFileDevice::WriteOwner, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditorExportTest, StopKeyAtTheFirstItemWritesNothing) {
    Editor* editor = editorWith({{40, 30}, {20, 10}});
    const QPointer<statuswindow> sheet = statuswindow::instance();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier, QStringLiteral("."));
    QCoreApplication::sendEvent(editor, &press);
    exportAll(editor);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Period, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &release);
    EXPECT_TRUE(QDir(mOut.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    settle();
    EXPECT_TRUE(!sheet || !sheet->isVisible()); // the sheet it showed has closed
    EXPECT_FALSE(editor->compressed().isNull());
    // Released, the next run writes both.
    exportAll(editor);
    EXPECT_EQ(QDir(mOut.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(EditorExportTest, CancelAndEscapeStopExportAllAfterTheCurrentFile) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        testsupport::TempDir out;
        auto* editor = new Editor;
        // Entries from files: the run reads each picture itself, so a
        // decoder held on the second file holds the run inside that file.
        for (int i = 0; i < 4; ++i)
            editor->add(testsupport::patternImage(40, 30), QString("f%1").arg(i),
                        QDateTime::currentDateTime(),
                        FolderItem(writePicture(QString("src%1.png").arg(i), {40, 30})));
        editor->events.ChooseFolder = [&out] { return out.path(); };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        std::mutex lock;
        std::condition_variable changed;
        bool inSecond = false, release = false; // guarded by lock
        const PictureStuff::ScopedDecoders decoders({[&](const FolderItem& file) {
                                                         if (file.name() == "src1.png") {
                                                             std::unique_lock held(lock);
                                                             inSecond = true;
                                                             changed.notify_all();
                                                             changed.wait(held,
                                                                          [&] { return release; });
                                                         }
                                                         return testsupport::patternImage(40, 30);
                                                     },
                                                     {},
                                                     {},
                                                     {}});
        editor->saveall();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::lock_guard held(lock);
            return inSecond;
        }));
        const QPointer<statuswindow> sheet = statuswindow::instance();
        ASSERT_TRUE(sheet->isVisible());
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            sheet->CancelButton()->click();
        EXPECT_TRUE(sheet->isVisible()); // until the run has finished its file
        EXPECT_FALSE(sheet->CancelButton()->isEnabled());
        {
            std::lock_guard held(lock);
            release = true;
        }
        changed.notify_all();
        ASSERT_TRUE(
            QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"f0.jpg", "f1.jpg"}));
        EXPECT_EQ(QImage(out.file("f0.jpg")).size(), QSize(40, 30));
        EXPECT_EQ(QImage(out.file("f1.jpg")).size(), QSize(40, 30));
        EXPECT_TRUE(messages.isEmpty());
        settle();
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        editor->close();
    }
}

TEST_F(EditorExportTest, NamesThatWouldLeaveTheFolderAreNeverWritten) {
    Editor* editor = editorWith({{40, 30}, {20, 10}});
    const QString inner = mOut.file("inner");
    QDir().mkpath(inner);
    editor->events.ChooseFolder = [inner] { return inner; };
    editor->images[0]->name = "../escaped";
    exportAll(editor);
    EXPECT_FALSE(QFileInfo::exists(mOut.file("escaped.jpg")));
    EXPECT_EQ(messages, QStringList({"Error Creating File ../escaped.jpg."}));
    EXPECT_TRUE(QFileInfo::exists(inner + "/item1.jpg"));
}

TEST_F(EditorExportTest, AFailedWriteIsReportedWithTheFileName) {
    Editor* editor = editorWith({{40, 30}});
    editor->events.ChooseFolder = [this] { return mOut.file("missing-folder"); };
    exportAll(editor);
    EXPECT_EQ(messages, QStringList({"Error Creating File item0.jpg."}));

    editor->events.ChooseSaveFile = [this](const QString&) {
        return mOut.file("missing-folder/chosen.jpg");
    };
    editor->SaveImage();
    EXPECT_EQ(messages.back(), "Error Creating File chosen.jpg.");
}

TEST_F(EditorExportTest, EachFailureShowsItsBoxTextAloneAndARunShowsOneBoxForEach) {
    struct Seen {
        int boxes = 0;
        QString text, detail, details;
    };
    Seen seen;
    const auto watchBoxes = [&seen] {
        answerNextBox([&seen](QMessageBox* box) {
            ++seen.boxes;
            seen.text = box->text();
            seen.detail = box->informativeText();
            seen.details = box->detailedText();
            box->accept();
        });
    };
    // Export into a folder that is gone: the text, nothing under it.
    Editor* editor = editorWith({{40, 30}});
    editor->events.ShowMessage = nullptr;
    editor->events.ChooseSaveFile = [this](const QString&) {
        return mOut.file("gone/orient6.jpg");
    };
    watchBoxes();
    editor->SaveImage();
    EXPECT_EQ(seen.boxes, 1);
    EXPECT_EQ(seen.text, "Error Creating File orient6.jpg.");
    EXPECT_TRUE(seen.detail.isEmpty());
    EXPECT_TRUE(seen.details.isEmpty());

    // A target a folder stands in the way of.
    QDir().mkpath(mOut.file("blocked/orient6.jpg"));
    editor->events.ChooseSaveFile = [this](const QString&) {
        return mOut.file("blocked/orient6.jpg");
    };
    watchBoxes();
    editor->SaveImage();
    EXPECT_EQ(seen.boxes, 2);
    EXPECT_EQ(seen.text, "Error Creating File orient6.jpg.");
    EXPECT_TRUE(seen.detail.isEmpty());
    EXPECT_TRUE(seen.details.isEmpty());

    // Export All failing on twenty files: one box for each, in list order,
    // each naming its file.
    addPictures(editor, 19);
    editor->events.ChooseFolder = [this] { return mOut.file("gone"); };
    QStringList boxes;
    editor->events.ShowMessage = [&boxes](const QString& text) { boxes << text; };
    exportAll(editor);
    settle();
    ASSERT_EQ(boxes.size(), 20);
    EXPECT_EQ(boxes.front(), "Error Creating File item0.jpg.");
    EXPECT_EQ(boxes[14], "Error Creating File p13.jpg.");
    EXPECT_EQ(boxes.back(), "Error Creating File p18.jpg.");

    // Shown as boxes: one after the other, each answered on its own, each
    // the text alone.
    editor->events.ShowMessage = nullptr;
    while (editor->images.size() > 2)
        editor->images.pop_back();
    answerEveryBox({"OK", "OK"});
    exportAll(editor);
    settle();
    mAnswerer.reset();
    EXPECT_EQ(asked,
              QStringList({"Error Creating File item0.jpg.", "Error Creating File p0.jpg."}));
    EXPECT_EQ(under, QStringList({"", ""}));
}

TEST_F(EditorExportTest, ExportWritesTheSelectedItemAtItsOwnScale) {
    Editor* editor = editorWith({{200, 100}});
    QString suggested;
    editor->events.ChooseSaveFile = [&](const QString& name) {
        suggested = name;
        return QString();
    };
    editor->FileSave_Action(); // cancelled: nothing written, nothing said
    EXPECT_EQ(suggested, "item0.jpg");
    EXPECT_TRUE(QDir(mOut.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // The size comes from the item's picture, not from `original`, which is
    // not always the item's (here: nothing is current).
    editor->images[0]->name = "renamed";
    editor->original = QImage();
    editor->events.ChooseSaveFile = [&](const QString& name) { return mOut.file(name); };
    editor->Toolbar11_Action(editor->Toolbar11->ExportTool);
    EXPECT_EQ(writtenSize("renamed.jpg"), QSize(200, 100));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditorExportTest, PasteIntoAFreshWindowShowsAndExportsThePicture) {
    auto* editor = new Editor;
    editor->events.ShowMessage = [this](const QString& m) { messages << m; };
    QGuiApplication::clipboard()->setImage(testsupport::patternImage(64, 48));
    EXPECT_FALSE(editor->EditPaste_Action());
    ASSERT_EQ(editor->images.size(), 1u);
    EXPECT_EQ(editor->images[0]->name, "Clipping");
    EXPECT_FALSE(editor->original.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->compressed().isNull(); }, 2000));
    editor->events.ChooseSaveFile = [&](const QString& name) { return mOut.file(name); };
    editor->SaveImage();
    EXPECT_EQ(writtenSize("Clipping.jpg"), QSize(64, 48));
}

TEST_F(EditorExportTest, CopyPutsTheScaledPictureOnTheClipboard) {
    auto* editor = new Editor;
    QGuiApplication::clipboard()->setText("kept");
    editor->EditCopy_Action(); // nothing shown: the clipboard stays
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    editor->set_scale(50);
    addPictures(editor, 1, {80, 60});
    makeCurrent(editor);
    EXPECT_FALSE(editor->EditCopy_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
}

TEST_F(EditorExportTest, BatchProcessOpensANewWindowEachTime) {
    auto* editor = new Editor;
    const auto batchWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->inherits("batchProc");
        return n;
    };
    editor->Toolbar11_Action(editor->Toolbar11->BatchTool);
    editor->Toolbar11_Action(editor->Toolbar11->BatchTool);
    EXPECT_EQ(batchWindows(), 2);
    // Save and Save All with an empty list do nothing.
    editor->events.ChooseFolder = [] { return QString("/"); };
    editor->events.ChooseSaveFile = [](const QString&) { return QString("/x.jpg"); };
    editor->events.ShowMessage = [this](const QString& m) { messages << m; };
    EXPECT_FALSE(editor->FileSaveAll_Action());
    EXPECT_FALSE(editor->FileSave_Action());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditorExportTest, SettingsToolsOpenTheirSheetsForThisWindow) {
    // The sheets read their presets from the preference store.
    Preferences::initprefs(QStringLiteral("Imvaro"), mDir.file("prefs.plist"));
    auto* editor = new Editor;
    editor->quality = 60;
    editor->set_scale(40);
    // Another window has changed the application's values since.
    App::instance().quality = 90;
    App::instance().set_scale(70);
    int quality = 0;
    int scale = 0;
    QWidget* parent = nullptr;
    auto* poll = new QTimer(editor);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<resizewin*>(w); sheet && sheet->isVisible()) {
                quality = sheet->QualitySlider->value();
                scale = sheet->ScaleSlider->value();
                parent = sheet->parentWidget();
                poll->stop();
                sheet->hide(); // what Done does; the command returns then
            }
    });
    poll->start();
    editor->Toolbar11_Action(editor->Toolbar11->SizeTool);
    EXPECT_EQ(quality, 60);
    EXPECT_EQ(scale, 40);
    EXPECT_EQ(parent, editor);

    editor->Toolbar11_Action(editor->Toolbar11->AdvancedTool);
    settings* advanced = settings::instance();
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_EQ(advanced->opener(), static_cast<EditorServices*>(editor));
    advanced->hide();
    Preferences::MyPref.reset();
}

// A folder holding files whose names are not UTF-8: they are listed and
// read, and Export All names each output by its source name's bytes, so
// names that only look alike keep outputs of their own.
TEST_F(EditorExportTest, NamesThatAreNotUtf8KeepTheirBytesInTheOutputs) {
    const struct {
        QByteArray source;
        QByteArray output;
        QSize size;
    } cases[] = {
        {"bad\xff\xfename.jpg", "bad\xff\xfename.jpg", {40, 30}},
        {"caf\xe9.photo.jpg", "caf\xe9.jpg", {36, 24}},
        {"x\xfe.jpg", "x\xfe.jpg", {30, 20}},
        {"x\xff.jpg", "x\xff.jpg", {20, 10}},
    };
    ASSERT_EQ(::mkdir((mDir.nativePath() + "/in").constData(), 0755), 0);
    std::vector<QByteArray> made;
    for (const auto& c : cases) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(
            testsupport::patternImage(c.size.width(), c.size.height()).save(&buffer, "JPEG", 95));
        made.push_back(mDir.writeNative("in/" + c.source, jpeg));
        ASSERT_FALSE(made.back().isEmpty());
    }
    auto* editor = new Editor;
    editor->events.ChooseFolder = [this] { return mOut.path(); };
    editor->events.ShowMessage = [this](const QString& m) { messages << m; };
    editor->handleFile(FolderItem::fromNativePath(mDir.nativePath() + "/in"));
    ASSERT_EQ(editor->images.size(), 4U);
    EXPECT_EQ(editor->images[0]->name, QString::fromUtf8("bad\uFFFD\uFFFDname"));

    App::instance().warnoverwrite = false;
    exportAll(editor);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(FolderItem(mOut.path()).children().size(), 4U);
    for (const auto& c : cases) {
        const QByteArray written = mOut.path().toUtf8() + "/" + c.output;
        EXPECT_EQ(QImage::fromData(testsupport::readAllNative(written)).size(), c.size)
            << c.output.toStdString();
        made.push_back(written);
    }
    // QTemporaryDir cannot remove names it cannot spell.
    for (const QByteArray& path : made)
        ::unlink(path.constData());
}

} // namespace
