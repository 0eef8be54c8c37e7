// Export All while the destination changes under it, also run under
// ThreadSanitizer: files that appear between two outputs (replaced with the
// warning off, kept with it on), and the destination swapped for a link to
// the pictures' own folder or another one. The run's
// hook between items runs on its worker and only makes system calls. And
// its decodes: Cancel stops the one in hand whatever the file's profile,
// and a file that fails late is decoded once.
#include "app/shell/App.h"
#include "app/shell/PictureStuff.h"
#include "app/shell/statuswindow.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

using imvaro::FolderItem;

class EditorExportThreadsTest : public EditorTest {
protected:
    // Nothing is painted while the run goes on: a large paint hands work to
    // Qt's own pool, which the sanitizer cannot see into.
    static Editor* hiddenEditor() {
        auto* editor = new Editor;
        editor->hide();
        return editor;
    }
    static void exportQuietly(Editor* editor) {
        statuswindow* sheet = statuswindow::instance();
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->setUpdatesEnabled(false);
        exportAll(editor);
    }
    static QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList messages;
};

// Two files named like later outputs are copied in after the third output.
// With the warning off they are replaced, as every output that finds a file
// is, without a question. With it on the questions were asked before the
// run, so they are kept and each is named in its box, and nothing is asked.
TEST_F(EditorExportThreadsTest, FilesThatAppearDuringTheRunAreReplacedOnlyWithoutTheWarning) {
    for (const bool warn : {false, true}) {
        SCOPED_TRACE(warn ? "warn" : "no warning");
        testsupport::TempDir out;
        Editor* editor = hiddenEditor();
        for (int i = 0; i < 8; ++i)
            editor->add(testsupport::patternImage(40, 30), QString("item%1").arg(i),
                        QDateTime::currentDateTime(), {});
        editor->events.ChooseFolder = [&out] { return out.path(); };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        const QString theirs5 = out.file("item5.jpg"), theirs7 = out.file("item7.jpg");
        // On the run's thread: plain system calls, no Qt file object.
        editor->events.ExportWritten =
            [paths = QList<QByteArray>{QFile::encodeName(theirs5), QFile::encodeName(theirs7)}](
                std::size_t item) {
                if (item != 2) return;
                for (const QByteArray& path : paths) {
                    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (fd < 0) continue;
                    if (::write(fd, "theirs", 6) != 6) ADD_FAILURE() << "short write";
                    ::close(fd);
                }
            };
        App::instance().warnoverwrite = warn;
        messages.clear();
        exportQuietly(editor);
        if (warn) {
            EXPECT_EQ(testsupport::readAll(theirs5), "theirs");
            EXPECT_EQ(testsupport::readAll(theirs7), "theirs");
            EXPECT_EQ(messages, QStringList({"Error Creating File item5.jpg.",
                                             "Error Creating File item7.jpg."}));
        } else {
            EXPECT_EQ(QImage(theirs5).size(), QSize(40, 30));
            EXPECT_EQ(QImage(theirs7).size(), QSize(40, 30));
            EXPECT_TRUE(messages.isEmpty());
        }
        EXPECT_EQ(files(out.path()).size(), 8);
        EXPECT_EQ(QImage(out.file("item6.jpg")).size(), QSize(40, 30));
        editor->close();
    }
}

// After the second output the destination becomes a link to the folder the
// pictures came from, or to another folder holding files of the outputs'
// names: the rest still go into the folder chosen, opened as the run began
// (now moved), and no file of the link's target is written over, whether
// the outputs were to be new files or to replace older exports.
TEST_F(EditorExportThreadsTest, ADestinationSwappedForALinkKeepsEveryFileOutsideIt) {
    for (const bool olderExports : {false, true}) {
        SCOPED_TRACE(olderExports ? "replacing older exports, a link to another folder"
                                  : "into an empty folder, a link to the sources");
        const QString tag = olderExports ? "r" : "n";
        const QString sources = mDir.file("src" + tag);
        const QString other = mDir.file("other" + tag);
        QStringList names;
        std::map<QString, QByteArray> before;
        ASSERT_TRUE(QDir().mkpath(other));
        for (int i = 0; i < 6; ++i) {
            names << QString("a%1.jpg").arg(i);
            const QString path = writePicture("src" + tag + "/" + names.back(), {48, 32});
            before[path] = testsupport::readAll(path);
            before[mDir.write("other" + tag + "/" + names.back(), "theirs")] = "theirs";
        }
        const QString out = mDir.file("out" + tag);
        ASSERT_TRUE(QDir().mkpath(out));
        if (olderExports)
            for (const QString& name : names)
                mDir.write("out" + tag + "/" + name, "older export");
        Editor* editor = hiddenEditor();
        editor->handleFile(FolderItem(sources));
        ASSERT_EQ(editor->images.size(), 6U);
        editor->events.ChooseFolder = [out] { return out; };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        const QString moved = out + "-old";
        editor->events.ExportWritten =
            [from = QFile::encodeName(out), to = QFile::encodeName(moved),
             link = QFile::encodeName(olderExports ? other : sources)](std::size_t item) {
                if (item != 1) return;
                EXPECT_EQ(::rename(from.constData(), to.constData()), 0);
                EXPECT_EQ(::symlink(link.constData(), from.constData()), 0);
            };
        App::instance().warnoverwrite = false;
        messages.clear();
        exportQuietly(editor);
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(testsupport::readAll(path), bytes) << path.toStdString();
        EXPECT_EQ(files(sources), names);
        EXPECT_EQ(files(other), names);
        EXPECT_EQ(files(moved), names);
        for (const QString& name : names)
            EXPECT_EQ(QImage(moved + "/" + name).size(), QSize(48, 32)) << name.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        editor->close();
    }
}

// Cancel reaches the decode of a file whose profile is not RGB, which takes
// the whole decode: the file in hand is not written, no failure is told, and
// the run ends without waiting for its 400 scans.
TEST_F(EditorExportThreadsTest, CancelStopsTheDecodeOfAFileWhoseProfileIsNotRgb) {
    const QByteArray progressive = picturefixtures::flatJpegWithScans(4096, 400);
    ASSERT_FALSE(progressive.isEmpty());
    const struct {
        const char* what;
        QByteArray profile;
    } cases[] = {
        {"grey", picturefixtures::linearGreyProfile()},
        {"unparseable", QByteArray(68, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir out;
        Editor* editor = hiddenEditor();
        const QString slow = mDir.write(QString("%1.jpg").arg(c.what),
                                        picturefixtures::withIccProfile(progressive, c.profile));
        editor->add(testsupport::patternImage(40, 30), "first", QDateTime::currentDateTime(), {});
        editor->add(testsupport::patternImage(40, 30), "slow", QDateTime::currentDateTime(),
                    FolderItem(slow));
        editor->events.ChooseFolder = [&out] { return out.path(); };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        messages.clear();
        statuswindow* sheet = statuswindow::instance();
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->setUpdatesEnabled(false);
        editor->saveall();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return sheet->statusText()->text() == QStringLiteral("Exporting slow"); },
            testsupport::kHangGuardMs));
        sheet->CancelButton()->click();
        ASSERT_TRUE(
            QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
        EXPECT_EQ(files(out.path()), QStringList{"first.jpg"});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        editor->close();
    }
}

// A file that fails late is decoded once by Export All: its failure is told,
// and the reading order's decoders are never handed it.
TEST_F(EditorExportThreadsTest, AFileThatFailsLateIsDecodedOnce) {
    testsupport::TempDir out;
    Editor* editor = hiddenEditor();
    const QString late = mDir.write(
        "late.jpg",
        picturefixtures::withScanAl(
            picturefixtures::jpegWithScans(picturefixtures::photoLike(600, 450), 300), 250, 14));
    editor->add(testsupport::patternImage(40, 30), "first", QDateTime::currentDateTime(), {});
    editor->add(testsupport::patternImage(40, 30), "late", QDateTime::currentDateTime(),
                FolderItem(late));
    editor->events.ChooseFolder = [&out] { return out.path(); };
    editor->events.ShowMessage = [this](const QString& m) { messages << m; };
    std::atomic<int> decoders{0};
    const auto counted = [&decoders](const FolderItem&) {
        ++decoders;
        return QImage();
    };
    const PictureStuff::ScopedDecoders replaced(
        {counted, counted, counted, [&decoders](const FolderItem&, const QImage&) {
             ++decoders;
             return QImage();
         }});
    messages.clear();
    exportQuietly(editor);
    EXPECT_EQ(files(out.path()), QStringList{"first.jpg"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("late.jpg")) << messages[0].toStdString();
    EXPECT_EQ(decoders.load(), 0);
    editor->close();
}

} // namespace
