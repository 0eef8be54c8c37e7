// The data source object: a new one, row identifiers and their wrap, the
// identifier-to-index look-up against a linear search, cell keys, hosts.
#include "tests/kit/grid/model/model_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace modeltest;

TEST(DataSource, StartsEmpty) {
    DataSource ds;
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_EQ(ds.ColumnCount(), 0);
    EXPECT_EQ(ds.TotalRowsHeight(), 0);
    EXPECT_EQ(ds.DefaultRowHeight(), 20);
    // A key of 0 can stand for no cell, since row and column identifiers start at 1.
    EXPECT_EQ(ds.CellKey(0, 0), 0u);
    EXPECT_EQ(ds.CurrentParent, -1);
    EXPECT_FALSE(ds.HasCellFormats());
    EXPECT_FALSE(ds.HasCellBorders());
    EXPECT_FALSE(ds.hasRowHeights());
}

TEST(DataSource, CellKeysHoldTheRowIdentifierLowAndTheColumnIdentifierHigh) {
    DataSource ds;
    fillTable(ds, 3, 7);
    EXPECT_EQ(ds.RowID(6), 7);
    // Row 6 has identifier 7 and column 2 has identifier 3, so the key is 3 * 2^32 + 7. It is
    // built from identifiers, not indexes, and so survives the column move below.
    EXPECT_EQ(ds.CellKey(6, 2), 3ull * 4294967296ull + 7ull);
    ds.MoveColumn(2, 0);
    EXPECT_EQ(ds.CellKey(6, 0), 3ull * 4294967296ull + 7ull) << "the key follows the column";
    // Each pair has one bad coordinate. The table has 7 rows and 3 columns, so 7 and 3 are the
    // first indexes past the end.
    for (auto [row, column] : {std::pair{-1, 0}, {7, 0}, {0, -1}, {0, 3}})
        EXPECT_EQ(ds.CellKey(row, column), 0u) << row << "," << column;
    EXPECT_EQ(ds.RowID(-1), 0);
    EXPECT_EQ(ds.RowID(7), 0);
}

TEST(DataSource, IdentifiersCountUpAndAreNotReusedBeforeTheCounterWraps) {
    DataSource ds;
    fillTable(ds, 1, 3);
    EXPECT_EQ(ds.RowID(0), 1);
    EXPECT_EQ(ds.RowID(2), 3);
    // Identifiers 1 to 3 are used up. Neither removing the newest row nor emptying the table turns
    // the counter back, so the next row gets 4.
    ds.RemoveRow(2);
    ds.DeleteAllRows();
    ds.AddRow("x");
    EXPECT_EQ(ds.RowID(0), 4);
}

TEST(DataSource, IdentifiersSkipTheSentinelsAndRowsInUseAfterTheWrap) {
    DataSource ds;
    ds.AddColumn("c");
    ds.AddRow("first");  // 1
    ds.AddRow("second"); // 2
    // The next identifier is 0xFFFFFFFE, the highest one handed out, and reaching it does not yet
    // count as a wrap.
    DataSourceInspector::setLastID(ds, 0xFFFFFFFDu);
    ds.AddRow("last before the wrap");
    EXPECT_EQ(ds.RowID(2), 0xFFFFFFFE);
    EXPECT_FALSE(DataSourceInspector::rolledOver(ds));
    // Neither all ones nor 0 is handed out; 1 and 2 are still rows.
    ds.AddRow("after");
    EXPECT_TRUE(DataSourceInspector::rolledOver(ds));
    // The search passes over 0xFFFFFFFF and 0, then over 1 and 2, which are still in use, and
    // settles on 3.
    EXPECT_EQ(ds.RowID(3), 3);
    ds.RemoveRow(0);
    // Removing row 0 has freed identifier 1, and with the counter at 0 it is the next candidate.
    // Three rows remain, so the new one is at index 3.
    DataSourceInspector::setLastID(ds, 0);
    ds.AddRow("reuses 1");
    EXPECT_EQ(ds.RowID(3), 1);
    EXPECT_EQ(ds.CellText(3, 0), "reuses 1");
}

TEST(DataSource, AReusedIdentifierTakesOverNothingTheRemovedRowLeftBehind) {
    DataSource ds;
    ds.AddColumn("c");
    ds.AddRow("a"); // 1
    ds.AddRow("b"); // 2
    // Each setting is stored under the row's identifier, 1. If the leftovers were not cleared when
    // 1 is issued again, the new row would start out hidden, expanded and spanning two columns.
    ds.set_RowHidden(0, true);
    ds.set_RowExpanded(0, true);
    ds.set_ColumnSpan(0, 0, 2);
    ds.RemoveRow(0); // leaves its hidden, expanded and span entries
    DataSourceInspector::setLastID(ds, 0xFFFFFFFEu);
    ds.AddRow("new"); // wraps and gets 1 again
    ASSERT_EQ(ds.RowID(1), 1);
    EXPECT_FALSE(ds.RowHidden(1, false));
    EXPECT_FALSE(ds.RowExpanded(1));
    EXPECT_EQ(ds.ColumnSpan(1, 0), 1);
}

TEST(DataSource, RowByIDAgreesWithALinearSearchThroughAnyRestructuring) {
    DataSource ds;
    ds.AddColumn("c");
    std::mt19937 random(11);
    // Identifiers of removed rows are kept as well, so the look-up is also asked for rows that are
    // gone and must answer -1.
    std::vector<std::uint32_t> everIssued;
    auto check = [&](int step) {
        const std::vector<std::uint32_t>& rows = DataSourceInspector::rows(ds);
        // Ask in a random order so cache misses hit every position.
        std::vector<std::uint32_t> asked = everIssued;
        std::shuffle(asked.begin(), asked.end(), random);
        for (const std::uint32_t id : asked) {
            const auto it = std::find(rows.begin(), rows.end(), id);
            const std::int64_t expected = it == rows.end() ? -1 : it - rows.begin();
            ASSERT_EQ(ds.RowByID(id), expected) << "id " << id << " at step " << step;
        }
    };
    for (int step = 0; step < 400; ++step) {
        const std::int64_t count = ds.Count();
        // Three of the six cases add a row and one removes a row, so the table tends to grow over
        // the 400 steps.
        switch (random() % 6) {
        case 0:
        case 1:
            ds.AddRow("a");
            break;
        case 2:
            ds.InsertRow(count ? std::int64_t(random() % count) : 0, QStringLiteral("i"));
            break;
        case 3:
            if (count) ds.RemoveRow(std::int64_t(random() % count));
            break;
        case 4:
            if (count) ds.SwapRows(std::int64_t(random() % count), std::int64_t(random() % count));
            break;
        case 5: {
            std::vector<std::uint32_t> order = DataSourceInspector::rows(ds);
            std::shuffle(order.begin(), order.end(), random);
            DataSourceInspector::reorder(ds, order);
            break;
        }
        }
        // Just the adding cases raise the count, and LastIndex then points at the new row,
        // wherever it was inserted.
        if (ds.Count() > count) everIssued.push_back(std::uint32_t(ds.RowID(ds.LastIndex)));
        if (step % 10 == 0) check(step);
        // Single look-ups between changes exercise the partial refresh.
        if (!everIssued.empty()) ds.RowByID(everIssued[random() % everIssued.size()]);
    }
    check(400);
    EXPECT_EQ(ds.RowByID(0xFFFFFFFFu), -1);
    EXPECT_EQ(ds.RowByID(0), -1);
}

TEST(DataSource, NotifiesLiveHostsInOrderAndSkipsDeadOnes) {
    DataSource ds;
    FakeHost twice;
    ds.AddHost(&twice);
    ds.AddHost(&twice);
    {
        // This host is destroyed at the closing brace, before the first notification, without
        // removeHost being called here.
        FakeHost gone;
        ds.AddHost(&gone);
    }
    ds.RaiseCellChanged(1, 2, true);
    ds.RaiseColumnAdded(-1);
    ds.RaiseCountChanged();
    ds.RaiseDataChanged();
    ds.RaiseRowChanged(4, false);
    // A host attached twice is told twice for each event, and an event reaches both entries before
    // the next one starts.
    EXPECT_EQ(twice.log, (std::vector<std::string>{"cell 1 2 scroll", "cell 1 2 scroll",
                                                   "column -1", "column -1", "count", "count",
                                                   "data", "data", "row 4", "row 4"}));
    twice.log.clear();
    ds.removeHost(&twice);
    ds.RaiseCountChanged();
    EXPECT_TRUE(twice.log.empty()) << "one removeHost detaches every entry";
}

TEST(DataSource, AHostThatDetachesWhileNotifiedEndsTheWalkCleanly) {
    DataSource ds;
    struct Leaving : FakeHost {
        DataSource* source = nullptr;
        // It logs first and then detaches itself in the middle of the walk, which changes the host
        // list being walked.
        void HandeDataSource_CountChanged() override {
            FakeHost::HandeDataSource_CountChanged();
            source->removeHost(this);
        }
    } leaving;
    FakeHost after;
    leaving.source = &ds;
    ds.AddHost(&leaving);
    ds.AddHost(&after);
    // In the first round the leaving host frees place 0, the second host moves into it, and the
    // walk goes on past it. The second round reaches that host alone, so both logs end with one
    // entry.
    ds.RaiseCountChanged();
    ds.RaiseCountChanged();
    EXPECT_EQ(leaving.log.size(), 1u);
    EXPECT_EQ(after.log.size(), 1u)
        << "the host that moved into the freed place is reached next time";
}
