// A queue of work for one worker that runs while there is work: items are
// appended from the main thread, and a worker is started only when none is
// running. The worker's finding that the queue is empty and its stopping are
// one step under the queue's lock, so an item appended while the worker is
// finishing is either taken by that worker or makes the caller start a new
// one; it is never left behind.
//
// Threads: every member is safe from any thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

namespace imvaro {

template <typename T> class LoadQueue {
public:
    void append(T item) {
        std::lock_guard guard(mLock);
        mItems.push_back(std::move(item));
    }

    // True when the caller must start a worker: there is work and none is
    // running. The worker counts as running from then on.
    bool claimWorker() {
        std::lock_guard guard(mLock);
        if (mRunning || mItems.empty()) return false;
        mRunning = true;
        return true;
    }

    // For the worker: the next item, or nothing, in which case the worker has
    // stopped and must return.
    std::optional<T> takeNext() {
        std::lock_guard guard(mLock);
        if (mItems.empty()) {
            mRunning = false;
            return std::nullopt;
        }
        T item = std::move(mItems.front());
        mItems.pop_front();
        return item;
    }

    // A worker that failed to start, or ended early, gives up its claim.
    void releaseWorker() {
        std::lock_guard guard(mLock);
        mRunning = false;
    }

    bool running() const {
        std::lock_guard guard(mLock);
        return mRunning;
    }

    std::size_t size() const {
        std::lock_guard guard(mLock);
        return mItems.size();
    }

private:
    mutable std::mutex mLock;
    std::deque<T> mItems;  // guarded by mLock
    bool mRunning = false; // guarded by mLock
};

} // namespace imvaro
