// The grid's cell search: the cell under a point (Find_CellFromXY, run on
// every pointer move) at 10, 100 and 1,000 columns over 1,000,000 rows with
// column spans and tall cells, and one arrow step down over 100,000 hidden
// rows. Goals: the hit test within 2 µs at 100 columns whatever the row
// count; the step within 2 ms.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using TamrinDataView::Pair;
using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr i64 kRows = 1'000'000;
constexpr i64 kSpanEvery = 97;   // rows with a three-column span
constexpr i64 kTallEvery = 1009; // rows with a cell three rows high
constexpr int kPoints = 4096;    // points visited in turn

// A shown grid of rows x columns, spans and tall cells laid out, kept for
// the benchmarks of one column count.
struct SearchFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DataViewInternals* grid = nullptr;
    std::vector<std::pair<i64, i64>> points;

    SearchFixture(i64 columns, i64 rows) {
        window->resize(1200, 800);
        grid = new DataViewInternals(window.get());
        grid->setGeometry(0, 0, 1200, 800);
        grid->mAllowsOverflow = true; // columns keep their widths
        grid->set_iDefaultColumnWidth(QStringLiteral("60"));
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (i64 c = 0; c < columns; ++c)
            ds->AddColumn(QStringLiteral("C%1").arg(c));
        for (i64 r = 0; r < rows; ++r)
            ds->AddRow(QStringList{QStringLiteral("r%1").arg(r)});
        window->show();
        QApplication::processEvents();
        const i64 spanColumn = columns > 3 ? 2 : 0;
        for (i64 r = 0; r < rows; r += kSpanEvery)
            grid->set_iColumnSpan(r, spanColumn, 3);
        for (i64 r = 5; r < rows; r += kTallEvery)
            grid->set_iCellHeight(r, 1, false, 3 * grid->iRowHeight(r));
        grid->flushAddRowComplete();
        std::mt19937_64 random(42);
        const i64 width = grid->ScrollingLayerWidth();
        const i64 height = grid->iDataSource()->TotalRowsHeight();
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(i64(random() % std::uint64_t(width)),
                                i64(random() % std::uint64_t(height)));
    }
};

SearchFixture& fixture(i64 columns) {
    static auto& current = imvarobench::heldForTheRun<std::unique_ptr<SearchFixture>>();
    static i64 currentColumns = -1;
    if (currentColumns != columns) {
        current.reset(); // one at a time: a million rows each
        current = std::make_unique<SearchFixture>(columns, kRows);
        currentColumns = columns;
    }
    return *current;
}

void BM_FindCellFromXY(benchmark::State& state) {
    SearchFixture& f = fixture(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = f.points[i++ % f.points.size()];
        benchmark::DoNotOptimize(f.grid->Find_CellFromXY(x, y, true, false));
    }
    state.SetLabel(std::to_string(state.range(0)) + " columns, 1,000,000 rows");
}
BENCHMARK(BM_FindCellFromXY)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);

void BM_DownOverHiddenRows(benchmark::State& state) {
    static auto& f = imvarobench::heldForTheRun<std::unique_ptr<SearchFixture>>();
    if (!f) {
        f = std::make_unique<SearchFixture>(4, 100'100);
        std::shared_ptr<DataSource> ds = f->grid->iDataSource();
        for (i64 r = 1; r <= 100'000; ++r)
            ds->set_RowHidden(r, true);
        f->grid->flushAddRowComplete();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f->grid->find_nextValidCell(Pair{0, 3}, 0, 1, false));
    if (f->grid->find_nextValidCell(Pair{0, 3}, 0, 1, false).Left != 100'001)
        state.SkipWithError("the step did not land past the hidden rows");
}
BENCHMARK(BM_DownOverHiddenRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
