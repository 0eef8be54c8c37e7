// What the grid paints beside and over its rows: a warm 1920 x 1080 frame
// scrolled sideways with locked columns, a frame of a folder opening over
// 1,000 and 100,000 children (the frame should not grow with them), the
// dragged-rows picture of 10, 1,000 and 100,000 rows (time, and the picture's
// size, capped), and the heading segment and column pictures.
// The grid runs offscreen in a window of its own; a frame is the canvas's
// paint of the whole view into a picture of the view's size.
#include "bench/bench_main.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <map>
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

struct Fixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BenchGrid* grid = nullptr;
    QImage target;

    Fixture() {
        window->resize(kViewW, kViewH);
        grid = new BenchGrid(window.get());
        grid->setGeometry(0, 0, kViewW, kViewH);
        grid->miHasHeading = true;
        grid->miHeadingHeight = -1;
    }
    std::shared_ptr<DataSource> ds() { return grid->iDataSource(); }
    void open(double dpr) {
        window->show();
        QApplication::processEvents();
        grid->set_BackingScale(dpr);
        grid->InvalidateAllCells();
        target = QImage(imvaro::toIntSaturating(kViewW * dpr),
                        imvaro::toIntSaturating(kViewH * dpr), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(dpr);
    }
    void frame() {
        QPainter g(&target);
        grid->Event_Paint(g, {});
    }
};

// Twelve columns of 300 points, two locked (or a count far past the columns,
// which locks the twelve), scrolled sideways a notch at a time and back,
// after one sweep has filled the caches. Args: backing scale, locked count.
void BM_LockedColumnsFrameWarm(benchmark::State& state) {
    Fixture f;
    for (int c = 0; c < 12; ++c)
        f.ds()->AddColumn(QStringLiteral("Column %1").arg(c));
    f.grid->set_iColumnWidths(QStringLiteral("300,300,300,300,300,300,300,300,300,300,300,300"));
    for (i64 r = 0; r < 2000; ++r) {
        QStringList texts;
        for (int c = 0; c < 12; ++c)
            texts << QStringLiteral("cell %1.%2").arg(r).arg(c);
        f.ds()->AddRow(texts);
    }
    f.grid->iLockColumns(state.range(1));
    f.open(double(state.range(0)));
    constexpr int kSteps = 40;
    for (int i = 0; i < kSteps; ++i) {
        f.grid->set_ScrollPositionX(10.0 + 37.0 * i);
        f.frame();
    }
    int i = 0, dir = 1;
    for (auto _ : state) {
        f.grid->set_ScrollPositionX(10.0 + 37.0 * i);
        f.frame();
        i += dir;
        if (i == kSteps - 1 || i == 0) dir = -dir;
    }
    state.SetLabel(QStringLiteral("scale %1, %2 locked")
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .toStdString());
}
BENCHMARK(BM_LockedColumnsFrameWarm)
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({1, 10000000})
    ->Unit(benchmark::kMillisecond);

// A folder at the top opening, halfway, over n children. Arg: n.
void BM_FolderAnimationFrame(benchmark::State& state) {
    Fixture f;
    f.ds()->AddColumn(QStringLiteral("Name"));
    f.ds()->AddColumn(QStringLiteral("Size"));
    f.ds()->AddRow(QStringList{QStringLiteral("folder")});
    f.ds()->set_isFolder(0, true);
    f.ds()->set_RowExpanded(0, true);
    const i64 n = state.range(0);
    for (i64 r = 0; r < n; ++r)
        f.ds()->AddChildRow(0,
                            QStringList{QStringLiteral("child %1").arg(r), QStringLiteral("1 KB")});
    for (i64 r = 0; r < 100; ++r)
        f.ds()->AddRow(QStringList{QStringLiteral("after %1").arg(r)});
    f.grid->set_iHierarchical(true);
    f.grid->reset_rowtops(0);
    f.open(1.0);
    f.grid->FolderAnimationStartRow = 0;
    f.grid->FolderAnimationEndRow = n;
    f.grid->FolderAnimationExpanding = true;
    f.grid->FolderAnimationpercent = 0.5;
    f.grid->Render_ChildRows(0);
    f.frame();
    double p = 0.1;
    for (auto _ : state) {
        f.grid->FolderAnimationpercent = p;
        f.frame();
        p = p < 0.9 ? p + 0.01 : 0.1;
    }
    state.SetLabel(QStringLiteral("%1 children").arg(n).toStdString());
}
BENCHMARK(BM_FolderAnimationFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Grids kept between runs of a benchmark, dropped before the application.
std::map<i64, std::unique_ptr<Fixture>> gDragFixtures;
std::unique_ptr<Fixture> gHeadingFixture;

// The dragged-rows picture of n rows, made anew (its drag cache emptied
// each time). Args: n, backing scale.
void BM_DraggedRowsPicture(benchmark::State& state) {
    const i64 n = state.range(0);
    auto& slot = gDragFixtures[n * 10 + state.range(1)];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        for (int c = 0; c < 4; ++c)
            slot->ds()->AddColumn(QStringLiteral("Column %1").arg(c));
        for (i64 r = 0; r < n; ++r)
            slot->ds()->AddRow(QStringList{QStringLiteral("photo_%1.jpg").arg(r),
                                           QStringLiteral("12 KB"), QStringLiteral("2048 x 1536"),
                                           QStringLiteral("Done")});
        slot->open(double(state.range(1)));
    }
    Fixture& f = *slot;
    f.grid->DraggingRows.resize(std::size_t(n));
    for (i64 r = 0; r < n; ++r)
        f.grid->DraggingRows[std::size_t(r)] = r;
    for (auto _ : state) {
        f.grid->rendered_DraggingRows.clear();
        f.grid->Render_DraggingRows(true);
        benchmark::DoNotOptimize(f.grid->DraggingRowsImage);
    }
    state.counters["picture_MB"] = double(f.grid->DraggingRowsImage.sizeInBytes()) / 1e6;
    state.counters["height_px"] = double(f.grid->DraggingRowsImage.height());
    state.counters["gap_pt"] = double(f.grid->DraggingRowsImageSpace);
    state.SetLabel(QStringLiteral("%1 rows, scale %2").arg(n).arg(state.range(1)).toStdString());
}
BENCHMARK(BM_DraggedRowsPicture)
    ->Args({10, 1})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

Fixture& headingFixture() {
    std::unique_ptr<Fixture>& f = gHeadingFixture;
    if (!f) {
        f = std::make_unique<Fixture>();
        for (int c = 0; c < 8; ++c)
            f->ds()->AddColumn(QStringLiteral("Heading %1").arg(c));
        for (i64 r = 0; r < 2000; ++r)
            f->ds()->AddRow(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        f->grid->mSortColumn = 2;
        f->open(1.0);
    }
    return *f;
}

// One heading segment as wide as the view, and one column picture (a
// dragged, translucent one). Arg: backing scale.
void BM_HeadingSegment(benchmark::State& state) {
    Fixture& f = headingFixture();
    f.grid->set_BackingScale(double(state.range(0)));
    for (auto _ : state) {
        QImage strip = f.grid->Render_HeaderSeg(0.0, double(kViewW) * double(state.range(0)));
        benchmark::DoNotOptimize(strip);
    }
    f.grid->set_BackingScale(1.0);
}
BENCHMARK(BM_HeadingSegment)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ColumnPicture(benchmark::State& state) {
    Fixture& f = headingFixture();
    f.grid->set_BackingScale(double(state.range(0)));
    for (auto _ : state) {
        QImage column = f.grid->render_Column(1, true, -1);
        benchmark::DoNotOptimize(column);
    }
    f.grid->set_BackingScale(1.0);
}
BENCHMARK(BM_ColumnPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return imvarobench::runWithWidgets(argc, argv, [] {
        gDragFixtures.clear();
        gHeadingFixture.reset();
    });
}
