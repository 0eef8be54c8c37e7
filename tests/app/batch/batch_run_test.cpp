// Runs of the batch controller and worker over real files in a temporary
// folder: outcomes, marks and messages per row, output sizes, the summary
// text, a second run with overwriting off, cancel, errors of the file layer,
// links at the output and among the sources, preserved dates, a run into
// its sources' folder (in place) and names that are not UTF-8.
#include "app/shell/PictureStuff.h"
#include "platform/picture/jpeg_rows.h"
#include "platform/picture/limits.h"
#include "tests/app/batch/batch_fixture.h"

#include <QCryptographicHash>
#include <QTimeZone>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using BatchRules::Outcome;
using imvaro::FolderItem;

const QString kUnreadable = QStringLiteral("Image file not read");
const QString kExists = QStringLiteral("Could not overwrite file");
const QString kFailed = QStringLiteral("Failed to write file");

QString summary(int good, int bad) {
    return QString::number(good) + " files processed successfully. " + QChar(13) +
           QString::number(bad) + " files failed to be read.";
}

class BatchRunTest : public BatchTest {
protected:
    // The row's message, or "<none>" while it has no tag.
    QString messageOf(const QString& path) const {
        const FakeBatchList::Row* row = list.byPath(path);
        if (!row) return "<no row>";
        return row->cellTag.value_or("<none>");
    }
    bool markedGood(const QString& path) const {
        const FakeBatchList::Row* row = list.byPath(path);
        return row && row->picture == controller->gok();
    }
    bool markedBad(const QString& path) const {
        const FakeBatchList::Row* row = list.byPath(path);
        return row && row->picture == controller->gbad();
    }
};

TEST_F(BatchRunTest, FolderRunMarksEveryRowAndEndsInTheSummary) {
    const QString wide = writePicture("in/wide.jpg", {1000, 500});
    const QString small = writePicture("in/small.png", {300, 200});
    const QString odd = writePicture("in/odd.photo.jpg", {1077, 700});
    const QString turned =
        writeFile("in/turned.jpg",
                  picturefixtures::jpegWithOrientation(testsupport::patternImage(200, 100), 6));
    const QString text = writeFile("in/notes.txt", "not a picture");
    const QString gone = writePicture("in/gone.jpg");
    for (const QString& path : {wide, small, odd, turned, text, gone})
        list.add(path);
    ASSERT_TRUE(QFile::remove(gone));
    makeController();

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(summaries, QStringList{summary(4, 1)});
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(list.redraws, 1);
    for (const QString& path : {wide, small, odd, turned}) {
        EXPECT_EQ(messageOf(path), "") << path.toStdString();
        EXPECT_TRUE(markedGood(path)) << path.toStdString();
    }
    EXPECT_EQ(messageOf(text), kUnreadable);
    EXPECT_TRUE(markedBad(text));
    // The deleted file: no mark, no message, not counted.
    EXPECT_EQ(messageOf(gone), "<none>");
    EXPECT_TRUE(list.byPath(gone)->picture.isNull());
    EXPECT_EQ(controller->good(), 4);
    EXPECT_EQ(controller->bad(), 1);

    EXPECT_EQ(sizeOf(output("wide.jpg")), QSize(640, 320));
    EXPECT_EQ(sizeOf(output("small.jpg")), QSize(300, 200));
    // Whole numbers: 1077 x (640 / 1077) in floating point falls short of
    // 640 and would truncate to 639, a pixel less than asked for.
    EXPECT_EQ(sizeOf(output("odd.jpg")), QSize(640, 415));
    EXPECT_EQ(sizeOf(output("turned.jpg")), QSize(100, 200)); // written upright
    EXPECT_FALSE(QFileInfo::exists(output("notes.jpg")));
    EXPECT_FALSE(QFileInfo::exists(output("gone.jpg")));
    for (const FakeBatchList::Row& row : list.rows)
        EXPECT_EQ(row.invalidations, 1) << row.path.toStdString();
}

TEST_F(BatchRunTest, SecondRunWithOverwritingOffRefusesEveryEarlierOutput) {
    const QString a = writePicture("in/a.jpg", {40, 30});
    const QString b = writePicture("in/b.png", {40, 30});
    const QString text = writeFile("in/c.txt", "text");
    for (const QString& path : {a, b, text})
        list.add(path);
    makeController();
    ASSERT_TRUE(runToEnd());
    const QByteArray first = testsupport::readAll(output("a.jpg"));
    ASSERT_FALSE(first.isEmpty());

    settings.quality = 5; // a new file would differ
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(summaries, (QStringList{summary(2, 1), summary(0, 3)}));
    EXPECT_EQ(messageOf(a), kExists);
    EXPECT_EQ(messageOf(b), kExists);
    EXPECT_EQ(messageOf(text), kUnreadable); // unreadable is refused first
    EXPECT_TRUE(markedBad(a));
    EXPECT_EQ(testsupport::readAll(output("a.jpg")), first);
}

// Two sources with one output name in a run (a.png, then a.gif): with
// overwriting off the first writes a.jpg and the second is refused; with
// overwriting on the second replaces it, so a.jpg holds a.gif's conversion
// (a.png's, listed the other way round): list order decides. An a.jpg that was there before the run
// is kept by both with overwriting off. Compared byte for byte with each source converted alone.
TEST_F(BatchRunTest, SameOutputNameFromTwoSources) {
    const QString png = writePicture("in/a.png", {40, 30});
    const QString gif = writePicture("in/other/a.gif", {20, 10});
    // What each converts to on its own.
    std::map<QString, QByteArray> alone;
    for (const QString& source : {png, gif}) {
        const QString folder = "alone-" + QFileInfo(source).suffix();
        ASSERT_TRUE(QDir().mkpath(mDir.file(folder)));
        list.rows.clear();
        list.add(source);
        settings.destination = FolderItem(mDir.file(folder));
        makeController();
        ASSERT_TRUE(runToEnd());
        alone[source] = testsupport::readAll(mDir.file(folder + "/a.jpg"));
        ASSERT_FALSE(alone[source].isEmpty());
    }
    const QByteArray old = "older a.jpg";
    const struct {
        bool overwrite;
        bool older; // an a.jpg is there before the run
        bool gifFirst;
        QString pngMessage;
        QString gifMessage;
        QByteArray written; // a.jpg after the run
    } cases[] = {
        {false, false, false, "", kExists, alone[png]}, {true, false, false, "", "", alone[gif]},
        {true, false, true, "", "", alone[png]},        {false, true, false, kExists, kExists, old},
        {true, true, false, "", "", alone[gif]},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "overwrite " << c.overwrite << " older " << c.older
                                        << " gif first " << c.gifFirst);
        const QString folder = QString("out%1").arg(n++);
        ASSERT_TRUE(QDir().mkpath(mDir.file(folder)));
        if (c.older) writeFile(folder + "/a.jpg", old);
        list.rows.clear();
        summaries.clear();
        list.add(c.gifFirst ? gif : png);
        list.add(c.gifFirst ? png : gif);
        settings.destination = FolderItem(mDir.file(folder));
        settings.overwrite = c.overwrite;
        makeController();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(messageOf(png), c.pngMessage);
        EXPECT_EQ(messageOf(gif), c.gifMessage);
        EXPECT_EQ(markedGood(png), c.pngMessage.isEmpty());
        EXPECT_EQ(markedGood(gif), c.gifMessage.isEmpty());
        const QByteArray written = testsupport::readAll(mDir.file(folder + "/a.jpg"));
        EXPECT_EQ(QCryptographicHash::hash(written, QCryptographicHash::Md5),
                  QCryptographicHash::hash(c.written, QCryptographicHash::Md5));
        const int good = c.pngMessage.isEmpty() + c.gifMessage.isEmpty();
        EXPECT_EQ(summaries, QStringList{summary(good, 2 - good)});
        EXPECT_EQ(QDir(mDir.file(folder)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"a.jpg"});
    }
}

TEST_F(BatchRunTest, ScaleByPercentIntoTheSourcesFolder) {
    const QString source = writePicture("in/x.png", {1000, 800});
    const QDateTime date(QDate(2011, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    // A photo copied keeping its date: older than the file itself.
    ASSERT_TRUE(FolderItem(source).set_creationDate(date));
    list.add(source);
    settings.destination = FolderItem(mDir.file("in"));
    settings.mode = 0;
    settings.scale = 50;
    settings.overwrite = true;
    settings.preserveDate = true;
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(source), "");
    // Written beside its source, dated as the photo, not as its copy's birth.
    const QString written = mDir.file("in/x.jpg");
    EXPECT_EQ(sizeOf(written), QSize(500, 400));
    EXPECT_EQ(FolderItem(written).modificationDate().toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
}

// A run into its pictures' own folder with overwriting on replaces each
// source by its own converted picture, read before its file is replaced and
// dated as the source with preserve date on, also when the folder is
// reached through a link: the bytes are those a run into another folder
// writes for a copy of it. One source's output over another source of the
// run is refused in either order (Pic.png before Pic.jpg, b.jpg before
// b.png), red and counted, and that source is then converted in place
// itself. With overwriting off every row whose output is there is refused.
TEST_F(BatchRunTest, ARunIntoItsSourcesFolderConvertsEachSourceInPlace) {
    const struct {
        bool overwrite;
        bool throughLink; // the destination is a link to the sources' folder
    } cases[] = {{true, false}, {true, true}, {false, false}};
    const QStringList inPlace = {"Garden.jpg", "Aqua.jpg", "Pic.jpg", "b.jpg"};
    const QStringList refused = {"Pic.png", "b.png"}; // their outputs are other sources
    const QDateTime date(QDate(2009, 7, 8), QTime(9, 10, 11, 120), QTimeZone::utc());
    settings.preserveDate = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "overwrite " << c.overwrite << " link " << c.throughLink);
        const QString folder = QString("in%1").arg(n);
        const QString copies = QString("copies%1").arg(n);
        const QString reference = QString("reference%1").arg(n++);
        const std::map<QString, QSize> sizes = {
            {"Garden.jpg", {1280, 800}}, {"Aqua.jpg", {1000, 700}}, {"Pic.png", {30, 20}},
            {"Pic.jpg", {60, 40}},       {"b.jpg", {90, 60}},       {"b.png", {45, 30}}};
        std::map<QString, QByteArray> before;
        std::map<QString, QDateTime> created;
        ASSERT_TRUE(QDir().mkpath(mDir.file(copies)));
        for (const auto& [name, size] : sizes) {
            const QString path = writePicture(folder + "/" + name, size);
            ASSERT_TRUE(QFile::copy(path, mDir.file(copies + "/" + name)));
            ASSERT_TRUE(FolderItem(path).set_creationDate(date));
            before[name] = testsupport::readAll(path);
            created[name] = FolderItem(path).creationDateUtc();
        }
        // What each in-place source converts to: the same run into another
        // folder, over copies of them.
        list.rows.clear();
        for (const QString& name : inPlace)
            list.add(mDir.file(copies + "/" + name));
        settings.destination = FolderItem(mDir.file(reference));
        ASSERT_TRUE(QDir().mkpath(mDir.file(reference)));
        settings.overwrite = false;
        makeController();
        ASSERT_TRUE(runToEnd());

        list.rows.clear();
        summaries.clear();
        // Sorted as a dropped folder lists them.
        for (const char* name : {"Aqua.jpg", "Garden.jpg", "Pic.jpg", "Pic.png", "b.jpg", "b.png"})
            list.add(mDir.file(folder + "/" + QString(name)));
        std::swap(list.rows[2], list.rows[3]); // Pic.png first, its output Pic.jpg's source
        QString destination = mDir.file(folder);
        if (c.throughLink) {
            destination = mDir.file(folder + "-link");
            ASSERT_TRUE(QFile::link(mDir.file(folder), destination));
        }
        settings.destination = FolderItem(destination);
        settings.overwrite = c.overwrite;
        makeController();
        ASSERT_TRUE(runToEnd());
        const QString in = mDir.file(folder) + "/";
        for (const QString& name : inPlace) {
            SCOPED_TRACE(name.toStdString());
            const QString path = in + name;
            EXPECT_EQ(messageOf(path), c.overwrite ? "" : kExists);
            if (!c.overwrite) {
                EXPECT_EQ(testsupport::readAll(path), before[name]);
                continue;
            }
            EXPECT_TRUE(markedGood(path));
            const QByteArray converted = testsupport::readAll(mDir.file(reference + "/" + name));
            ASSERT_FALSE(converted.isEmpty());
            EXPECT_EQ(QCryptographicHash::hash(testsupport::readAll(path), QCryptographicHash::Md5),
                      QCryptographicHash::hash(converted, QCryptographicHash::Md5));
            EXPECT_NE(testsupport::readAll(path), before[name]);
            EXPECT_EQ(FolderItem(path).modificationDate().toMSecsSinceEpoch(),
                      created[name].toMSecsSinceEpoch());
        }
        for (const QString& name : refused) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(messageOf(in + name), kExists);
            EXPECT_TRUE(markedBad(in + name));
            EXPECT_EQ(testsupport::readAll(in + name), before[name]);
        }
        EXPECT_EQ(QDir(mDir.file(folder)).entryList(QDir::Files | QDir::Hidden).size(), 6);
        EXPECT_EQ(summaries, QStringList{c.overwrite ? summary(4, 2) : summary(0, 6)});
    }
}

// A source listed twice in a run into its own folder is converted in place
// once: the second row finds a source the run has converted and is refused,
// so no picture is scaled and compressed twice.
TEST_F(BatchRunTest, ASourceListedTwiceIsConvertedInPlaceOnce) {
    const QString source = writePicture("in/x.jpg", {900, 600});
    const QString copy = writePicture("copy/x.jpg", {900, 600});
    // What one conversion gives.
    list.add(copy);
    makeController();
    ASSERT_TRUE(runToEnd());
    const QByteArray once = testsupport::readAll(output("x.jpg"));
    ASSERT_FALSE(once.isEmpty());

    list.rows.clear();
    summaries.clear();
    list.add(source);
    list.add(source);
    settings.destination = FolderItem(mDir.file("in"));
    settings.overwrite = true;
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(list.rows[0].cellTag.value_or("<none>"), "");
    EXPECT_EQ(list.rows[1].cellTag.value_or("<none>"), kExists);
    EXPECT_EQ(testsupport::readAll(source), once);
    EXPECT_EQ(summaries, QStringList{summary(1, 1)});
}

// Rows added during a run join its sources: the destination's file, dropped
// onto the list while the run goes on, is not replaced by the row before it
// that names it as its output; its own row then converts it in place.
TEST_F(BatchRunTest, SourcesAddedDuringARunAreNeverWrittenOver) {
    const QString a = writePicture("in/a.png", {40, 30});
    const QString b = writePicture("in/b.png", {30, 20});
    const QString there = writePicture("out/b.jpg", {60, 40});
    const QByteArray thereBytes = testsupport::readAll(there);
    list.add(a);
    list.add(b);
    list.onMark = [&](std::int64_t row) {
        if (list.rows[std::size_t(row)].path == a) list.add(there);
    };
    settings.overwrite = true;
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(a), "");
    EXPECT_EQ(messageOf(b), kExists);
    EXPECT_EQ(messageOf(there), "");
    EXPECT_NE(testsupport::readAll(there), thereBytes);
    EXPECT_EQ(sizeOf(there), QSize(60, 40)); // its own picture, not b.png's
    EXPECT_EQ(summaries, QStringList{summary(2, 1)});
}

// A source that is a link to an earlier row's output: files are told apart
// by identity, not by their paths. With an older output there, it is a
// source of the run and is never replaced, and the link converts it; with
// none, the link is converted from what the earlier row wrote. A later row
// of that output name never replaces it: through the link it is the file
// another row lists.
TEST_F(BatchRunTest, ALinkToAnEarlierRowsOutputIsThatFile) {
    for (const bool olderOutput : {true, false}) {
        SCOPED_TRACE(olderOutput ? "an older output" : "no output yet");
        const QString root = olderOutput ? "old" : "new";
        const QString a = writePicture(root + "/src/a.jpg", {900, 600});
        if (olderOutput) writePicture(root + "/dest/a.jpg", {300, 150});
        QDir().mkpath(mDir.file(root + "/dest"));
        const QString link = mDir.file(root + "/src/l.jpg");
        ASSERT_TRUE(QFile::link("../dest/a.jpg", link));
        const QString later = writePicture(root + "/src2/a.png", {200, 100});
        list.rows.clear();
        summaries.clear();
        list.add(a);
        list.add(link);
        list.add(later);
        settings.destination = FolderItem(mDir.file(root + "/dest"));
        settings.overwrite = true;
        makeController();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(messageOf(a), olderOutput ? kExists : "");
        EXPECT_EQ(sizeOf(mDir.file(root + "/dest/a.jpg")),
                  olderOutput ? QSize(300, 150) : QSize(640, 426));
        // The link is converted from what dest/a.jpg held when it was read.
        EXPECT_EQ(messageOf(link), "");
        EXPECT_TRUE(markedGood(link));
        EXPECT_EQ(messageOf(later), kExists);
        EXPECT_EQ(sizeOf(mDir.file(root + "/dest/l.jpg")),
                  olderOutput ? QSize(300, 150) : QSize(640, 426));
        EXPECT_EQ(summaries, QStringList{olderOutput ? summary(1, 2) : summary(2, 1)});
    }
}

// Output names keep the bytes of names that are not UTF-8, so sources whose
// names only look alike keep outputs of their own.
TEST_F(BatchRunTest, NamesThatAreNotUtf8KeepTheirBytesInTheOutputs) {
    ASSERT_TRUE(QDir().mkpath(mDir.file("in")));
    const struct {
        QByteArray source;
        QByteArray output;
        QSize size;
    } cases[] = {
        {"in/bad\xff\xfename.jpg", "out/bad\xff\xfename.jpg", {40, 30}},
        {"in/x\xfe.jpg", "out/x\xfe.jpg", {30, 20}},
        {"in/x\xff.png", "out/x\xff.jpg", {20, 10}},
    };
    std::vector<QByteArray> made;
    for (const auto& c : cases) {
        const QImage picture = testsupport::patternImage(c.size.width(), c.size.height());
        made.push_back(mDir.writeNative(c.source, c.source.endsWith(".png")
                                                      ? picturefixtures::qtEncoded(picture, "png")
                                                      : picturefixtures::jpegOf(picture)));
        ASSERT_FALSE(made.back().isEmpty());
        list.addNative(made.back());
    }
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(summaries, QStringList{summary(3, 0)});
    for (const auto& c : cases) {
        const QByteArray written = mDir.nativePath() + "/" + c.output;
        EXPECT_EQ(QImage::fromData(testsupport::readAllNative(written)).size(), c.size)
            << c.output.toStdString();
        made.push_back(written);
    }
    EXPECT_EQ(FolderItem(mDir.file("out")).children().size(), 3U);
    // QTemporaryDir cannot remove names it cannot spell.
    for (const QByteArray& path : made)
        ::unlink(path.constData());
}

// PNGs: their reader has no stop, so the file in hand is finished (a JPEG's
// decode stops: batch_cancel_threads_test).
TEST_F(BatchRunTest, CancelFinishesTheCurrentFileAndShowsNoSummary) {
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writePicture(QString("in/p%1.png").arg(i), {40, 30});
    for (const QString& path : paths)
        list.add(path);
    makeController();
    ASSERT_TRUE(runToEnd());

    // A second run that replaces, cancelled while its first file is written.
    settings.overwrite = true;
    settings.quality = 10;
    for (const QString& path : paths)
        ASSERT_TRUE(QFile::remove(output(QFileInfo(path).completeBaseName() + ".jpg")));
    ASSERT_TRUE(controller->Start());
    controller->Cancel();
    EXPECT_TRUE(controller->Running()); // until the file being written is done
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(summaries.size(), 1); // only the first run's
    EXPECT_EQ(messageOf(paths[0]), "");
    EXPECT_TRUE(QFileInfo::exists(output("p0.jpg")));
    // The later rows keep the first run's outcome; nothing more was written.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(messageOf(paths[i]), "");
        EXPECT_FALSE(QFileInfo::exists(output(QString("p%1.jpg").arg(i))));
    }
    EXPECT_EQ(controller->good(), 1);
    EXPECT_EQ(settingsAsked, 5 + 1);

    // Cancel between files stops at once; Cancel while idle does nothing.
    list.onMark = [this](std::int64_t) { controller->Cancel(); };
    ASSERT_TRUE(controller->Start());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(stops, 2);
    controller->Cancel();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(summaries.size(), 1);
}

TEST_F(BatchRunTest, EmptyListAndBusyControllerStartNothing) {
    makeController();
    EXPECT_FALSE(controller->Start());
    EXPECT_FALSE(controller->Running());
    list.add(writePicture("in/a.jpg"));
    ASSERT_TRUE(controller->Start());
    EXPECT_FALSE(controller->Start());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(summaries, QStringList{summary(1, 0)});
    EXPECT_EQ(stops, 0);
}

// A JPEG the JPEG readers refuse for its scans is not read by Qt's reader
// instead: its row reads "Image file not read", and the run goes on.
TEST_F(BatchRunTest, AJpegBeyondTheScanLimitIsNotRead) {
    const QString many = writeFile(
        "in/many.jpg", picturefixtures::jpegWithScans(testsupport::patternImage(64, 48), 768));
    const QString plain = writePicture("in/plain.jpg");
    list.add(many);
    list.add(plain);
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(many), kUnreadable);
    EXPECT_TRUE(markedBad(many));
    EXPECT_FALSE(QFileInfo::exists(output("many.jpg")));
    EXPECT_TRUE(markedGood(plain));
    EXPECT_EQ(summaries, QStringList{summary(1, 1)});

    // A large frame of too many scans: refused before any scan is decoded.
    BatchWorker::Job job;
    job.source = FolderItem(
        writeFile("in/large.jpg",
                  picturefixtures::flatJpegWithScans(4096, imvaro::picture::kMaxJpegScans + 1)));
    job.out = FolderItem(output("large.jpg"));
    job.settings = settings;
    const std::int64_t scansBefore = imvaro::picture::jpegScansBegun();
    EXPECT_EQ(BatchWorker::processJob(job), Outcome::Unreadable);
    EXPECT_EQ(imvaro::picture::jpegScansBegun(), scansBefore);
    EXPECT_FALSE(job.out.exists());
}

TEST_F(BatchRunTest, FileLayerErrorsFailOneFileAndTheRunGoesOn) {
    const QString a = writePicture("in/a.jpg");
    const QString b = writePicture("in/b.jpg");
    const QString c = writePicture("in/c.jpg");
    const QString d = writePicture("in/d.jpg");
    for (const QString& path : {a, b, c, d})
        list.add(path);
    settings.overwrite = true;
    // The destination is cleared for the first file (a cancelled folder
    // dialog during the run), back for the second, a file for the third and
    // gone for the fourth.
    const QString plainFile = mDir.write("plain.txt", "x");
    beforeJob = [this, plainFile](int job) {
        if (job == 1) settings.destination = FolderItem();
        if (job == 2) settings.destination = FolderItem(mDir.file("out"));
        if (job == 3) settings.destination = FolderItem(plainFile);
        if (job == 4) settings.destination = FolderItem(mDir.file("vanished"));
    };
    ASSERT_TRUE(QDir().mkpath(output("b.jpg/inside"))); // a folder that is not empty
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(a), kFailed);
    EXPECT_EQ(messageOf(b), kFailed);
    EXPECT_EQ(messageOf(c), kFailed);
    EXPECT_EQ(messageOf(d), kFailed);
    EXPECT_EQ(summaries, QStringList{summary(0, 4)});
    EXPECT_TRUE(QFileInfo(output("b.jpg")).isDir());
}

TEST_F(BatchRunTest, LinkAtTheOutputIsReplacedNotWrittenThrough) {
    const QString source = writePicture("in/photo.jpg", {40, 30});
    const QString victim = writeFile("elsewhere/victim.jpg", "keep me");
    ASSERT_TRUE(QFile::link(victim, output("photo.jpg")));
    ASSERT_TRUE(QFile::link(mDir.file("elsewhere/nothing.jpg"), output("dangling.jpg")));
    const QString dangling = writePicture("in/dangling.png", {40, 30});
    list.add(source);
    list.add(dangling);
    makeController();

    // Overwriting off: both names are taken, a dangling link too.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(source), kExists);
    EXPECT_EQ(messageOf(dangling), kExists);
    EXPECT_FALSE(QFileInfo::exists(mDir.file("elsewhere/nothing.jpg")));

    settings.overwrite = true;
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(messageOf(source), "");
    EXPECT_FALSE(QFileInfo(output("photo.jpg")).isSymLink());
    EXPECT_EQ(sizeOf(output("photo.jpg")), QSize(40, 30));
    EXPECT_EQ(testsupport::readAll(victim), "keep me");
    EXPECT_FALSE(QFileInfo::exists(mDir.file("elsewhere/nothing.jpg")));
}

// With overwriting on, a replaced output keeps its permissions (a private
// picture stays private), and one without a write bit for its owner is
// replaced like any other, read-only still.
TEST_F(BatchRunTest, OverwritingKeepsPermissionsAndReplacesWriteProtectedFiles) {
    const struct {
        const char* name;
        mode_t mode;
        bool replaced;
    } cases[] = {{"img_0001", 0600, true},
                 {"img_0002", 0640, true},
                 {"img_0003", 0444, true},
                 {"img_0004", 0400, true}};
    for (const auto& c : cases) {
        list.add(writePicture(QString("in/%1.png").arg(c.name), {40, 30}));
        const QString out = writeFile(QString("out/%1.jpg").arg(c.name), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), c.mode), 0);
    }
    settings.overwrite = true;
    makeController();
    ASSERT_TRUE(runToEnd());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = output(QString("%1.jpg").arg(c.name));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(messageOf(mDir.file(QString("in/%1.png").arg(c.name))),
                  c.replaced ? "" : kExists);
        if (c.replaced)
            EXPECT_EQ(sizeOf(out), QSize(40, 30));
        else
            EXPECT_EQ(testsupport::readAll(out), "old");
    }
    EXPECT_EQ(summaries, QStringList{summary(4, 0)});
}

TEST_F(BatchRunTest, WorkerNeverOpensAnythingButRegularFiles) {
    const QString fifo = mDir.file("in/pipe.jpg");
    ASSERT_TRUE(QDir().mkpath(mDir.file("in")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    BatchWorker::Job job;
    job.source = FolderItem(fifo);
    job.settings = settings;
    EXPECT_EQ(BatchWorker::processJob(job), Outcome::Unreadable);
    job.source = FolderItem(mDir.file("in"));
    EXPECT_EQ(BatchWorker::processJob(job), Outcome::Unreadable);
    job.source = FolderItem();
    EXPECT_EQ(BatchWorker::processJob(job), Outcome::Missing);
}

TEST_F(BatchRunTest, WatermarkComesFromTheJobsSettings) {
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString source = writeFile("in/plain.png", picturefixtures::qtEncoded(white, "png"));
    QImage mark(16, 16, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::black);
    settings.watermark.watermark = true;
    settings.watermark.watermarkimage = mark;
    settings.watermark.watermarkhalign = 0; // left
    settings.watermark.watermarkvalign = 0; // top
    App::instance().set_watermark(false);   // the application's own setting is not read
    list.add(source);
    makeController();
    ASSERT_TRUE(runToEnd());
    const QImage written(output("plain.jpg"));
    ASSERT_EQ(written.size(), QSize(64, 48));
    EXPECT_LT(qGray(written.pixel(12, 12)), 40);  // under the watermark
    EXPECT_GT(qGray(written.pixel(50, 40)), 215); // the picture
}

} // namespace
