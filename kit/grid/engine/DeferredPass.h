// The rule by which the engine restarts its deferred passes (row and column
// completion, row invalidation, the Change event): each request moves the
// pending run to one period from now, so a burst is served once, but never
// past a bound after the request that armed it, so a steady stream of
// requests cannot postpone the pass for ever. Pure: time is an argument.
#pragma once

namespace TamrinDataView::Internal {

class DeferredPass {
public:
    // A stream of requests still sees its pass at least this often: a tenth
    // of a second is about where a delay starts to read as lag, and at the
    // passes' periods (15 ms, 10 ms, 1 ms) it still folds every burst
    // shorter than that into one run.
    static constexpr double kMaxDeferralMs = 100.0;

    // Answers whether the timer is to be (re)armed now for a run periodMs
    // later. pending: a run armed before is still to come. A request that
    // finds nothing pending starts a new burst. While a run is pending, a
    // request moves it only as long as the moved run stays within
    // maxDeferralMs of the burst's first request; otherwise the run stays
    // where it is.
    bool request(bool pending, double nowMicroseconds, double periodMs,
                 double maxDeferralMs = kMaxDeferralMs);

    // When the burst's pending run is due by the caller's clock, in
    // microseconds; meaningful while the timer's run is pending.
    double dueMicroseconds() const { return mDueUs; }
    // When the burst's first request came.
    double firstRequestMicroseconds() const { return mFirstUs; }

private:
    double mFirstUs = 0.0;
    double mDueUs = 0.0;
};

} // namespace TamrinDataView::Internal
