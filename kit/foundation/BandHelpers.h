// A few helper threads that share out the numbered bands of one job with
// the thread that asks for it (the main thread's frame copy). The asking
// thread takes bands too and waits only for bands a helper has already
// begun, so a job never waits on a helper that is asleep or slow to wake.
// Helpers run nothing but the job's own function: no Qt object, widget or
// timer is touched here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TamrinKit {

class BandHelpers {
public:
    // Helpers of the process's shared team, at most: with the asking thread
    // four threads copy a frame, where main memory's bandwidth is reached.
    static constexpr int kMaxSharedHelpers = 3;

    // The shared team: one helper fewer than the machine has cores, at most
    // kMaxSharedHelpers, started at the first call.
    static BandHelpers& shared();

    // A team of up to helpers threads (fewer where the system gives fewer).
    explicit BandHelpers(int helpers);
    ~BandHelpers();
    BandHelpers(const BandHelpers&) = delete;
    BandHelpers& operator=(const BandHelpers&) = delete;

    int helperCount() const { return int(mThreads.size()); }

    // Runs work(0) … work(count - 1), each once, on this thread and on the
    // helpers that come in time, and returns when all have run. work may run
    // on any thread, on several at once, and touches only what it was given.
    // What one band throws comes back here once every band taken has run.
    void run(int count, const std::function<void(int band)>& work);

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

} // namespace TamrinKit
