// How a worker updates grid rows (as the batch worker will): it posts each
// update, a row identifier and a value, through MainThread::post, and the
// main thread finds the row by identifier while its own edits move the rows
// around. Run under ThreadSanitizer, this checks the real hand-over: the
// worker never touches the data source.
#include "app/shell/MainThread.h"
#include "tests/kit/grid/model/model_fixtures.h"
#include "tests/support/fixtures.h"

#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace modeltest;

TEST(RowsFromAWorker, UpdatesLandInTheirRowsByIdentifierWhileRowsMove) {
    DataSource ds;
    fillTable(ds, 2, 50);
    std::vector<std::uint32_t> ids;
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        ids.push_back(idAt(ds, r));

    std::size_t applied = 0;
    bool lostRow = false;
    // Only identifiers and texts travel; the worker never sees the data source.
    std::thread worker([&ds, &applied, &lostRow, ids] {
        for (const std::uint32_t id : ids)
            imvaro::MainThread::post([&ds, &applied, &lostRow, id] {
                const std::int64_t row = ds.RowByID(id);
                if (row < 0)
                    lostRow = true;
                else
                    ds.set_CellValue(row, 1, Variant(QStringLiteral("done %1").arg(id)));
                ++applied;
            });
    });
    // The main thread keeps changing the row order while the updates arrive.
    for (int step = 0; step < 40; ++step) {
        ds.InsertRow(0, QStringLiteral("new"));
        ds.SwapRows(1, ds.Count() - 1);
        QCoreApplication::processEvents();
    }
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied == ids.size(); }, testsupport::kHangGuardMs));
    EXPECT_FALSE(lostRow);
    for (const std::uint32_t id : ids)
        EXPECT_EQ(ds.CellText(ds.RowByID(id), 1), QStringLiteral("done %1").arg(id));
}
