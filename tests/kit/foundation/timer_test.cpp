// TimerTMN on a real event loop: single and repeating firings, re-arming,
// mode and period changes, destruction, and the held firing of a handler
// that runs a nested event loop. Times are lower bounds (a timer never fires
// early); upper bounds are loose, since the suite runs on a loaded machine.
#include "kit/foundation/KitRuntime.h"
#include "kit/foundation/TimerTMN.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Qt counts whole milliseconds and may wake up to one early against our clock.
constexpr qint64 kEarlyMs = 1;
constexpr int kLoopCapMs = 3000; // safety stop for a wait that should end sooner

// Runs the event loop until done() holds or the cap passes.
template <typename Done> void runUntil(Done done, int capMs = kLoopCapMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < capMs) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Recorder {
    QElapsedTimer clock;
    std::vector<qint64> at; // when each Action came, ms from start
    std::vector<std::int64_t> modeInside;
    void attach(TimerTMN& t) {
        t.events.Action = [this](TimerTMN& sender) {
            at.push_back(clock.elapsed());
            modeInside.push_back(sender.Mode());
        };
    }
    Recorder() { clock.start(); }
};

} // namespace

TEST(TimerTMN, SingleShotFiresOnceAndReadsOffInside) {
    TimerTMN t;
    EXPECT_EQ(t.Mode(), 0);
    EXPECT_EQ(t.Period(), 0);
    Recorder rec;
    rec.attach(t);
    t.set_Period(100);
    EXPECT_EQ(t.Mode(), 0); // a period alone arms nothing
    t.set_Mode(1);
    runUntil([&] { return !rec.at.empty(); });
    runFor(120);
    ASSERT_EQ(rec.at.size(), 1u);
    EXPECT_GE(rec.at[0], 100 - kEarlyMs);
    EXPECT_LT(rec.at[0], 100 + kLoopCapMs);
    EXPECT_EQ(rec.modeInside[0], 0);
    EXPECT_EQ(t.Mode(), 0);

    t.Reset(); // a spent single shot stays off
    runFor(130);
    EXPECT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(t.Mode(), 0);
}

TEST(TimerTMN, ReArmingPostponesToOnePeriodAfterTheLastRequest) {
    TimerTMN t;
    Recorder rec;
    rec.attach(t);
    t.set_Period(100);
    t.set_Mode(1);
    QTimer::singleShot(50, [&] { t.set_Mode(1); });
    runUntil([&] { return !rec.at.empty(); });
    runFor(150);
    ASSERT_EQ(rec.at.size(), 1u);
    EXPECT_GE(rec.at[0], 150 - kEarlyMs);
}

TEST(TimerTMN, HandlerReArmsForOneMorePeriod) {
    TimerTMN t;
    Recorder rec;
    t.events.Action = [&](TimerTMN& sender) {
        rec.at.push_back(rec.clock.elapsed());
        if (rec.at.size() == 1) sender.set_Mode(1);
    };
    t.set_Period(40);
    t.set_Mode(1);
    runUntil([&] { return rec.at.size() >= 2; });
    runFor(100);
    ASSERT_EQ(rec.at.size(), 2u);
    EXPECT_GE(rec.at[1] - rec.at[0], 40 - kEarlyMs);
}

TEST(TimerTMN, RepeatingFiresUntilSwitchedOff) {
    TimerTMN t;
    Recorder rec;
    rec.attach(t);
    t.set_Period(10);
    t.set_Mode(2);
    runUntil([&] { return rec.at.size() >= 5; });
    ASSERT_GE(rec.at.size(), 5u);
    // Dates on the timer's own grid from the arming: a late firing does not
    // push the later ones back.
    for (std::size_t i = 0; i < rec.at.size(); ++i)
        EXPECT_GE(rec.at[i], qint64(i + 1) * 10 - kEarlyMs) << i;
    EXPECT_EQ(rec.modeInside[0], 2);
    t.set_Mode(0);
    const std::size_t count = rec.at.size();
    EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    runFor(60);
    EXPECT_EQ(rec.at.size(), count);
}

TEST(TimerTMN, ModeAndPeriodChangesStartAFreshCountDown) {
    {
        // Single to repeating while armed: a new timer, counted from the switch.
        TimerTMN t;
        Recorder rec;
        rec.attach(t);
        t.set_Period(100);
        t.set_Mode(1);
        QTimer::singleShot(60, [&] { t.set_Mode(2); });
        runUntil([&] { return !rec.at.empty(); });
        t.set_Mode(0);
        ASSERT_FALSE(rec.at.empty());
        EXPECT_GE(rec.at[0], 160 - kEarlyMs);
    }
    {
        // A new period on a running timer restarts it with that period.
        TimerTMN t;
        Recorder rec;
        rec.attach(t);
        t.set_Period(100);
        t.set_Mode(1);
        QTimer::singleShot(50, [&] { t.set_Period(200); });
        runUntil([&] { return !rec.at.empty(); });
        ASSERT_EQ(rec.at.size(), 1u);
        EXPECT_GE(rec.at[0], 250 - kEarlyMs);
    }
    {
        // On a stopped timer it stays stopped; an unknown mode is kept and arms nothing.
        TimerTMN t;
        Recorder rec;
        rec.attach(t);
        t.set_Period(5);
        EXPECT_EQ(t.Mode(), 0);
        t.set_Mode(3);
        EXPECT_EQ(t.Mode(), 3);
        EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
        runFor(40);
        EXPECT_TRUE(rec.at.empty());
        EXPECT_EQ(t.Mode(), 3);
    }
}

TEST(TimerTMN, TwoTimersFireIndependently) {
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
    runUntil([&] { return order.size() >= 2; });
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], &fast);
    EXPECT_EQ(order[1], &slow);
}

TEST(TimerTMN, DestroyedTimersNeverFire) {
    bool fired = false;
    {
        auto t = std::make_unique<TimerTMN>();
        t->events.Action = [&](TimerTMN&) { fired = true; };
        t->set_Period(10);
        t->set_Mode(2);
        EXPECT_EQ(TimerTMN::IDRefCount(), 1u);
    }
    EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    runFor(40);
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
        runUntil([&] { return calls > 0; });
        runFor(30);
        EXPECT_EQ(calls, 1) << mode;
        EXPECT_EQ(TimerTMN::IDRefCount(), 0u);
    }
}

TEST(TimerTMN, NonPositiveRepeatFiresOnceWithoutSpinning) {
    TimerTMN t;
    Recorder rec;
    rec.attach(t);
    t.set_Period(0);
    t.set_Mode(2);
    runFor(40);
    EXPECT_EQ(rec.at.size(), 1u);
    EXPECT_EQ(t.Mode(), 2);
    t.set_Period(10); // a real period brings it back
    runUntil([&] { return rec.at.size() >= 3; });
    EXPECT_GE(rec.at.size(), 3u);
}

TEST(TimerTMN, ExceptionsStopAtTheTimer) {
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
    runUntil([&] { return calls == 1; });
    EXPECT_EQ(t.Mode(), 0); // state was settled before the handler ran
    t.set_Mode(1);
    runUntil([&] { return calls == 2; });
    TamrinKit::set_UnhandledExceptionHandler(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "handler failed"}));
}

// A handler that opens a nested event loop (as a menu or a modal dialog
// does) is never entered again by its own timer; the firing waits for it.
TEST(TimerTMN, NestedLoopsHoldTheFiringUntilTheHandlerReturns) {
    TimerTMN t;
    TimerTMN other;
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    int otherCalls = 0;
    qint64 returnedAt = -1;
    std::vector<qint64> at;
    QElapsedTimer clock;
    clock.start();
    other.events.Action = [&](TimerTMN&) { ++otherCalls; };
    t.events.Action = [&](TimerTMN& sender) {
        ++calls;
        at.push_back(clock.elapsed());
        maxDepth = std::max(maxDepth, ++depth);
        if (calls == 1) {
            sender.set_Mode(1); // due long before the nested loop ends
            other.set_Period(5);
            other.set_Mode(1);
            runFor(80);
            returnedAt = clock.elapsed();
        }
        --depth;
    };
    t.set_Period(10);
    t.set_Mode(1);
    runUntil([&] { return calls >= 2; });
    EXPECT_EQ(maxDepth, 1);
    ASSERT_EQ(calls, 2);
    EXPECT_GE(at[1], returnedAt); // held, then delivered once the handler returned
    EXPECT_EQ(otherCalls, 1);     // other timers go on firing in the nested loop
    EXPECT_EQ(t.Mode(), 0);

    // Repeating: missed firings coalesce into one, then the rhythm resumes.
    calls = 0;
    at.clear();
    t.events.Action = [&](TimerTMN&) {
        ++calls;
        at.push_back(clock.elapsed());
        maxDepth = std::max(maxDepth, ++depth);
        if (calls == 1) runFor(60);
        --depth;
    };
    t.set_Mode(2);
    runUntil([&] { return calls >= 4; });
    t.set_Mode(0);
    EXPECT_EQ(maxDepth, 1);
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at[1] - at[0], 60 - kEarlyMs);

    // Stopping the timer inside the nested loop drops the held firing.
    calls = 0;
    t.events.Action = [&](TimerTMN& sender) {
        ++calls;
        if (calls == 1) {
            sender.set_Mode(1);
            QTimer::singleShot(40, [&] { sender.set_Mode(0); });
            runFor(60);
        }
    };
    t.set_Mode(1);
    runUntil([&] { return calls >= 1; });
    runFor(60);
    EXPECT_EQ(calls, 1);
}
