// The grid's output at size: the selection text of 100,000 rows of five
// columns, a paste of the same block (one Change for the whole paste), a cut
// of every other row of 100,000, the printed height of 100,000 rows with all
// text measured, and a 10,000-row PDF of letter pages (one view refresh at
// its end), and PDFs of one very tall row (refused past the page bound, else
// in a time that follows the pages). The grid runs offscreen in a window of
// its own.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/output/PDF_Info_TMN.h"
#include "platform/files/FolderItem.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <limits>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

class BenchGrid : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    int refreshes = 0;
    void Refresh() override {
        ++refreshes;
        DataViewInternals::Refresh();
    }
};

struct Fixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BenchGrid* grid = nullptr;

    explicit Fixture(i64 rows, i64 columns = 5) {
        window->resize(1000, 800);
        grid = new BenchGrid(window.get());
        grid->setGeometry(0, 0, 1000, 800);
        grid->set_iHasHeading(true);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (i64 c = 0; c < columns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        fill(rows, columns);
        window->show();
        QApplication::processEvents();
    }
    void fill(i64 rows, i64 columns) {
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (i64 r = 0; r < rows; ++r) {
            QStringList texts;
            for (i64 c = 0; c < columns; ++c)
                texts << QStringLiteral("cell %1.%2").arg(r).arg(c);
            ds->AddRow(texts);
        }
    }
    void selectAll() {
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (i64 r = 0; r < ds->Count(); ++r)
            ds->set_Selected(r, true);
    }
};

void BM_SelectionAsText(benchmark::State& state) {
    Fixture f(100000);
    f.selectAll();
    for (auto _ : state) {
        QString text = f.grid->SelectionAsText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SelectionAsText)->Unit(benchmark::kMillisecond);

// A block of 100,000 lines of five fields into an empty grid of five
// columns (row mode, nothing selected: every line appends its row).
void BM_Paste(benchmark::State& state) {
    QStringList lines;
    for (i64 r = 0; r < 100000; ++r)
        lines << QStringLiteral("a%1\tb\tc\td\te").arg(r);
    const QString text = lines.join(QStringLiteral("\r\n"));
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f(0);
        int changes = 0;
        f.grid->events.Change = [&] { ++changes; };
        state.ResumeTiming();
        f.grid->pasteText(text);
        state.PauseTiming();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        while (f.grid->ChangeTimer->Mode() != TimerTMN::kModeOff)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.counters["changes"] = changes;
        state.counters["rows"] = double(f.grid->iListCount());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every other row of 100,000 selected in row mode, then cut.
void BM_CutHalf(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f(100000);
        std::shared_ptr<DataSource> ds = f.grid->iDataSource();
        for (i64 r = 0; r < 100000; r += 2)
            ds->set_Selected(r, true);
        state.ResumeTiming();
        f.grid->iCut();
        state.PauseTiming();
        state.counters["rows"] = double(ds->Count());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CutHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintHeightAllText(benchmark::State& state) {
    Fixture f(100000);
    for (auto _ : state) {
        const i64 height = f.grid->iPrintHeight(true, {}, 612);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PrintHeightAllText)->Unit(benchmark::kMillisecond);

void BM_PdfTenThousandRows(benchmark::State& state) {
    Fixture f(10000);
    QTemporaryDir dir;
    const imvaro::FolderItem file(dir.filePath(QStringLiteral("grid.pdf")));
    for (auto _ : state) {
        auto info = std::make_shared<TamrinDataView::PDF_Info_TMN>();
        info->SinglePage = false;
        f.grid->refreshes = 0;
        const bool ok = f.grid->iSaveAsPDF(file, info);
        state.counters["ok"] = ok ? 1 : 0;
        state.counters["refreshes"] = f.grid->refreshes;
    }
}
BENCHMARK(BM_PdfTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// Three rows, the middle one of the given height, as one page (ExposeAllText
// off): a row of 2^63 points would take more pages than a reader opens and is
// refused at once; one of 2^27 goes on over 9,321 pages of 14,400 points, in
// a time that follows the pages.
void BM_PdfOneTallRow(benchmark::State& state) {
    Fixture f(3);
    const i64 height =
        state.range(0) == 63 ? std::numeric_limits<i64>::max() : i64(1) << state.range(0);
    f.grid->set_iRowHeight(1, height);
    QTemporaryDir dir;
    const imvaro::FolderItem file(dir.filePath(QStringLiteral("tall.pdf")));
    for (auto _ : state) {
        auto info = std::make_shared<TamrinDataView::PDF_Info_TMN>();
        info->ExposeAllText = false;
        const bool ok = f.grid->iSaveAsPDF(file, info);
        state.counters["ok"] = ok ? 1 : 0;
    }
}
BENCHMARK(BM_PdfOneTallRow)
    ->Arg(63)
    ->Arg(23)
    ->Arg(25)
    ->Arg(27)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
