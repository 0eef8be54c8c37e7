// TimerTMN on a stepped scheduler, so every firing comes at a known moment:
// single and repeating firings, re-arming, mode and period changes,
// destruction, exceptions, and the held firing of a handler that lets other
// timers fire meanwhile (as a nested event loop does). One test runs on Qt's
// own loop to show the default scheduler delivers.
#include "kit/foundation/KitRuntime.h"
#include "kit/foundation/TimerScheduler.h"
#include "kit/foundation/TimerTMN.h"

#include <QEventLoop>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using TamrinKit::SteppedTimerScheduler;

class TimerTest : public testing::Test {
protected:
    // When each Action came (stepped milliseconds) and the mode read inside it.
    struct Recorder {
        std::vector<double> at;
        std::vector<std::int64_t> modeInside;
    };
    void attach(TimerTMN& t, Recorder& rec) {
        t.events.Action = [this, &rec](TimerTMN& sender) {
            rec.at.push_back(time->nowMs());
            rec.modeInside.push_back(sender.Mode());
        };
    }
    // Milliseconds since the test began.
    double since(double at) const { return at - mStart; }

    std::shared_ptr<SteppedTimerScheduler> time = std::make_shared<SteppedTimerScheduler>();
    TamrinKit::ScopedTimerScheduler installed{time};
    double mStart = time->nowMs();
};

TEST_F(TimerTest, SingleShotFiresOnceAtItsPeriodAndReadsOffInside) {
    TimerTMN t;
    EXPECT_EQ(t.Mode(), 0);
    EXPECT_EQ(t.Period(), 0);
    Recorder rec;
    attach(t, rec);
    t.set_Period(100);
    EXPECT_EQ(t.Mode(), 0); // a period alone arms nothing
    t.set_Mode(1);
    time->advance(99);
    EXPECT_TRUE(rec.at.empty());
    time->advance(1);
    ASSERT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(since(rec.at[0]), 100);
    EXPECT_EQ(rec.modeInside[0], 0);
    EXPECT_EQ(t.Mode(), 0);

    t.Reset(); // a spent single shot stays off
    time->advance(500);
    EXPECT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(time->pending(), 0);
}

TEST_F(TimerTest, ReArmingPostponesToOnePeriodAfterTheLastRequest) {
    TimerTMN t;
    Recorder rec;
    attach(t, rec);
    t.set_Period(100);
    t.set_Mode(1);
    time->advance(50);
    t.set_Mode(1);
    time->advance(99);
    EXPECT_TRUE(rec.at.empty());
    time->advance(200);
    ASSERT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(since(rec.at[0]), 150);
}

TEST_F(TimerTest, HandlerReArmsForOneMorePeriod) {
    TimerTMN t;
    Recorder rec;
    t.events.Action = [&](TimerTMN& sender) {
        rec.at.push_back(time->nowMs());
        if (rec.at.size() == 1) sender.set_Mode(1);
    };
    t.set_Period(40);
    t.set_Mode(1);
    time->advance(500);
    ASSERT_EQ(rec.at.size(), 2u);
    EXPECT_EQ(since(rec.at[0]), 40);
    EXPECT_EQ(since(rec.at[1]), 80);
}

TEST_F(TimerTest, RepeatingKeepsItsGridUntilSwitchedOff) {
    TimerTMN t;
    Recorder rec;
    attach(t, rec);
    t.set_Period(10);
    t.set_Mode(2);
    time->advance(50);
    EXPECT_EQ(rec.at.size(), 5u);
    EXPECT_EQ(rec.modeInside[0], 2);
    // A handler that runs long: the dates missed meanwhile give one firing
    // as it returns, and the rhythm goes on on the grid of the arming.
    t.events.Action = [&](TimerTMN&) {
        rec.at.push_back(time->nowMs());
        if (rec.at.size() == 6) time->advance(25);
    };
    time->advance(10);
    time->advance(10);
    ASSERT_EQ(rec.at.size(), 8u);
    EXPECT_EQ(since(rec.at[5]), 60);
    EXPECT_EQ(since(rec.at[6]), 85);
    EXPECT_EQ(since(rec.at[7]), 90);
    t.set_Mode(0);
    EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    time->advance(100);
    EXPECT_EQ(rec.at.size(), 8u);
}

TEST_F(TimerTest, ModeAndPeriodChangesStartAFreshCountDown) {
    struct Case {
        const char* what;
        std::function<void(TimerTMN&)> at50;
        double firstAt;
    };
    const Case cases[] = {
        {"single to repeating", [](TimerTMN& t) { t.set_Mode(2); }, 150},
        {"a new period", [](TimerTMN& t) { t.set_Period(200); }, 250},
        {"the same period again", [](TimerTMN& t) { t.set_Period(100); }, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimerTMN t;
        Recorder rec;
        attach(t, rec);
        t.set_Period(100);
        t.set_Mode(1);
        const double armed = time->nowMs();
        time->advance(50);
        c.at50(t);
        time->advance(400);
        t.set_Mode(0);
        ASSERT_FALSE(rec.at.empty());
        EXPECT_EQ(rec.at[0] - armed, c.firstAt);
    }
    // On a stopped timer a period arms nothing; an unknown mode is kept and
    // arms nothing either.
    TimerTMN t;
    Recorder rec;
    attach(t, rec);
    t.set_Period(5);
    t.set_Mode(3);
    EXPECT_EQ(t.Mode(), 3);
    EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    time->advance(40);
    EXPECT_TRUE(rec.at.empty());
}

TEST_F(TimerTest, TwoTimersFireInTheOrderOfTheirDates) {
    TimerTMN fast;
    TimerTMN slow;
    std::vector<TimerTMN*> order;
    const auto record = [&](TimerTMN& sender) { order.push_back(&sender); };
    fast.events.Action = record;
    slow.events.Action = record;
    slow.set_Period(60);
    fast.set_Period(20);
    slow.set_Mode(1);
    fast.set_Mode(1);
    EXPECT_EQ(TimerTMN::IDRefCount(), 2u);
    time->advance(100);
    EXPECT_EQ(order, (std::vector<TimerTMN*>{&fast, &slow}));
}

TEST_F(TimerTest, DestroyedTimersNeverFire) {
    bool fired = false;
    {
        auto t = std::make_unique<TimerTMN>();
        t->events.Action = [&](TimerTMN&) { fired = true; };
        t->set_Period(10);
        t->set_Mode(2);
        EXPECT_EQ(TimerTMN::IDRefCount(), 1u);
    }
    EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    time->advance(40);
    EXPECT_FALSE(fired);

    // A handler may destroy its own timer, single or repeating.
    for (std::int64_t mode : {1, 2}) {
        auto* t = new TimerTMN;
        int calls = 0;
        t->events.Action = [&](TimerTMN& sender) {
            ++calls;
            delete &sender;
        };
        t->set_Period(5);
        t->set_Mode(mode);
        time->advance(30);
        EXPECT_EQ(calls, 1) << mode;
        EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    }
}

TEST_F(TimerTest, NonPositiveRepeatFiresOnceWithoutSpinning) {
    TimerTMN t;
    Recorder rec;
    attach(t, rec);
    t.set_Period(0);
    t.set_Mode(2);
    time->advance(40);
    EXPECT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(t.Mode(), 2);
    t.set_Period(10); // a real period brings it back
    time->advance(30);
    EXPECT_EQ(rec.at.size(), 4u);
}

TEST_F(TimerTest, ExceptionsStopAtTheTimer) {
    std::vector<std::string> reported;
    TamrinKit::set_UnhandledExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported.emplace_back(ex.what());
        }
    });
    TimerTMN t;
    int calls = 0;
    t.events.Action = [&](TimerTMN&) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    t.set_Period(5);
    t.set_Mode(1);
    time->advance(5);
    EXPECT_EQ(t.Mode(), 0); // state was settled before the handler ran
    t.set_Mode(1);
    time->advance(5);
    TamrinKit::set_UnhandledExceptionHandler(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "handler failed"}));
}

// A handler during which time passes and other timers fire (a menu or a modal
// dialog running its own loop) is never entered again by its own timer; the
// firing waits for it.
TEST_F(TimerTest, AFiringDuringItsOwnHandlerIsHeldUntilItReturns) {
    TimerTMN t;
    TimerTMN other;
    int depth = 0;
    int maxDepth = 0;
    std::vector<double> at;
    double returnedAt = -1;
    int otherCalls = 0;
    other.events.Action = [&](TimerTMN&) { ++otherCalls; };
    t.events.Action = [&](TimerTMN& sender) {
        at.push_back(time->nowMs());
        maxDepth = std::max(maxDepth, ++depth);
        if (at.size() == 1) {
            sender.set_Mode(1); // due long before the nested run ends
            other.set_Period(5);
            other.set_Mode(1);
            time->advance(80);
            returnedAt = time->nowMs();
        }
        --depth;
    };
    t.set_Period(10);
    t.set_Mode(1);
    time->advance(10);
    EXPECT_EQ(maxDepth, 1);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], returnedAt); // held, then delivered as the handler returned
    EXPECT_EQ(otherCalls, 1);     // other timers go on firing meanwhile
    EXPECT_EQ(t.Mode(), 0);

    // Repeating: the firings missed meanwhile coalesce into one.
    at.clear();
    t.events.Action = [&](TimerTMN&) {
        at.push_back(time->nowMs());
        maxDepth = std::max(maxDepth, ++depth);
        if (at.size() == 1) time->advance(60);
        --depth;
    };
    t.set_Mode(2);
    const double armed = time->nowMs();
    time->advance(10);
    t.set_Mode(0);
    EXPECT_EQ(maxDepth, 1);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0] - armed, 10);
    EXPECT_EQ(at[1] - armed, 70);

    // Stopping the timer during the handler drops the held firing.
    at.clear();
    t.events.Action = [&](TimerTMN& sender) {
        at.push_back(time->nowMs());
        if (at.size() == 1) {
            sender.set_Mode(1);
            time->advance(20);
            sender.set_Mode(0);
        }
    };
    t.set_Mode(1);
    time->advance(100);
    EXPECT_EQ(at.size(), 1u);
}

// Qt's scheduler: a timer fires on the real loop, also inside a nested loop
// its own handler runs, and is then held as above.
TEST(TimerTMNOnQt, FiresOnTheEventLoopAndHoldsInNestedLoops) {
    TimerTMN t;
    TimerTMN other;
    int calls = 0;
    int depth = 0;
    int maxDepth = 0;
    bool otherFired = false;
    other.events.Action = [&](TimerTMN&) { otherFired = true; };
    t.events.Action = [&](TimerTMN& sender) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        if (calls == 1) {
            sender.set_Mode(1);
            other.set_Mode(1);
            // A nested loop, as a menu runs: it ends once the other timer has
            // fired in it, by which time this one is long due.
            ASSERT_TRUE(QTest::qWaitFor([&] { return otherFired; }, 5000));
        }
        --depth;
    };
    t.set_Period(1);
    other.set_Period(20);
    t.set_Mode(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 5000));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(t.Mode(), 0);
}

} // namespace
