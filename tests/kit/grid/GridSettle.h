// Time in the grid tests, and waiting for a grid to be still.
//
// A SteppedClock installs the kit's stepped scheduler for its lifetime: the
// kit's timers made while it lives (those of a grid made after it, and of its
// canvas) fire only when the clock moves, and a canvas attached to it reads
// the same clock, so the deferred passes, the refresh frames and the
// animations all run at known moments. Qt's own timers, events and nested
// loops still run in real time.
//
// settleGrid runs a grid until none of the engine's deferred passes (rows,
// columns, Change, row redraws) waits; settleFrames also until the canvas's
// refresh frames and animations are done, as a picture of the control wants.
// Both move the stepped clock while one is installed and run Qt's event loop
// in real time otherwise (or when the grid's timers were made before the
// clock), so they work whether a test installed a stepped clock or not.
#pragma once

#include "kit/canvas/TamrinScrollingCanvas.h"
#include "kit/foundation/TimerScheduler.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace gridtest {

class SteppedClock {
public:
    SteppedClock()
        : mNow(std::make_shared<double>(kStartMicroseconds))
        , timers(std::make_shared<TamrinKit::SteppedTimerScheduler>([now = mNow] { return *now; }))
        , mInstalled(timers)
        , mPrevious(current()) {
        current() = this;
    }
    ~SteppedClock() { current() = mPrevious; }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    // The clock installed last and still alive, or null.
    static SteppedClock*& current() {
        static SteppedClock* installed = nullptr;
        return installed;
    }

    // The canvas's timing rules (the deferred passes' bound, animations,
    // frame rate) read this clock from now on.
    void attach(TamrinScrollingCanvas& canvas) const {
        canvas.set_MicrosecondClock([now = mNow] { return *now; });
    }

    double nowMicroseconds() const { return *mNow; }
    double nowMs() const { return *mNow / 1000.0; }

    // Moves the clock on by ms, firing what comes due on the way, each at its
    // own due time and in order (also what the firings start).
    void advance(double ms) {
        const double until = *mNow + std::max(0.0, ms) * 1000.0;
        while (fireNextDueBy(until)) {
        }
        *mNow = std::max(*mNow, until);
    }
    // Moves the clock to the earliest pending wake-up, if it is due by
    // untilMicroseconds, and fires what is due then; false when none is.
    bool fireNextDueBy(double untilMicroseconds) {
        const double due = timers->nextDueMs() * 1000.0;
        if (due < 0.0 || due > untilMicroseconds) return false;
        *mNow = std::max(*mNow, due);
        timers->runDue();
        return true;
    }

private:
    // Above the canvas's first frame-rate window, as a running program's clock is.
    static constexpr double kStartMicroseconds = 5'000'000.0;
    std::shared_ptr<double> mNow; // microseconds; shared with the scheduler and the canvases

public:
    const std::shared_ptr<TamrinKit::SteppedTimerScheduler> timers;

private:
    TamrinKit::ScopedTimerScheduler mInstalled;
    SteppedClock* mPrevious;
};

// What Qt has queued is delivered now (no waiting): posted events, paints,
// deferred deletions.
inline void drainQtEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs until done() holds: Qt's queued events are delivered, and while a
// stepped clock is installed it moves on from one due timer to the next, at
// most timeoutMs of its time; what Qt itself must bring (window activation,
// focus) is waited for in real time, at most timeoutMs.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    SteppedClock* clock = SteppedClock::current();
    if (!clock) return QTest::qWaitFor(done, timeoutMs);
    const double until = clock->nowMicroseconds() + double(timeoutMs) * 1000.0;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        drainQtEvents();
        if (done()) return true;
        if (clock->fireNextDueBy(until)) continue;
        if (deadline.hasExpired()) return false;
        QTest::qWait(1);
    }
}

inline bool deferredPassesIdle(TamrinDataView::Internal::DataViewInternals& grid) {
    for (TimerTMN* t : {grid.AddRowCompleteTimer.get(), grid.AddColumnCompleteTimer.get(),
                        grid.ChangeTimer.get(), grid.RowInvalidateTimer.get()})
        if (t && t->Mode() != TimerTMN::kModeOff) return false;
    return true;
}

// The canvas's refresh frame (which also steps every animation, and stays
// armed while one runs), zoom re-render and post-resize timers are off.
struct CanvasTimers : TamrinScrollingCanvas {
    static bool idle(const TamrinScrollingCanvas& canvas) {
        for (std::unique_ptr<TimerTMN> TamrinScrollingCanvas::*timer :
             {&CanvasTimers::RefreshTimer, &CanvasTimers::ReRenderZoomTimer,
              &CanvasTimers::PostResizeTimer})
            if (const TimerTMN* t = (canvas.*timer).get(); t && t->Mode() != TimerTMN::kModeOff)
                return false;
        return true;
    }
};

// A condition on the grid's own timers: the stepped clock moves until it
// holds; a grid on Qt's timers is run in real time.
inline bool settleOn(const std::function<bool()>& still, int timeoutMs) {
    if (SteppedClock* clock = SteppedClock::current()) {
        const double until = clock->nowMicroseconds() + double(timeoutMs) * 1000.0;
        for (;;) {
            drainQtEvents();
            if (still()) return true;
            if (!clock->fireNextDueBy(until)) break;
        }
    }
    return QTest::qWaitFor(still, timeoutMs);
}

// None of the engine's deferred passes waits.
inline bool settleGrid(TamrinDataView::Internal::DataViewInternals& grid, int timeoutMs = 5000) {
    return settleOn([&grid] { return deferredPassesIdle(grid); }, timeoutMs);
}

// Still enough for a picture: no deferred pass waits, the canvas's frames
// and animations are done, and what they asked Qt to paint has been painted.
inline bool settleFrames(TamrinDataView::Internal::DataViewInternals& grid, int timeoutMs = 5000) {
    const bool still = settleOn(
        [&grid] { return deferredPassesIdle(grid) && CanvasTimers::idle(grid); }, timeoutMs);
    drainQtEvents();
    return still && deferredPassesIdle(grid) && CanvasTimers::idle(grid);
}

} // namespace gridtest
