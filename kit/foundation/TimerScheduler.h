// What the kit's timer (TimerTMN) asks of the run loop: a clock in
// milliseconds and wake-ups that call back once after a wait. By default both
// come from Qt (QTimer on the main loop, the kit's monotonic clock); a test
// installs a SteppedTimerScheduler and moves time by hand, so every firing
// happens at a known moment and no test waits for real time to pass.
// The timer's own rules (modes, re-arming, held firings) are in TimerTMN.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TamrinKit {

// One wake-up slot: start() asks for one call of the callback it was made
// with, after waitMs milliseconds; a new start replaces the pending one.
// Destroying it cancels what is pending.
class TimerWakeup {
public:
    virtual ~TimerWakeup() = default;
    virtual void start(int waitMs) = 0;
    virtual bool isActive() const = 0;
};

class SteppedWakeup;

class TimerScheduler {
public:
    virtual ~TimerScheduler() = default;
    // Milliseconds on a monotonic clock.
    virtual double nowMs() = 0;
    virtual std::unique_ptr<TimerWakeup> makeWakeup(std::function<void()> fired) = 0;
};

// The scheduler timers made from now on use (each timer keeps the one it was
// made with); nullptr puts Qt's back.
void set_TimerScheduler(std::shared_ptr<TimerScheduler> scheduler);
std::shared_ptr<TimerScheduler> timerScheduler();

// Time that moves only when told. Wake-ups are due at the clock's value when
// started plus their wait; advance() and runDue() fire what is due in the
// order of the due times (earlier started first among equal ones), each at
// its own due time, including wake-ups started by the callbacks themselves.
// The clock is its own, or one the test owns (in microseconds, as the kit's
// injectable clocks are), which advance() then cannot move: the test moves it
// and calls runDue().
class SteppedTimerScheduler : public TimerScheduler,
                              public std::enable_shared_from_this<SteppedTimerScheduler> {
public:
    SteppedTimerScheduler() = default;
    explicit SteppedTimerScheduler(std::function<double()> microseconds);

    double nowMs() override;
    std::unique_ptr<TimerWakeup> makeWakeup(std::function<void()> fired) override;

    // Moves the own clock on by ms, firing everything due on the way; with an
    // outside clock, only fires what is due now.
    void advance(double ms);
    // Fires everything due at the present time.
    void runDue();
    // Wake-ups started and not yet fired.
    int pending() const;
    // When the earliest pending wake-up is due, or a negative value for none.
    double nextDueMs() const;

private:
    friend class SteppedWakeup;
    // Fires the earliest wake-up due at or before limitMs; false when none is.
    bool fireOneDueBy(double limitMs);

    std::function<double()> mMicroseconds; // the outside clock, or empty for the own one
    double mOwnMs = 0.0;
    std::uint64_t mStarts = 0;          // orders wake-ups due at the same time
    std::vector<SteppedWakeup*> mSlots; // every live wake-up made here
};

// Installs a scheduler for its lifetime and puts the previous one back.
class ScopedTimerScheduler {
public:
    explicit ScopedTimerScheduler(std::shared_ptr<TimerScheduler> scheduler);
    ~ScopedTimerScheduler();
    ScopedTimerScheduler(const ScopedTimerScheduler&) = delete;
    ScopedTimerScheduler& operator=(const ScopedTimerScheduler&) = delete;

private:
    std::shared_ptr<TimerScheduler> mPrevious;
};

} // namespace TamrinKit
