// Column structure through the engine: where inserted columns go, removing
// out of range, copies against live objects, what the add forms take from the
// prototype, the sort column following its column, the column under a point,
// locking columns, and columns by insertion order.
#include "EngineFixture.h"

namespace enginetest {
namespace {

using TamrinDataView::ListColumn;
using TamrinDataView::ListColumnRef;

// There is no common setup here: each test shows the grid and makes its own columns. The headings
// are read from the data source in display order, so they show the structure itself and not the
// grid's view of it.
class EngineColumns : public EngineFixture {
protected:
    QStringList headings() {
        QStringList out;
        for (const ListColumnRef& c : source()->Columns())
            out << c->Heading;
        return out;
    }
};

TEST_F(EngineColumns, AnInsertedColumnGoesAfterTheGivenOne) {
    show();
    struct Case {
        i64 column;
        QStringList expected;
    };
    // The new column lands one place after the given index, so -1 puts it in front of "A". 99 is
    // past the end and gives the same order as 1, the last column.
    for (const Case& c : {Case{0, {"A", "B", "C"}}, Case{-1, {"B", "A", "C"}},
                          Case{1, {"A", "C", "B"}}, Case{99, {"A", "C", "B"}}}) {
        SCOPED_TRACE(c.column);
        auto ds = source();
        while (ds->ColumnCount() > 0)
            ds->RemoveColumn(0);
        ds->AddColumn(QStringLiteral("A"));
        ds->AddColumn(QStringLiteral("C"));
        // Emptying and refilling the columns can start the completion timers too. They must be off
        // again here, or the mode checks below would pass whatever the insertion did.
        ASSERT_TRUE(settle());
        grid->iInsertColumn(c.column, QStringLiteral("B"));
        EXPECT_EQ(headings(), c.expected);
        // The data source's notification asked for the column pass; the row pass follows too.
        EXPECT_NE(grid->AddColumnCompleteTimer->Mode(), TimerTMN::kModeOff);
        EXPECT_NE(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    }
}

TEST_F(EngineColumns, RemovingOutsideTheColumnsChangesNothing) {
    show();
    fill(2, 3);
    ASSERT_TRUE(settle());
    for (const i64 c : {i64(3), i64(-1), i64(100)})
        grid->iRemoveColumn(c);
    EXPECT_EQ(headings(), (QStringList{"C0", "C1", "C2"}));
    // The timer still being off shows that the three calls asked for no column pass; the valid
    // removal that follows does start it.
    EXPECT_EQ(grid->AddColumnCompleteTimer->Mode(), TimerTMN::kModeOff);
    grid->iRemoveColumn(1);
    EXPECT_EQ(headings(), (QStringList{"C0", "C2"}));
    EXPECT_NE(grid->AddColumnCompleteTimer->Mode(), TimerTMN::kModeOff);
}

TEST_F(EngineColumns, TheSortColumnStaysOnItsColumn) {
    show();
    fill(2, 4);
    struct Case {
        const char* what;
        std::function<void()> change;
        i64 sortColumnAfter;
    };
    // Each change starts from four columns sorted by column 2. Inserting at 0 places the new
    // column at 1 and pushes the sort column to 3, while inserting at 2 places it at 3 and leaves
    // the sort column where it is. Removing the sort column itself gives -1, no sorting.
    const std::vector<Case> cases = {
        {"remove left of it", [&] { grid->iRemoveColumn(0); }, 1},
        {"remove it", [&] { grid->iRemoveColumn(2); }, -1},
        {"remove right of it", [&] { grid->iRemoveColumn(3); }, 2},
        {"insert left of it", [&] { grid->iInsertColumn(0, QStringLiteral("x")); }, 3},
        {"insert right of it", [&] { grid->iInsertColumn(2, QStringLiteral("x")); }, 2},
        {"add before it", [&] { grid->iAddColumn(ListColumn::defaults(), 1); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = source();
        while (ds->ColumnCount() > 0)
            ds->RemoveColumn(0);
        fill(0, 4);
        // Set only after the columns are back, so every case begins at 2 whatever the one before
        // left.
        grid->mSortColumn = 2;
        c.change();
        EXPECT_EQ(grid->mSortColumn, c.sortColumnAfter);
    }
}

TEST_F(EngineColumns, AddedColumnsAreCopiesAndFetchedOnesLive) {
    show();
    fill(1, 1);
    // This is the live prototype: the two-argument form below takes its width from here, while the
    // three-argument form brings its own.
    grid->iColumnDefaults()->WidthExpression = QStringLiteral("3*");
    grid->iAddColumn(QStringLiteral("Heading"), QStringLiteral("field"));
    grid->iAddColumn(QStringLiteral("40"), QStringLiteral("Sized"), QStringLiteral("sized"));
    auto ds = source();
    EXPECT_EQ(ds->Column(1)->WidthExpression, QStringLiteral("3*")); // the prototype's
    EXPECT_EQ(ds->Column(1)->FieldName, QStringLiteral("field"));
    EXPECT_EQ(ds->Column(2)->WidthExpression, QStringLiteral("40"));
    EXPECT_EQ(grid->iColumnByFieldName(QStringLiteral("sized")), 2);
    EXPECT_EQ(grid->iColumnByTitle(QStringLiteral("Heading")), 1);
    EXPECT_EQ(grid->iColumnByTitle(QStringLiteral("none")), -1);

    ListColumnRef mine = std::make_shared<ListColumn>();
    mine->Heading = QStringLiteral("mine");
    // The place -1 appends, so the copy becomes column 3. Later changes to the caller's object do
    // not reach it.
    grid->iAddColumn(mine, -1);
    mine->Heading = QStringLiteral("changed afterwards");
    EXPECT_EQ(ds->Column(3)->Heading, QStringLiteral("mine"));
    // A place outside the list appends instead of failing.
    grid->iAddColumn(mine, 50);
    EXPECT_EQ(ds->ColumnCount(), 5);

    ListColumnRef live = grid->iColumn(3);
    ASSERT_TRUE(live);
    live->Heading = QStringLiteral("live");
    EXPECT_EQ(ds->Column(3)->Heading, QStringLiteral("live"));
    EXPECT_EQ(grid->iColumn(-1), nullptr);
    EXPECT_EQ(grid->iColumn(5), nullptr);

    ListColumnRef replacement = std::make_shared<ListColumn>();
    replacement->Heading = QStringLiteral("replaced");
    const std::uint32_t id = ds->Column(0)->ID;
    // Unlike adding, this stores the very object passed in and gives it the ID of the column it
    // replaces, so the ID is read beforehand.
    grid->set_iColumn(0, replacement);
    EXPECT_EQ(ds->Column(0), replacement);
    EXPECT_EQ(replacement->ID, id); // the cells stay with the place
    // An index past the end is ignored here, whereas adding at such a place appends.
    grid->set_iColumn(5, std::make_shared<ListColumn>());
    EXPECT_EQ(ds->ColumnCount(), 5);
}

TEST_F(EngineColumns, TheColumnRightOfTheLastIsTheColumnCount) {
    show();
    fill(2, 2);
    ASSERT_TRUE(settle());
    const i64 first = grid->ColumnWidths()[0];
    // The width must be more than 2 for half of it to be a point well inside the first column.
    ASSERT_GT(first, 2);
    EXPECT_EQ(grid->iColumnFromXY(first / 2, 5, false), 0);
    EXPECT_EQ(grid->iColumnFromXY(first + 1, 5, false), 1);
    // Right of the last column the answer is 2, which is no valid index; left of the first it is
    // -1. A caller has to check both ends before using the result.
    EXPECT_EQ(grid->iColumnFromXY(5000, 5, false), 2);
    EXPECT_EQ(grid->iColumnFromXY(-5, 5, false), -1);
    // From the control's coordinates: the same point while nothing is scrolled.
    EXPECT_EQ(grid->iColumnFromXY(first + 1, 5, true), 1);
}

TEST_F(EngineColumns, LockingTheSameCountLaysNothingOut) {
    show();
    fill(2, 3);
    ASSERT_TRUE(settle());
    grid->CachedColumnWidths = {1, 2}; // a sentinel no layout would leave
    // No column is locked yet, so 0 is no change and the sentinel has to survive.
    grid->iLockColumns(0);
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{1, 2}));
    grid->iLockColumns(1);
    EXPECT_EQ(grid->LockedColumnCount, 1);
    ASSERT_TRUE(grid->ScrollerBounds);
    // The scrolling part begins where the one locked column ends.
    EXPECT_EQ(grid->ScrollerBounds->Left, grid->mColumnWidth(0));
}

TEST_F(EngineColumns, ColumnsByInsertionOrderAddressTheSameColumnEverywhere) {
    show();
    fill(2, 3);
    auto ds = source();
    ds->MoveColumn(2, 0); // display order C2, C0, C1
    grid->iAccessColumnsByInsertionOrder = true;
    // View columns 0, 1 and 2 stand at positions 1, 2 and 0.
    for (i64 v = 0; v < 3; ++v) {
        ASSERT_TRUE(grid->iColumn(v));
        EXPECT_EQ(grid->iColumn(v)->Heading, QStringLiteral("C%1").arg(v));
    }
    // The search answers with the view column too: C2 is at position 0 but is reported as 2.
    EXPECT_EQ(grid->iColumnByTitle(QStringLiteral("C2")), 2);
    grid->iRemoveColumn(0); // C0, at position 1
    // Had 0 been taken as a position, C2 would be gone and C0 and C1 left.
    EXPECT_EQ(headings(), (QStringList{"C2", "C1"}));
}

} // namespace
} // namespace enginetest
