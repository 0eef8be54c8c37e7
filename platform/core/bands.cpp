// The band runner's job hand-out: one latest job behind a lock, bands taken
// from an atomic counter, and the asker's wait for the bands already begun.
#include "platform/core/bands.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>

namespace imvaro {

namespace {

Q_LOGGING_CATEGORY(lcBands, "imvaro.bands")

// The band the tests make fail, or -1.
std::atomic<int> gFailingBand{-1};

} // namespace

// One run's bands. The asker's work function is only called for a band
// below count, and the asker waits for every such call before it returns;
// a helper that comes late finds no band left and never calls it.
struct BandRunner::Job {
    Job(int bands, const std::function<void(int)>& function)
        : count(bands)
        , work(function) {}

    void takeBands() noexcept {
        for (int band = next.fetch_add(1, std::memory_order_relaxed); band < count;
             band = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                if (band == gFailingBand.load(std::memory_order_relaxed)) throw std::bad_alloc();
                work(band);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!error) error = std::current_exception();
            }
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }

    const int count;
    const std::function<void(int)>& work;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr error; // the first band's that threw, guarded by mutex
};

BandRunner& BandRunner::forPictures() {
    static BandRunner team(
        std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, kMaxPictureHelpers));
    return team;
}

BandRunner::BandRunner(int helpers) {
    for (int i = 0; i < helpers; ++i) {
        try {
            mThreads.emplace_back([this] {
                try {
                    helperLoop();
                } catch (const std::exception& e) {
                    // The asking threads take the bands this one leaves.
                    qCWarning(lcBands, "a band helper stopped: %s", e.what());
                } catch (...) {
                    qCWarning(lcBands, "a band helper stopped on an exception of unknown type");
                }
            });
        } catch (const std::exception& e) {
            // No thread, or no memory for one, to be had: the team is smaller.
            qCWarning(lcBands, "a band helper could not start: %s", e.what());
            break;
        }
    }
}

BandRunner::~BandRunner() {
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& helper : mThreads)
        helper.join();
}

void BandRunner::helperLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [&] { return mStopping || mGeneration != seen; });
            if (mStopping) return;
            seen = mGeneration;
            job = mJob;
        }
        if (job) job->takeBands();
    }
}

void BandRunner::run(int count, const std::function<void(int band)>& work) {
    if (count < 1) return;
    // Nothing has started yet if this throws.
    const auto job = std::make_shared<Job>(count, work);
    const bool shared = count > 1 && !mThreads.empty();
    if (shared) {
        {
            const std::lock_guard lock(mMutex);
            mJob = job;
            ++mGeneration;
        }
        mWake.notify_all();
    }
    job->takeBands();
    std::exception_ptr error;
    {
        // Every band is taken by now: only bands already running are waited for.
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock,
                           [&] { return job->done.load(std::memory_order_acquire) == count; });
        error = job->error;
    }
    if (shared) {
        const std::lock_guard lock(mMutex);
        if (mJob == job) mJob.reset();
    }
    if (error) std::rethrow_exception(error);
}

BandRunner::ScopedFailingBand::ScopedFailingBand(int band)
    : mPrevious(gFailingBand.exchange(band)) {}

BandRunner::ScopedFailingBand::~ScopedFailingBand() {
    gFailingBand.store(mPrevious);
}

} // namespace imvaro
