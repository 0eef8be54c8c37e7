// DeferredPass: the bounded restart rule of the engine's deferred passes.
#include "kit/grid/engine/DeferredPass.h"

#include <cmath>

namespace TamrinDataView::Internal {

namespace {
constexpr double kMicrosecondsPerMs = 1000.0;
}

bool DeferredPass::request(bool pending, double nowMicroseconds, double periodMs,
                           double maxDeferralMs) {
    // A NaN period would make due NaN, which passes the bound test below every time; such periods
    // count as zero, due at once.
    const double period = std::isfinite(periodMs) && periodMs > 0.0 ? periodMs : 0.0;
    const double due = nowMicroseconds + period * kMicrosecondsPerMs;
    if (!pending) {
        mFirstUs = nowMicroseconds;
        mDueUs = due;
        return true;
    }
    // With a 15 ms period and a 100 ms bound, a request 85 ms into the burst still moves the run,
    // to 100; one at 86 would need 101 and leaves mDueUs alone.
    if (due > mFirstUs + maxDeferralMs * kMicrosecondsPerMs) return false;
    mDueUs = due;
    return true;
}

} // namespace TamrinDataView::Internal
