// The grid's column layout and resizing: laying 200 columns out in a
// 4,000-point grid in each resizing mode (fixed, percent and star columns
// with minimums, fitted by the mode, overflow and underflow) and one drag
// step of a heading edge among 200 columns.
// The grid runs offscreen in a window of its own.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr int kColumns = 200;
constexpr int kWidth = 4000;

// A grid of the given width and columns, and rows of empty cells.
struct LayoutFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DataViewInternals* grid = nullptr;

    LayoutFixture(int width, int columns, i64 rows) {
        window->resize(width, 600);
        grid = new DataViewInternals(window.get());
        grid->setGeometry(0, 0, width, 600);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (int c = 0; c < columns; ++c)
            ds->AddColumn(QStringLiteral("C%1").arg(c));
        if (rows > 0) ds->set_Count(true, rows);
        window->show();
        QApplication::processEvents();
    }
    // Fixed, percent and star columns in turn, each with a minimum.
    void mixedWidths() {
        QStringList parts;
        for (int c = 0; c < kColumns; ++c)
            parts << (c % 3 == 0   ? QStringLiteral("40")
                      : c % 3 == 1 ? QStringLiteral("1%")
                                   : QStringLiteral("*"));
        grid->set_iColumnWidths(parts.join(u','));
        for (const auto& c : grid->iDataSource()->Columns())
            c->MinWidthExpression = QStringLiteral("12");
    }
};

void BM_LayoutByMode(benchmark::State& state) {
    // Kept for the run, never destroyed after the application object.
    static LayoutFixture& f = *new LayoutFixture(kWidth, kColumns, 0);
    f.mixedWidths();
    f.grid->mColumnResizingMode = state.range(0);
    f.grid->mAllowsOverflow = false;
    f.grid->mAllowsUnderflow = false;
    const std::vector<i64> first = f.grid->Calculate_ColumnWidths();
    for (auto _ : state) {
        const std::vector<i64>& widths = f.grid->Calculate_ColumnWidths();
        benchmark::DoNotOptimize(widths.data());
        if (widths != first) state.SkipWithError("the layout changed between runs");
    }
    i64 total = 0;
    for (i64 w : first)
        total += w;
    state.counters["total_points"] = double(total);
    state.SetLabel("mode " + std::to_string(state.range(0)));
}
BENCHMARK(BM_LayoutByMode)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_DragStep(benchmark::State& state) {
    // Kept for the run, never destroyed after the application object.
    static LayoutFixture& f = *new LayoutFixture(kWidth, kColumns, 0);
    f.mixedWidths();
    f.grid->Calculate_ColumnWidths();
    f.grid->set_ColumnResizingIndex(3);
    const i64 left = f.grid->iDataSource()->Column(3)->LeftActual;
    i64 step = 0;
    for (auto _ : state) {
        // Back and forth over a few points, so every step applies.
        f.grid->Calculate_ColumnWidthsDrag(3, left + 30 + (step++ % 2) * 6);
    }
    f.grid->set_ColumnResizingIndex(-1);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
