// A worker thread that writes to the grid's data source or to the engine is
// stopped in every build, with a message naming the call, before it can run
// beside the paint; the same calls on the main thread go through.
#include "kit/grid/engine/DataViewInternals.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;

template <class F> void onWorker(F f) {
    std::thread worker(f);
    worker.join();
}

TEST(GridMainThreadDeathTest, AWriteFromAWorkerAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QWidget window;
    auto* grid = new DataViewInternals(&window);
    const std::shared_ptr<DataSource> source = grid->iDataSource();
    source->AddColumn(0, QStringLiteral("C0"));
    source->AddRow("on the main thread");
    grid->iAddRow(QStringList{QStringLiteral("through the engine")});
    ASSERT_EQ(source->Count(), 2);

    EXPECT_DEATH(onWorker([&] { source->AddRow("from a worker"); }),
                 "DataSource::AddRow was called from a thread other than the main thread: "
                 "the grid's data source belongs to the main thread");
    EXPECT_DEATH(onWorker([&] { grid->iAddRow(QStringList{QStringLiteral("from a worker")}); }),
                 "DataViewInternals::iAddRow was called from a thread other than the main "
                 "thread: the grid engine belongs to the main thread");
    EXPECT_EQ(source->Count(), 2);
}

} // namespace
