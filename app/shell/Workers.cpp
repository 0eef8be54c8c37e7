// The count of running workers under one lock, with the condition the end
// of the process waits on.
#include "app/shell/Workers.h"

#include "app/shell/ErrorReport.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace imvaro::Workers {

namespace {

struct Count {
    std::mutex lock;
    std::condition_variable idle;
    int running = 0; // guarded by lock
};

Count& count() {
    // Never destroyed: a worker may still return while statics go away.
    static Count* c = new Count;
    return *c;
}

} // namespace

void start(const char* name, std::function<void()> task) {
    Count& c = count();
    {
        std::lock_guard guard(c.lock);
        ++c.running;
    }
    const auto finished = [] {
        Count& c = count();
        {
            std::lock_guard guard(c.lock);
            --c.running;
        }
        c.idle.notify_all();
    };
    try {
        std::thread([name, task = std::move(task), finished]() mutable {
            ErrorReport::guarded(name, task);
            // The task's captures go before the count does, so that nothing
            // of it is left when the end of the process stops waiting.
            task = nullptr;
            finished();
        }).detach();
    } catch (...) {
        finished(); // no thread could be made
        throw;
    }
}

int running() {
    Count& c = count();
    std::lock_guard guard(c.lock);
    return c.running;
}

bool waitUntilNoneRuns(std::chrono::milliseconds limit) {
    Count& c = count();
    std::unique_lock guard(c.lock);
    return c.idle.wait_for(guard, limit, [&c] { return c.running == 0; });
}

} // namespace imvaro::Workers
