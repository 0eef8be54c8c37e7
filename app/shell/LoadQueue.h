// A queue of work for one worker that runs while there is work: items are
// appended from any thread, and a worker is started only when none is
// running. The worker's finding that the queue is empty (or that it must
// stop) and its stopping are one step under the queue's lock, so an item
// appended while the worker is finishing is either taken by that worker or
// makes the caller start a new one; it is never left behind.
//
// Threads: every member is safe from any thread.
#pragma once

#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace imvaro {

template <typename T> class LoadQueue {
public:
    void append(T item) {
        std::lock_guard guard(mLock);
        mItems.push_back(std::move(item));
    }
    template <typename Items> void appendAll(Items&& items) {
        std::lock_guard guard(mLock);
        mItems.insert(mItems.end(), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
    }

    // True when the caller must start a worker: none is running and there is
    // work, or evenWhenEmpty (a worker whose pass also does something at its
    // end). The worker counts as running from then on.
    bool claimWorker(bool evenWhenEmpty = false) {
        std::lock_guard guard(mLock);
        if (mRunning || (mItems.empty() && !evenWhenEmpty)) return false;
        mRunning = true;
        return true;
    }

    // For the worker: the next item, or nothing when the queue is empty or
    // the worker must stop here (what is left stays queued for the next
    // worker). Nothing means the worker has stopped and must return.
    std::optional<T> takeNext(bool stopHere = false) {
        std::lock_guard guard(mLock);
        if (stopHere || mItems.empty()) {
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

    // The items waiting, oldest first (a copy).
    std::vector<T> items() const {
        std::lock_guard guard(mLock);
        return {mItems.begin(), mItems.end()};
    }

private:
    mutable std::mutex mLock;
    std::deque<T> mItems;  // guarded by mLock
    bool mRunning = false; // guarded by mLock
};

} // namespace imvaro
