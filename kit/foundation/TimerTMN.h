// The kit's run-loop timer: raises Action on the main thread once, Period
// milliseconds after it was armed (Mode 1), or every Period milliseconds
// (Mode 2). All of the kit's deferred and periodic work runs on it; the kit
// starts no threads. Built on QTimer; nothing here draws or knows its users.
//
// Glossary
//   armed       Mode 1 or 2 with a native timer (a QTimer we own) behind it.
//   fire date   when the native timer is next due, in monotonic milliseconds.
//   re-arming   setting Mode to the value it has: the fire date moves to
//               Period from now, so a burst of requests gives one Action a
//               Period after the last one. It only moves a date (no native
//               timer is made), and not even that within the same millisecond.
//   held firing a firing that arrived while this timer's own Action handler
//               was still running (see below).
//
// Nested event loops. Qt timers fire in every event loop, the nested ones of
// menus, modal dialogs and drags included, so a handler that opens a menu
// could be entered again by its own timer from inside that menu. A timer
// therefore never re-enters its own Action handler. A firing that arrives while the handler runs is
// held (several coalesce into one) and delivered as soon as the handler returns, unless the owner
// meanwhile stops, re-arms or changes the timer, which drops it as it would drop any pending
// firing. Other timers go on firing inside the nested loop, so the canvas keeps repainting behind a
// menu.
//
// A repeating timer whose Period is 0 or less fires once and then stays
// spent until Mode or Period changes, as the platform's run-loop timers do
// for a non-positive interval; it never spins the loop.
//
// Time and wake-ups come from the scheduler installed when the timer is made
// (TimerScheduler.h): Qt's by default, a stepped one in tests.
// Main thread only.
#pragma once

#include "kit/foundation/TimerScheduler.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TimerTMN : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kModeOff = 0;
    static constexpr std::int64_t kModeSingle = 1;
    static constexpr std::int64_t kModeMultiple = 2;

    // ----- construction
    explicit TimerTMN(QObject* parent = nullptr); // off, Period 0
    ~TimerTMN() override;                         // stops; no Action follows
    TimerTMN(const TimerTMN&) = delete;
    TimerTMN& operator=(const TimerTMN&) = delete;

    // ----- properties
    // 0 off, 1 single shot, 2 repeating; any other value is stored and arms
    // nothing. A single shot reads 0 inside its own Action handler.
    std::int64_t Mode() const { return mMode; }
    void set_Mode(std::int64_t v);
    // Milliseconds. Setting it re-creates a running timer with a fresh
    // count-down; a stopped timer stays stopped.
    double Period() const { return mPeriod; }
    void set_Period(double milliseconds);

    // ----- operations
    void Reset();         // Mode = Mode: restarts an armed timer's count-down
    static void Poll() {} // the canvas calls it while the mouse moves; nothing to do here
    // Entries of the handle-to-owner table (one per armed timer).
    static std::size_t IDRefCount();

    // ----- events
    struct Events {
        std::function<void(TimerTMN& sender)> Action;
    } events;

protected:
    // A subclass that takes the firing returns true; events.Action is then not raised.
    virtual bool Action() { return false; }

private:
    static void MAC_callback(const TamrinKit::TimerWakeup* handle);
    double nowMs() const;
    void createHandle(double firstFireMs, double intervalMs);
    void releaseHandle();
    void moveNextFireDate(double fireMs);
    void schedule();
    void nativeFired();
    void doActionMac();
    void raiseAction();

    std::shared_ptr<TamrinKit::TimerScheduler> mScheduler = TamrinKit::timerScheduler();
    std::unique_ptr<TamrinKit::TimerWakeup> mHandle; // non-null only while mMode is 1 or 2
    std::int64_t mMode = kModeOff;
    double mPeriod = 0.0;
    double mNextFireMs = 0.0;  // fire date of mHandle
    double mIntervalMs = 0.0;  // repeat interval of mHandle; 0 = once
    double mScheduledMs = 0.0; // when mHandle's QTimer is due; at or before mNextFireMs
    bool mSpent = false;       // a once-only native timer has fired
    bool mInAction = false;    // the Action handler is running
    bool mHeldFiring = false;  // a firing arrived while it ran
};
