// The engine's life: what construction leaves (timers, data source, defaults,
// focus), the order of events at opening and closing, the owner's data
// source and the columns it takes over, a closed engine staying inert, and
// flags put back when an owner's handler throws.
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/ui/TextLine.h"
#include "tests/kit/grid/engine/EngineFixture.h"
#include "tests/kit/grid/model/model_fixtures.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using TamrinDataView::Pair;
using Log = std::vector<std::string>;

// Uses the shared fixture unchanged; the subclass gives these tests a suite name of their own.
class EngineCore : public EngineFixture {};

// ===== construction

TEST_F(EngineCore, ConstructionLeavesSixStoppedTimersWithTheirPeriods) {
    // The timers are checked from one table, and each row carries its name so that a failure tells
    // which timer is wrong.
    struct Case {
        const char* name;
        TimerTMN* timer;
        double periodMs;
    };
    DataViewInternals& e = engine();
    const Case cases[] = {
        {"AddRowCompleteTimer", e.AddRowCompleteTimer.get(), 15.0},
        {"AddColumnCompleteTimer", e.AddColumnCompleteTimer.get(), 15.0},
        {"ChangeTimer", e.ChangeTimer.get(), 1.0},
        {"HoldingTimer", e.HoldingTimer.get(), 800.0},
        {"HoveringTimer", e.HoveringTimer.get(), 1000.0},
        {"RowInvalidateTimer", e.RowInvalidateTimer.get(), 10.0},
    };
    // Construction has to set period and handler but start nothing: a mode other than off would
    // let a handler run before the grid is open.
    for (const Case& c : cases) {
        ASSERT_NE(c.timer, nullptr) << c.name;
        EXPECT_EQ(c.timer->Mode(), TimerTMN::kModeOff) << c.name;
        EXPECT_EQ(c.timer->Period(), c.periodMs) << c.name;
        EXPECT_TRUE(bool(c.timer->events.Action)) << c.name << ": a handler is attached";
    }
    // The delays read their defaults while the timers run at the defaults' periods.
    EXPECT_EQ(e.mEditDelay, 0.0);
    EXPECT_EQ(e.mDragDelay, 0.8);
}

TEST_F(EngineCore, ConstructionGivesAnOwnEmptyDataSourceThatNotifiesTheEngine) {
    DataViewInternals& e = engine();
    ASSERT_NE(e.mDataSource, nullptr);
    EXPECT_EQ(e.iDataSource(), e.mDataSource);
    EXPECT_EQ(e.mDataSource->ColumnCount(), 0);
    EXPECT_EQ(e.mDataSource->Count(), 0);
    // The source is empty and its count has not changed, so the timer can start just because the
    // notification arrived. The engine answers by scheduling a pass, not by doing the row work
    // inside the call.
    e.mDataSource->RaiseCountChanged();
    EXPECT_NE(e.AddRowCompleteTimer->Mode(), TimerTMN::kModeOff)
        << "the engine is a host of its data source";
    ASSERT_TRUE(e.ScrollerBounds.has_value());
    // A placeholder size that lets code read the bounds before any layout; opening replaces it
    // with the control's own width, as the opening test checks.
    EXPECT_EQ(*e.ScrollerBounds, (TamrinGeometry::IntRect{0, 0, 100, 100}));
    EXPECT_EQ(e.AlignmentHorizonal, 1);
    EXPECT_EQ(e.AlignmentVertical, 1);
}

TEST_F(EngineCore, DefaultsOfTheStateBeforeTheFirstLayout) {
    DataViewInternals& e = engine();
    // The row tables start with one entry each, while the column caches below start empty. Code
    // that reads the first row top therefore needs no check for emptiness at this point.
    EXPECT_EQ(e.RowTops, std::vector<i64>{0});
    EXPECT_EQ(e.RowBGSequence, std::vector<bool>{false});
    EXPECT_TRUE(e.CachedColumnWidths.empty());
    EXPECT_TRUE(e.ScaledColumnWidths.empty());
    EXPECT_EQ(e.mSortColumn, -1);
    // The idle value here is -2, unlike the -1 of the neighbouring fields, so a test for "no drop"
    // must not compare with -1.
    EXPECT_EQ(e.DropInsertionAfterRow, -2);
    EXPECT_EQ(e.LastHeadingColumnMouseDown, -1);
    EXPECT_EQ(e.ColumnDraggingIndex, -1);
    EXPECT_EQ(e.ParentForDrag(), -1);
    for (imvaro::ColorValue c :
         {e.miHeadingSelectedBGColor, e.miHeadingSelectedTextColor, e.miListHighlightColor,
          e.miTextColor, e.miGridLinesHorizontalColor, e.miGridLinesVerticalColor})
        EXPECT_EQ(c, 0x00000000u);
    for (const auto* cache : {&e.mRenderedRows, &e.mRenderedRowsUnfocus, &e.mRenderedRowsInactive,
                              &e.mRenderedLockedColumnRows, &e.mRenderedLockedColumnRowsUnfocus,
                              &e.mRenderedLockedColumnRowsInactive})
        EXPECT_TRUE(cache->empty());
    EXPECT_TRUE(e.InvalidRows.empty());
    EXPECT_TRUE(e.CellContainerClones.empty());
}

// Tab and Backtab themselves are tested with the keys (tests/kit/grid/interaction).
TEST_F(EngineCore, TheGridTakesTheFocus) {
    EXPECT_EQ(engine().focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(engine().UseFocusRing);
    EXPECT_TRUE(engine().AcceptTabs);
}

TEST_F(EngineCore, DestroyedEngineIsNoLongerNotifiedByASharedSource) {
    using TamrinDataView::Internal::DataSourceHost;
    using TamrinDataView::Internal::DataSourceInspector;
    // The source holds weak references to its hosts, and an expired one may stay in the list.
    // Counting the live ones, not the list's length, is what tells whether an engine can still be
    // reached.
    const auto liveHosts = [](const DataSource& ds) {
        const auto& hosts = DataSourceInspector::hostViews(ds);
        return std::count_if(hosts.begin(), hosts.end(),
                             [](const DataSourceHost::WeakRef& h) { return !h.expired(); });
    };
    // The test holds its own reference, so the source outlives the engine that took it.
    auto shared = std::make_shared<DataSource>();
    engine().events.getDataSource = [shared] { return shared; };
    show();
    ASSERT_EQ(liveHosts(*shared), 1) << "the engine took the shared source";
    window.reset(); // the engine goes without closing first
    // The grid was destroyed with its window, so the fixture's pointer would dangle if it were not
    // cleared.
    grid = nullptr;
    EXPECT_EQ(liveHosts(*shared), 0) << "every host view the source holds has expired";
    // These two calls notify the hosts. There is nothing to compare: the test passes if neither
    // call touches the destroyed engine.
    shared->AddColumn(QStringLiteral("A")); // would reach a dead host
    shared->RaiseCountChanged();
}

// ===== opening and closing

TEST_F(EngineCore, OpeningRaisesGetDataSourceThenThemeChangedThenOpen) {
    Log log;
    DataViewInternals& e = engine();
    // Answers with a null source, which leaves the engine on the one it built itself, yet still
    // records when the question was asked.
    e.events.getDataSource = [&log] {
        log.push_back("getDataSource");
        return std::shared_ptr<DataSource>();
    };
    e.events.ThemeChanged = [&log] { log.push_back("ThemeChanged"); };
    // The check sits inside the handler because it is about the moment of the event; after show()
    // it could not tell whether the overlay was set before or after Open.
    e.events.Open = [&log, &e] {
        log.push_back("Open");
        EXPECT_TRUE(e.UseOverlayLayer) << "set up before the owner hears of it";
    };
    show();
    // The canvas's own opening may report the theme first; the engine's
    // opening starts with the owner's data source.
    const auto first = std::find(log.begin(), log.end(), "getDataSource");
    // If getDataSource was never raised, the range is empty and the comparison fails, so the
    // search cannot hide a missing event.
    EXPECT_EQ(Log(first, log.end()), (Log{"getDataSource", "ThemeChanged", "Open"}));
    // The cell editor is created by opening: a hidden child of the grid with a starting size,
    // waiting for the first edit.
    ASSERT_NE(e.Edit, nullptr);
    EXPECT_FALSE(e.Edit->isVisible());
    EXPECT_EQ(e.Edit->parentWidget(), &e);
    EXPECT_EQ(e.Edit->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(e.renderMode(), 1);
    EXPECT_FALSE(e.Interpolation());
    EXPECT_TRUE(e.mAcceptsTextDrop);
    EXPECT_EQ(e.mAcceptedRawDataTypes, (QStringList{"rows", "cels"}));
    // The height depends on the system, so the test asks for a positive value and not for a fixed
    // number.
    EXPECT_GT(e.miHeadingHeight, 0) << "the system heading's height";
    EXPECT_EQ(e.mHeadingTextSize, std::lround(imvaro::ui::smallSystemFontSize()))
        << "the small system font, in the grid's units";
    ASSERT_TRUE(e.ScrollerBounds.has_value());
    EXPECT_EQ(e.ScrollerBounds->Width, e.Width()) << "laid out for the control";
    // Opening has scheduled the column pass but not run it when show() returns. Closing right
    // after opening therefore meets a pending timer and has to cancel it.
    EXPECT_EQ(e.AddColumnCompleteTimer->Mode(), TimerTMN::kModeSingle)
        << "the deferred column pass follows";
}

TEST_F(EngineCore, ClosingWhileEditingEndsTheEditBeforeClose) {
    Log log;
    DataViewInternals& e = engine();
    fill(2, 2);
    show();
    e.events.CellLostFocus = [&log](i64 row, i64 column) {
        log.push_back("CellLostFocus " + std::to_string(row) + "," + std::to_string(column));
    };
    // Checks from inside the handler that the source is still bound. It is released later in the
    // close, as the null check after closeWindow() shows.
    e.events.Close = [&log, &e] {
        log.push_back("Close");
        EXPECT_NE(e.mDataSource, nullptr) << "the owner can still read the grid";
    };
    // Puts the grid into editing at row 1, column 0, so that closing has an edit to end.
    e.set_editingCell(Pair{1, 0});
    closeWindow();
    // The edit must end first: its event names a cell, and the owner may want to read that cell
    // before Close marks the end.
    EXPECT_EQ(log, (Log{"CellLostFocus 1,0", "Close"}));
    EXPECT_TRUE(e.EngineClosed());
    EXPECT_EQ(e.Edit, nullptr);
    EXPECT_EQ(e.mDataSource, nullptr);
    EXPECT_TRUE(e.CellContainerClones.empty());
    for (TimerTMN* t :
         {e.AddRowCompleteTimer.get(), e.AddColumnCompleteTimer.get(), e.ChangeTimer.get(),
          e.HoldingTimer.get(), e.HoveringTimer.get(), e.RowInvalidateTimer.get()}) {
        EXPECT_EQ(t->Mode(), TimerTMN::kModeOff);
        // Turning a timer off is not enough, because later calls may start it again. With the
        // handler detached as well, such a restart does nothing.
        EXPECT_FALSE(bool(t->events.Action)) << "the pass opening left pending never runs";
    }
}

TEST_F(EngineCore, ClosingDetachesTheCellContainers) {
    DataViewInternals& e = engine();
    show();
    auto original = std::make_shared<TamrinDataView::CellContainer>();
    auto shown = std::make_shared<TamrinDataView::CellContainer>();
    // Both containers point at the engine by hand, as nothing was drawn in this test. Without that
    // the null checks at the end would prove nothing.
    original->View = &e;
    shown->View = &e;
    // The map goes from the shown container's raw pointer to a shared original. Closing has to
    // clear View on key and value alike, or one of them would keep a pointer to an engine that may
    // soon be gone.
    e.CellContainerClones[shown.get()] = original;
    e.CellContainerClones[nullptr] = nullptr; // a stale entry is simply dropped
    closeWindow();
    EXPECT_EQ(original->View, nullptr);
    EXPECT_EQ(shown->View, nullptr);
    EXPECT_TRUE(e.CellContainerClones.empty());
}

// ===== the owner's data source

TEST_F(EngineCore, AnOfferedSourceKeepsItsRowsAndTakesTheControlsColumns) {
    DataViewInternals& e = engine();
    // No rows and two columns: the engine's own source has columns to give but no rows that could
    // be confused with the offered ones.
    fill(0, 2); // columns C0 and C1 on the control's own source
    auto offered = std::make_shared<DataSource>();
    offered->AddRow(QStringLiteral("x"));
    offered->AddRow(QStringLiteral("y"));
    e.events.getDataSource = [offered] { return offered; };
    show();
    ASSERT_EQ(e.iDataSource(), offered);
    EXPECT_EQ(offered->Count(), 2);
    // The offered source came without columns and received C0 and C1, while its rows x and y
    // stayed.
    ASSERT_EQ(offered->ColumnCount(), 2);
    EXPECT_EQ(offered->ColumnHeading(0), "C0");
    EXPECT_EQ(offered->ColumnHeading(1), "C1");
    EXPECT_EQ(offered->ColumnMap(), (std::vector<i64>{0, 1}));
    // Columns added later must not share an identifier with the adopted ones,
    // or their cells would overwrite each other.
    offered->AddColumn(QStringLiteral("C2"));
    // A set drops duplicates, so a size of 3 means that the two adopted columns and the new one
    // all have different identifiers.
    std::set<std::uint32_t> ids;
    for (const auto& column : offered->Columns())
        ids.insert(column->ID);
    EXPECT_EQ(ids.size(), 3u);
    // Columns 0 and 2 are written in the same row. If C2 had taken over C0's identifier, "third"
    // would replace "first" and the first read below would fail.
    offered->set_CellValue(0, 0, TamrinDataView::Variant(QStringLiteral("first")));
    offered->set_CellValue(0, 2, TamrinDataView::Variant(QStringLiteral("third")));
    EXPECT_EQ(offered->CellText(0, 0), "first");
    EXPECT_EQ(offered->CellText(0, 2), "third");
    offered->RaiseCountChanged();
    EXPECT_NE(e.AddRowCompleteTimer->Mode(), TimerTMN::kModeOff) << "joined as host";
}

TEST_F(EngineCore, ASharedSourceKeepsItsColumnsWhenAnotherGridOpens) {
    auto shared = std::make_shared<DataSource>();
    fill(0, 2);
    // The first grid gives its columns C0 and C1 to the shared source, which is empty until then.
    engine().events.getDataSource = [shared] { return shared; };
    show();
    ASSERT_EQ(shared->ColumnCount(), 2);

    QWidget otherWindow;
    auto* other = new EngineProbe(&otherWindow);
    steppedTime.attach(*other);
    for (const char* heading : {"X", "Y", "Z"})
        other->iDataSource()->AddColumn(QString::fromLatin1(heading));
    // Set before the window is shown, because the engine asks for the source while opening.
    other->events.getDataSource = [shared] { return shared; };
    otherWindow.show();
    EXPECT_EQ(other->iDataSource(), shared);
    // The source already has columns when the second grid opens, so X, Y and Z are not added.
    // Adoption happens for a source without columns; otherwise one grid would change what another
    // one shows.
    ASSERT_EQ(shared->ColumnCount(), 2);
    EXPECT_EQ(shared->ColumnHeading(0), "C0");
    EXPECT_EQ(shared->ColumnHeading(1), "C1");
}

TEST_F(EngineCore, NoOfferOrTheOwnSourceKeepsTheOwnSource) {
    struct Case {
        const char* name;
        bool offerOwn;
    };
    for (const Case& c : {Case{"nil", false}, Case{"own", true}}) {
        // The test framework has already called SetUp once; calling it again per case keeps the
        // rows, columns and open state of one case out of the next.
        SetUp(); // a fresh window and engine each time
        DataViewInternals& e = engine();
        fill(1, 2);
        const std::shared_ptr<DataSource> own = e.iDataSource();
        // The case is captured by value, since the handler outlives this expression, and the
        // engine by reference, so that its source is looked up when the question is asked.
        e.events.getDataSource = [&e, c] {
            return c.offerOwn ? e.iDataSource() : std::shared_ptr<DataSource>();
        };
        show();
        EXPECT_EQ(e.iDataSource(), own) << c.name;
        // Two columns and not four: offering the engine its own source must not make it adopt its
        // own columns a second time.
        EXPECT_EQ(own->ColumnCount(), 2) << c.name;
        EXPECT_EQ(own->Count(), 1) << c.name;
    }
}

// ===== after close

TEST_F(EngineCore, AClosedEngineRestartsNothingAndBindsNoSource) {
    DataViewInternals& e = engine();
    int changes = 0;
    int opens = 0;
    e.events.Change = [&changes] { ++changes; };
    e.events.Open = [&opens] { ++opens; };
    show();
    closeWindow();
    ASSERT_TRUE(e.EngineClosed());

    e.doRaiseChangeEvent();
    // Waits until the timer has run out, because checking the counter at once would pass even if
    // Change were still to come.
    EXPECT_TRUE(waitFor([&e] { return e.ChangeTimer->Mode() == TimerTMN::kModeOff; }));
    EXPECT_EQ(changes, 0) << "a restarted timer fires into nothing";

    // The getter may answer null or a source after close; the test accepts both. What counts is
    // that asking binds nothing to the engine, and that changes to a returned source start neither
    // of the two timers below.
    const std::shared_ptr<DataSource> after = e.iDataSource();
    EXPECT_EQ(e.mDataSource, nullptr) << "no data source is bound after close";
    if (after) {
        after->RaiseCountChanged();
        after->AddColumn(QStringLiteral("late"));
    }
    EXPECT_EQ(e.AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(e.AddColumnCompleteTimer->Mode(), TimerTMN::kModeOff);
    // With no source bound the cell type falls back to 0, and no column is looked up.
    EXPECT_EQ(e.EffectiveCellType(0, TamrinDataView::Internal::SourceColumn(0)), 0);
    e.doExpandRow(0); // nothing to expand, nothing raised
    window->show();   // shown again: the canvas opens, the engine stays closed
    // The one opening counted is the first show(). Showing the window again raises no second Open
    // and creates no new editor, so closing is final for an engine.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(e.Edit, nullptr);
}

// ===== owner handlers that throw

TEST_F(EngineCore, AThrowingCloseHandlerStillLeavesTheGridClosed) {
    DataViewInternals& e = engine();
    show();
    e.events.Close = [] { throw std::runtime_error("owner"); };
    // Close is called directly, not through the window, because the exception has to reach this
    // line and Qt does not support exceptions passing through its event dispatch.
    EXPECT_THROW(engine().Close(), std::runtime_error);
    EXPECT_TRUE(e.EngineClosed());
    // The exception reaches the caller, and the release of source, timers and editor has still
    // been carried out. That work must not depend on the owner's handler returning normally.
    EXPECT_EQ(e.mDataSource, nullptr);
    EXPECT_EQ(e.AddColumnCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(e.Edit, nullptr);
}

TEST_F(EngineCore, ExpandingPutsTheCurrentParentBackWhenTheHandlerThrows) {
    DataViewInternals& e = engine();
    fill(4, 1);
    show();
    std::shared_ptr<DataSource> ds = e.iDataSource();
    ds->set_isFolder(1, true);
    // Two starting values tell restoring from resetting: code that simply wrote -1 after the
    // exception would pass the first round and fail the second, where 3 must come back.
    for (const i64 before : {i64(-1), i64(3)}) {
        ds->CurrentParent = before;
        e.events.ExpandRow = [](i64) { throw std::runtime_error("owner"); };
        // Row 1 is expanded in both rounds, so the first failure must not leave it in a state in
        // which the handler is no longer raised.
        EXPECT_THROW(e.doExpandRow(1), std::runtime_error);
        EXPECT_EQ(ds->CurrentParent, before);
    }
}

} // namespace
