// The band runner under failure: what a band throws, an allocation failure
// included, reaches the asker only once no band is running any more, the
// other bands all ran, and the team goes on.
#include "platform/core/bands.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

namespace {

using imvaro::BandRunner;

TEST(BandRunner, AFailedBandEndsTheRunOnlyOnceEveryBandHasEnded) {
    for (const int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        BandRunner team(helpers);
        constexpr int kBands = 64;
        std::vector<std::atomic<int>> runs(kBands);
        std::atomic<int> running{0};
        const auto work = [&](int band) {
            running.fetch_add(1);
            runs[std::size_t(band)].fetch_add(1);
            std::this_thread::yield();
            running.fetch_sub(1);
        };
        {
            const BandRunner::ScopedFailingBand failing(5);
            EXPECT_THROW(team.run(kBands, work), std::bad_alloc);
        }
        EXPECT_EQ(running.load(), 0) << "nothing is left running";
        for (int band = 0; band < kBands; ++band)
            EXPECT_EQ(runs[std::size_t(band)].load(), band == 5 ? 0 : 1) << band;
        team.run(kBands, work);
        EXPECT_EQ(runs[5].load(), 1) << "the team goes on";
    }
}

} // namespace
