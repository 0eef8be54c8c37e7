// The grid engine's row pass and sort driver: the deferred row pass at
// 1,000,000 rows, plain and with 1 % of the cells spanning columns or taller
// than their rows (the span and overlap maps built whole), beside the data
// model's column sort of the same rows; the comparison sort through the
// owner's CompareRows at 1,000 and 10,000 rows in random order and 1,000,000
// already in order; and the zoom handler at 1,000,000 rows.
//
// Limit of the comparison sort: it moves rows by exchanging neighbours, so
// rows in random order cost about n^2 / 4 exchanges and as many owner calls
// (10,000 rows: 25 million). It suits the small lists an owner compares by
// hand; large ones sort by column.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <numeric>
#include <random>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr int kViewW = 1280;
constexpr int kViewH = 800;
constexpr int kColumns = 3;
constexpr i64 kMillion = 1000000;

class BenchGrid : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    using DataViewInternals::ZoomChanged;
};

enum class Extras { None, Spans, TallCells };

// rows x 3 text columns in an open grid; with extras, every hundredth row
// has a cell spanning two columns or a cell 45 points high (rows of 20).
struct GridFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BenchGrid* grid = nullptr;

    GridFixture(i64 rows, Extras extras) {
        window->resize(kViewW, kViewH);
        grid = new BenchGrid(window.get());
        grid->setGeometry(0, 0, kViewW, kViewH);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (int c = 0; c < kColumns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        for (i64 r = 0; r < rows; ++r)
            ds->AddRow(QStringList{QStringLiteral("photo_%1.jpg").arg((r * 7919) % rows),
                                   QStringLiteral("%1 KB").arg(r % 9000 + 12),
                                   QStringLiteral("Done")});
        for (i64 r = 0; r < rows; r += 100) {
            if (extras == Extras::Spans) ds->set_ColumnSpan(r, 0, 2);
            if (extras == Extras::TallCells) ds->set_CellHeight(r, 1, 45);
        }
        window->show();
        QApplication::processEvents();
    }
};

GridFixture& fixture(i64 rows, Extras extras) {
    static auto& made =
        imvarobench::heldForTheRun<std::map<std::pair<i64, int>, std::unique_ptr<GridFixture>>>();
    auto& f = made[{rows, int(extras)}];
    if (!f) f = std::make_unique<GridFixture>(rows, extras);
    return *f;
}

const char* nameOf(Extras e) {
    switch (e) {
    case Extras::None:
        return "plain";
    case Extras::Spans:
        return "1 % spans";
    case Extras::TallCells:
        return "1 % tall cells";
    }
    return "";
}

// The deferred row pass (no sort column): layer size, overlap and span maps,
// column layout. Arg: 0 plain, 1 spans, 2 tall cells.
void BM_RowPass(benchmark::State& state) {
    const Extras extras = Extras(state.range(0));
    GridFixture& f = fixture(kMillion, extras);
    for (auto _ : state)
        f.grid->HandleTimer_AddRowComplete(nullptr);
    state.SetLabel(nameOf(extras));
    benchmark::DoNotOptimize(f.grid->SpannedCells.size() + f.grid->OverlappedCells.size());
}
BENCHMARK(BM_RowPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The maps alone, for the cost the extras add.
void BM_SpanAndOverlapMaps(benchmark::State& state) {
    const Extras extras = Extras(state.range(0));
    GridFixture& f = fixture(kMillion, extras);
    for (auto _ : state) {
        f.grid->FindAllCellOverlaps();
        f.grid->FindAllSpannedCells();
    }
    state.SetLabel(nameOf(extras));
}
BENCHMARK(BM_SpanAndOverlapMaps)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// For comparison: the data model's column sort of the same million rows.
void BM_ModelColumnSort(benchmark::State& state) {
    GridFixture& f = fixture(kMillion, Extras::None);
    bool ascending = true;
    for (auto _ : state) {
        f.grid->iDataSource()->SortByColumn(0, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_ModelColumnSort)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole sort driver through the owner's CompareRows, comparing a key per
// row identifier. Args: rows, 1 for random order (0: already in order).
void BM_CompareRowsSort(benchmark::State& state) {
    const i64 rows = state.range(0);
    const bool shuffled = state.range(1) != 0;
    GridFixture& f = fixture(rows, Extras::None);
    std::shared_ptr<DataSource> ds = f.grid->iDataSource();
    // key[id]: the owner's sort key of the row with that identifier.
    std::vector<i64> key(std::size_t(rows) + 2);
    f.grid->events.CompareRows = [&](i64 a, i64 b, i64, i64& result) {
        const i64 ka = key[std::size_t(ds->RowID(a))];
        const i64 kb = key[std::size_t(ds->RowID(b))];
        result = ka < kb ? -1 : (ka > kb ? 1 : 0);
        return true;
    };
    std::mt19937 random(108);
    for (auto _ : state) {
        state.PauseTiming();
        // The rows' keys in display order: shuffled, or ascending as they stand.
        std::vector<i64> order(static_cast<std::size_t>(rows));
        std::iota(order.begin(), order.end(), 0);
        if (shuffled) std::shuffle(order.begin(), order.end(), random);
        for (i64 r = 0; r < rows; ++r)
            key[std::size_t(ds->RowID(r))] = order[std::size_t(r)];
        state.ResumeTiming();
        f.grid->doSort();
    }
    f.grid->events.CompareRows = nullptr;
    state.SetLabel(shuffled ? "random order" : "in order");
}
BENCHMARK(BM_CompareRowsSort)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({kMillion, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The zoom handler at a million rows (goal: 4 ms or less).
void BM_ZoomChanged(benchmark::State& state) {
    GridFixture& f = fixture(kMillion, Extras::None);
    for (auto _ : state)
        f.grid->ZoomChanged();
}
BENCHMARK(BM_ZoomChanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
