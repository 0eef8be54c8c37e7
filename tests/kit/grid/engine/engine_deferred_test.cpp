// Deferred completion through the engine: a burst of row, column and
// invalidation requests is served by one pass, a steady stream of requests
// still gets its pass within the bound, and what the notifications and the
// passes do. Passes are counted by wrapping the timers' Action; time is the
// fixture's stepped clock, or a clock of the engine's alone where requests
// must come with no timer firing between them.
#include "EngineFixture.h"

#include <functional>

namespace enginetest {
namespace {

using TamrinDataView::Internal::DeferredPass;

class EngineDeferred : public EngineFixture {
protected:
    // Counts the runs of a timer's pass and then runs the pass itself.
    static void countRuns(TimerTMN& timer, int& runs) {
        auto pass = timer.events.Action;
        timer.events.Action = [pass, &runs](TimerTMN& t) {
            ++runs;
            pass(t);
        };
    }

    void useSteppedClock() {
        grid->set_MicrosecondClock([this] { return now; });
    }

    double now = 1e9; // microseconds, stepped by the tests
};

struct PassCase {
    const char* name;
    TimerTMN* (*timer)(DataViewInternals&);
    DeferredPass& (*pass)(DataViewInternals&);
    void (*request)(DataViewInternals&);
};

const PassCase kPasses[] = {
    {"row completion", [](DataViewInternals& e) { return e.AddRowCompleteTimer.get(); },
     [](DataViewInternals& e) -> DeferredPass& { return e.AddRowCompletePass; },
     [](DataViewInternals& e) { e.iAddRow(); }},
    {"column completion", [](DataViewInternals& e) { return e.AddColumnCompleteTimer.get(); },
     [](DataViewInternals& e) -> DeferredPass& { return e.AddColumnCompletePass; },
     [](DataViewInternals& e) { e.HandeDataSource_ColumnAdded(-1); }},
    {"row invalidation", [](DataViewInternals& e) { return e.RowInvalidateTimer.get(); },
     [](DataViewInternals& e) -> DeferredPass& { return e.RowInvalidatePass; },
     [](DataViewInternals& e) { e.iInvalidateRow(3); }},
};

TEST_F(EngineDeferred, ABurstIsServedByOnePass) {
    show();
    fill(5, 2);
    ASSERT_TRUE(settle());
    for (const PassCase& c : kPasses) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        countRuns(*c.timer(engine()), runs);
        // Five hundred requests without a return to the event loop: no run
        // can come between them.
        for (int i = 0; i < 500; ++i)
            c.request(engine());
        EXPECT_EQ(c.timer(engine())->Mode(), TimerTMN::kModeSingle);
        ASSERT_TRUE(waitFor([&] { return runs > 0; }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(EngineDeferred, RequestsPastTheBoundLeaveThePendingRunWhereItIs) {
    show();
    ASSERT_TRUE(settle());
    useSteppedClock();
    for (const PassCase& c : kPasses) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        TimerTMN& timer = *c.timer(engine());
        countRuns(timer, runs);
        const double first = now;
        std::vector<double> dues;
        for (int i = 0; i < 50; ++i) { // every 10 ms of the engine's clock
            c.request(engine());
            dues.push_back(c.pass(engine()).dueMicroseconds());
            now += 10000.0;
        }
        // Each request moved the run on until the next move would have
        // passed the bound; from there on it stayed.
        const double bound = first + DeferredPass::kMaxDeferralMs * 1000.0;
        EXPECT_GT(dues[1], dues[0]);
        EXPECT_LE(dues.back(), bound);
        EXPECT_GT(dues.back() + 10000.0, bound - timer.Period() * 1000.0);
        EXPECT_EQ(dues[20], dues.back());
        ASSERT_TRUE(waitFor([&] { return runs > 0; }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(runs, 1);
        now += 1e6;
    }
}

TEST_F(EngineDeferred, AStreamOfRequestsDoesNotStarveThePass) {
    // Requests half a period apart on the fixture's clock, which the timers
    // and the bound both read: a timer restarted by every request would never
    // fire while the stream lasts.
    show();
    fill(3, 2);
    ASSERT_TRUE(settle());
    for (const PassCase& c : kPasses) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        TimerTMN& timer = *c.timer(engine());
        countRuns(timer, runs);
        const double gap = timer.Period() / 2.0;
        const double first = steppedTime.nowMs();
        double servedAfter = -1.0; // ms from the first request to the step that saw the run
        int requests = 0;
        while (runs == 0 && steppedTime.nowMs() - first < 3.0 * DeferredPass::kMaxDeferralMs) {
            c.request(engine());
            ++requests;
            steppedTime.advance(gap);
            if (runs > 0) servedAfter = steppedTime.nowMs() - first;
        }
        ASSERT_GT(runs, 0) << "after " << requests << " requests";
        EXPECT_LE(servedAfter, DeferredPass::kMaxDeferralMs + timer.Period() + gap);
        EXPECT_GT(requests, 2) << "the stream outlasted one period";
        ASSERT_TRUE(settle());
    }
}

TEST_F(EngineDeferred, APassRunNowIsNotRunAgainByItsTimer) {
    show();
    fill(4, 2);
    ASSERT_TRUE(settle());
    int runs = 0;
    countRuns(*grid->AddRowCompleteTimer, runs);
    grid->iAddRow();
    ASSERT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    // A rectangle wants the completed state: the pass runs inside the call.
    const auto r = grid->iRectFromCell(4, 0);
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(r.Top, 4 * 20);
    ASSERT_TRUE(settle());
    EXPECT_EQ(runs, 0); // the timer itself never fired
}

TEST_F(EngineDeferred, NotificationsMarkRowsOrRequestPasses) {
    show();
    fill(6, 3);
    ASSERT_TRUE(settle());
    auto ds = source();
    constexpr i64 kFarRow = 5000;

    // A cell format marks its row only.
    ds->set_CellBold(2, 1, true);
    EXPECT_TRUE(grid->InvalidRows.count(2));
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(grid->InvalidRows.empty());

    // A count asks for the row completion only.
    grid->RenderedHeading[0] = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    ds->set_Count(true, 8);
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    EXPECT_FALSE(grid->RenderedHeading.empty());
    ASSERT_TRUE(settle());

    // Data changed: every row and the heading render again, and the rows
    // complete. (A row far below the view stands for the cached rows: no
    // paint renders it again behind the test's back.)
    grid->mRenderedRowsInactive[kFarRow][0] = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    ds->RaiseDataChanged();
    EXPECT_FALSE(grid->mRenderedRowsInactive.count(kFarRow));
    EXPECT_TRUE(grid->RenderedHeading.empty());
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    ASSERT_TRUE(settle());

    // A column: every row renders again after the column pass, the layer keeps its height.
    const i64 height = grid->ScrollingLayerHeight();
    grid->mRenderedRowsInactive[kFarRow][0] = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    ds->AddColumn(QStringLiteral("C3"));
    EXPECT_EQ(grid->AddColumnCompleteTimer->Mode(), TimerTMN::kModeSingle);
    EXPECT_TRUE(grid->mRenderedRowsInactive.count(kFarRow));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(grid->mRenderedRowsInactive.count(kFarRow));
    EXPECT_EQ(grid->ScrollingLayerHeight(), height);
}

TEST_F(EngineDeferred, TheRowCompletionSortsOnlyByAColumnThatExists) {
    show();
    auto ds = source();
    ds->AddColumn(QStringLiteral("Name"));
    for (const char* name : {"b", "c", "a"})
        ds->AddRow(QString::fromLatin1(name));
    ASSERT_TRUE(settle());
    for (const i64 column : {i64(-1), i64(1)}) { // none, and one past the last
        grid->mSortColumn = column;
        grid->iAddRow(QStringLiteral("0"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(grid->iCell(0, 0), QStringLiteral("b")) << column;
    }
    grid->mSortColumn = 0;
    ds->Column(0)->SortDirection = 1; // the texts' order reversed
    grid->HandeDataSource_CountChanged();
    ASSERT_TRUE(settle());
    QStringList column;
    for (i64 r = 0; r < ds->Count(); ++r)
        column << grid->iCell(r, 0);
    EXPECT_EQ(column, (QStringList{"c", "b", "a", "0", "0"}))
        << column.join(QLatin1Char(',')).toStdString();
}

TEST_F(EngineDeferred, ThePassesRunOnAControlWithNoWidthOrColumns) {
    // Nothing to lay out: no width to share, no widths to read.
    grid->setGeometry(0, 0, 0, 0);
    show();
    grid->iAddRow(QStringList{"a", "b"});
    grid->HandeDataSource_ColumnAdded(-1);
    grid->iInvalidateRow(0);
    ASSERT_TRUE(settle());
    source()->AddColumn(QStringLiteral("C0"));
    source()->Column(0)->WidthExpression = QStringLiteral("50%");
    grid->iAddRow(QStringList{"c"});
    ASSERT_TRUE(settle());
    const auto r = grid->iRectFromCell(1, 0);
    EXPECT_EQ(r.Top, 20);
    EXPECT_GE(r.Width, 0);
    EXPECT_EQ(grid->RowFromY(25, false), 1);
    EXPECT_FALSE(grid->iRowIsVisible(5));
}

TEST_F(EngineDeferred, ACellChangedWithScrollBringsTheCellIntoView) {
    show();
    fill(100, 2);
    grid->HandeDataSource_CountChanged(); // rows added behind the engine's back
    ASSERT_TRUE(settle());
    ASSERT_DOUBLE_EQ(grid->ScrollPositionY(), 0.0);
    source()->RaiseCellChanged(90, 1, false);
    ASSERT_TRUE(settle());
    EXPECT_DOUBLE_EQ(grid->ScrollPositionY(), 0.0);
    source()->RaiseCellChanged(90, 1, true);
    EXPECT_TRUE(grid->InvalidRows.count(90));
    // The canvas's default animation ends with the cell's row in view.
    EXPECT_TRUE(waitFor([&] {
        return double(grid->RowTop(91)) <= grid->ScrollPositionY() + double(grid->Height());
    }));
}

} // namespace
} // namespace enginetest
