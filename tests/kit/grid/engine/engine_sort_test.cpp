// The sort driver through the engine: the owner's CompareRows probe and the
// pairs it is asked about, orders by key, answers that make no order, the
// clicked cell, the editor and the focus staying on their rows, and the span
// and overlap maps of a small table following the rows.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <map>
#include <utility>
#include <vector>

namespace {

using namespace enginetest;
using TamrinDataView::Pair;
using TamrinDataView::Variant;
using TamrinDataView::Internal::cellKeyColumn;
using TamrinDataView::Internal::cellKeyRow;
using TamrinDataView::Internal::engineCellKey;
using Asked = std::vector<std::pair<i64, i64>>;

// Tests call rows() to fill column 0 and name it as the sort column, run doSort(), then read the
// result back with order(). With compareByText() in between, asked and columns hold each question
// in the order it came.
class EngineSort : public EngineFixture {
protected:
    // One column holding the given texts, one row each.
    void rows(const QStringList& texts) {
        std::shared_ptr<DataSource> ds = source();
        // A test that wants more columns can add them before this call; the texts then still go
        // into column 0. Rows are appended, so a second call on the same source adds to the first.
        if (ds->ColumnCount() == 0) ds->AddColumn(QStringLiteral("Key"));
        for (const QString& t : texts)
            ds->AddRow(t);
        engine().mSortColumn = 0;
    }
    QStringList order() {
        QStringList out;
        for (i64 r = 0; r < source()->Count(); ++r)
            out << source()->CellText(r, 0);
        return out;
    }
    // The owner compares by the rows' texts and notes every pair.
    void compareByText() {
        // a and b are row positions at the moment of asking, so the texts are read afresh each
        // time and follow the rows as the sort moves them.
        engine().events.CompareRows = [this](i64 a, i64 b, i64 column, i64& result) {
            asked.emplace_back(a, b);
            columns.push_back(column);
            const QString x = source()->CellText(a, 0);
            const QString y = source()->CellText(b, 0);
            result = x < y ? -1 : (x > y ? 1 : 0);
            return true;
        };
    }
    Asked asked;
    std::vector<i64> columns;
};

TEST_F(EngineSort, TheOwnersComparisonIsProbedThenAskedAboutNeighbours) {
    rows({"c", "a", "b"});
    compareByText();
    // The walk steps back a pair after a swap and forward otherwise. From c, a, b: pair 0,1 swaps
    // to a, c, b and is asked again; 1,2 swaps to a, b, c; 0,1 and 1,2 then hold. With the probe
    // that makes six questions.
    engine().doSort();
    EXPECT_EQ(order(), (QStringList{"a", "b", "c"}));
    // The probe first, then the walk.
    EXPECT_EQ(asked, (Asked{{0, 1}, {0, 1}, {0, 1}, {1, 2}, {0, 1}, {1, 2}}));
    EXPECT_EQ(columns, std::vector<i64>(6, 0));
}

TEST_F(EngineSort, OwnerAnswersGiveTheirOrderAndNonsenseStillEnds) {
    struct Case {
        const char* name;
        i64 sortDirection;
        std::function<i64(const QString&, const QString&)> answer;
        QStringList expected; // empty: any order of the same rows
    };
    const auto byText = [](const QString& x, const QString& y) -> i64 {
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    // Only the signs count: -5 and 5 with direction 2 order the rows just as -1 and 1 with
    // direction 1 do. Direction -1 gives ascending order, a positive one descending, and 0 leaves
    // the rows where they were even though the answers differ.
    const std::vector<Case> cases = {
        {"0 for every pair",
         -1,
         [](const QString&, const QString&) { return 0; },
         {"d", "b", "e", "a", "c"}},
        {"by key", -1, byText, {"a", "b", "c", "d", "e"}},
        {"by key, direction 1", 1, byText, {"e", "d", "c", "b", "a"}},
        {"by key, direction 0", 0, byText, {"d", "b", "e", "a", "c"}},
        {"5 and -5, direction 2",
         2,
         [](const QString& x, const QString& y) -> i64 { return x < y ? -5 : 5; },
         {"e", "d", "c", "b", "a"}},
        {"1 both ways", -1, [](const QString&, const QString&) { return 1; }, {}},
    };
    for (const Case& c : cases) {
        engine().set_iDataSource(std::make_shared<DataSource>()); // fresh rows each
        rows({"d", "b", "e", "a", "c"});
        // This has to follow rows(), because the fresh source has no column 0 until then.
        source()->Column(0)->SortDirection = c.sortDirection;
        engine().events.CompareRows = [&](i64 a, i64 b, i64, i64& result) {
            result = c.answer(source()->CellText(a, 0), source()->CellText(b, 0));
            return true;
        };
        engine().doSort();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(order(), c.expected) << c.name;
        }
        // Whatever the answers were, the five rows must all still be there, none lost or doubled.
        // For the answer that is 1 both ways this and the return of doSort() are the whole test.
        QStringList sorted = order();
        sorted.sort();
        EXPECT_EQ(sorted, (QStringList{"a", "b", "c", "d", "e"})) << c.name;
    }
}

TEST_F(EngineSort, AnOwnerThatRemovesRowsWhileComparingEndsTheSort) {
    rows({"e", "d", "c", "b", "a"});
    // Each question takes away the last row, so a row count or position taken before the question
    // may be past the end once the answer is back.
    engine().events.CompareRows = [this](i64, i64, i64, i64& result) {
        source()->RemoveRow(source()->Count() - 1);
        result = 1;
        return true;
    };
    engine().doSort();
    EXPECT_LT(source()->Count(), 5);
}

TEST_F(EngineSort, WithoutAnOwnerTheColumnSortsAndTheClickedCellFollowsItsRow) {
    rows({"c", "a", "b"});
    engine().LastClickedCell = Pair{0, 0}; // on "c"
    engine().doSort();
    EXPECT_EQ(order(), (QStringList{"a", "b", "c"}));
    // "c" went from row 0 to row 2, and the click went with it; the column stays.
    EXPECT_EQ(engine().LastClickedCell, (Pair{2, 0}));
}

TEST_F(EngineSort, AnEditedRowSortedElsewhereKeepsEditorClickAndFocus) {
    rows({"d", "e", "f", "g", "h", "c", "a", "b"}); // row 5, "c", sorts to row 2
    show();                                         // an editor exists once the grid is open
    DataViewInternals& e = engine();
    int willEdit = 0;
    int lostFocus = 0;
    e.events.CellWillEdit = [&](i64, i64, Variant&, QString&) {
        ++willEdit;
        return false;
    };
    e.events.CellLostFocus = [&](i64, i64) { ++lostFocus; };
    e.set_editingCell(Pair{5, 0});
    e.LastClickedCell = Pair{5, 0};
    e.set_FocusedCell(Pair{5, 0});
    const TamrinDataView::CellEdit* editor = e.Edit.get();
    // Counting starts again here, so that an event raised by opening the edit above is not taken
    // for one raised by the sort.
    willEdit = 0;

    e.doSort();
    ASSERT_EQ(order().at(2), QStringLiteral("c"));
    EXPECT_EQ(e.editingCell(), (Pair{2, 0}));
    EXPECT_EQ(e.LastClickedCell, (Pair{2, 0}));
    EXPECT_EQ(e.FocusedCell(), (Pair{2, 0}));
    // The same editor object must still be there; a new one at the right cell would have lost the
    // text typed so far.
    EXPECT_EQ(e.Edit.get(), editor);
    EXPECT_EQ(willEdit, 0) << "the edit is not started again (its text is kept)";
    EXPECT_EQ(lostFocus, 0) << "nor ended";
}

TEST_F(EngineSort, DuringAnEditTheClickAndFocusGoToTheEditedRow) {
    source()->AddColumn(QStringLiteral("Key"));
    source()->AddColumn(QStringLiteral("Other"));
    rows({"d", "e", "f", "g", "h", "c", "a", "b"}); // row 5, "c", sorts to row 2
    show();
    DataViewInternals& e = engine();
    e.set_editingCell(Pair{5, 0});
    // "d" itself sorts to row 3, yet the click and the focus are expected at row 2: while a cell
    // is edited its row decides for both, and each keeps its own column 1.
    e.LastClickedCell = Pair{0, 1}; // on "d", in the other column
    e.set_FocusedCell(Pair{0, 1});

    e.doSort();
    ASSERT_EQ(order().at(2), QStringLiteral("c"));
    EXPECT_EQ(e.editingCell(), (Pair{2, 0}));
    EXPECT_EQ(e.LastClickedCell, (Pair{2, 1}));
    EXPECT_EQ(e.FocusedCell(), (Pair{2, 1}));
}

TEST_F(EngineSort, AnEditWhoseRowGoesEndsWithoutLandingInAnotherRow) {
    rows({"c", "a", "b"});
    show();
    DataViewInternals& e = engine();
    int lostFocus = 0;
    e.events.CellLostFocus = [&](i64, i64) { ++lostFocus; };
    e.set_editingCell(Pair{0, 0});
    bool removed = false;
    e.events.CompareRows = [&](i64, i64, i64, i64& result) {
        // The row goes during the first question, and just once, so the sort carries on with "a"
        // and "b". An edit left at row 0 would now sit on "a".
        if (!removed) source()->RemoveRow(0); // the edited row
        removed = true;
        result = 0;
        return true;
    };
    e.doSort();
    EXPECT_EQ(e.editingCell(), Pair{});
    EXPECT_EQ(lostFocus, 0) << "no cell of another row hears of an edit";
}

TEST_F(EngineSort, ASortAskedForInsideTheOwnersComparisonDoesNothing) {
    rows({"c", "a", "b"});
    int probes = 0;
    engine().events.CompareRows = [&](i64, i64, i64, i64& result) {
        ++probes;
        engine().iSort(); // would start a sort inside the sort
        result = 0;
        return true;
    };
    engine().doSort();
    // Answers of 0 swap nothing, so the walk asks about 0,1 and 1,2 once each. A nested sort that
    // ran would ask its own questions and raise the count.
    EXPECT_EQ(probes, 1 + 2) << "the probe and the two pairs of the walk, nothing more";
}

TEST_F(EngineSort, RowTopsFollowARowOfItsOwnHeight) {
    rows({"c", "a", "b"});
    DataViewInternals& e = engine();
    const i64 d = source()->DefaultRowHeight();
    e.set_iRowHeight(0, d + 30); // "c"
    // Asking for a top before the sort matters: tops remembered from the old order would show up
    // below. With a default height of 20, row 2 starts at 20 + 30 + 20 = 70 now and at 40 once the
    // tall row is last.
    ASSERT_EQ(e.RowTop(2), 2 * d + 30);
    e.doSort();
    ASSERT_EQ(order(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(e.RowTop(1), d);
    EXPECT_EQ(e.RowTop(2), 2 * d);
}

TEST_F(EngineSort, OneRowAsksNothingButTheMapsAreBuiltAgain) {
    rows({"a"});
    DataViewInternals& e = engine();
    int asks = 0;
    e.events.CompareRows = [&](i64, i64, i64, i64&) {
        ++asks;
        return true;
    };
    // Stale entries from an earlier order.
    e.SpannedCells[engineCellKey(4, 1)] = engineCellKey(4, 0);
    // The maps lead from a covered cell to the cell covering it, and from a covered row to the row
    // reaching into it. Rows 4 and 5 do not exist in a table of one row, so a rebuild must drop
    // them.
    e.OverlappedCells[engineCellKey(5, 0)] = engineCellKey(4, 0);
    e.OverlappedRows[5] = 4;
    e.doSort();
    EXPECT_EQ(asks, 0);
    EXPECT_TRUE(e.SpannedCells.empty());
    EXPECT_TRUE(e.OverlappedCells.empty());
    EXPECT_TRUE(e.OverlappedRows.empty());
}

// ===== spans and overlaps through the engine

std::map<std::pair<i64, i64>, std::pair<i64, i64>> readable(const std::unordered_map<i64, i64>& m) {
    // Turns the packed cell keys back into row and column pairs, so that expectations can be
    // written, and failures read, as cells.
    std::map<std::pair<i64, i64>, std::pair<i64, i64>> out;
    for (const auto& [k, v] : m)
        out[{cellKeyRow(k), cellKeyColumn(k)}] = {cellKeyRow(v), cellKeyColumn(v)};
    return out;
}

using Covered = std::map<std::pair<i64, i64>, std::pair<i64, i64>>;

TEST_F(EngineSort, SpansAndTallCellsOfASmallTable) {
    fill(6, 4); // rows of 20
    DataViewInternals& e = engine();
    e.set_iColumnSpan(1, 0, 3); // three columns wide
    e.set_iRowSpan(3, 1, 3);    // three rows tall
    // Of four columns just column 3 is left to the right of column 2, so a span of 9 covers that
    // one cell.
    e.set_iColumnSpan(0, 2, 9); // cut at the table's edge
    // Cells covered within the same row belong to SpannedCells, cells covered in lower rows to
    // OverlappedCells.
    EXPECT_EQ(readable(e.SpannedCells),
              (Covered{{{1, 1}, {1, 0}}, {{1, 2}, {1, 0}}, {{0, 3}, {0, 2}}}));
    EXPECT_EQ(readable(e.OverlappedCells), (Covered{{{4, 1}, {3, 1}}, {{5, 1}, {3, 1}}}));

    // Both on one cell: two wide and two tall.
    e.set_iColumnSpan(3, 1, 2);
    // The row span is still 3, so the block under the cell is rows 4 and 5 by columns 1 and 2, all
    // leading to 3,1. The cell beside it in its own row, 3,2, goes to SpannedCells instead.
    EXPECT_EQ(readable(e.OverlappedCells),
              (Covered{{{4, 1}, {3, 1}}, {{4, 2}, {3, 1}}, {{5, 1}, {3, 1}}, {{5, 2}, {3, 1}}}));
    EXPECT_EQ(e.SpannedCells.at(engineCellKey(3, 2)), engineCellKey(3, 1));

    // A full rebuild gives the same maps.
    const auto spans = e.SpannedCells;
    const auto cells = e.OverlappedCells;
    // The setters above updated the maps piece by piece; building them from nothing must agree, or
    // the picture would depend on the order of the calls.
    e.FindAllSpannedCells();
    e.FindAllCellOverlaps();
    EXPECT_EQ(readable(e.SpannedCells), readable(spans));
    EXPECT_EQ(readable(e.OverlappedCells), readable(cells));

    // Lowered back to one row: nothing of it is left.
    e.set_iRowSpan(3, 1, 1);
    // The column span of 2 remains, but it stays within row 3 and so puts nothing into the overlap
    // maps.
    EXPECT_TRUE(e.OverlappedCells.empty());
    EXPECT_TRUE(e.OverlappedRows.empty());
    EXPECT_TRUE(e.OverlappingCells.empty());
}

TEST_F(EngineSort, TheMapsFollowTheRowsThroughASort) {
    rows({"c", "a", "b"});
    source()->AddColumn(QStringLiteral("Other"));
    source()->AddColumn(QStringLiteral("Third"));
    DataViewInternals& e = engine();
    e.set_iColumnSpan(0, 0, 2);         // on "c"
    e.set_iCellHeight(0, 2, false, 30); // on "c", reaching into the next row
    e.doSort();
    EXPECT_EQ(readable(e.SpannedCells), (Covered{{{2, 1}, {2, 0}}}));
    // "c" is now the last of three rows, and its overhang is still entered under row 3, past the
    // end of the table. Code that reads this map must allow for such rows.
    EXPECT_EQ(readable(e.OverlappedCells), (Covered{{{3, 2}, {2, 2}}}));
}

} // namespace
