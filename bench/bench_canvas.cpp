// Frames of the scrolling canvas: a whole-view frame against canvas size and
// device pixel ratio in cached and direct painting, a frame with 1 to 1000
// small invalid rectangles, the cost of merging n requests into a list, a
// wheel event to its painted frame on a 2000 x 20000 cached layer, a
// momentum step, and the CPU the 1 ms frame loop takes during a half-second
// animation.
// The canvas runs offscreen; its content is a grid of cells painted by a
// handler of fixed cost per cell.
#include "bench/bench_main.h"
#include "kit/canvas/CanvasRegions.h"
#include "kit/canvas/TamrinScrollingCanvas.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

constexpr double kCellW = 100.0; // points
constexpr double kCellH = 24.0;

class BenchCanvas : public TamrinScrollingCanvas {
public:
    using TamrinScrollingCanvas::DoScrollWheel;
    using TamrinScrollingCanvas::invalidateScrolling;
    using TamrinScrollingCanvas::RefreshTimer;
    using TamrinScrollingCanvas::RefreshTimerRun;
    using TamrinScrollingCanvas::ScrollToMouseTimer;

protected:
    bool PaintScrollingLayer(QPainter& g, const DoubleRect& area, double scale, double x0,
                             double y0) override {
        g.save();
        g.scale(scale, scale);
        g.translate(-x0, -y0);
        const int c0 = imvaro::toIntSaturating(std::floor(area.left() / kCellW));
        const int c1 = imvaro::toIntSaturating(std::ceil(area.right() / kCellW));
        const int r0 = imvaro::toIntSaturating(std::floor(area.top() / kCellH));
        const int r1 = imvaro::toIntSaturating(std::ceil(area.bottom() / kCellH));
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                g.fillRect(QRectF(c * kCellW, r * kCellH, kCellW - 1.0, kCellH - 1.0),
                           (r + c) % 2 ? QColor(240, 244, 255) : QColor(255, 255, 255));
        g.restore();
        return true;
    }
};

struct Fixture {
    std::unique_ptr<BenchCanvas> canvas = std::make_unique<BenchCanvas>();
    QImage target;

    Fixture(int w, int h, double dpr, std::int64_t mode, std::int64_t layerW, std::int64_t layerH) {
        canvas->set_renderMode(mode);
        canvas->resize(w, h);
        canvas->show();
        canvas->set_BackingScale(dpr);
        canvas->set_BackgroundColor(0x00E0E0E8u);
        canvas->set_ScrollingLayerSize({layerW, layerH});
        canvas->Refresh();
        target = QImage(imvaro::toIntSaturating(w * dpr), imvaro::toIntSaturating(h * dpr),
                        QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(dpr);
        frame({}); // first paint: the size change and the tiled background
    }
    // One frame as the timer runs it, then the paint of what it showed.
    void frame(const std::vector<IntRect>& areas) {
        canvas->RefreshTimerRun(canvas->RefreshTimer.get());
        QPainter g(&target);
        canvas->Event_Paint(g, areas);
    }
};

// Arguments: width, height, device pixel ratio x 10, render mode.
void BM_WholeViewFrame(benchmark::State& state) {
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    Fixture f(w, h, double(state.range(2)) / 10.0, state.range(3), 4000, 16000);
    for (auto _ : state) {
        // The whole visible content changed: served and composed.
        f.canvas->RefreshRectScrollingLayer(0, 0, w, h);
        f.frame({});
    }
    state.SetLabel(state.range(3) == 0 ? "cached" : "direct");
}
BENCHMARK(BM_WholeViewFrame)
    ->ArgNames({"w", "h", "dpr10", "mode"})
    ->ArgsProduct({{640}, {480}, {10, 20}, {0, 1}})
    ->Args({1920, 1080, 10, 0})
    ->Args({1920, 1080, 10, 1})
    ->Args({1920, 1080, 20, 0})
    ->Args({1920, 1080, 20, 1})
    ->Args({3840, 2160, 10, 0})
    ->Args({3840, 2160, 10, 1})
    ->Args({3840, 2160, 20, 0})
    ->Args({3840, 2160, 20, 1})
    ->Unit(benchmark::kMillisecond);

// Arguments: number of small rectangles, render mode. 1920 x 1080 at ratio 1.
void BM_SmallRectsFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture f(1920, 1080, 1.0, state.range(1), 2000, 20000);
    std::vector<IntRect> areas;
    for (auto _ : state) {
        areas.clear();
        for (int i = 0; i < n; ++i) {
            // Cells spread over the view, 20 x 20 points each, none touching.
            const std::int64_t x = (i * 37) % 90 * 21;
            const std::int64_t y = (i * 53) % 50 * 21;
            f.canvas->RefreshRectScrollingLayer(x, y, 20, 20);
            areas.push_back({x, y, 20, 20});
        }
        f.frame(areas);
    }
    state.SetLabel(state.range(1) == 0 ? "cached" : "direct");
}
BENCHMARK(BM_SmallRectsFrame)
    ->ArgNames({"rects", "mode"})
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Merging n requests into the view list: disjoint ones (the list grows),
// then the same n overlapping in a chain (the list stays one entry).
void BM_MergeRequests(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool overlapping = state.range(1) != 0;
    for (auto _ : state) {
        TamrinCanvas::RectList list;
        for (int i = 0; i < n; ++i) {
            const double x = overlapping ? i * 5.0 : (i % 100) * 30.0;
            const double y = overlapping ? 0.0 : (i / 100) * 30.0;
            TamrinCanvas::mergeInvalidRect(list, DoubleRect(x, y, 10.0, 10.0));
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetComplexityN(n);
    state.SetLabel(overlapping ? "chained" : "disjoint");
}
BENCHMARK(BM_MergeRequests)
    ->ArgNames({"n", "overlap"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One notch of a plain wheel on a 2000 x 20000 cached layer, then the frame
// that serves it and the paint of the whole view. Arguments: render mode.
void BM_WheelToPaintedFrame(benchmark::State& state) {
    Fixture f(1920, 1080, 1.0, state.range(0), 2000, 20000);
    f.canvas->ScrollwheelDuration = 0.0; // the step lands in the event itself
    double dy = 45.0;
    for (auto _ : state) {
        if (f.canvas->ScrollPositionY() > 18000.0) dy = -45.0;
        if (f.canvas->ScrollPositionY() < 100.0) dy = 45.0;
        f.canvas->DoScrollWheel(100, 100, 0, dy, 0, 0);
        f.frame({});
    }
    state.SetLabel(state.range(0) == 0 ? "cached" : "direct");
}
BENCHMARK(BM_WheelToPaintedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One momentum event (the kinetic source's step), without painting.
void BM_MomentumStep(benchmark::State& state) {
    Fixture f(1920, 1080, 1.0, 1, 2000, 20000);
    f.canvas->set_ScrollPositionY(5000);
    double dy = 3.0;
    for (auto _ : state) {
        if (f.canvas->ScrollPositionY() > 18000.0) dy = -3.0;
        if (f.canvas->ScrollPositionY() < 1000.0) dy = 3.0;
        f.canvas->DoScrollWheel(100, 100, 0, dy, 0, 4);
    }
}
BENCHMARK(BM_MomentumStep)->Unit(benchmark::kMicrosecond);

// A half-second eased wheel step run by the real 1 ms refresh timer on the
// event loop, painting as Qt asks; reports CPU time per wall-clock second.
void BM_FrameLoopCpuDuringAnimation(benchmark::State& state) {
    Fixture f(1280, 800, 1.0, state.range(0), 2000, 20000);
    f.canvas->ScrollwheelDuration = 0.5;
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        f.canvas->set_ScrollPositionY(0);
        const std::clock_t c0 = std::clock();
        QElapsedTimer t;
        t.start();
        f.canvas->DoScrollWheel(100, 100, 0, 600, 0, 0);
        // The event loop blocks while idle, so what it spends is the frames'.
        QEventLoop loop;
        QTimer::singleShot(550, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += double(t.nsecsElapsed()) / 1e9;
    }
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0.0;
    state.SetLabel(state.range(0) == 0 ? "cached" : "direct");
}
BENCHMARK(BM_FrameLoopCpuDuringAnimation)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
