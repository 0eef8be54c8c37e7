// The grid's automatic check boxes: checking (and unchecking) one folder of
// 1,000 to 100,000 children in the first column, whose heading shows a
// check-all box. The state spreads to every child, the folder and its parent
// are summed again and the heading box once from every row, so the time
// should grow with the number of rows, not with its square.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

// Row 0 a folder over row 1, a folder over `children` rows; a last row apart.
struct FolderFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DataViewInternals* grid = nullptr;

    explicit FolderFixture(i64 children) {
        window->resize(800, 600);
        grid = new DataViewInternals(window.get());
        grid->setGeometry(0, 0, 800, 600);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        ds->AddColumn(QStringLiteral("Check"));
        ds->AddRow(QStringLiteral("top"));
        ds->AddChildRow(0, QStringList{QStringLiteral("folder")});
        // Children are appended after the folder's last descendant, which is
        // the end of the list here: added as plain rows, then linked.
        for (i64 k = 0; k < children; ++k)
            ds->AddRow(QStringLiteral("child"));
        for (i64 k = 0; k < children; ++k)
            ds->set_RowParent(2 + k, 1);
        ds->AddRow(QStringLiteral("apart"));
        grid->set_iAutomaticCheckBoxes(true);
        grid->set_iColumnCheckAll(0, true);
    }
};

void BM_CheckFolderUnderHeadingBox(benchmark::State& state) {
    FolderFixture f(state.range(0));
    i64 checked = 1;
    for (auto _ : state) {
        f.grid->set_iCellState(1, 0, true, checked);
        checked = 1 - checked;
        // The row marks are the deferred pass's; they are not part of the spread.
        state.PauseTiming();
        f.grid->InvalidRows.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckFolderUnderHeadingBox)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
