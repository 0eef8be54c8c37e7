// The bounded restart rule of the engine's deferred passes, on a clock the
// test steps: bursts fold into one run one period after their last request,
// and a steady stream still gets its run at most kMaxDeferralMs after the
// request that armed it.
#include "kit/grid/engine/DeferredPass.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using TamrinDataView::Internal::DeferredPass;

constexpr double kUs = 1000.0; // microseconds per millisecond

// A timer as the engine drives it: armed by the rule, firing at its due time.
struct SimulatedTimer {
    DeferredPass pass;
    double periodMs = 15.0;
    bool pending = false;
    double dueUs = 0.0;
    std::vector<double> runs; // when each run came, ms

    void request(double nowMs) {
        fireUpTo(nowMs);
        if (pass.request(pending, nowMs * kUs, periodMs)) {
            pending = true;
            dueUs = pass.dueMicroseconds();
        }
    }
    void fireUpTo(double nowMs) {
        if (pending && dueUs <= nowMs * kUs) {
            runs.push_back(dueUs / kUs);
            pending = false;
        }
    }
};

TEST(DeferredPass, ABurstRunsOnceOnePeriodAfterItsLastRequest) {
    SimulatedTimer t;
    for (double ms = 1000.0; ms <= 1045.0; ms += 5.0) // ten requests 5 ms apart
        t.request(ms);
    t.fireUpTo(5000.0);
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_DOUBLE_EQ(t.runs[0], 1045.0 + 15.0);
}

TEST(DeferredPass, AStreamIsServedWithinTheBound) {
    struct Case {
        double periodMs;
        double gapMs; // between requests
    };
    for (const Case c :
         {Case{15.0, 10.0}, Case{10.0, 10.0}, Case{10.0, 9.0}, Case{1.0, 0.5}, Case{15.0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "period " << c.periodMs << " gap " << c.gapMs);
        SimulatedTimer t;
        t.periodMs = c.periodMs;
        const double start = 2000.0;
        std::vector<double> firsts; // first request of each burst
        for (double ms = start; ms < start + 1000.0; ms += c.gapMs) {
            t.fireUpTo(ms);
            if (!t.pending) firsts.push_back(ms);
            t.request(ms);
        }
        t.fireUpTo(1e9);
        // A second of requests gets about ten runs, each within the bound of
        // the request that opened its burst, and never two for one burst.
        ASSERT_EQ(t.runs.size(), firsts.size());
        EXPECT_GE(t.runs.size(), 9u);
        for (std::size_t i = 0; i < t.runs.size(); ++i) {
            EXPECT_LE(t.runs[i] - firsts[i], DeferredPass::kMaxDeferralMs);
            EXPECT_GE(t.runs[i] - firsts[i], c.periodMs);
        }
    }
}

TEST(DeferredPass, ARunPastTheBoundStaysWhereItWas) {
    DeferredPass pass;
    ASSERT_TRUE(pass.request(false, 0.0, 15.0));
    EXPECT_DOUBLE_EQ(pass.firstRequestMicroseconds(), 0.0);
    ASSERT_TRUE(pass.request(true, 80.0 * kUs, 15.0)); // moves to 95 ms, within 100
    EXPECT_DOUBLE_EQ(pass.dueMicroseconds(), 95.0 * kUs);
    EXPECT_FALSE(pass.request(true, 90.0 * kUs, 15.0)); // 105 ms would pass the bound
    EXPECT_DOUBLE_EQ(pass.dueMicroseconds(), 95.0 * kUs);
    // Once the run is done a request opens a new burst.
    ASSERT_TRUE(pass.request(false, 96.0 * kUs, 15.0));
    EXPECT_DOUBLE_EQ(pass.firstRequestMicroseconds(), 96.0 * kUs);
    EXPECT_DOUBLE_EQ(pass.dueMicroseconds(), 111.0 * kUs);
}

} // namespace
