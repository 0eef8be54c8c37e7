// The main-thread work queue: one lock over the queue and the waiters, an
// eventfd to wake the loop, a QSocketNotifier on the main thread to drain it.
#include "app/shell/MainThread.h"

#include "app/shell/ErrorReport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace imvaro::MainThread {

namespace {

struct Queue {
    std::mutex lock;
    std::condition_variable waiters; // postAndWait callers, woken on every finish and at quit
    std::deque<std::function<void()>> work;
    bool wakePending = false;     // an eventfd write is outstanding; the drain will see new work
    bool accepting = false;       // an application is there to run the work
    std::uint64_t generation = 0; // bumped at quit and at shutdown, ends every wait
    bool quitting = false;        // the loop has quit: nobody waits for it any more
    int waiting = 0;              // postAndWait callers inside their wait
    int eventFd = -1;
    QPointer<QSocketNotifier> notifier; // main thread only
};

Queue& queue() {
    static Queue q;
    return q;
}

void wake(int fd) {
    const std::uint64_t one = 1;
    // A full counter (2^64 - 2 pending wake-ups) cannot happen: one write is
    // outstanding at most.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void drain() {
    Queue& q = queue();
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(q.eventFd, &count, sizeof count);
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard guard(q.lock);
            if (q.work.empty()) {
                q.wakePending = false;
                return;
            }
            next = std::move(q.work.front());
            q.work.pop_front();
        }
        ErrorReport::guarded("main-thread work", next);
    }
}

// Ends every wait; run at quit and as the application goes away.
void endWaits(bool stopAccepting) {
    Queue& q = queue();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard guard(q.lock);
        ++q.generation;
        q.quitting = true;
        if (stopAccepting) {
            q.accepting = false;
            dropped.swap(q.work);
            q.wakePending = false;
        }
    }
    q.waiters.notify_all();
    // Destroyed outside the lock: a dropped work item may own things whose
    // destructors post again.
    dropped.clear();
}

} // namespace

bool isCurrent() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !isCurrent()) return;
    Queue& q = queue();
    if (q.notifier) return;
    if (q.eventFd < 0) q.eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (q.eventFd < 0) return;
    auto* notifier = new QSocketNotifier(q.eventFd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drain(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, notifier, [] { endWaits(false); });
    QObject::connect(notifier, &QObject::destroyed, [] { endWaits(true); });
    bool pending = false;
    {
        std::lock_guard guard(q.lock);
        q.notifier = notifier;
        q.accepting = true;
        q.quitting = false;
        pending = !q.work.empty();
        q.wakePending = pending;
    }
    if (pending) wake(q.eventFd);
}

bool post(std::function<void()> work) {
    if (!work) return false;
    Queue& q = queue();
    bool mustWake = false;
    int fd = -1;
    {
        std::lock_guard guard(q.lock);
        if (!q.accepting) return false;
        q.work.push_back(std::move(work));
        if (!q.wakePending) {
            q.wakePending = true;
            mustWake = true;
        }
        fd = q.eventFd;
    }
    if (mustWake) wake(fd);
    return true;
}

void postAndWait(std::function<void()> work) {
    if (!work) return;
    if (isCurrent()) {
        ErrorReport::guarded("main-thread work", work);
        return;
    }
    Queue& q = queue();
    // Set under the queue lock by the work once it has run (or been dropped
    // unrun, through the guard's destructor).
    struct Done {
        bool value = false;
    };
    auto done = std::make_shared<Done>();
    struct Signal {
        std::shared_ptr<Done> done;
        ~Signal() {
            if (!done) return;
            {
                std::lock_guard guard(queue().lock);
                done->value = true;
            }
            queue().waiters.notify_all();
        }
    };
    auto signal = std::make_shared<Signal>();
    signal->done = done;
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(q.lock);
        if (q.quitting) return;
        generation = q.generation;
    }
    const bool queued = post([signal, work = std::move(work)] { work(); });
    signal.reset(); // the queued copy now decides when "done" is set
    if (!queued) return;
    std::unique_lock guard(q.lock);
    ++q.waiting;
    q.waiters.wait(guard, [&] { return done->value || q.generation != generation; });
    --q.waiting;
}

int waitingCallers() {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    return q.waiting;
}

} // namespace imvaro::MainThread

// The macro wants an unqualified name at namespace scope.
static void installMainThreadQueue() {
    imvaro::MainThread::install();
}
Q_COREAPP_STARTUP_FUNCTION(installMainThreadQueue)
