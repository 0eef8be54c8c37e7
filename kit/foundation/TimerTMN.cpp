// TimerTMN: the Mode and Period rules, the native timer behind an armed
// timer (a single-shot wake-up of the scheduler that we restart ourselves, so
// re-arming only moves a date), the weak handle-to-owner table, and the held
// firing.
#include "kit/foundation/TimerTMN.h"

#include "kit/foundation/KitRuntime.h"
#include "platform/core/mainthread.h"
#include "platform/core/numeric.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Wake-ups count whole milliseconds and Qt's may come a little before our
// microsecond clock says the date has come; a firing this close counts as due.
constexpr double kDueToleranceMs = 1.0;

// The weak table: a firing whose handle has no entry, or whose owner is gone,
// is ignored. It never keeps a timer alive.
QHash<const TamrinKit::TimerWakeup*, QPointer<TimerTMN>>& IDRef() {
    static QHash<const TamrinKit::TimerWakeup*, QPointer<TimerTMN>> table;
    return table;
}

void assertMainThread(const char* where) {
    imvaro::requireMainThread(where, "TimerTMN is used on the main thread only");
}

} // namespace

// ----- construction

TimerTMN::TimerTMN(QObject* parent)
    : QObject(parent) {}

TimerTMN::~TimerTMN() {
    set_Mode(kModeOff);
    releaseHandle();
}

// ----- properties

void TimerTMN::set_Mode(std::int64_t v) {
    assertMainThread("TimerTMN::set_Mode");
    if (v != mMode && mHandle) releaseHandle();
    if (!mHandle) {
        if (v == kModeMultiple)
            createHandle(nowMs() + mPeriod, mPeriod);
        else if (v == kModeSingle)
            createHandle(nowMs() + mPeriod, 0.0);
    } else if (v == kModeSingle || v == kModeMultiple) {
        // Re-arming: restart the count-down unless it ends in the same millisecond.
        const double now = nowMs();
        if (std::ceil(mNextFireMs) != std::ceil(now + mPeriod)) {
            moveNextFireDate(now + mPeriod);
            mMode = v;
        }
        return;
    } else {
        releaseHandle();
    }
    if (mHandle) IDRef().insert(mHandle.get(), QPointer<TimerTMN>(this));
    mMode = v;
}

void TimerTMN::set_Period(double milliseconds) {
    const std::int64_t m = mMode;
    mPeriod = milliseconds;
    set_Mode(kModeOff);
    set_Mode(m);
}

// ----- operations

void TimerTMN::Reset() {
    set_Mode(mMode);
}

std::size_t TimerTMN::IDRefCount() {
    return std::size_t(IDRef().size());
}

// ----- the native timer

double TimerTMN::nowMs() const {
    return mScheduler->nowMs();
}

void TimerTMN::createHandle(double firstFireMs, double intervalMs) {
    // The callback names the handle by address only; the table says whether
    // it still belongs to a live timer.
    auto handle = std::make_shared<const TamrinKit::TimerWakeup*>(nullptr);
    mHandle = mScheduler->makeWakeup([handle] { MAC_callback(*handle); });
    *handle = mHandle.get();
    mNextFireMs = firstFireMs;
    mIntervalMs = intervalMs > 0.0 ? intervalMs : 0.0;
    mSpent = false;
    schedule();
}

void TimerTMN::releaseHandle() {
    if (!mHandle) return;
    IDRef().remove(mHandle.get());
    // Also when it is the handle now calling back: the schedulers allow it.
    mHandle.reset();
    mSpent = false;
    mHeldFiring = false;
}

void TimerTMN::moveNextFireDate(double fireMs) {
    if (mSpent) return; // a retired once-only timer cannot be moved, as on the platform
    mNextFireMs = fireMs;
    mHeldFiring = false; // the pending firing is postponed like any other
    // A later date needs nothing now: the QTimer wakes at the old date and
    // nativeFired() sends it on to the new one.
    if (!mHandle->isActive() || fireMs < mScheduledMs) schedule();
}

void TimerTMN::schedule() {
    const double waitMs = std::max(0.0, std::ceil(mNextFireMs - nowMs()));
    mHandle->start(imvaro::toIntSaturating(waitMs));
    mScheduledMs = mNextFireMs;
}

void TimerTMN::MAC_callback(const TamrinKit::TimerWakeup* handle) {
    const auto entry = IDRef().constFind(handle);
    if (entry == IDRef().constEnd()) return;
    TimerTMN* owner = entry->data();
    if (owner == nullptr) return;
    owner->nativeFired();
}

void TimerTMN::nativeFired() {
    const double now = nowMs();
    if (mNextFireMs - now > kDueToleranceMs) {
        schedule(); // the fire date was moved on since the QTimer was started
        return;
    }
    if (mIntervalMs > 0.0) {
        // Next date on the timer's own grid, skipping dates already past.
        const double missed = std::max(0.0, std::floor((now - mNextFireMs) / mIntervalMs));
        mNextFireMs += (missed + 1.0) * mIntervalMs;
        schedule();
    } else if (mMode == kModeMultiple) {
        mSpent = true;
    }
    if (mInAction) {
        mHeldFiring = true;
        return;
    }
    doActionMac();
}

void TimerTMN::doActionMac() {
    if (mMode < kModeMultiple) {
        releaseHandle();
        if (mMode == kModeOff) return;
        mMode = kModeOff;
    }
    raiseAction();
}

void TimerTMN::raiseAction() {
    const QPointer<TimerTMN> alive(this);
    for (;;) {
        mInAction = true;
        try {
            if (!Action()) {
                // A copy: the handler may replace events.Action while it runs.
                const auto handler = events.Action;
                if (handler) handler(*this);
            }
        } catch (...) {
            TamrinKit::reportUnhandledException(std::current_exception());
        }
        if (!alive) return; // the handler destroyed its timer
        mInAction = false;
        if (!mHeldFiring) return;
        // Deliver the firing held while the handler ran, as doActionMac would have.
        mHeldFiring = false;
        if (mMode < kModeMultiple) {
            releaseHandle();
            if (mMode == kModeOff) return;
            mMode = kModeOff;
        }
    }
}
