// The grid's pointer: one drag-selection step with 1,000,000 rows selected
// (goal: within 16 ms, one frame; the first step of a drag checks the whole
// range, later ones only the rows between two ranges), one hover move from cell to cell over
// 100 columns at 10,000 and 1,000,000 rows (goal: within 50 µs whatever the
// row count), and the drag pictures' shadow at 1000 x 4000 pixels (goal:
// within 40 ms).
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "tests/kit/grid/GridWindow.h"

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TamrinDataView::Pair;
using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

class Probe : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    using DataViewInternals::MouseDragScrollingLayer;
    using DataViewInternals::MouseMoveScrollingLayer;
};

// A shown grid of rows x columns 60 points wide.
struct PointerFixture {
    std::unique_ptr<QWidget> window = gridtest::makeGridWindow(1200, 800);
    Probe* grid = gridtest::placeGrid<Probe>(*window, QRect(0, 0, 1200, 800));

    PointerFixture(i64 rows, i64 columns) {
        grid->mAllowsOverflow = true;
        grid->set_iDefaultColumnWidth(QStringLiteral("60"));
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        gridtest::addTextColumns(*ds, columns);
        for (i64 r = 0; r < rows; ++r)
            ds->AddRow(QStringList{QStringLiteral("r%1").arg(r)});
        window->show();
        QApplication::processEvents();
        grid->flushAddRowComplete();
    }
    double rowY(i64 row) {
        return double(grid->RowTop(row) + grid->Calculate_HeadingSpace(false)) + 2.0;
    }
};

void BM_DragSelectionStep(benchmark::State& state) {
    static auto& f = imvarobench::heldForTheRun<std::unique_ptr<PointerFixture>>();
    constexpr i64 kRows = 1'000'000;
    if (!f) f = std::make_unique<PointerFixture>(kRows, 4);
    Probe& g = *f->grid;
    g.mSelectionType = 1;
    std::shared_ptr<DataSource> ds = g.iDataSource();
    for (i64 r = 0; r < kRows; ++r)
        ds->set_Selected(r, true);
    g.LastClickedCell = Pair{0, 0};
    g.LastDragCell = Pair{};
    const double ends[2] = {f->rowY(kRows - 2), f->rowY(kRows - 1)};
    int i = 0;
    for (auto _ : state) {
        // Each step gives or takes the last row back: one row changes.
        g.MouseDragScrollingLayer(30.0 + double(i % 2), ends[i % 2]);
        ++i;
    }
    if (ds->SelectionCount() < kRows - 1) state.SkipWithError("the range was not kept selected");
    state.SetLabel("1,000,000 rows selected");
}
BENCHMARK(BM_DragSelectionStep)->Unit(benchmark::kMicrosecond);

// The first step of a drag (or one after the rows or the selection changed)
// checks every row of the range: the same million rows, nothing changing.
void BM_DragSelectionFirstStep(benchmark::State& state) {
    static auto& f = imvarobench::heldForTheRun<std::unique_ptr<PointerFixture>>();
    constexpr i64 kRows = 1'000'000;
    if (!f) f = std::make_unique<PointerFixture>(kRows, 4);
    Probe& g = *f->grid;
    g.mSelectionType = 1;
    std::shared_ptr<DataSource> ds = g.iDataSource();
    for (i64 r = 0; r < kRows; ++r)
        ds->set_Selected(r, true);
    g.LastClickedCell = Pair{0, 0};
    const double y = f->rowY(kRows - 1);
    int i = 0;
    for (auto _ : state) {
        g.LastDragCell = Pair{};
        g.MouseDragScrollingLayer(30.0 + double(i++ % 2), y);
    }
    state.SetLabel("1,000,000 rows selected, the whole range checked");
}
BENCHMARK(BM_DragSelectionFirstStep)->Unit(benchmark::kMillisecond);

void BM_HoverMove(benchmark::State& state) {
    static auto& f = imvarobench::heldForTheRun<std::unique_ptr<PointerFixture>>();
    static i64 rows = -1;
    if (rows != state.range(0)) {
        f.reset();
        f = std::make_unique<PointerFixture>(state.range(0), 100);
        rows = state.range(0);
    }
    Probe& g = *f->grid;
    g.events.CellMouseEnter = [](i64, i64) {};
    g.events.CellMouseExit = [](i64, i64) {};
    g.events.CellMouseMove = [](i64, i64, i64, i64) {};
    const i64 last = rows - 1;
    const double points[4][2] = {{35, f->rowY(last / 2)},
                                 {95, f->rowY(last / 2)},
                                 {4000, f->rowY(last)},
                                 {5000, f->rowY(3)}};
    int i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % 4]; // a new cell at every move
        benchmark::DoNotOptimize(g.MouseMoveScrollingLayer(p[0], p[1]));
    }
    state.SetLabel(std::to_string(rows) + " rows x 100 columns");
}
BENCHMARK(BM_HoverMove)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_AddShadow(benchmark::State& state) {
    static auto& f = imvarobench::heldForTheRun<std::unique_ptr<PointerFixture>>();
    if (!f) f = std::make_unique<PointerFixture>(1, 1);
    QImage p(1000, 4000, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, qPremultiply(qRgba(x % 256, y % 256, 128, 255 - (y * 255) / 4000)));
    const i64 s = state.range(0);
    const bool all = s != 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(f->grid->AddShadow(p, s, all, all, true, true));
    state.SetLabel(all ? "size 15, every side (rows)" : "size 10, left and right (column)");
}
BENCHMARK(BM_AddShadow)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
