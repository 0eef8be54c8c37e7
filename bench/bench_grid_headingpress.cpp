// A press on the check-all box of a check-box column's heading over
// 1,000,000 rows: every row whose box differs is set, raises CellAction and
// is marked for redraw (goal: under 300 ms a press). Each round alternates
// between unchecking and checking all.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

void BM_CheckAllBoxPress(benchmark::State& state) {
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto* grid = new DataViewInternals(window.get());
    grid->setGeometry(0, 0, 800, 600);
    grid->set_iHasHeading(true);
    grid->set_iHeadingHeight(20);
    std::shared_ptr<DataSource> ds = grid->iDataSource();
    ds->AddColumn(QStringLiteral("Check"));
    ds->set_ColumnType(0, TamrinDataView::CellTypeCheckBox);
    const i64 rows = state.range(0);
    ds->set_Count(true, rows);
    for (i64 r = 0; r < rows; r += 2)
        ds->set_CellState(r, 0, 1); // half checked: the heading box is mixed
    grid->set_iColumnCheckAll(0, true);
    window->show(); // the grid opens and lays its columns and layer out
    QApplication::processEvents();
    grid->set_iColumnWidths(QStringLiteral("200"));
    QApplication::processEvents();
    i64 actions = 0;
    grid->events.CellAction = [&](i64, i64) { ++actions; };
    const double x = double(grid->miCellPadding) + 2.0 + 7.0;
    if (!grid->MouseDownInHeading(x, 10.0) && actions == 0) {
        state.SkipWithError("the press missed the check-all box");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid->MouseDownInHeading(x, 10.0));
        // The row marks are the deferred redraw's, not the press's.
        state.PauseTiming();
        grid->InvalidRows.clear();
        state.ResumeTiming();
    }
    state.counters["CellAction"] =
        benchmark::Counter(double(actions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckAllBoxPress)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
