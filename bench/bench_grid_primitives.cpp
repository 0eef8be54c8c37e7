// The grid's drawing primitives: the grid-line and border pass over 4,000
// cells (goal 1 ms), a screen of 50 x 5 wrapped cells drawn cold at scale 1
// and 2 (goal 16 ms; nothing of a text is cached between calls), a column-drag frame composed from
// cached column pictures at 1920 x 1080 (goal 4 ms), and a column-resize step in which one column's
// width changed (only that column and the star column after it are rendered again). The grid runs
// offscreen in a window of its own.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/GridLineRules.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

constexpr int kViewW = 1920;
constexpr int kViewH = 1080;

class BenchGrid : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    using TamrinScrollingCanvas::mBackingScale;
};

struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BenchGrid* grid = nullptr;
    Window(int rows, int columns, const QString& widths) {
        window->resize(kViewW, kViewH);
        grid = new BenchGrid(window.get());
        grid->setGeometry(0, 0, kViewW, kViewH);
        std::shared_ptr<DataSource> ds = grid->iDataSource();
        for (int c = 0; c < columns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        for (int r = 0; r < rows; ++r) {
            QStringList texts;
            for (int c = 0; c < columns; ++c)
                texts << QStringLiteral("photo_%1_%2.jpg").arg(r).arg(c);
            ds->AddRow(texts);
        }
        grid->miHasHeading = true;
        if (!widths.isEmpty()) grid->set_iColumnWidths(widths);
        window->show();
        QApplication::processEvents();
        grid->ColumnWidths();
    }
};

// 200 rows of 20 cells, 96 x 20 points each: every grid line, a few borders.
void BM_BorderPass(benchmark::State& state) {
    Window w(200, 20, QString());
    BenchGrid& g = *w.grid;
    g.miGridLinesHorizontal = 3;
    g.miGridLinesVertical = 3;
    std::shared_ptr<DataSource> ds = g.iDataSource();
    for (int r = 0; r < 200; r += 7)
        ds->set_CellBorderBottom(r, r % 20, 5);
    DataViewInternals::GridLineRects rects;
    const i64 n = g.iColumnCount() + 1;
    for (i64 r = 0; r < 200; ++r)
        for (i64 c = 0; c < 20; ++c)
            rects[TamrinDataView::Internal::GridLines::cellIndex(r, c, n)] = {c * 96, r * 20, 96,
                                                                              19};
    QImage target(kViewW, 4000, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&target);
        g.drawGridLines(p, rects, 0, 0, 0, 1.0);
    }
    state.counters["cells"] = double(rects.size());
}
BENCHMARK(BM_BorderPass)->Unit(benchmark::kMicrosecond);

// A screen of wrapped file names: 50 rows x 5 columns of 384 x 21 points
// on 1920 x 1080, each text longer than its cell, so every one is laid out,
// found too long and cut.
void BM_WrappedScreen(benchmark::State& state) {
    Window w(1, 1, QString());
    const double s = double(state.range(0));
    constexpr int kRows = 50;
    constexpr int kRowHeight = kViewH / kRows;
    QImage target(int(kViewW * s), int(kViewH * s), QImage::Format_ARGB32_Premultiplied);
    const QString text = QStringLiteral(
        "IMG_%1 holiday at the seaside with a name long enough to wrap over lines.jpg");
    for (auto _ : state) {
        state.PauseTiming();
        target.fill(Qt::white);
        state.ResumeTiming();
        QPainter p(&target);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 5; ++c)
                w.grid->DrawString(p, text.arg(r * 5 + c), i64(c * 384 * s),
                                   i64(r * kRowHeight * s), i64(384 * s), i64(kRowHeight * s), 0, 2,
                                   QString(), false, false, 13.0 * s, 0x00000000u, false, 1, true,
                                   i64(2 * s));
    }
    state.SetLabel(QStringLiteral("scale %1").arg(s).toStdString());
}
BENCHMARK(BM_WrappedScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One drag frame with every column picture already cached.
void BM_DragFrame(benchmark::State& state) {
    Window w(100, 8, QStringLiteral("240,240,240,240,240,240,240,*"));
    BenchGrid& g = *w.grid;
    std::vector<i64> lefts;
    i64 x = 0;
    for (i64 c = 0; c < 8; ++c) {
        lefts.push_back(x);
        x += g.mColumnWidth(c);
    }
    g.ColumnDraggingIndex = 2;
    g.ColumnDragImage = g.render_Column(2, true, -1);
    g.ColumnDragCurrentPos = lefts;
    g.ColumnDragNewPositions = lefts;
    g.dragx = 700;
    QImage target(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&target);
        g.Draw_DraggingColumns(p, 0.0, 0.0); // renders and keeps the pictures
    }
    for (auto _ : state) {
        QPainter p(&target);
        g.Draw_DraggingColumns(p, 0.0, 0.0);
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// One resize step: column 0 one point wider, the star column after it
// narrower; the other pictures are reused.
void BM_ResizeStep(benchmark::State& state) {
    Window w(100, 8, QStringLiteral("200,240,240,240,240,240,240,*"));
    BenchGrid& g = *w.grid;
    QImage target(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&target);
        g.Draw_ResizingCOlumns(p, 0.0, 0.0);
    }
    int width = 200;
    for (auto _ : state) {
        state.PauseTiming();
        width = width == 200 ? 201 : 200;
        g.set_iColumnWidths(QStringLiteral("%1,240,240,240,240,240,240,*").arg(width));
        g.ColumnWidths();
        state.ResumeTiming();
        QPainter p(&target);
        g.Draw_ResizingCOlumns(p, 0.0, 0.0);
    }
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv);
}
