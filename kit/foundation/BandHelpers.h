// The kit's team of band helpers: the platform's band runner
// (platform/core/bands.h) with at most three helpers, which share out the
// numbered bands of one job with the thread that asks for it (the main
// thread's frame copy), never Qt's global pool or the application's
// workers, which may be busy for seconds.
#pragma once

#include "platform/core/bands.h"

namespace TamrinKit {

class BandHelpers : public imvaro::BandRunner {
public:
    // Helpers of the process's shared team, at most: with the asking thread
    // four threads copy a frame, where main memory's bandwidth is reached.
    static constexpr int kMaxSharedHelpers = 3;

    // The shared team: one helper fewer than the machine has cores, at most
    // kMaxSharedHelpers, started at the first call.
    static BandHelpers& shared();

    using imvaro::BandRunner::BandRunner;
};

} // namespace TamrinKit
