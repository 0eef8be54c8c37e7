// Kit foundation hot paths: the DoubleRect predicates and integer cover
// (which must not allocate), split and division of regions, and re-arming a
// TimerTMN. Allocations per iteration are counted and reported.
#include "kit/foundation/TamrinGeometry.h"
#include "kit/foundation/TimerTMN.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> gAllocations{0};

// Allocations made while the loop ran, per iteration.
// Counted from the first pass through the body to the end of the last, so
// Google Benchmark's own start-up allocations stay out of the figure.
class AllocationCount {
public:
    explicit AllocationCount(benchmark::State& state)
        : mState(state) {}
    ~AllocationCount() {
        const double made = double(mLast - mStart); // read before the map insertion below
        mState.counters["allocs/iter"] =
            benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    }
    void bodyStarts() {
        if (!mStarted) {
            mStart = gAllocations.load();
            mStarted = true;
        }
    }
    void bodyEnds() { mLast = gAllocations.load(); }

private:
    benchmark::State& mState;
    bool mStarted = false;
    std::size_t mStart = 0;
    std::size_t mLast = 0;
};

using TamrinGeometry::DoubleRect;

// Rectangles in every relation to a view: apart, touching, overlapping, nested.
std::vector<DoubleRect> sampleRects() {
    std::vector<DoubleRect> out;
    for (int i = 0; i < 64; ++i)
        out.emplace_back((i % 8) * 37.5 - 40, (i / 8) * 29.25 - 30, 20 + (i % 5) * 31,
                         15 + (i % 7) * 23);
    return out;
}

void BM_Predicates(benchmark::State& state) {
    const std::vector<DoubleRect> rects = sampleRects();
    const DoubleRect view(0, 0, 300, 200);
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        int hits = 0;
        for (const DoubleRect& r : rects)
            hits += int(view.Overlaps(r)) + int(view.Contains(r)) + int(view.Intersects(r));
        benchmark::DoNotOptimize(hits);
        allocs.bodyEnds();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(rects.size()) * 3);
}
BENCHMARK(BM_Predicates);

void BM_IntegerCoverCached(benchmark::State& state) {
    const std::vector<DoubleRect> rects = sampleRects();
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        std::int64_t sum = 0;
        for (const DoubleRect& r : rects)
            sum += r.Operator_Convert().Width;
        benchmark::DoNotOptimize(sum);
        allocs.bodyEnds();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(rects.size()));
}
BENCHMARK(BM_IntegerCoverCached);

void BM_Split(benchmark::State& state) {
    const DoubleRect a(0, 0, 30, 30);
    const DoubleRect b(10, 10, 10, 10);
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        benchmark::DoNotOptimize(a.split(b));
        allocs.bodyEnds();
    }
}
BENCHMARK(BM_Split);

// The canvas's use: an invalid region cut by the visible area.
void BM_Divide(benchmark::State& state) {
    const DoubleRect region(-20, 50, 400, 80);
    const DoubleRect visible(0, 0, 300, 200);
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        benchmark::DoNotOptimize(region / visible);
        allocs.bodyEnds();
    }
}
BENCHMARK(BM_Divide);

// A burst of redraw requests re-arms one single-shot timer again and again.
void BM_TimerReArm(benchmark::State& state) {
    TimerTMN timer;
    timer.set_Period(1000);
    timer.set_Mode(TimerTMN::kModeSingle);
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        timer.set_Mode(TimerTMN::kModeSingle);
        allocs.bodyEnds();
    }
}
BENCHMARK(BM_TimerReArm);

// For contrast: a mode change replaces the native timer.
void BM_TimerRecreate(benchmark::State& state) {
    TimerTMN timer;
    timer.set_Period(1000);
    AllocationCount allocs(state);
    for (auto _ : state) {
        allocs.bodyStarts();
        timer.set_Mode(TimerTMN::kModeSingle);
        timer.set_Mode(TimerTMN::kModeOff);
        allocs.bodyEnds();
    }
}
BENCHMARK(BM_TimerRecreate);

} // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // timers need the main thread's event dispatcher
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
