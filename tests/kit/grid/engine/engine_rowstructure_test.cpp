// Row structure through the engine: adding rows with texts, inserting,
// folders, removing (with the focused cell), deleting everything, the row
// count and unhiding, with what each leaves for the deferred passes; and an
// engine that does nothing once it is closed.
#include "EngineFixture.h"

#include <functional>

namespace enginetest {
namespace {

using TamrinDataView::Variant;
using TamrinDataView::VariantArray;

using TamrinDataView::Pair;

class EngineRowStructure : public EngineFixture {
protected:
    bool rowCompletionPending() const {
        return grid->AddRowCompleteTimer->Mode() != TimerTMN::kModeOff;
    }
};

TEST_F(EngineRowStructure, AddingARowWithTextsWritesItsCellsAndMarksIt) {
    show();
    fill(2, 2);
    ASSERT_TRUE(settle());
    grid->iAddRow(QStringList{"a", "b", "c"}); // one text more than columns
    EXPECT_EQ(grid->iLastIndex(), 2);
    EXPECT_EQ(grid->iCell(2, 0), QStringLiteral("a"));
    EXPECT_EQ(grid->iCell(2, 1), QStringLiteral("b"));
    EXPECT_TRUE(grid->iCellValue(2, 2).isNil());
    EXPECT_TRUE(grid->InvalidRows.count(2));
    EXPECT_TRUE(rowCompletionPending());
    ASSERT_TRUE(settle());
    // The completion gave the layer the rows' height.
    grid->iAddRow(VariantArray{Variant(7), Variant(QStringLiteral("x"))});
    EXPECT_EQ(grid->iCellValue(3, 0), Variant(7));
    EXPECT_EQ(grid->iCell(3, 1), QStringLiteral("x"));
}

// Every form that takes cell contents puts them in the columns the owner
// names, as adding a row does: with columns going by insertion order and a
// masked column moved to the front, "x" lands in the first column added and
// the masked column stays empty.
TEST_F(EngineRowStructure, InsertedAndChildRowsPutTheirValuesInTheOwnersColumns) {
    struct Form {
        const char* name;
        std::function<void(DataViewInternals&)> call;
    };
    const QString x = QStringLiteral("x");
    const std::vector<Form> forms = {
        {"InsertRow text", [&](DataViewInternals& g) { g.iInsertRow(0, x, 0); }},
        {"InsertRow texts", [&](DataViewInternals& g) { g.iInsertRow(0, QStringList{x}, 0); }},
        {"InsertRow values",
         [&](DataViewInternals& g) { g.iInsertRow(0, VariantArray{Variant(x)}, 0); }},
        {"AddChildRow texts", [&](DataViewInternals& g) { g.iAddChildRow(0, QStringList{x}); }},
        {"AddChildRow values",
         [&](DataViewInternals& g) { g.iAddChildRow(0, VariantArray{Variant(x)}); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        grid->iDeleteAllRows();
        std::shared_ptr<DataSource> ds = source();
        while (ds->ColumnCount() > 0)
            ds->RemoveColumn(0);
        for (const char* heading : {"A", "B", "P"})
            ds->AddColumn(QString::fromLatin1(heading));
        ds->set_ColumnType(2, TamrinDataView::CellTypeEditableMasked);
        ds->MoveColumn(2, 0); // shown: P, A, B
        grid->iAccessColumnsByInsertionOrder = true;
        grid->iAddRow(QStringList{QStringLiteral("parent")});
        form.call(*grid);
        const i64 row = grid->iLastIndex();
        EXPECT_EQ(grid->iCell(row, 0), x);
        EXPECT_EQ(grid->iCell(row, 2), QString()) << "the masked column";
        EXPECT_EQ(grid->iCellType(row, 2), TamrinDataView::CellTypeEditableMasked);
    }
}

TEST_F(EngineRowStructure, InsertingForgetsTheTopsFromTheInsertedRow) {
    show();
    fill(6, 1);
    grid->set_iRowHeight(1, 50);
    ASSERT_EQ(grid->RowTop(5), 130);
    grid->iInsertRow(3, QStringLiteral("new"), 0);
    EXPECT_EQ(grid->iLastIndex(), 3);
    EXPECT_EQ(grid->iCell(3, 0), QStringLiteral("new"));
    EXPECT_EQ(grid->RowTops.size(), 4u); // rows 0 to 3 keep theirs
    EXPECT_EQ(grid->RowTop(6), 150);
    EXPECT_EQ(grid->iCell(6, 0), cellText(5, 0));
    EXPECT_TRUE(rowCompletionPending());

    grid->iInsertFolder(0, QStringLiteral("folder"), 0);
    EXPECT_TRUE(source()->isFolder(0));
    EXPECT_TRUE(grid->iHierarchical());
    EXPECT_EQ(grid->RowTops.size(), 1u);
}

TEST_F(EngineRowStructure, AFolderMakesTheGridHierarchicalAlsoDuringAnExpansion) {
    show();
    fill(2, 1);
    auto ds = source();
    ds->set_isFolder(0, true);
    ds->CurrentParent = 0; // as while the owner fills row 0 in ExpandRow
    grid->iAddFolder(QStringList{"child folder"});
    ds->CurrentParent = -1;
    EXPECT_EQ(grid->iLastIndex(), 1);
    EXPECT_TRUE(ds->isFolder(1));
    EXPECT_EQ(ds->RowParent(1), 0);
    EXPECT_TRUE(grid->iHierarchical());
    EXPECT_EQ(grid->iCell(1, 0), QStringLiteral("child folder"));
}

TEST_F(EngineRowStructure, RemovingARowTakesTheFocusOnlyWithIt) {
    show();
    fill(5, 2);
    ASSERT_TRUE(settle());
    grid->set_FocusedCell(Pair{3, 1});

    grid->iRemoveRow(-1);
    EXPECT_EQ(grid->iListCount(), 5);
    EXPECT_FALSE(rowCompletionPending());

    // Another row: the focus stays on its cell, which moves up a row.
    grid->gridLineRects[7] = DataViewInternals::DoubleRect(0, 0, 1, 1);
    grid->iRemoveRow(1);
    EXPECT_EQ(grid->iListCount(), 4);
    EXPECT_EQ(grid->FocusedCell(), (Pair{2, 1}));
    EXPECT_EQ(grid->iCell(2, 1), cellText(3, 1));
    EXPECT_TRUE(grid->gridLineRects.empty());
    EXPECT_TRUE(rowCompletionPending());

    grid->iRemoveRow(2);
    EXPECT_EQ(grid->FocusedCell(), Pair{});
}

TEST_F(EngineRowStructure, DeletingAllRowsEndsEverythingAtOnce) {
    show();
    fill(40, 2);
    grid->HandeDataSource_CountChanged();
    ASSERT_TRUE(settle());
    ASSERT_EQ(grid->ScrollingLayerHeight(), 800);
    grid->set_iHierarchical(true);
    grid->set_FocusedCell(Pair{4, 0});
    grid->LastClickedCell = Pair{4, 0};
    grid->meditingCell = Pair{4, 1};
    int lostFocus = 0;
    grid->events.CellLostFocus = [&](i64, i64) { ++lostFocus; };

    grid->iDeleteAllRows();
    EXPECT_EQ(grid->iListCount(), 0);
    EXPECT_EQ(lostFocus, 1);
    EXPECT_EQ(grid->editingCell(), Pair{});
    EXPECT_EQ(grid->FocusedCell(), Pair{});
    EXPECT_EQ(grid->LastClickedCell, Pair{});
    EXPECT_FALSE(grid->iHierarchical());
    EXPECT_LE(grid->ScrollingLayerHeight(), grid->Height()); // shrunk now, not later
    EXPECT_FALSE(rowCompletionPending());
}

TEST_F(EngineRowStructure, TheCountCutsOrExtendsTheStoredRows) {
    show();
    fill(2, 1);
    ASSERT_TRUE(settle());
    grid->set_iListCount(5);
    EXPECT_EQ(grid->iListCount(), 5);
    EXPECT_EQ(grid->iCell(1, 0), cellText(1, 0));
    EXPECT_TRUE(grid->iCell(4, 0).isEmpty());
    EXPECT_TRUE(rowCompletionPending());
    ASSERT_TRUE(settle());
    grid->set_iListCount(9);
    grid->set_iListCount(3);
    EXPECT_EQ(grid->iListCount(), 3);
    EXPECT_TRUE(rowCompletionPending());
}

TEST_F(EngineRowStructure, UnhidingShowsEveryRowAndRecomputesTheTops) {
    show();
    fill(6, 1);
    auto ds = source();
    ds->set_RowHidden(1, true);
    ds->set_RowHidden(4, true);
    grid->reset_rowtops(0);
    ASSERT_EQ(grid->RowTop(5), 60);
    grid->iUnhideAllRows();
    EXPECT_FALSE(ds->hasHiddenRows());
    EXPECT_EQ(grid->RowTop(5), 100);
    EXPECT_EQ(ds->TotalRowsHeight(), 120);
    EXPECT_TRUE(rowCompletionPending());
}

TEST_F(EngineRowStructure, AClosedEngineDoesNothing) {
    show();
    fill(3, 2);
    ASSERT_TRUE(settle());
    closeWindow();
    ASSERT_TRUE(grid->EngineClosed());
    const bool hadSource = grid->mDataSource != nullptr;

    grid->iAddRow(QStringList{"late"});
    grid->iInsertRow(0, QStringLiteral("late"), 0);
    grid->iRemoveRow(0);
    grid->iDeleteAllRows();
    grid->set_iListCount(10);
    grid->set_iCell(0, 0, Variant(QStringLiteral("late")));
    grid->set_iRowHeight(0, 40);
    grid->iInvalidateRow(1);
    grid->HandeDataSource_CountChanged();
    grid->HandeDataSource_DataChanged();
    grid->HandeDataSource_ColumnAdded(0);
    grid->HandeDataSource_CellChanged(0, 0, true);
    EXPECT_TRUE(grid->iCell(0, 0).isEmpty());
    EXPECT_EQ(grid->RowTop(5), 0);
    EXPECT_EQ(grid->RowFromY(10, false), -1);

    for (TimerTMN* t : {grid->AddRowCompleteTimer.get(), grid->AddColumnCompleteTimer.get(),
                        grid->RowInvalidateTimer.get(), grid->ChangeTimer.get()})
        EXPECT_EQ(t->Mode(), TimerTMN::kModeOff);
    EXPECT_TRUE(grid->InvalidRows.empty());
    EXPECT_EQ(grid->mDataSource != nullptr, hadSource); // none made for the late calls
}

} // namespace
} // namespace enginetest
