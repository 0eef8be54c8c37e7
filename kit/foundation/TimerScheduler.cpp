// The two schedulers behind TimerTMN: Qt's (a single-shot QTimer per
// wake-up, the kit's monotonic clock) and the stepped one tests drive.
#include "kit/foundation/TimerScheduler.h"

#include "kit/foundation/KitRuntime.h"

#include <QTimer>
#include <algorithm>

namespace TamrinKit {

namespace {

constexpr double kMicrosecondsPerMs = 1000.0;
// A stepped run that fires this many wake-ups without time moving has a
// callback that re-arms itself at once; it is cut off rather than spun.
constexpr int kMaxFiringsPerRun = 1'000'000;

class QtWakeup : public TimerWakeup {
public:
    explicit QtWakeup(std::function<void()> fired) {
        mTimer.setSingleShot(true);
        mTimer.setTimerType(Qt::PreciseTimer);
        // The timer may be deleted by its own callback; QTimer does nothing
        // after the emission, and Qt tolerates a sender deleted by its slot.
        QObject::connect(&mTimer, &QTimer::timeout, [fired = std::move(fired)] { fired(); });
    }
    void start(int waitMs) override { mTimer.start(waitMs); }
    bool isActive() const override { return mTimer.isActive(); }

private:
    QTimer mTimer;
};

class QtScheduler : public TimerScheduler {
public:
    double nowMs() override { return Microseconds() / kMicrosecondsPerMs; }
    std::unique_ptr<TimerWakeup> makeWakeup(std::function<void()> fired) override {
        return std::make_unique<QtWakeup>(std::move(fired));
    }
};

std::shared_ptr<TimerScheduler>& installed() {
    static std::shared_ptr<TimerScheduler> scheduler = std::make_shared<QtScheduler>();
    return scheduler;
}

} // namespace

void set_TimerScheduler(std::shared_ptr<TimerScheduler> scheduler) {
    installed() = scheduler ? std::move(scheduler) : std::make_shared<QtScheduler>();
}

std::shared_ptr<TimerScheduler> timerScheduler() {
    return installed();
}

// ---- The stepped scheduler ------------------------------------------------------------

// Holds its scheduler alive, so a timer may outlive the test's handle on it.
class SteppedWakeup : public TimerWakeup {
public:
    SteppedWakeup(std::shared_ptr<SteppedTimerScheduler> scheduler, std::function<void()> fired)
        : mScheduler(std::move(scheduler))
        , mFired(std::move(fired)) {
        mScheduler->mSlots.push_back(this);
    }
    ~SteppedWakeup() override { std::erase(mScheduler->mSlots, this); }
    void start(int waitMs) override {
        mDueMs = mScheduler->nowMs() + std::max(0, waitMs);
        mOrder = ++mScheduler->mStarts;
        mActive = true;
    }
    bool isActive() const override { return mActive; }

    std::shared_ptr<SteppedTimerScheduler> mScheduler;
    std::function<void()> mFired;
    double mDueMs = 0.0;
    std::uint64_t mOrder = 0;
    bool mActive = false;
};

SteppedTimerScheduler::SteppedTimerScheduler(std::function<double()> microseconds)
    : mMicroseconds(std::move(microseconds)) {}

double SteppedTimerScheduler::nowMs() {
    return mMicroseconds ? mMicroseconds() / kMicrosecondsPerMs : mOwnMs;
}

std::unique_ptr<TimerWakeup> SteppedTimerScheduler::makeWakeup(std::function<void()> fired) {
    return std::make_unique<SteppedWakeup>(shared_from_this(), std::move(fired));
}

bool SteppedTimerScheduler::fireOneDueBy(double limitMs) {
    SteppedWakeup* next = nullptr;
    for (SteppedWakeup* slot : mSlots)
        if (slot->mActive && slot->mDueMs <= limitMs &&
            (!next || slot->mDueMs < next->mDueMs ||
             (slot->mDueMs == next->mDueMs && slot->mOrder < next->mOrder)))
            next = slot;
    if (!next) return false;
    if (!mMicroseconds) mOwnMs = std::max(mOwnMs, next->mDueMs);
    next->mActive = false;
    // A copy: the callback may delete its own wake-up.
    const std::function<void()> fired = next->mFired;
    fired();
    return true;
}

void SteppedTimerScheduler::advance(double ms) {
    const double target = nowMs() + std::max(0.0, ms);
    for (int i = 0; i < kMaxFiringsPerRun && fireOneDueBy(mMicroseconds ? nowMs() : target); ++i) {
    }
    if (!mMicroseconds) mOwnMs = std::max(mOwnMs, target);
}

void SteppedTimerScheduler::runDue() {
    advance(0.0);
}

int SteppedTimerScheduler::pending() const {
    return int(std::count_if(mSlots.begin(), mSlots.end(),
                             [](const SteppedWakeup* slot) { return slot->mActive; }));
}

double SteppedTimerScheduler::nextDueMs() const {
    double due = -1.0;
    for (const SteppedWakeup* slot : mSlots)
        if (slot->mActive && (due < 0.0 || slot->mDueMs < due)) due = slot->mDueMs;
    return due;
}

ScopedTimerScheduler::ScopedTimerScheduler(std::shared_ptr<TimerScheduler> scheduler)
    : mPrevious(timerScheduler()) {
    set_TimerScheduler(std::move(scheduler));
}

ScopedTimerScheduler::~ScopedTimerScheduler() {
    set_TimerScheduler(std::move(mPrevious));
}

} // namespace TamrinKit
