// The controller's order with its jobs run on a fake worker that the test
// finishes by hand: one job at a time, the next row taken (its settings
// asked for) only once the row before it is marked, changes made while a
// row is at work applying from the next row, and Cancel while a row is at
// work taking no further row. Nothing here depends on threads or time.
#include "tests/app/batch/batch_fixture.h"

#include <QFileInfo>

namespace {

using BatchRules::Outcome;

class BatchOrderTest : public BatchTest {
protected:
    struct Sent {
        BatchWorker::Job job;
        BatchWorker::Deliver deliver;
        bool finished = false;
    };

    // A controller whose jobs go to the fake worker, which counts the jobs
    // at work as each one goes out.
    void makeFakeRun() {
        makeController();
        BatchController::Runner runner;
        runner.start = [this](BatchWorker::Job job, BatchWorker::Deliver deliver) {
            sent.push_back({std::move(job), std::move(deliver)});
            mostAtWork = std::max(mostAtWork, atWork());
        };
        controller->set_runner(runner);
        list.onMark = [this](std::int64_t row) {
            marked << QFileInfo(list.rows[std::size_t(row)].path).fileName();
            sentWhenMarked << int(sent.size());
        };
    }
    std::uint32_t add(const QString& name) { return list.add(mDir.file("in/" + name)); }

    int atWork() const {
        return int(
            std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return !s.finished; }));
    }
    QStringList sentNames() const {
        QStringList names;
        for (const Sent& s : sent)
            names << s.job.source.name();
        return names;
    }
    // The worker finishes the job at work; its result reaches the controller
    // as a worker's would, through the main loop.
    void finish(Outcome outcome = Outcome::Converted) {
        for (Sent& s : sent)
            if (!s.finished) {
                s.finished = true;
                s.deliver({s.job.row, outcome});
                settle();
                return;
            }
        ADD_FAILURE() << "no job at work";
    }

    std::vector<Sent> sent;
    int mostAtWork = 0;
    QStringList marked;
    // How many jobs had gone out when each row was marked.
    QList<int> sentWhenMarked;
};

TEST_F(BatchOrderTest, OneJobAtATimeAndTheNextRowIsTakenOnlyOnceThePreviousIsMarked) {
    for (const char* name : {"a.jpg", "b.png", "c.gif"})
        add(name);
    // A row that names no file is passed over.
    list.rows.insert(list.rows.begin() + 1, FakeBatchList::Row{99, QString(), {}, {}, 0, {}});
    makeFakeRun();
    ASSERT_TRUE(controller->Start());
    EXPECT_EQ(sentNames(), QStringList{"a.jpg"});
    EXPECT_EQ(settingsAsked, 1);

    finish(Outcome::Unreadable);
    EXPECT_EQ(sentNames(), (QStringList{"a.jpg", "b.png"}));
    EXPECT_EQ(settingsAsked, 2);
    finish();
    finish(Outcome::Missing);
    EXPECT_EQ(sentNames(), (QStringList{"a.jpg", "b.png", "c.gif"}));
    EXPECT_EQ(mostAtWork, 1);
    // Each row was marked before the next one went out; the missing file
    // gets no mark.
    EXPECT_EQ(marked, (QStringList{"a.jpg", "b.png"}));
    EXPECT_EQ(sentWhenMarked, (QList<int>{1, 2}));
    EXPECT_EQ(list.rows[0].cellTag, "Image file not read");
    EXPECT_FALSE(list.rows[3].cellTag.has_value());
    EXPECT_FALSE(controller->Running());
    EXPECT_EQ(summaries, QStringList{BatchRules::summaryText(1, 1)});
    EXPECT_EQ(list.redraws, 1);
}

// Another preset (mode, scale, quality), the overwrite box and another
// destination, chosen while a file is with the worker: that file keeps what
// it was handed, the next one gets the new settings and its output in the
// new folder.
TEST_F(BatchOrderTest, ChangesWhileARowIsAtWorkApplyFromTheNextRow) {
    add("a.jpg");
    add("b.jpg");
    ASSERT_TRUE(QDir().mkpath(mDir.file("other")));
    makeFakeRun();
    ASSERT_TRUE(controller->Start());
    ASSERT_EQ(sent.size(), 1U);
    settings.mode = 0;
    settings.scale = 50;
    settings.quality = 40;
    settings.overwrite = true;
    settings.destination = imvaro::FolderItem(mDir.file("other"));
    finish();
    ASSERT_EQ(sent.size(), 2U);
    const BatchWorker::Job& first = sent[0].job;
    const BatchWorker::Job& second = sent[1].job;
    EXPECT_EQ((std::vector<std::int64_t>{first.settings.mode, first.settings.scale,
                                         first.settings.quality}),
              (std::vector<std::int64_t>{1, 640, 85}));
    EXPECT_FALSE(first.settings.overwrite);
    EXPECT_EQ(first.out.path(), output("a.jpg"));
    EXPECT_EQ((std::vector<std::int64_t>{second.settings.mode, second.settings.scale,
                                         second.settings.quality}),
              (std::vector<std::int64_t>{0, 50, 40}));
    EXPECT_TRUE(second.settings.overwrite);
    EXPECT_EQ(second.out.path(), mDir.file("other/b.jpg"));
    finish();
    EXPECT_EQ(summaries.size(), 1);
}

// Cancel while a file is at work: it is still marked (or, its decode
// stopped, keeps the last run's mark uncounted), no further row is taken,
// no summary follows, and the rows not reached keep the last run's marks.
TEST_F(BatchOrderTest, CancelWhileARowIsAtWorkTakesNoFurtherRow) {
    for (const Outcome inHand : {Outcome::Converted, Outcome::Stopped}) {
        SCOPED_TRACE(inHand == Outcome::Converted ? "finished" : "stopped");
        list.rows.clear();
        sent.clear();
        marked.clear();
        summaries.clear();
        stops = 0;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            add(name);
        makeFakeRun();
        // A first run: a is converted, b and c are refused.
        ASSERT_TRUE(controller->Start());
        finish();
        finish(Outcome::Exists);
        finish(Outcome::Exists);
        ASSERT_EQ(summaries.size(), 1);

        ASSERT_TRUE(controller->Start());
        finish();
        ASSERT_EQ(sentNames().last(), "b.jpg");
        const int asked = settingsAsked;
        controller->Cancel();
        EXPECT_TRUE(controller->Running()) << "until b's result is in";
        finish(inHand);
        EXPECT_FALSE(controller->Running());
        EXPECT_EQ(settingsAsked, asked);
        EXPECT_EQ(sent.size(), 3U + 2U);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(summaries.size(), 1) << "only the first run's";
        EXPECT_EQ(list.rows[0].cellTag, "");
        EXPECT_EQ(list.rows[1].cellTag,
                  inHand == Outcome::Converted ? "" : "Could not overwrite file");
        EXPECT_EQ(list.rows[2].cellTag, "Could not overwrite file");
        EXPECT_EQ(list.rows[2].picture, controller->gbad());
        EXPECT_EQ(controller->good(), inHand == Outcome::Converted ? 2 : 1);
        EXPECT_EQ(controller->bad(), 0);
    }
}

} // namespace
