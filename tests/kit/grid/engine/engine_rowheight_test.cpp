// The effective row height: from the stored heights (own row heights, taller
// cells, row spans, hidden rows) and measured for printing (fixed-height
// control cells, spans over the listed widths, containers that report their
// own print height, and the filling flag put back on every path).
#include "kit/grid/interaction/CellContainer.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <functional>
#include <stdexcept>

namespace {

using namespace enginetest;
using TamrinDataView::CellContainer;

// A container whose two events the test sets as it goes.
class HookedContainer : public CellContainer {
public:
    struct Events {
        std::function<bool(CellContainer&)> PopulateValues;
        std::function<void(CellContainer&, double& height, double width)> SetPrintHeight;
    } events;

protected:
    bool Event_PopulateValues() override {
        // Calling an empty std::function throws, so a hook that is not set answers false instead.
        return events.PopulateValues ? events.PopulateValues(*this) : false;
    }
    void Event_SetPrintHeight(double& height, double width) override {
        // Without a hook the height stays as it was passed in, so the container asks for nothing
        // beyond the running height.
        if (events.SetPrintHeight) events.SetPrintHeight(*this, height, width);
    }
};

class EngineRowHeight : public EngineFixture {
protected:
    // A container in cell (row, column) that reports a print height.
    std::shared_ptr<HookedContainer> container(i64 row, i64 column, bool hasPrintHeight = true) {
        // The data source and the test share the container, so hooks can still be set or replaced
        // after it is placed in its cell.
        auto c = std::make_shared<HookedContainer>();
        c->HasPrintHeight = hasPrintHeight;
        source()->set_CellContainer(row, column, c);
        return c;
    }
};

TEST_F(EngineRowHeight, StoredHeights) {
    fill(6, 3);
    std::shared_ptr<DataSource> ds = source();
    const i64 base = ds->DefaultRowHeight();
    EXPECT_EQ(engine().EffectiveRowHeight(0, false), base) << "nothing stored";
    EXPECT_EQ(engine().EffectiveRowHeight(100, false), base) << "past the end";

    ds->set_RowHeight(0, 30);
    ds->set_RowHeight(5, 25);
    ds->set_CellHeight(1, 1, 50);
    ds->set_RowSpan(3, 2, 3);     // rows 3, 4, 5: 20 + 20 + 25
    ds->set_CellHeight(2, 0, 10); // lower than its row: not stored, nothing lowered
    // Hiding row 4 changes neither its own result nor the span's: row 3 still comes to 20 + 20 +
    // 25 = 65 with the hidden row counted in.
    ds->set_RowHidden(4, true);
    struct Case {
        i64 row, expected;
        const char* why;
    };
    const Case cases[] = {
        {0, 30, "own height"},
        {1, 50, "a taller cell"},
        {2, base, "a lower cell lowers nothing"},
        {3, base + base + 25, "a row span over the rows it covers"},
        {4, base, "hidden rows keep their stored height"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine().EffectiveRowHeight(c.row, false), c.expected) << c.why;
}

TEST_F(EngineRowHeight, MeasuredStartsFromTheDefaultHeight) {
    fill(2, 2);
    source()->set_RowHeight(0, 30);
    const i64 measured = engine().EffectiveRowHeight(0, true);
    EXPECT_GE(measured, source()->DefaultRowHeight());
    // Measuring starts at the default of 20 and the short text needs less than 30, so a result of
    // 30 or more would mean that the stored height had leaked in.
    EXPECT_LT(measured, 30) << "the row's own height is not where measuring starts";
}

TEST_F(EngineRowHeight, ProgressAndPopupCellsAreNotMeasured) {
    fill(1, 2);
    std::shared_ptr<DataSource> ds = source();
    ds->set_ColumnType(0, TamrinDataView::CellTypeProgress);
    ds->set_ColumnType(1, TamrinDataView::CellTypePopup);
    // These two cell types contribute a fixed 15 whatever they contain. With the default of 20 the
    // row stays at 20; once the default drops to 10, the 15 decides.
    EXPECT_EQ(engine().EffectiveRowHeight(0, true), std::max<i64>(ds->DefaultRowHeight(), 15));
    ds->set_DefaultRowHeight(10);
    EXPECT_EQ(engine().EffectiveRowHeight(0, true), 15);
}

TEST_F(EngineRowHeight, AContainerIsMeasuredAtTheWidthOfTheColumnsItSpans) {
    fill(1, 3);
    std::shared_ptr<DataSource> ds = source();
    struct Case {
        i64 column, span;
        std::vector<i64> columns, widths;
        double expectedWidth;
    };
    // Widths are summed by position in the list, starting at the column's own entry. Column 0 with
    // span 2 takes 100 + 80 = 180; column 1 with span 3 finds only its own 80 left; column 2
    // stands first in its list and takes 40 + 70 = 110, although column 0 is not its neighbour in
    // the grid.
    const Case cases[] = {
        {0, 2, {0, 1}, {100, 80}, 180.0},
        {1, 3, {0, 1}, {100, 80}, 80.0}, // the span runs past the list's end
        {2, 2, {2, 0}, {40, 70}, 110.0}, // the next entries, whichever columns they are
    };
    for (const Case& c : cases) {
        auto box = container(0, c.column);
        ds->set_ColumnSpan(0, c.column, c.span);
        // Starting at -1, which no case expects, makes a handler that was never called show up as
        // a failure.
        double seenWidth = -1.0;
        double startHeight = -1.0;
        box->events.SetPrintHeight = [&](CellContainer&, double& height, double width) {
            seenWidth = width;
            startHeight = height;
            height = 77.6;
        };
        // The reported 77.6 is cut to 77, not rounded to 78.
        EXPECT_EQ(engine().EffectiveRowHeight(0, true, c.columns, c.widths), 77) << c.column;
        EXPECT_EQ(seenWidth, c.expectedWidth) << c.column;
        EXPECT_EQ(box->Width(), i64(c.expectedWidth)) << c.column;
        EXPECT_EQ(startHeight, double(ds->DefaultRowHeight())) << "the running height";
        EXPECT_EQ(box->Row, 0);
        EXPECT_EQ(box->Column, c.column);
        // Each case must start from a plain row; otherwise the first case's container and its span
        // of 2 would still be in column 0 while column 1 is measured.
        ds->set_CellContainer(0, c.column, nullptr);
        ds->set_ColumnSpan(0, c.column, 1);
    }
}

TEST_F(EngineRowHeight, ContainersAddOnlyTheHeightTheyReport) {
    fill(1, 1);
    std::shared_ptr<DataSource> ds = source();
    const i64 base = ds->DefaultRowHeight();
    auto silent = container(0, 0, false);
    bool asked = false;
    // The hook only records that it ran, since a result equal to the default height could not tell
    // a skipped container from one that was asked and added nothing.
    silent->events.SetPrintHeight = [&asked](CellContainer&, double&, double) { asked = true; };
    EXPECT_EQ(engine().EffectiveRowHeight(0, true, {0}, {100}), base);
    EXPECT_FALSE(asked) << "without a print height the cell adds nothing, not even text";

    // This container takes the silent one's place in the same cell. It is asked for its height but
    // leaves the running value alone, so the row stays at the default.
    auto unchanged = container(0, 0);
    unchanged->events.SetPrintHeight = [](CellContainer&, double&, double) {};
    EXPECT_EQ(engine().EffectiveRowHeight(0, true, {0}, {100}), base);
}

TEST_F(EngineRowHeight, FillingAContainerSetsTheFlagAndPutsItBack) {
    fill(1, 1);
    auto box = container(0, 0);
    int populated = 0;
    bool flagWhileFilling = false;
    // The engine's event answers false here, and the container's own PopulateValues still gets its
    // turn in the same measurement.
    engine().events.PopulateCell = [&](const TamrinDataView::CellContainerRef& c) {
        EXPECT_EQ(c.get(), box.get());
        ++populated;
        return false;
    };
    box->events.PopulateValues = [&](CellContainer&) {
        // The flag has to be read inside the handler, because it is already false again when
        // EffectiveRowHeight returns.
        flagWhileFilling = engine().PopulatingContainer;
        return true;
    };
    engine().EffectiveRowHeight(0, true, {0}, {100});
    EXPECT_EQ(populated, 1);
    EXPECT_TRUE(flagWhileFilling);
    EXPECT_FALSE(engine().PopulatingContainer);

    // The owner's exception must reach the caller, yet the flag has to be reset on the way out. A
    // plain assignment after the call would be skipped by the throw and leave the engine marked as
    // populating.
    box->events.PopulateValues = [](CellContainer&) -> bool { throw std::runtime_error("owner"); };
    EXPECT_THROW(engine().EffectiveRowHeight(0, true, {0}, {100}), std::runtime_error);
    EXPECT_FALSE(engine().PopulatingContainer) << "put back when a handler throws";
}

TEST_F(EngineRowHeight, AShortWidthListIsNoCrash) {
    fill(1, 3);
    auto box = container(0, 2);
    double seenWidth = -1.0;
    box->events.SetPrintHeight = [&seenWidth](CellContainer&, double&, double width) {
        seenWidth = width;
    };
    // Only column 0 has a width here. The container sits at position 2 of the list, past the end
    // of the widths, so that position must be checked before it is used as an index.
    EXPECT_GE(engine().EffectiveRowHeight(0, true, {0, 1, 2}, {50}), source()->DefaultRowHeight());
    EXPECT_EQ(seenWidth, 0.0) << "a column the list gives no width is measured at none";
}

} // namespace
