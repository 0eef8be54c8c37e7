// Row structure through the engine: adding rows with texts, inserting,
// folders, removing (with the focused cell), deleting everything, the row
// count and unhiding, with what each leaves for the deferred passes; and an
// engine that does nothing once it is closed.
#include "EngineFixture.h"

#include <functional>
#include <string>
#include <string_view>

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

// A row inserted among a folder's children joins the folder (the parent of
// the row it goes before), so the folder's rows stay one block: its removal
// takes the new row along. Under a collapsed folder it is hidden with the
// other children; before a top-level row, or at the end, it has no parent.
struct InsertIntoTree {
    const char* what;
    bool expanded;
    i64 at;
    std::function<void(DataViewInternals&, i64)> insert;
    const char* tree;
};

void PrintTo(const InsertIntoTree& c, std::ostream* os) {
    *os << c.what;
}

class InsertsIntoATree : public EngineRowStructure,
                         public ::testing::WithParamInterface<InsertIntoTree> {
protected:
    // Each row as "text<parent text>", "~" when hidden, "/depth" when not 0.
    std::string tree() {
        std::string out;
        for (i64 r = 0; r < source()->Count(); ++r) {
            if (!out.empty()) out += ' ';
            out += source()->CellText(r, 0).toStdString();
            if (const i64 p = source()->RowParent(r); p >= 0)
                out += '<' + source()->CellText(p, 0).toStdString() + '>';
            if (source()->RowHidden(r, false)) out += '~';
            if (const i64 d = source()->RowDepth(r); d != 0) out += '/' + std::to_string(d);
        }
        return out;
    }
};

TEST_P(InsertsIntoATree, AnInsertedRowJoinsTheBlockItLandsIn) {
    const InsertIntoTree& c = GetParam();
    show();
    source()->AddColumn(QStringLiteral("A"));
    grid->set_iChildrenPersist(true);
    grid->iAddFolder({QStringLiteral("f")});
    grid->iAddRow(QStringLiteral("x"));
    grid->iAddChildRow(0, QStringLiteral("f1"));
    grid->iAddChildRow(0, QStringLiteral("f2"));
    grid->set_iRowExpanded(0, c.expanded);
    ASSERT_TRUE(settle());
    c.insert(*grid, c.at);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tree(), c.tree);
    // The folder's removal takes every row of its block.
    std::size_t block = 1;
    for (std::string_view rest = c.tree; rest.find("<f>") != std::string_view::npos; ++block)
        rest.remove_prefix(rest.find("<f>") + 3);
    EXPECT_EQ(source()->RowsRemovedWith({0}).size(), block);
}

const auto insertRow = [](DataViewInternals& g, i64 at) {
    g.iInsertRow(at, QStringLiteral("n"), 0);
};
const auto insertRows = [](DataViewInternals& g, i64 at) {
    g.iInsertRows(at, QStringList{QStringLiteral("n")}, {});
};
const auto insertFolder = [](DataViewInternals& g, i64 at) {
    g.iInsertFolder(at, QStringLiteral("n"), 0);
};

INSTANTIATE_TEST_SUITE_P(
    , InsertsIntoATree,
    ::testing::Values(
        InsertIntoTree{"InsertRowBetweenChildren", true, 2, insertRow,
                       "f f1<f>/1 n<f>/1 f2<f>/1 x"},
        InsertIntoTree{"InsertRowsBetweenChildren", true, 2, insertRows,
                       "f f1<f>/1 n<f>/1 f2<f>/1 x"},
        InsertIntoTree{"InsertFolderBeforeTheFirstChild", true, 1, insertFolder,
                       "f n<f>/1 f1<f>/1 f2<f>/1 x"},
        InsertIntoTree{"InsertRowUnderACollapsedFolder", false, 2, insertRow,
                       "f f1<f>~/1 n<f>~/1 f2<f>~/1 x"},
        InsertIntoTree{"InsertRowAfterTheBlock", true, 3, insertRow, "f f1<f>/1 f2<f>/1 n x"},
        InsertIntoTree{"InsertRowsAtTheEnd", true, 4, insertRows, "f f1<f>/1 f2<f>/1 x n"}),
    [](const ::testing::TestParamInfo<InsertIntoTree>& info) { return info.param.what; });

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
