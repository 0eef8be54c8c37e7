// The batch run with its worker thread, also run under ThreadSanitizer: rows
// removed and appended while the run goes on (in a plain list and in the
// window's grid), the preset and destination
// changed between files, the controller destroyed while a file is written,
// and two windows writing the same names with overwriting off. Pictures stay
// tiny and wider than tall so that Qt starts no image threads of its own.
#include "app/batch/BatchGridList.h"
#include "app/shell/PictureStuff.h"
#include "tests/app/batch/batch_fixture.h"

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <set>

namespace {

using imvaro::FolderItem;

class BatchThreadsTest : public BatchTest {
protected:
    QStringList writeFiles(int count, const QString& prefix, QSize size = {24, 16}) const {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << writePicture(QString("in/%1%2.png").arg(prefix).arg(i, 2, 10, QChar('0')),
                                  size);
        return paths;
    }
    QString outputOf(const QString& source, const QString& folder = "out") const {
        return mDir.file(folder + "/" + QFileInfo(source).completeBaseName() + ".jpg");
    }
};

TEST_F(BatchThreadsTest, RowsRemovedAndAppendedDuringARun) {
    const QStringList first = writeFiles(12, "f");
    const QStringList later = writeFiles(3, "late");
    for (const QString& path : first)
        list.add(path);
    QString removedUnsent, removedSent, removedInFlight;
    // While the third file's mark is put in: the user removes a row already
    // done and one still waiting, and drops more files.
    list.onMark = [&](std::int64_t row) {
        if (list.rows[std::size_t(row)].path != first[2]) return;
        removedUnsent = list.rows[7].path;
        list.removeAt(7);
        removedSent = list.rows[0].path;
        list.removeAt(0);
        for (const QString& path : later)
            list.add(path);
    };
    // The row being sent as the sixth job (the sixth file) is removed before
    // its result is back.
    beforeJob = [&](int job) {
        if (job != 6) return;
        const auto it = std::find_if(list.rows.begin(), list.rows.end(),
                                     [&](const auto& r) { return r.path == first[5]; });
        ASSERT_NE(it, list.rows.end());
        removedInFlight = it->path;
        list.rows.erase(it);
    };
    makeController();
    ASSERT_TRUE(runToEnd());

    // Every row still listed was done exactly once, in order, the appended ones too.
    EXPECT_EQ(list.ListCount(), 12 - 3 + 3);
    for (const FakeBatchList::Row& row : list.rows) {
        EXPECT_EQ(row.cellTag.value_or("<none>"), "") << row.path.toStdString();
        EXPECT_EQ(row.picture, controller->gok()) << row.path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(outputOf(row.path))) << row.path.toStdString();
    }
    EXPECT_EQ(list.marks, 12 - 3 + 3 + 1); // the first row was marked before it went
    EXPECT_FALSE(QFileInfo::exists(outputOf(removedUnsent)));
    EXPECT_TRUE(QFileInfo::exists(outputOf(removedSent)));
    // Written and counted, but its row is gone, so nothing was marked for it.
    EXPECT_TRUE(QFileInfo::exists(outputOf(removedInFlight)));
    EXPECT_EQ(summaries, QStringList{BatchRules::summaryText(15 - 1, 0)});
    EXPECT_EQ(settingsAsked, 15 - 1);
}

// The same on the grid control, through the window's adapter: the rows are
// the grid's, removed with RemoveRow and appended with AddRow, found again
// by the grid's identifiers.
TEST_F(BatchThreadsTest, RowsRemovedAndAppendedOnTheGrid) {
    class MarkedGridList : public BatchGridList {
    public:
        using BatchGridList::BatchGridList;
        void set_RowPicture(std::int64_t row, const QImage& picture) override {
            BatchGridList::set_RowPicture(row, picture);
            if (onMark) onMark(row);
        }
        std::function<void(std::int64_t)> onMark;
    };
    // Never shown: painting would start Qt's own image threads, which
    // ThreadSanitizer cannot see into.
    TamrinDataView::DataView grid;
    grid.set_ColumnCount(1);
    const auto addRow = [&grid](const QString& path) {
        grid.AddRow(QStringList{QFileInfo(path).fileName()});
        grid.set_RowTag(grid.LastIndex(), BatchGrid::fileTag(FolderItem(path)));
    };
    const QStringList first = writeFiles(10, "g");
    const QStringList later = writeFiles(3, "glate");
    for (const QString& path : first)
        addRow(path);
    MarkedGridList files(grid);
    // When the third file is marked: a row done and one waiting go, and more
    // files are dropped.
    files.onMark = [&](std::int64_t row) {
        if (grid.Cell(row, 0) != QFileInfo(first[2]).fileName()) return;
        grid.RemoveRow(6);
        grid.RemoveRow(0);
        for (const QString& path : later)
            addRow(path);
    };
    BatchController run(files, [this] { return settings; });
    run.set_gok(BatchRules::statusMark(12, BatchRules::kGoodMarkColor));
    run.set_gbad(BatchRules::statusMark(12, BatchRules::kBadMarkColor));
    QStringList done;
    run.events.RunDone = [&](std::int64_t good, std::int64_t bad) {
        done << BatchRules::summaryText(good, bad);
    };
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Running(); }, testsupport::kHangGuardMs));

    ASSERT_EQ(grid.ListCount(), 10 - 2 + 3);
    for (std::int64_t r = 0; r < grid.ListCount(); ++r) {
        EXPECT_EQ(grid.CellTag(r, 0).toString(), "") << r;
        EXPECT_EQ(grid.RowPicture(r), run.gok()) << r;
        const FolderItem file = BatchGrid::fileOfTag(grid.RowTag(r));
        EXPECT_TRUE(QFileInfo::exists(outputOf(file.path()))) << file.path().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outputOf(first[6]))); // removed before it was sent
    EXPECT_EQ(done, QStringList{BatchRules::summaryText(10 - 1 + 3, 0)});
}

TEST_F(BatchThreadsTest, SettingsChangedDuringARunApplyFromTheNextFile) {
    const QStringList paths = writeFiles(6, "p", {32, 16});
    for (const QString& path : paths)
        list.add(path);
    ASSERT_TRUE(QDir().mkpath(mDir.file("other")));
    // After the second file the user picks another preset, after the fourth
    // another destination.
    list.onMark = [&](std::int64_t row) {
        if (row == 1) {
            settings.mode = 0;
            settings.scale = 50;
        }
        if (row == 3) settings.destination = FolderItem(mDir.file("other"));
    };
    makeController();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(sizeOf(outputOf(paths[0])), QSize(32, 16));
    EXPECT_EQ(sizeOf(outputOf(paths[1])), QSize(32, 16));
    EXPECT_EQ(sizeOf(outputOf(paths[2])), QSize(16, 8));
    EXPECT_EQ(sizeOf(outputOf(paths[3])), QSize(16, 8));
    EXPECT_FALSE(QFileInfo::exists(outputOf(paths[4])));
    EXPECT_EQ(sizeOf(outputOf(paths[4], "other")), QSize(16, 8));
    EXPECT_EQ(sizeOf(outputOf(paths[5], "other")), QSize(16, 8));
    EXPECT_EQ(summaries, QStringList{BatchRules::summaryText(6, 0)});
}

TEST_F(BatchThreadsTest, ControllerDestroyedWhileAFileIsWritten) {
    const QStringList paths = writeFiles(8, "d");
    for (const QString& path : paths)
        list.add(path);
    bool thirdSent = false;
    beforeJob = [&](int job) { thirdSent = thirdSent || job == 3; };
    // The third file's reading waits until the window has gone. The swap is
    // made before the worker starts and undone after it has ended.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    PictureStuff::Decoders held;
    const QString third = paths[2];
    held.AsCGImage = [third, opened](const FolderItem& file) {
        if (file.path() == third) opened.wait();
        return PictureStuff::AsCGImage(file);
    };
    std::optional<PictureStuff::ScopedDecoders> swap(std::in_place, held);
    makeController();
    ASSERT_TRUE(controller->Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return thirdSent; }, testsupport::kHangGuardMs));
    // The window closes while the third file is with the worker.
    controller.reset();
    gate.set_value();
    ASSERT_TRUE(imvaro::Workers::waitUntilNoneRuns(testsupport::kHangGuard));
    swap.reset();
    settle();
    EXPECT_EQ(list.marks, 2);                           // the third result found nobody to mark it
    EXPECT_TRUE(QFileInfo::exists(outputOf(paths[2]))); // but the file was finished
    for (int i = 3; i < 8; ++i)
        EXPECT_FALSE(QFileInfo::exists(outputOf(paths[i]))) << i;
    EXPECT_TRUE(summaries.isEmpty());
    EXPECT_EQ(stops, 0);
}

TEST_F(BatchThreadsTest, TwoWindowsWritingTheSameNamesNeverBothSucceed) {
    const QStringList paths = writeFiles(10, "s");
    FakeBatchList otherList;
    for (const QString& path : paths) {
        list.add(path);
        otherList.add(path);
    }
    makeController();
    BatchController other(otherList, [this] { return settings; });
    int otherDone = 0;
    other.events.RunDone = [&](std::int64_t, std::int64_t) { ++otherDone; };
    ASSERT_TRUE(controller->Start());
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Running() && !other.Running(); },
                                testsupport::kHangGuardMs));
    EXPECT_EQ(otherDone, 1);
    std::int64_t converted = 0;
    for (std::size_t i = 0; i < std::size_t(paths.size()); ++i) {
        const QString a = list.rows[i].cellTag.value_or("<none>");
        const QString b = otherList.rows[i].cellTag.value_or("<none>");
        // One wrote the file, the other was refused.
        EXPECT_EQ(std::set<QString>({a, b}), std::set<QString>({"", "Could not overwrite file"}))
            << i << ": " << a.toStdString() << " / " << b.toStdString();
        converted += (a == "") + (b == "");
        EXPECT_TRUE(QFileInfo::exists(outputOf(paths[int(i)])));
    }
    EXPECT_EQ(converted, 10);
    EXPECT_EQ(controller->good() + other.good(), 10);
    EXPECT_EQ(controller->bad() + other.bad(), 10);
}

// With overwriting on, the destination is swapped for a link to the
// sources' folder, or to another folder holding files of the outputs'
// names, after the first file is handed out and before it is written: every
// output still goes into the folder chosen, opened as the run began (now
// moved), replacing the older exports there, and no file of the link's
// target is replaced.
TEST_F(BatchThreadsTest, DestinationSwappedForALinkMidRun) {
    for (const bool toSources : {true, false}) {
        SCOPED_TRACE(toSources ? "a link to the sources" : "a link to another folder");
        const QString tag = toSources ? "s" : "o";
        const QString out = "out" + tag;
        list.rows.clear();
        summaries.clear();
        std::map<QString, QByteArray> before;
        for (int i = 0; i < 8; ++i) {
            const QString path = writePicture(QString("in%1/a%2.jpg").arg(tag).arg(i), {24, 16});
            before[path] = testsupport::readAll(path);
            before[writeFile(QString("other%1/a%2.jpg").arg(tag).arg(i), "theirs")] = "theirs";
            writeFile(QString("%1/a%2.jpg").arg(out).arg(i), "older export");
            list.add(path);
        }
        settings.destination = FolderItem(mDir.file(out));
        settings.overwrite = true;
        makeController();
        // The first job waits here, handed out, until the folder is swapped.
        std::vector<std::pair<BatchWorker::Job, BatchWorker::Deliver>> held;
        bool swapped = false;
        controller->set_runner({[&](BatchWorker::Job job, BatchWorker::Deliver deliver) {
            if (swapped)
                BatchWorker::start(std::move(job), std::move(deliver));
            else
                held.emplace_back(std::move(job), std::move(deliver));
        }});
        ASSERT_TRUE(controller->Start());
        ASSERT_EQ(held.size(), 1U);
        ASSERT_TRUE(QDir(mDir.path()).rename(out, out + "-old"));
        ASSERT_TRUE(QFile::link(mDir.file((toSources ? "in" : "other") + tag), mDir.file(out)));
        swapped = true;
        for (auto& [job, deliver] : held)
            BatchWorker::start(std::move(job), std::move(deliver));
        ASSERT_TRUE(waitForEnd());
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(testsupport::readAll(path), bytes) << path.toStdString();
        for (int i = 0; i < 8; ++i) {
            const QString name = QString("a%1.jpg").arg(i);
            const FakeBatchList::Row* row = list.byPath(mDir.file("in" + tag + "/" + name));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->cellTag.value_or("<none>"), "") << name.toStdString();
            EXPECT_EQ(sizeOf(mDir.file(out + "-old/" + name)), QSize(24, 16)) << name.toStdString();
        }
        EXPECT_EQ(QDir(mDir.file("in" + tag)).entryList(QDir::Files | QDir::Hidden).size(), 8);
        EXPECT_EQ(summaries, QStringList{BatchRules::summaryText(8, 0)});
    }
}

} // namespace
