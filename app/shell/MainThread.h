// Handing work to the main thread from any thread. Work is queued under our
// own lock and the main loop is woken through an eventfd watched by a
// QSocketNotifier, so a worker never calls into Qt at all; widgets are only
// ever touched by the work once it runs on the main thread.
//
// Why not a queued QMetaObject::invokeMethod: Qt's own cross-thread locking is
// invisible to ThreadSanitizer (the distribution's Qt is not instrumented), so
// every queued call from a worker shows as a race and the threaded tests
// would prove nothing. Our lock and the eventfd are both seen by it.
#pragma once

#include <functional>

namespace imvaro::MainThread {

// True on the thread of the QCoreApplication (false when there is none).
bool isCurrent();

// Queues work to run on the main thread from its event loop, after the work
// queued before it. Safe from any thread. False, and the work dropped, when
// there is no application to run it (none yet, or it is being destroyed).
bool post(std::function<void()> work);

// Runs the work on the main thread and returns once it has run. On the main
// thread it runs at once, since the main thread must never wait for itself.
// Elsewhere the wait also ends, without the work, when the application quits
// or is destroyed first, so a worker is never left waiting for a loop that
// will not run again.
void postAndWait(std::function<void()> work);

// Callers of postAndWait on other threads inside their wait right now. One
// counted here is woken by the quit or the destruction of the application
// whenever that comes; tests order a quit after a worker's wait by it.
int waitingCallers();

// Sets up the wake-up on the main thread. Runs by itself as each
// QCoreApplication is constructed; calling it again does nothing.
void install();

} // namespace imvaro::MainThread
