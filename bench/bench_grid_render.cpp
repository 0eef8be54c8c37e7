// The grid's rendering: a whole 1920 x 1080 frame of a grid of four text
// columns while scrolling, from a warm row cache (the rows already rendered)
// at the top, the middle and the end of 10,000 and 1,000,000 rows, and from a
// cold one (every row rendered anew); one row segment rendered; and the
// memory the row cache holds when full.
// The grid runs offscreen in a window of its own; a frame is the canvas's
// paint of the whole view into a picture of the view's size.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr int kViewW = 1920;
constexpr int kViewH = 1080;
constexpr int kColumns = 4;
constexpr i64 kRowHeight = 20; // points, the default
// A scroll step of a wheel notch or two, in points.
constexpr double kStep = 37.0;
// Frames per warm sweep: the sweep covers about five screens, well inside
// the cache (twenty screens of rows).
constexpr int kWarmFrames = 150;

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class BenchGrid : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    using TamrinScrollingCanvas::mBackingScale;
};

// One grid of rows x 4 text columns in a window of the view's size, made
// once per row count and kept for the whole run.
struct GridFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BenchGrid* grid = nullptr;
    QImage target;

    explicit GridFixture(i64 rows) {
        window->resize(kViewW, kViewH);
        grid = new BenchGrid(window.get());
        grid->setGeometry(0, 0, kViewW, kViewH);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (int c = 0; c < kColumns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        for (i64 r = 0; r < rows; ++r)
            ds->AddRow(QStringList{
                QStringLiteral("photo_%1.jpg").arg(r), QStringLiteral("%1 KB").arg(r % 9000 + 12),
                QStringLiteral("2048 x 1536"),
                r % 7 == 0 ? QStringLiteral("Failed to write file") : QStringLiteral("Done")});
        window->show();
        QApplication::processEvents();
        grid->InvalidateAllCells();
        setScale(1.0);
    }
    void setScale(double dpr) {
        grid->set_BackingScale(dpr);
        grid->InvalidateAllCells();
        target = QImage(imvaro::toIntSaturating(kViewW * dpr),
                        imvaro::toIntSaturating(kViewH * dpr), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(dpr);
    }
    double maxScroll() { return double(grid->iDataSource()->TotalRowsHeight()) - double(kViewH); }
    // One frame at the scroll position y: the whole view painted.
    void frame(double y) {
        grid->set_ScrollPositionY(y);
        QPainter g(&target);
        grid->Event_Paint(g, {});
    }
};

GridFixture& fixture(i64 rows) {
    static auto& made = imvarobench::heldForTheRun<std::map<i64, std::unique_ptr<GridFixture>>>();
    auto& f = made[rows];
    if (!f) f = std::make_unique<GridFixture>(rows);
    return *f;
}

// Warm: a sweep down and back over five screens near a position, after one
// sweep has filled the cache. Args: rows, position (per cent of the list),
// backing scale.
void BM_ScrollFrameWarm(benchmark::State& state) {
    GridFixture& f = fixture(state.range(0));
    f.setScale(double(state.range(2)));
    const double start = f.maxScroll() * double(state.range(1)) / 100.0;
    const double base = std::max(0.0, std::min(start, f.maxScroll() - kWarmFrames * kStep));
    for (int i = 0; i < kWarmFrames; ++i)
        f.frame(base + kStep * i);
    int i = 0;
    int dir = 1;
    for (auto _ : state) {
        f.frame(base + kStep * i);
        i += dir;
        if (i == kWarmFrames - 1 || i == 0) dir = -dir;
    }
    state.SetLabel(QStringLiteral("%1 rows, at %2%, scale %3")
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .arg(state.range(2))
                       .toStdString());
    f.setScale(1.0);
}
BENCHMARK(BM_ScrollFrameWarm)
    ->Args({10000, 0, 1})
    ->Args({10000, 50, 1})
    ->Args({1000000, 0, 1})
    ->Args({1000000, 50, 1})
    ->Args({1000000, 100, 1})
    ->Args({1000000, 50, 2})
    ->MeasureProcessCPUTime() // the frame copy's helper threads count too
    ->Unit(benchmark::kMillisecond);

// Cold: every frame jumps to rows never seen since the cache was emptied,
// so each visible row is rendered.
void BM_ScrollFrameCold(benchmark::State& state) {
    GridFixture& f = fixture(state.range(0));
    f.setScale(double(state.range(1)));
    const double jump = double(kViewH) * 41.0; // past the twenty screens the cache keeps
    double y = 0.0;
    for (auto _ : state) {
        f.frame(y);
        y += jump;
        if (y > f.maxScroll()) {
            y = std::fmod(y, f.maxScroll()) + kStep;
            state.PauseTiming();
            f.grid->InvalidateAllCells();
            state.ResumeTiming();
        }
    }
    state.SetLabel(
        QStringLiteral("%1 rows, scale %2").arg(state.range(0)).arg(state.range(1)).toStdString());
    f.setScale(1.0);
}
BENCHMARK(BM_ScrollFrameCold)
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// One row segment of the view's width, four text cells, rendered anew.
void BM_RenderRowSegment(benchmark::State& state) {
    GridFixture& f = fixture(1000000);
    f.setScale(double(state.range(0)));
    const double bs = double(state.range(0));
    i64 row = 500000;
    for (auto _ : state) {
        QImage picture = f.grid->Render_RowSeg(row, 0, imvaro::toInt64Saturating(kViewW * bs),
                                               kRowHeight, false, 0, kColumns, bs, true);
        benchmark::DoNotOptimize(picture);
        row = row + 1 < 1000000 ? row + 1 : 0;
    }
    state.SetLabel(QStringLiteral("scale %1").arg(state.range(0)).toStdString());
    f.setScale(1.0);
}
BENCHMARK(BM_RenderRowSegment)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The row cache filled to its bound by scrolling down: the pictures it holds
// and the heap they take.
void BM_RowCacheMemory(benchmark::State& state) {
    GridFixture& f = fixture(1000000);
    f.setScale(double(state.range(0)));
    double pictures = 0.0;
    double bytes = 0.0;
    double heap = 0.0;
    for (auto _ : state) {
        f.grid->InvalidateAllCells();
        const std::size_t before = heapInUse();
        for (double y = 0.0; f.grid->RowSegCacheList.size() <= std::size_t(f.grid->CacheRowCount);
             y += double(kViewH))
            f.frame(y);
        heap = double(heapInUse() - before);
        pictures = 0.0;
        bytes = 0.0;
        for (const auto& [row, segments] : f.grid->RenderedRows())
            for (const auto& [segment, picture] : segments) {
                pictures += 1.0;
                bytes += double(picture.sizeInBytes());
            }
    }
    state.counters["CacheRowCount"] = double(f.grid->CacheRowCount);
    state.counters["pictures"] = pictures;
    state.counters["picture_MB"] = bytes / 1e6;
    state.counters["heap_MB"] = heap / 1e6;
    state.SetLabel(QStringLiteral("scale %1").arg(state.range(0)).toStdString());
    f.setScale(1.0);
}
BENCHMARK(BM_RowCacheMemory)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
