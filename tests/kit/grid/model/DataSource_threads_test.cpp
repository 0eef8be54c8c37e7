// How a worker updates rows: it hands each update (row identifier and value)
// to the main thread, which finds the row by identifier while its own edits
// move the rows around. The hand-over is a locked queue that ThreadSanitizer
// can see through (the distribution's Qt event queue it cannot).
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace modeltest;

namespace {

struct Update {
    std::uint32_t id;
    QString status;
};

class UpdateQueue {
public:
    void post(Update update) {
        std::lock_guard lock(mMutex);
        mPending.push_back(std::move(update));
    }
    std::vector<Update> take() {
        std::lock_guard lock(mMutex);
        return std::exchange(mPending, {});
    }

private:
    std::mutex mMutex;
    std::vector<Update> mPending;
};

} // namespace

TEST(DataSourceThreads, UpdatesPostedFromAWorkerLandInTheirRowsByIdentifier) {
    DataSource ds;
    fillTable(ds, 2, 50);
    std::vector<std::uint32_t> ids;
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        ids.push_back(idAt(ds, r));

    UpdateQueue queue;
    // Only identifiers and texts travel; the worker never sees the data source.
    std::thread worker([&queue, ids] {
        for (const std::uint32_t id : ids)
            queue.post({id, QStringLiteral("done %1").arg(id)});
    });
    std::size_t applied = 0;
    int step = 0;
    while (applied < ids.size()) {
        // The main thread keeps changing the row order meanwhile.
        if (step < 40) {
            ds.InsertRow(0, QStringLiteral("new"));
            ds.SwapRows(1, ds.Count() - 1);
            ++step;
        }
        for (const Update& update : queue.take()) {
            const std::int64_t row = ds.RowByID(update.id);
            ASSERT_GE(row, 0);
            ds.set_CellValue(row, 1, Variant(update.status));
            ++applied;
        }
    }
    worker.join();
    for (const std::uint32_t id : ids)
        EXPECT_EQ(ds.CellText(ds.RowByID(id), 1), QStringLiteral("done %1").arg(id));
}
