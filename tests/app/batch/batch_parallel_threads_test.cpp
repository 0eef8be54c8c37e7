// A batch run on several workers against the same run one file at a time,
// also under ThreadSanitizer: the same list in two copies of one folder
// gives the same marks, messages, summary and written bytes, with and
// without overwriting, with two rows that name one output, a file listed
// twice, a source that another row would write, an unreadable file and an
// output that was there before the run, and a link to an earlier row's
// output among the sources; rows are marked in list order; and
// a cancelled run's files are all whole, written by threads below the main
// thread's priority.
#include "tests/app/batch/batch_fixture.h"

#include <QDirIterator>
#include <map>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using imvaro::FolderItem;

class BatchParallelTest : public BatchTest {
protected:
    struct Row {
        QString message;
        bool good = false;
        bool operator==(const Row&) const = default;
    };
    struct Run {
        std::vector<Row> rows;
        QStringList summaries;
        // Every file under the copy, by its path inside it, with its bytes.
        std::map<QString, QByteArray> files;
        std::vector<std::uint32_t> markOrder;
    };

    // One copy of the fixture folder: the sources under in/, the outputs
    // (one of them there before the run, one of them listed as a source)
    // under out/. The list, in order, as paths inside the copy.
    QStringList prepare(const QString& root) const {
        // JPEG and PNG in turn, of sizes that all differ.
        const auto picture = [&](int i) {
            const QString name =
                QString("/in/p%1.%2").arg(i, 2, 10, QChar('0')).arg(i % 2 ? "png" : "jpg");
            return writePicture(root + name, {60 + 13 * i, 40 + 7 * i});
        };
        // An output that was there before the run, and one that is a source.
        writeFile(root + "/out/p05.jpg", "old");
        const QString cOut = writePicture(root + "/out/c.jpg", {20, 20});
        return {picture(0), picture(1), picture(2),
                // Two sources with one output name.
                writePicture(root + "/in/a.png", {50, 30}),
                writePicture(root + "/in/other/a.gif", {30, 50}), picture(3),
                // The first file again.
                mDir.file(root + "/in/p00.jpg"), picture(4),
                // Not a picture.
                writeFile(root + "/in/notes.txt", "text"), picture(5),
                // c.png writes out/c.jpg, the next row's source.
                writePicture(root + "/in/c.png", {44, 22}), cOut, picture(6), picture(7),
                picture(8), picture(9), picture(10), picture(11)};
    }

    Run run(const QString& root, int laneCount, bool overwrite,
            std::function<void(const QString&)> whileRunning = {}) {
        const QStringList paths = prepare(root);
        list.rows.clear();
        list.marks = 0;
        summaries.clear();
        for (const QString& path : paths)
            list.add(path);
        Run result;
        list.onMark = [&](std::int64_t row) {
            result.markOrder.push_back(list.rows[std::size_t(row)].id);
        };
        settings.destination = FolderItem(mDir.file(root + "/out"));
        settings.overwrite = overwrite;
        lanes = laneCount;
        makeController();
        EXPECT_TRUE(controller->Start());
        if (whileRunning) whileRunning(root);
        EXPECT_TRUE(waitForEnd());
        for (const FakeBatchList::Row& row : list.rows)
            result.rows.push_back(Row{row.cellTag.value_or("<none>"),
                                      !row.picture.isNull() && row.picture == controller->gok()});
        result.summaries = summaries;
        const QString base = mDir.file(root);
        for (QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            result.files[path.mid(base.size())] = testsupport::readAll(path);
        }
        list.onMark = {};
        return result;
    }
};

TEST_F(BatchParallelTest, SeveralWorkersGiveTheOutcomesAndBytesOfOneAtATime) {
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        const QString tag = overwrite ? "o" : "k";
        const Run one = run(tag + "one", 1, overwrite);
        const Run many = run(tag + "many", 6, overwrite);
        ASSERT_EQ(one.rows.size(), 18U);
        EXPECT_EQ(many.rows, one.rows);
        EXPECT_EQ(many.summaries, one.summaries);
        EXPECT_EQ(many.files, one.files);
        // Marks come in list order.
        EXPECT_TRUE(std::is_sorted(many.markOrder.begin(), many.markOrder.end()));
        EXPECT_EQ(many.markOrder.size(), 18U);

        // What the one-at-a-time run itself did: the second a.jpg and the
        // second listing of p00 are refused with overwriting off and
        // replace the earlier row's output with overwriting on.
        const Row good{"", true};
        const Row exists{"Could not overwrite file", false};
        EXPECT_EQ(one.rows[3], good);
        EXPECT_EQ(one.rows[4], overwrite ? good : exists);
        EXPECT_EQ(one.rows[6], overwrite ? good : exists);
        EXPECT_EQ(one.rows[8], (Row{"Image file not read", false}));
        // p05's output was there before: kept, or replaced with overwriting on.
        EXPECT_EQ(one.rows[9], overwrite ? good : exists);
        EXPECT_EQ(one.files.at("/out/p05.jpg") == "old", !overwrite);
        // out/c.jpg is the next row's source: c.png never replaces it, with
        // overwriting on as well; that row converts it in place with
        // overwriting on, its own picture.
        EXPECT_EQ(one.rows[10], exists);
        EXPECT_EQ(one.rows[11], overwrite ? good : exists);
        EXPECT_EQ(sizeOf(mDir.file(tag + "one/out/c.jpg")), QSize(20, 20));
        EXPECT_EQ(sizeOf(mDir.file(tag + "one/out/a.jpg")),
                  overwrite ? QSize(30, 50) : QSize(50, 30));
    }
}

// A source that is a link to an earlier row's output: the files are told
// apart by identity, not by their paths, so six workers read and write
// what one does. With an older output there, it is a source of the run and
// is never replaced, and the link converts it; with none, the link is
// converted from what the earlier row wrote. A later row of that output name
// never replaces it: through the link it is the file another row lists.
TEST_F(BatchParallelTest, ALinkToAnEarlierRowsOutputGivesOneOutcomeOnAnyLanes) {
    for (const bool olderOutput : {true, false}) {
        SCOPED_TRACE(olderOutput ? "an older output" : "no output yet");
        std::map<int, Run> runs;
        for (const int laneCount : {1, 6}) {
            const QString root =
                QString("%1link%2").arg(olderOutput ? "old" : "new").arg(laneCount);
            // Large enough that a conversion takes a while.
            const QString a = writePicture(root + "/src/a.jpg", {900, 600});
            if (olderOutput) writePicture(root + "/dest/a.jpg", {300, 150});
            QDir().mkpath(mDir.file(root + "/dest"));
            const QString link = mDir.file(root + "/src/l.jpg");
            EXPECT_TRUE(QFile::link("../dest/a.jpg", link));
            list.rows.clear();
            summaries.clear();
            const QString later = writePicture(root + "/src2/a.png", {200, 100});
            list.add(a);
            list.add(link);
            list.add(later);
            settings.destination = FolderItem(mDir.file(root + "/dest"));
            settings.overwrite = true;
            lanes = laneCount;
            makeController();
            ASSERT_TRUE(controller->Start());
            ASSERT_TRUE(waitForEnd());
            Run& result = runs[laneCount];
            for (const FakeBatchList::Row& row : list.rows)
                result.rows.push_back(
                    Row{row.cellTag.value_or("<none>"), row.picture == controller->gok()});
            result.summaries = summaries;
            for (const char* name : {"/dest/a.jpg", "/dest/l.jpg"})
                result.files[name] = testsupport::readAll(mDir.file(root + name));
        }
        EXPECT_EQ(runs[6].rows, runs[1].rows);
        EXPECT_EQ(runs[6].summaries, runs[1].summaries);
        EXPECT_EQ(runs[6].files, runs[1].files);
        const QString root = QString("%1link1").arg(olderOutput ? "old" : "new");
        if (olderOutput) {
            EXPECT_EQ(runs[1].rows[0], (Row{"Could not overwrite file", false}));
            EXPECT_EQ(sizeOf(mDir.file(root + "/dest/a.jpg")), QSize(300, 150));
        } else {
            EXPECT_EQ(runs[1].rows[0], (Row{"", true}));
            EXPECT_EQ(sizeOf(mDir.file(root + "/dest/a.jpg")), QSize(640, 426));
        }
        // The link is converted from what dest/a.jpg held when it was read.
        EXPECT_EQ(runs[1].rows[1], (Row{"", true}));
        EXPECT_EQ(runs[1].rows[2], (Row{"Could not overwrite file", false}));
        EXPECT_EQ(sizeOf(mDir.file(root + "/dest/l.jpg")),
                  olderOutput ? QSize(300, 150) : QSize(640, 426));
    }
}

// Cancel on several workers: no job goes out any more, the ones at work are
// finished and marked, and every file written is whole, byte for byte the
// file a full run writes.
TEST_F(BatchParallelTest, ACancelledRunWritesOnlyWholeFiles) {
    const Run full = run("full", 1, false);
    // Four workers; every PNG from p03 on waits for the test to read, so the
    // four at work when the run is stopped are p03, p05, p07 and p09.
    // The reading threads also tell their priority: below the main thread's.
    auto niceSeen = std::make_shared<std::atomic<int>>(-100);
    gate.emplace([niceSeen](const FolderItem& file) {
        *niceSeen = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
        return file.name() >= "p03" && file.name().endsWith(".png");
    });
    const Run cancelled = run("cut", 4, false, [this](const QString&) {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return gate->held() == 4; }, testsupport::kHangGuardMs));
        controller->Cancel();
        EXPECT_TRUE(controller->Running());
        gate->open();
    });
    ASSERT_EQ(cancelled.rows.size(), full.rows.size());
    for (const auto& [name, bytes] : cancelled.files) {
        ASSERT_TRUE(full.files.contains(name)) << name.toStdString();
        EXPECT_EQ(bytes, full.files.at(name)) << name.toStdString();
    }
    EXPECT_TRUE(cancelled.files.contains("/out/p09.jpg"));
    EXPECT_FALSE(cancelled.files.contains("/out/p10.jpg"));
    EXPECT_FALSE(cancelled.files.contains("/out/p11.jpg"));
    // Every row up to p09 is marked as in the full run, the last two not.
    for (std::size_t r = 0; r < cancelled.rows.size(); ++r) {
        if (r < 16)
            EXPECT_EQ(cancelled.rows[r], full.rows[r]) << r;
        else
            EXPECT_EQ(cancelled.rows[r].message, "<none>") << r;
    }
    EXPECT_EQ(cancelled.markOrder.size(), 16U);
    EXPECT_TRUE(std::is_sorted(cancelled.markOrder.begin(), cancelled.markOrder.end()));
    EXPECT_TRUE(cancelled.summaries.isEmpty());
    const int mainNice = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    EXPECT_GE(niceSeen->load(), std::max(5, mainNice));
}

} // namespace
