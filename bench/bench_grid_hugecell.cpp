// The grid's repaint of a screen that holds one cell of 8 MB of text: the
// whole 1920 x 1080 view painted with every row rendered anew, the huge cell
// in the first row of the view, left, centred, right and decimal aligned;
// beside it the same screen without the huge cell; then the cell wrapped in
// a row two lines high (left, centred, right), of 8 and 50 MB, of words, of
// line breaks first and of spaces first; and the print of the grid with a
// 50 MB wrapped cell in a row of its usual height, and its PDF with every
// text shown from 64 KB to 50 MB. A cell shows only what fits, on one line
// or wrapped, so the frame should cost what an ordinary one does, and a page
// what its lines cost. The grid runs offscreen in a window of its own, as in
// bench_grid_render.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/output/PDF_Info_TMN.h"
#include "platform/files/FolderItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <utility>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr int kViewW = 1920;
constexpr int kViewH = 1080;
constexpr int kColumns = 4;
constexpr i64 kRows = 200;
constexpr qsizetype kHugeBytes = 8 * 1024 * 1024;

// 8 MB of words, a decimal point a third of the way in.
QString hugeText() {
    const QString word = QStringLiteral("lorem ipsum dolor sit amet ");
    QString text;
    text.reserve(kHugeBytes + word.size());
    while (text.size() < kHugeBytes)
        text += word;
    text.truncate(kHugeBytes);
    text[kHugeBytes / 3] = QLatin1Char('.');
    return text;
}

enum class Start { Words = 1, Breaks = 2, Spaces = 3 };

// kilobytes thousand units (UTF-16) of words, the first half of them line
// breaks or spaces when start says so. Made once per kind and size.
const QString& wrappedTextOfKB(Start start, qsizetype kilobytes) {
    static auto& made =
        imvarobench::heldForTheRun<std::map<std::pair<Start, qsizetype>, QString>>();
    QString& text = made[{start, kilobytes}];
    if (!text.isEmpty()) return text;
    const qsizetype size = kilobytes * 1024;
    const QString word = QStringLiteral("lorem ipsum dolor sit amet ");
    text.reserve(size + word.size());
    if (start == Start::Breaks) text.fill(QLatin1Char('\n'), size / 2);
    if (start == Start::Spaces) text.fill(QLatin1Char(' '), size / 2);
    while (text.size() < size)
        text += word;
    text.truncate(size);
    return text;
}
const QString& wrappedText(Start start, qsizetype megabytes) {
    return wrappedTextOfKB(start, megabytes * 1024);
}

// The resident set's peak since the last reset, and a reset of it (Linux:
// /proc/self/clear_refs); -1 where the kernel does not tell.
double peakResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    return -1.0;
}
double residentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    return -1.0;
}
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

struct HugeCellGrid {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DataViewInternals* grid = nullptr;
    QImage target{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};

    HugeCellGrid() {
        window->resize(kViewW, kViewH);
        grid = new DataViewInternals(window.get());
        grid->setGeometry(0, 0, kViewW, kViewH);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (int c = 0; c < kColumns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        for (i64 r = 0; r < kRows; ++r)
            ds->AddRow(QStringList{QStringLiteral("photo_%1.jpg").arg(r),
                                   QStringLiteral("%1 KB").arg(r % 9000 + 12),
                                   QStringLiteral("2048 x 1536"), QStringLiteral("Done")});
        window->show();
        QApplication::processEvents();
    }
    // The cell (0, 1) holds text, aligned as alignment says, on one line or
    // wrapped (by words) in a row two lines high.
    void set(const QString& text, i64 alignment, bool wrapped = false) {
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        ds->set_CellValue(0, 1, text);
        ds->Column(1)->Alignment = alignment;
        ds->Column(1)->TextWrapMode = wrapped ? 1 : 0;
        grid->set_iRowHeight(0, wrapped ? kTwoLines : grid->iRowHeight(1));
        frame();
    }
    static constexpr i64 kTwoLines = 36;
    // One frame: every row rendered anew, the whole view painted.
    void frame() {
        grid->InvalidateAllCells();
        QPainter g(&target);
        grid->Event_Paint(g, {});
    }
};

HugeCellGrid& fixture() {
    static auto& made = imvarobench::heldForTheRun<std::unique_ptr<HugeCellGrid>>();
    if (!made) made = std::make_unique<HugeCellGrid>();
    return *made;
}

// Args: alignment (1 left, 2 centre, 3 right, 4 decimal), huge (1) or not (0).
void BM_RepaintWithHugeCell(benchmark::State& state) {
    HugeCellGrid& f = fixture();
    static const QString huge = hugeText();
    f.set(state.range(1) ? huge : QStringLiteral("1234.5 KB"), state.range(0));
    for (auto _ : state)
        f.frame();
    static const char* const names[] = {"", "left", "centre", "right", "decimal"};
    state.SetLabel(std::string(names[state.range(0)]) +
                   (state.range(1) ? ", an 8 MB cell" : ", ordinary cells"));
}
BENCHMARK(BM_RepaintWithHugeCell)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// The same screens with the cell wrapped over a row that shows two lines.
// Args: alignment (1 left, 2 centre, 3 right); the text (0 ordinary, 1
// words, 2 line breaks first, 3 spaces first); its size in MB.
void BM_RepaintWithHugeWrappedCell(benchmark::State& state) {
    HugeCellGrid& f = fixture();
    const i64 kind = state.range(1);
    const qsizetype megabytes = state.range(2);
    f.set(kind ? wrappedText(Start(kind), megabytes)
               : QStringLiteral("several words that wrap over two lines"),
          state.range(0), true);
    for (auto _ : state)
        f.frame();
    static const char* const names[] = {"", "left", "centre", "right"};
    static const char* const kinds[] = {"an ordinary wrapped cell", "words", "line breaks first",
                                        "spaces first"};
    state.SetLabel(std::string(names[state.range(0)]) + ", " +
                   (kind ? std::to_string(megabytes) + " MB wrapped, " : std::string()) +
                   kinds[kind]);
}
BENCHMARK(BM_RepaintWithHugeWrappedCell)
    ->Args({1, 0, 0})
    ->ArgsProduct({{1, 2, 3}, {1, 2, 3}, {8, 50}})
    ->Unit(benchmark::kMillisecond);

// The grid printed (QPrinter into a PDF file, headings on every page) with a
// 50 MB wrapped cell of words in a row of its usual height: its page shows
// a few lines of it. Counters: the peak resident set during the print and
// what the print added to the set before it, in MB.
void BM_PrintWithHugeWrappedCell(benchmark::State& state) {
    HugeCellGrid& f = fixture();
    f.set(wrappedText(Start::Words, 50), 1, true);
    f.grid->set_iRowHeight(0, f.grid->iRowHeight(1));
    QTemporaryDir dir;
    double peak = 0.0;
    double added = 0.0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
        const double before = residentMB();
        resetPeakResident();
        benchmark::DoNotOptimize(f.grid->printOn(printer, true, true, false));
        peak = std::max(peak, peakResidentMB());
        added = std::max(added, peakResidentMB() - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = added;
    state.SetLabel("50 MB wrapped cell, a row of its usual height");
}
BENCHMARK(BM_PrintWithHugeWrappedCell)->Iterations(1)->Unit(benchmark::kMillisecond);

// The grid saved as a PDF of letter pages with every text shown (the default
// record but for the single page) with a wrapped cell of words of 64 KB to
// 50 MB: the row grows to its text and goes on over many pages, so the time
// a page should stay what it is. Arg: the cell's size in KB. Counters: the
// pages, the time a page and the peak resident set, in MB.
void BM_PdfAllTextWithHugeWrappedCell(benchmark::State& state) {
    HugeCellGrid& f = fixture();
    f.set(wrappedTextOfKB(Start::Words, state.range(0)), 1, true);
    QTemporaryDir dir;
    const imvaro::FolderItem file(dir.filePath(QStringLiteral("grid.pdf")));
    double peak = 0.0;
    double pages = 0.0;
    double ms = 0.0;
    for (auto _ : state) {
        auto info = std::make_shared<TamrinDataView::PDF_Info_TMN>();
        info->SinglePage = false;
        resetPeakResident();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(f.grid->iSaveAsPDF(file, info));
        ms = double(clock.nsecsElapsed()) / 1e6;
        peak = std::max(peak, peakResidentMB());
        state.PauseTiming();
        QFile written(dir.filePath(QStringLiteral("grid.pdf")));
        if (written.open(QIODevice::ReadOnly))
            pages = double(written.readAll().count("/Type /Page\n"));
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = pages > 0.0 ? ms / pages : 0.0;
    state.counters["peak_MB"] = peak;
    state.SetLabel(std::to_string(state.range(0)) + " KB wrapped cell, every text shown");
}
BENCHMARK(BM_PdfAllTextWithHugeWrappedCell)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(51200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
