// Row cache clearing and the engine's utilities: one row leaves all six
// caches, cloned columns, the cached column widths, expanding a folder
// through the owner, one Change per burst, and the cell type and vertical
// alignment in force.
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/model/OptionList.h"
#include "platform/core/errors.h"
#include "tests/kit/grid/engine/EngineFixture.h"

namespace {

using namespace enginetest;
using RenderedRowsDict = DataViewInternals::RenderedRowsDict;
using TamrinDataView::Internal::SourceColumn;

// Gives the tests one handle on all six caches, so a check looped over them also fails when a
// change to the clearing code forgets just one.
class EngineRowCache : public EngineFixture {
protected:
    // The pointers lead to the engine's own maps rather than to copies, so what a test writes
    // through them is what the engine then clears.
    std::vector<RenderedRowsDict*> caches() {
        DataViewInternals& e = engine();
        return {&e.mRenderedRows,
                &e.mRenderedRowsUnfocus,
                &e.mRenderedRowsInactive,
                &e.mRenderedLockedColumnRows,
                &e.mRenderedLockedColumnRowsUnfocus,
                &e.mRenderedLockedColumnRowsInactive};
    }
};

TEST_F(EngineRowCache, ClearingARowEmptiesItInEveryStateAndOnlyIt) {
    // The images are planted by hand, so nothing has to be painted first. Row 5 is the control: it
    // must survive when row 2 is cleared.
    for (RenderedRowsDict* cache : caches())
        for (i64 row : {2, 5})
            (*cache)[row][0] = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    engine().Clear_CachedRow(7); // never rendered: nothing changes
    // A size of exactly 2 also rules out an empty entry left behind for row 7, which looking the
    // row up with operator[] would create.
    for (RenderedRowsDict* cache : caches())
        EXPECT_EQ(cache->size(), 2u);
    engine().Clear_CachedRow(2);
    for (RenderedRowsDict* cache : caches()) {
        EXPECT_EQ(cache->count(2), 0u);
        EXPECT_EQ(cache->count(5), 1u);
    }
}

TEST_F(EngineRowCache, ABurstOfChangeRequestsRaisesOneChangeAfterTheHandler) {
    int changes = 0;
    engine().events.Change = [&changes] { ++changes; };
    show();
    for (int i = 0; i < 3; ++i)
        engine().doRaiseChangeEvent();
    EXPECT_EQ(changes, 0) << "never inside the caller";
    EXPECT_TRUE(waitFor([&changes] { return changes > 0; }));
    // waitFor can return on the first Change, so the exact count is checked only after settling,
    // when a second or third one would have shown up.
    EXPECT_TRUE(settle());
    EXPECT_EQ(changes, 1);
}

TEST_F(EngineRowCache, ColumnWidthsAreRecomputedOnlyWhenStale) {
    fill(1, 2);
    // Held as a non-const reference so that the mark below is written into the cache itself.
    std::vector<i64>& widths = engine().ColumnWidths();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(&widths, &engine().CachedColumnWidths) << "the cache itself";
    widths[0] = 12345; // a mark a recomputation would overwrite
    EXPECT_EQ(engine().ColumnWidths()[0], 12345);
    source()->AddColumn(QStringLiteral("C2"));
    const std::vector<i64>& again = engine().ColumnWidths();
    EXPECT_EQ(again.size(), 3u) << "one width too few: laid out again";
    // Losing the mark shows that the whole list is rebuilt; merely appending the missing third
    // width would leave 12345 in place.
    EXPECT_NE(again[0], 12345);
}

TEST_F(EngineRowCache, ExpandingLetsTheOwnerAddChildrenAndPutsTheParentBack) {
    fill(3, 1);
    show();
    std::shared_ptr<DataSource> ds = source();
    ds->set_isFolder(0, true);
    // The handler names no parent: the rows it adds get theirs from the data source's
    // CurrentParent, which is row 0 only while the expansion runs.
    engine().events.ExpandRow = [&ds](i64 row) {
        ds->AddRow(QStringLiteral("child a of %1").arg(row));
        ds->AddRow(QStringLiteral("child b of %1").arg(row));
    };
    engine().doExpandRow(0);
    EXPECT_TRUE(ds->RowExpanded(0));
    // The children land directly behind their folder, so the former rows 1 and 2 are now rows 3
    // and 4.
    EXPECT_EQ(ds->RowParent(1), 0);
    EXPECT_EQ(ds->RowParent(2), 0);
    EXPECT_EQ(ds->CellText(1, 0), "child a of 0");
    EXPECT_EQ(ds->CurrentParent, -1) << "rows added later go to the top level again";
    EXPECT_EQ(engine().AddRowCompleteTimer->Mode(), TimerTMN::kModeOff)
        << "the children were placed at once";
    ds->AddRow(QStringLiteral("later"));
    EXPECT_EQ(ds->RowParent(ds->Count() - 1), -1);
}

TEST_F(EngineRowCache, ExpandingKeepsAnEarlierParentByIdentifier) {
    fill(4, 1);
    show();
    std::shared_ptr<DataSource> ds = source();
    ds->set_isFolder(1, true);
    ds->set_isFolder(3, true);
    // The identifier is taken before expanding because the index will not last. The child becomes
    // row 2, the old row 2 becomes 3 and the old row 3 becomes 4, so putting back a saved index of
    // 3 would name the wrong row.
    const i64 parentID = ds->RowID(3);
    ds->CurrentParent = 3;
    engine().events.ExpandRow = [&ds](i64) { ds->AddRow(QStringLiteral("child")); };
    engine().doExpandRow(1); // the child lands under row 1 and moves row 3 down
    EXPECT_EQ(ds->CurrentParent, ds->RowByID(std::uint32_t(parentID)));
    EXPECT_EQ(ds->CurrentParent, 4);
}

TEST_F(EngineRowCache, EffectiveCellTypeFallsBackToTheColumn) {
    fill(2, 4);
    std::shared_ptr<DataSource> ds = source();
    // Column 1 has a type but its cells have none, while cell (1, 2) has a type and its column has
    // none, so each source is seen on its own.
    ds->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    ds->set_CellType(1, 2, TamrinDataView::CellTypeProgress);
    EXPECT_EQ(engine().EffectiveCellType(0, SourceColumn(0)), 0) << "both 0";
    EXPECT_EQ(engine().EffectiveCellType(0, SourceColumn(1)), TamrinDataView::CellTypeCheckBox);
    EXPECT_EQ(engine().EffectiveCellType(1, SourceColumn(2)), TamrinDataView::CellTypeProgress);
    EXPECT_EQ(engine().EffectiveCellType(-1, SourceColumn(3)), 0);
    EXPECT_EQ(engine().EffectiveCellType(0, SourceColumn(-1)), 0);
}

TEST_F(EngineRowCache, EffectiveVerticalAlignmentFromCellColumnOrGrid) {
    fill(3, 3);
    std::shared_ptr<DataSource> ds = source();
    ds->set_CellVerticalAlignment(0, 0, 3);
    ds->Column(1)->VerticalAlignment = 1;
    ds->Column(2)->VerticalAlignment = -1; // counts as none
    struct Case {
        i64 row, column, gridDefault, expected;
    };
    // The cell wins over the column and the column over the grid: (0, 0) gives the cell's 3
    // despite a default of 2, (1, 1) gives the column's 1, and (1, 2) passes over the column's -1
    // to reach 2. An index of -1 gives 0 even with a default of 2.
    const Case cases[] = {
        {0, 0, 2, 3},  {1, 1, 2, 1},  {1, 2, 2, 2},
        {1, 0, 2, 2},  {1, 2, 0, 0}, // a grid default of 0 stays 0
        {2, -1, 2, 0}, {-1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        engine().mVerticalAlignment = c.gridDefault;
        EXPECT_EQ(engine().EffectiveCellValign(c.row, c.column), c.expected)
            << c.row << "," << c.column << " default " << c.gridDefault;
    }
}

TEST_F(EngineRowCache, AClonedColumnKeepsItsIdentifierAndOwnsItsOptions) {
    fill(0, 1);
    TamrinDataView::ListColumnRef column = source()->Column(0);
    column->OptionList = std::make_shared<TamrinDataView::OptionList>(
        0, QStringList{QStringLiteral("one"), QStringLiteral("two")});
    column->CellContainer = std::make_shared<TamrinDataView::CellContainer>();
    TamrinDataView::ListColumnRef clone = engine().CloneColumn(column);
    EXPECT_NE(clone, column);
    EXPECT_EQ(clone->ID, column->ID);
    ASSERT_NE(clone->OptionList, column->OptionList) << "a list of its own";
    // Choosing the second entry in the clone must leave the original at 0, which holds only if the
    // list was copied and not just its pointer.
    clone->OptionList->Index = 1;
    EXPECT_EQ(column->OptionList->Index, 0);
    EXPECT_EQ(clone->CellContainer, column->CellContainer) << "containers are shared";
    EXPECT_THROW(engine().CloneColumn(nullptr), imvaro::NilObjectException);
}

} // namespace
