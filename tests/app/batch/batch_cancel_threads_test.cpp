// Cancel reaches a decode in flight: the run's jobs go to the real worker
// through the controller's runner seam, the worker's first question to the
// run's stop (asked while its picture decodes) waits until the test has
// pressed Cancel, and the decode then stops, whatever the file's profile.
// The run comes back to idle with no summary, nothing written, the row
// unmarked and uncounted, and the later row never sent; the same files
// convert whole when no one cancels, CMYK ones too. A file that fails late is decoded once.
// Also under ThreadSanitizer.
#include "app/shell/PictureStuff.h"
#include "platform/picture/jpeg_rows.h"
#include "tests/app/batch/batch_fixture.h"

#include <QFileInfo>
#include <future>

namespace {

using imvaro::FolderItem;

class BatchCancelTest : public BatchTest {
protected:
    // Shared with the worker: the first question to the stop tells the test
    // a decode is in flight and waits for the test's Cancel.
    struct Hook {
        std::atomic<bool> asked{false};
        std::promise<void> inFlight;
        std::future<void> inFlightSeen = inFlight.get_future(); // the test's
        std::promise<void> cancelled;
        std::shared_future<void> cancelledSeen = cancelled.get_future().share();
        std::atomic<std::int64_t> scansDecoded{-1};
        std::atomic<int> started{0};
    };

    void runThroughTheHook(const std::shared_ptr<Hook>& hook) {
        BatchController::Runner runner;
        runner.start = [hook](BatchWorker::Job job, BatchWorker::Deliver deliver) {
            ++hook->started;
            job.stopAsked = [hook, asked = job.stopAsked] {
                if (!hook->asked.exchange(true)) {
                    hook->inFlight.set_value();
                    hook->cancelledSeen.wait();
                }
                return asked && asked();
            };
            imvaro::Workers::start(
                "batch cancel test", [hook, job = std::move(job), deliver = std::move(deliver)] {
                    const std::int64_t before = imvaro::picture::jpegScansBegun();
                    const BatchWorker::Result result{job.row, BatchWorker::processJob(job)};
                    hook->scansDecoded = imvaro::picture::jpegScansBegun() - before;
                    deliver(result);
                });
        };
        controller->set_runner(runner);
    }
};

TEST_F(BatchCancelTest, CancelStopsTheDecodeInFlightAndWritesNothing) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool damaged = false;
    };
    const QImage photo = picturefixtures::photoLike(1200, 900);
    const QByteArray progressive = picturefixtures::jpegWithScans(photo, 300);
    // Progressive, its scans decoded before the first row comes out; and
    // baseline, whose rows are decoded batch by batch; profiles that are not
    // RGB, which take the whole decode; a file that fails late, stopped
    // before its damage is found; CMYK files, through a CMYK profile or
    // none, which stream.
    const Case cases[] = {
        {"progressive of 300 scans", progressive},
        {"baseline", picturefixtures::jpegOf(photo, 90)},
        {"grey profile",
         picturefixtures::withIccProfile(progressive, picturefixtures::linearGreyProfile())},
        {"unparseable profile", picturefixtures::withIccProfile(progressive, QByteArray(68, 'x'))},
        {"late invalid scan", picturefixtures::withScanAl(progressive, 250, 14), true},
        {"CMYK with a CMYK profile",
         picturefixtures::withIccProfile(picturefixtures::cmykJpeg(photo, JCS_CMYK, 300),
                                         picturefixtures::swappedCmykProfile())},
        {"YCCK", picturefixtures::cmykJpeg(photo, JCS_YCCK, 300)},
    };
    settings.scale = 300;
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        const QString dirName = QString("in%1/").arg(run);
        const QString slow = writeFile(dirName + "slow.jpg", c.bytes);
        const QString next = writePicture(dirName + "next.jpg", {40, 30});
        list.rows.clear();
        list.add(slow);
        list.add(next);
        makeController();
        const auto hook = std::make_shared<Hook>();
        runThroughTheHook(hook);
        ASSERT_TRUE(controller->Start());
        const auto asked = [&] {
            return hook->inFlightSeen.wait_for(std::chrono::seconds(0)) ==
                   std::future_status::ready;
        };
        // A decode that never asks lets the run end first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked() || !controller->Running(); },
                                    testsupport::kHangGuardMs));
        ASSERT_TRUE(asked()) << "the decode never asked for the run's stop";
        controller->Cancel();
        hook->cancelled.set_value();
        ASSERT_TRUE(waitForEnd());

        EXPECT_EQ(stops, run);
        EXPECT_TRUE(summaries.isEmpty());
        EXPECT_EQ(hook->started, 1) << "the next row never went out";
        // At most the scan in hand when it was asked, of 300.
        EXPECT_LE(hook->scansDecoded, 1);
        EXPECT_FALSE(QFileInfo::exists(output("slow.jpg")));
        EXPECT_FALSE(QFileInfo::exists(output("next.jpg")));
        EXPECT_EQ(QDir(mDir.file("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList());
        EXPECT_FALSE(list.rows[0].cellTag.has_value());
        EXPECT_TRUE(list.rows[0].picture.isNull());
        EXPECT_EQ(controller->good(), 0);
        EXPECT_EQ(controller->bad(), 0);

        // Uncancelled, the same files convert whole, or the damaged one is
        // not read.
        controller->set_runner({});
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(summaries.size(), 1);
        EXPECT_EQ(controller->good(), c.damaged ? 1 : 2);
        EXPECT_EQ(controller->bad(), c.damaged ? 1 : 0);
        if (c.damaged) {
            EXPECT_EQ(list.rows[0].cellTag, std::optional<QString>("Image file not read"));
            EXPECT_FALSE(QFileInfo::exists(output("slow.jpg")));
        } else {
            EXPECT_EQ(sizeOf(output("slow.jpg")), QSize(300, 225));
            ASSERT_TRUE(QFile::remove(output("slow.jpg")));
        }
        ASSERT_TRUE(QFile::remove(output("next.jpg")));
        summaries.clear();
    }
}

// A file that fails late is decoded once, by the conversion's streamed
// decode, and handed to no other decoder; its row says it was not read.
TEST_F(BatchCancelTest, AFileThatFailsLateIsDecodedOnce) {
    const QByteArray late = picturefixtures::withScanAl(
        picturefixtures::jpegWithScans(picturefixtures::photoLike(600, 450), 300), 250, 14);
    list.rows.clear();
    list.add(writeFile("in/late.jpg", late));
    list.add(writePicture("in/next.jpg", {40, 30}));
    makeController();
    std::atomic<int> otherDecoders{0};
    const auto other = [&otherDecoders](const FolderItem&) {
        ++otherDecoders;
        return QImage();
    };
    const PictureStuff::ScopedDecoders decoders(
        {other, other, other, [&otherDecoders](const FolderItem&, const QImage&) {
             ++otherDecoders;
             return QImage();
         }});
    auto scans = std::make_shared<std::atomic<std::int64_t>>(0);
    BatchController::Runner runner;
    runner.start = [scans](BatchWorker::Job job, BatchWorker::Deliver deliver) {
        imvaro::Workers::start(
            "batch late damage test", [scans, job = std::move(job), deliver = std::move(deliver)] {
                const std::int64_t before = imvaro::picture::jpegScansBegun();
                const BatchWorker::Result result{job.row, BatchWorker::processJob(job)};
                *scans += imvaro::picture::jpegScansBegun() - before;
                deliver(result);
            });
    };
    controller->set_runner(runner);
    settings.scale = 300;
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(controller->bad(), 1);
    EXPECT_EQ(controller->good(), 1);
    EXPECT_EQ(list.rows[0].cellTag, std::optional<QString>("Image file not read"));
    EXPECT_LE(scans->load(), 250) << "decoded more than once";
    // Nor is the reading order asked for it (the next file streams).
    EXPECT_EQ(otherDecoders.load(), 0);
}

} // namespace
