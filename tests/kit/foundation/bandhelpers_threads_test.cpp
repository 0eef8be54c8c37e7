// The band helpers: every band of a job runs exactly once, whatever the
// number of helpers and bands, also with two jobs asked for at once; a job
// finishes on the asking thread while every helper is held up elsewhere;
// what a band throws reaches the asker after the other bands ran.
#include "kit/foundation/BandHelpers.h"
#include "tests/support/fixtures.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using TamrinKit::BandHelpers;

// Counts the runs of each band of one job.
struct Tally {
    explicit Tally(int bands)
        : runs(std::size_t(bands)) {}
    std::function<void(int)> work() {
        return [this](int band) { runs[std::size_t(band)].fetch_add(1); };
    }
    bool eachOnce() const {
        for (const std::atomic<int>& n : runs)
            if (n.load() != 1) return false;
        return true;
    }
    std::vector<std::atomic<int>> runs;
};

TEST(BandHelpers, EveryBandRunsOnce) {
    for (const int helpers : {0, 1, 3}) {
        BandHelpers team(helpers);
        EXPECT_EQ(team.helperCount(), helpers);
        for (const int bands : {0, 1, 2, 7, 1000}) {
            for (int repeat = 0; repeat < 20; ++repeat) {
                SCOPED_TRACE(testing::Message() << helpers << " helpers, " << bands << " bands");
                Tally tally(bands);
                team.run(bands, tally.work());
                ASSERT_TRUE(tally.eachOnce());
            }
        }
    }
    EXPECT_LE(BandHelpers::shared().helperCount(), BandHelpers::kMaxSharedHelpers);
}

TEST(BandHelpers, TwoAskersAtOnceEachGetTheirBands) {
    BandHelpers team(2);
    std::atomic<bool> allOnce{true};
    const auto asker = [&] {
        for (int repeat = 0; repeat < 200; ++repeat) {
            Tally tally(64);
            team.run(64, tally.work());
            if (!tally.eachOnce()) allOnce = false;
        }
    };
    std::thread other(asker);
    asker();
    other.join();
    EXPECT_TRUE(allOnce.load());
}

TEST(BandHelpers, TheAskerFinishesAJobWhileTheHelpersAreHeldUp) {
    BandHelpers team(1);
    // A first job on another thread: each of its two bands waits for the
    // release, so its asker and the helper are both held inside one.
    std::atomic<int> begun{0};
    std::atomic<bool> released{false};
    std::thread first([&] {
        team.run(2, [&](int) {
            begun.fetch_add(1);
            while (!released.load())
                std::this_thread::yield();
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return begun.load() == 2; }, testsupport::kHangGuardMs));

    Tally tally(50);
    team.run(50, tally.work());
    EXPECT_TRUE(tally.eachOnce()) << "done here, with no helper free";
    released = true;
    first.join();
}

TEST(BandHelpers, WhatABandThrowsReachesTheAsker) {
    BandHelpers team(3);
    Tally tally(100);
    const auto work = [&](int band) {
        tally.runs[std::size_t(band)].fetch_add(1);
        if (band == 7) throw std::runtime_error("band 7");
    };
    EXPECT_THROW(team.run(100, work), std::runtime_error);
    EXPECT_TRUE(tally.eachOnce()) << "the other bands ran all the same";
    Tally after(10);
    team.run(10, after.work());
    EXPECT_TRUE(after.eachOnce()) << "the team goes on";
}

} // namespace
