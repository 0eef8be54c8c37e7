// The one way work is shared out in numbered bands over threads: a team of
// helper threads that take bands beside the thread that asks, for the
// resampler, the colour conversion and the kit's frame copy. The asking
// thread takes bands too and waits only for bands a helper has already
// begun, so a job never waits on a helper that is asleep or slow to wake,
// and a run returns only once every band it began has ended, whatever a
// band throws. Helpers run nothing but the job's own function: no Qt
// object, widget or timer is touched here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace imvaro {

class BandRunner {
public:
    // Helpers of the picture team, at most: with the asking thread eight
    // threads resample or convert one picture.
    static constexpr int kMaxPictureHelpers = 7;

    // The team for picture work: one helper fewer than the machine has
    // cores, at most kMaxPictureHelpers, started at the first call.
    static BandRunner& forPictures();

    // A team of up to helpers threads (fewer where the system gives fewer).
    explicit BandRunner(int helpers);
    ~BandRunner();
    BandRunner(const BandRunner&) = delete;
    BandRunner& operator=(const BandRunner&) = delete;

    int helperCount() const { return int(mThreads.size()); }

    // Runs work(0) … work(count - 1), each once, on this thread and on the
    // helpers that come in time, and returns when all have run. work may run
    // on any thread, on several at once, and touches only what it was given.
    // What one band throws (the first, std::bad_alloc included) is thrown
    // here once every band has run; nothing is left running.
    void run(int count, const std::function<void(int band)>& work);

    // For tests: while one lives, band `band` of every run throws
    // std::bad_alloc in place of its work, as when what it needs cannot be
    // had, on whichever thread takes it.
    class ScopedFailingBand {
    public:
        explicit ScopedFailingBand(int band);
        ~ScopedFailingBand();
        ScopedFailingBand(const ScopedFailingBand&) = delete;
        ScopedFailingBand& operator=(const ScopedFailingBand&) = delete;

    private:
        int mPrevious;
    };

private:
    struct Job;
    void helperLoop();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::shared_ptr<Job> mJob;     // the latest job, guarded by mMutex
    std::uint64_t mGeneration = 0; // counts the jobs handed out, guarded by mMutex
    bool mStopping = false;        // guarded by mMutex
    std::vector<std::thread> mThreads;
};

} // namespace imvaro
