// The span and overlap passes by table: a small grid described by vectors,
// the maps checked by hand for the cases that matter, and the per-cell
// updates checked against a full build (and the overlap build against the
// re-examining recursion it replaces) over random grids.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/SpanMaps.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace {

using namespace TamrinDataView::Internal;
using TamrinDataView::Pair;
using i64 = std::int64_t;

// A grid of rows (own heights, hidden flags) and columns (hidden flags) with
// column spans, cell heights and row spans, as the data source answers them.
class Table : public CellLayoutSource {
public:
    Table(i64 rows, i64 columns, i64 rowHeight = 20)
        : heights(std::size_t(rows), rowHeight)
        , hiddenRows(std::size_t(rows), false)
        , hiddenColumns(std::size_t(columns), false) {}

    std::vector<i64> heights;
    std::vector<bool> hiddenRows;
    std::vector<bool> hiddenColumns;
    std::map<std::pair<i64, i64>, i64> spans;       // column spans
    std::map<std::pair<i64, i64>, i64> cellHeights; // own heights
    std::map<std::pair<i64, i64>, i64> rowSpans;
    bool reverseListing = false; // the data source's listing order

    i64 RowCount() override { return i64(heights.size()); }
    i64 ColumnCount() override { return i64(hiddenColumns.size()); }
    bool RowHidden(i64 row) override {
        return row >= 0 && row < RowCount() && hiddenRows[std::size_t(row)];
    }
    bool ColumnHidden(i64 column) override {
        return column >= 0 && column < ColumnCount() && hiddenColumns[std::size_t(column)];
    }
    i64 ColumnSpan(i64 row, i64 column) override {
        const auto it = spans.find({row, column});
        return it == spans.end() ? 1 : it->second;
    }
    i64 rowHeight(i64 row) { return row >= 0 && row < RowCount() ? heights[std::size_t(row)] : 20; }
    i64 CellHeight(i64 row, i64 column) override {
        if (const auto it = rowSpans.find({row, column}); it != rowSpans.end()) {
            i64 total = 0;
            for (i64 k = 0; k < it->second; ++k)
                total += rowHeight(row + k);
            return total;
        }
        const auto it = cellHeights.find({row, column});
        return it == cellHeights.end() ? rowHeight(row) : it->second;
    }
    i64 RowHeightBase(i64 row) override { return RowHidden(row) ? 0 : rowHeight(row); }
    i64 RowTop(i64 row) override {
        i64 top = 0;
        for (i64 r = 0; r < row; ++r)
            top += RowHeightBase(r);
        return top;
    }
    std::vector<Pair> listed(const std::map<std::pair<i64, i64>, i64>& store) {
        std::vector<Pair> pairs;
        for (const auto& [cell, value] : store)
            pairs.push_back(Pair{cell.first, cell.second});
        if (reverseListing) std::reverse(pairs.begin(), pairs.end());
        return pairs;
    }
    std::vector<Pair> CellsWithColumnSpan() override { return listed(spans); }
    std::vector<Pair> CellsWithHeights() override {
        std::vector<Pair> pairs = listed(cellHeights);
        for (const Pair& p : listed(rowSpans))
            pairs.push_back(p);
        return pairs;
    }
};

struct Spans {
    CellKeyMap spanned;
    OwnerIndex owned;
    SpanMapRefs refs() { return SpanMapRefs{spanned, owned}; }
};

struct Overlaps {
    CellKeyMap cells;
    CellKeyMap rows;
    std::unordered_set<i64> owners;
    OwnerIndex owned;
    OverlapMapRefs refs() { return OverlapMapRefs{cells, rows, owners, owned}; }
};

i64 key(i64 row, i64 column) {
    return engineCellKey(row, column);
}

// The map as (covered row, covered column) -> (owner row, owner column).
std::map<std::pair<i64, i64>, std::pair<i64, i64>> readable(const CellKeyMap& map) {
    std::map<std::pair<i64, i64>, std::pair<i64, i64>> out;
    for (const auto& [k, v] : map)
        out[{cellKeyRow(k), cellKeyColumn(k)}] = {cellKeyRow(v), cellKeyColumn(v)};
    return out;
}

std::map<i64, i64> ordered(const CellKeyMap& map) {
    return std::map<i64, i64>(map.begin(), map.end());
}

// ===== column spans

TEST(SpanMapsTest, SpansAsATable) {
    using Covered = std::map<std::pair<i64, i64>, std::pair<i64, i64>>;
    struct Case {
        const char* name;
        std::function<void(Table&)> setUp;
        Covered expected;
    };
    const std::vector<Case> cases = {
        {"span 1",
         [](Table& t) {
             t.spans[{1, 1}] = 1;
         },
         {}},
        {"span 0",
         [](Table& t) {
             t.spans[{1, 1}] = 0;
         },
         {}},
        {"span -2",
         [](Table& t) {
             t.spans[{1, 1}] = -2;
         },
         {}},
        {"span 3",
         [](Table& t) {
             t.spans[{1, 1}] = 3;
         },
         {{{1, 2}, {1, 1}}, {{1, 3}, {1, 1}}}},
        {"column 2 hidden inside span 3 at column 1",
         [](Table& t) {
             t.spans[{1, 1}] = 3;
             t.hiddenColumns[2] = true;
         },
         {{{1, 3}, {1, 1}}}},
        {"span 10^9 cut at the last column",
         [](Table& t) {
             t.spans[{2, 3}] = 1000000000;
         },
         {{{2, 4}, {2, 3}}, {{2, 5}, {2, 3}}}},
        {"owner in a hidden row",
         [](Table& t) {
             t.spans[{1, 1}] = 3;
             t.hiddenRows[1] = true;
         },
         {}},
        {"owner in a hidden column",
         [](Table& t) {
             t.spans[{1, 1}] = 3;
             t.hiddenColumns[1] = true;
         },
         {}},
        {"two owners claim column 2: the one further right holds it",
         [](Table& t) {
             t.spans[{0, 0}] = 3;
             t.spans[{0, 1}] = 2;
         },
         {{{0, 1}, {0, 0}}, {{0, 2}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            Table t(4, 6);
            t.reverseListing = reversed;
            c.setUp(t);
            Spans built;
            buildSpanMaps(t, built.refs());
            EXPECT_EQ(readable(built.spanned), c.expected) << c.name;
        }
    }
}

TEST(SpanMapsTest, OneCellsUpdateFollowsItsSpan) {
    Table t(3, 6);
    Spans m;
    t.spans[{1, 1}] = 3;
    updateSpansForCell(t, 1, 1, m.refs());
    EXPECT_EQ(m.spanned.size(), 2u);

    t.spans[{1, 1}] = 2; // 3 -> 2: the third column goes, the second stays
    updateSpansForCell(t, 1, 1, m.refs());
    EXPECT_EQ(readable(m.spanned),
              (std::map<std::pair<i64, i64>, std::pair<i64, i64>>{{{1, 2}, {1, 1}}}));

    t.spans[{1, 1}] = 1; // back to 1: nothing left
    updateSpansForCell(t, 1, 1, m.refs());
    EXPECT_TRUE(m.spanned.empty());

    // A cell given up goes back to the owner on its left that reaches it.
    t.spans[{0, 0}] = 3;
    t.spans[{0, 1}] = 2;
    buildSpanMaps(t, m.refs());
    t.spans.erase({0, 1});
    updateSpansForCell(t, 0, 1, m.refs());
    EXPECT_EQ(m.spanned.at(key(0, 2)), key(0, 0));

    // Hiding the owner's row removes what it owned.
    t.hiddenRows[0] = true;
    updateSpansForCell(t, 0, 0, m.refs());
    EXPECT_TRUE(m.spanned.empty());
}

TEST(SpanMapsTest, UpdatesAgreeWithAFullBuildOverRandomChanges) {
    std::mt19937 random(1504);
    for (int round = 0; round < 40; ++round) {
        Table t(6, 7);
        Spans updated;
        for (int step = 0; step < 60; ++step) {
            const i64 row = i64(random() % 6);
            const i64 column = i64(random() % 7);
            if (random() % 8 == 0) {
                // A hidden column changes every owner that reaches it: the
                // caller rebuilds then, so the oracle comparison rebuilds too.
                t.hiddenColumns[std::size_t(column)] = !t.hiddenColumns[std::size_t(column)];
                buildSpanMaps(t, updated.refs());
                continue;
            }
            const i64 span = i64(random() % 6) - 1;
            if (span > 1)
                t.spans[{row, column}] = span;
            else
                t.spans.erase({row, column});
            updateSpansForCell(t, row, column, updated.refs());
            Spans built;
            buildSpanMaps(t, built.refs());
            ASSERT_EQ(ordered(updated.spanned), ordered(built.spanned))
                << "round " << round << " step " << step;
        }
    }
}

// ===== cell overlaps

TEST(OverlapMapsTest, TallCellsOverRowsOfTwenty) {
    struct Case {
        const char* name;
        std::function<void(Table&)> setUp;
        std::map<i64, i64> rows; // covered row -> owner row
        std::size_t cells;
    };
    const std::vector<Case> cases = {
        {"a cell as tall as its row",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 20;
         },
         {},
         0},
        {"40 high in row 3 covers row 4 only",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 40;
         },
         {{4, 3}},
         1},
        {"41 high covers rows 4 and 5",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 41;
         },
         {{4, 3}, {5, 3}},
         2},
        {"lower than its row",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 10;
         },
         {},
         0},
        {"in a hidden row",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 60;
             t.hiddenRows[3] = true;
         },
         {},
         0},
        {"in a hidden column",
         [](Table& t) {
             t.cellHeights[{3, 1}] = 60;
             t.hiddenColumns[1] = true;
         },
         {},
         0},
        {"span 2 with its second column hidden",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 41;
             t.spans[{3, 0}] = 2;
             t.hiddenColumns[1] = true;
         },
         {{4, 3}, {5, 3}},
         2},
        {"span 3 covers three columns in each row",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 41;
             t.spans[{3, 0}] = 3;
         },
         {{4, 3}, {5, 3}},
         6},
        {"a hidden row under it adds no height",
         [](Table& t) {
             t.cellHeights[{3, 0}] = 41;
             t.hiddenRows[4] = true;
         },
         {{5, 3}, {6, 3}},
         2},
        {"row span 3",
         [](Table& t) {
             t.rowSpans[{1, 0}] = 3;
         },
         {{2, 1}, {3, 1}},
         2},
        {"the last row covers one position past the data",
         [](Table& t) {
             t.cellHeights[{9, 0}] = 1000;
         },
         {{10, 9}},
         1},
    };
    for (const Case& c : cases) {
        Table t(10, 3);
        c.setUp(t);
        Overlaps m;
        buildOverlapMaps(t, m.refs());
        EXPECT_EQ(ordered(m.rows), c.rows) << c.name;
        EXPECT_EQ(m.cells.size(), c.cells) << c.name;
        EXPECT_EQ(m.owners.size(), c.rows.empty() ? 0u : 1u) << c.name;
    }
}

TEST(OverlapMapsTest, NestedOwnersHoldTheirPartInEitherListingOrder) {
    // A in row 0 covers rows 1 to 3; B in row 2 (inside A's area) covers 3 and 4.
    for (const bool reversed : {false, true}) {
        Table t(8, 1);
        t.reverseListing = reversed;
        t.cellHeights[{0, 0}] = 70;
        t.cellHeights[{2, 0}] = 50;
        Overlaps m;
        buildOverlapMaps(t, m.refs());
        EXPECT_EQ(ordered(m.rows), (std::map<i64, i64>{{1, 0}, {2, 0}, {3, 2}, {4, 2}}));
        EXPECT_EQ(m.cells.at(key(1, 0)), key(0, 0));
        EXPECT_EQ(m.cells.at(key(2, 0)), key(0, 0));
        EXPECT_EQ(m.cells.at(key(3, 0)), key(2, 0));
        EXPECT_EQ(m.cells.at(key(4, 0)), key(2, 0));
    }
}

TEST(OverlapMapsTest, LoweredOrRemovedCellsLeaveNothingBehind) {
    Table t(8, 2);
    Overlaps m;
    t.cellHeights[{0, 0}] = 70;
    t.cellHeights[{2, 0}] = 50;
    buildOverlapMaps(t, m.refs());

    // B lowered to its row: its rows go back to A where A reaches.
    t.cellHeights.erase({2, 0});
    updateOverlapsForCell(t, 2, 0, m.refs());
    EXPECT_EQ(ordered(m.rows), (std::map<i64, i64>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(m.cells.at(key(3, 0)), key(0, 0));
    EXPECT_EQ(m.cells.count(key(4, 0)), 0u);

    t.cellHeights.erase({0, 0});
    updateOverlapsForCell(t, 0, 0, m.refs());
    EXPECT_TRUE(m.cells.empty());
    EXPECT_TRUE(m.rows.empty());
    EXPECT_TRUE(m.owners.empty());

    // A full build without any tall cell leaves empty maps, whatever they held.
    m.cells[key(5, 1)] = key(4, 1);
    m.rows[5] = 4;
    buildOverlapMaps(t, m.refs());
    EXPECT_TRUE(m.cells.empty());
    EXPECT_TRUE(m.rows.empty());
}

// The re-examining recursion the build replaces, written out literally:
// each owner writes its area, then every covered position from the bottom
// up writes its own (and so on down). Exponential on chains; fine for 30 rows.
void recursiveOverlaps(Table& t, i64 row, i64 column, CellKeyMap& cells, CellKeyMap& rows) {
    if (t.RowHidden(row) || t.ColumnHidden(column)) return;
    const i64 h = t.CellHeight(row, column);
    if (h == t.RowHeightBase(row)) return;
    const i64 bottom = t.RowTop(row) + h;
    const i64 span = t.ColumnSpan(row, column);
    i64 k = 1;
    for (; t.RowTop(row + k) < bottom && row + k <= t.RowCount(); ++k)
        for (i64 m = 0; m < span; ++m)
            if (!t.RowHidden(row + k) && !t.ColumnHidden(column + m)) {
                cells[key(row + k, column + m)] = key(row, column);
                rows[row + k] = row;
            }
    for (i64 j = k - 1; j >= 1; --j)
        for (i64 m = 0; m < span; ++m)
            recursiveOverlaps(t, row + j, column + m, cells, rows);
}

TEST(OverlapMapsTest, BuildMatchesTheRecursionOnRandomGrids) {
    std::mt19937 random(106);
    for (int round = 0; round < 60; ++round) {
        Table t(30, 4);
        for (i64 r = 0; r < 30; ++r) {
            if (random() % 9 == 0) t.hiddenRows[std::size_t(r)] = true;
            if (random() % 5 == 0) t.heights[std::size_t(r)] = 10 + i64(random() % 30);
        }
        for (int n = 0; n < 14; ++n) {
            const i64 r = i64(random() % 30);
            const i64 c = i64(random() % 4);
            if (random() % 3 == 0)
                t.rowSpans[{r, c}] = 2 + i64(random() % 3);
            else
                t.cellHeights[{r, c}] = 5 + i64(random() % 90);
        }
        t.reverseListing = round % 2 == 1;

        Overlaps built;
        buildOverlapMaps(t, built.refs());
        CellKeyMap cells;
        CellKeyMap rows;
        for (const Pair& p : t.CellsWithHeights())
            recursiveOverlaps(t, p.Left, p.Right, cells, rows);

        ASSERT_EQ(ordered(built.cells), ordered(cells)) << "round " << round;
        // Rows: the same rows are covered; each by the nearest tall cell
        // above that reaches it, which is one the recursion may name.
        std::set<i64> builtRows;
        for (const auto& [r, owner] : built.rows) {
            builtRows.insert(r);
            i64 nearest = -1;
            for (const auto& [cell, ownerKey] : cells)
                if (cellKeyRow(cell) == r) nearest = std::max(nearest, cellKeyRow(ownerKey));
            EXPECT_EQ(owner, nearest) << "round " << round << " row " << r;
        }
        std::set<i64> recursiveRows;
        for (const auto& [r, owner] : rows)
            recursiveRows.insert(r);
        ASSERT_EQ(builtRows, recursiveRows) << "round " << round;
    }
}

TEST(OverlapMapsTest, UpdatesAgreeWithAFullBuildOverRandomChanges) {
    std::mt19937 random(2213);
    for (int round = 0; round < 30; ++round) {
        Table t(20, 3);
        Overlaps updated;
        for (int step = 0; step < 40; ++step) {
            const i64 r = i64(random() % 20);
            const i64 c = i64(random() % 3);
            switch (random() % 4) {
            case 0:
                t.cellHeights.erase({r, c});
                t.rowSpans.erase({r, c});
                break;
            case 1:
                t.rowSpans[{r, c}] = 1 + i64(random() % 4);
                break;
            case 2:
                t.spans[{r, c}] = 1 + i64(random() % 3);
                break;
            default:
                t.cellHeights[{r, c}] = 5 + i64(random() % 80);
                break;
            }
            updateOverlapsForCell(t, r, c, updated.refs());
            Overlaps built;
            buildOverlapMaps(t, built.refs());
            ASSERT_EQ(ordered(updated.cells), ordered(built.cells))
                << "round " << round << " step " << step;
            ASSERT_EQ(ordered(updated.rows), ordered(built.rows))
                << "round " << round << " step " << step;
            ASSERT_EQ(updated.owners, built.owners) << "round " << round << " step " << step;
        }
    }
}

} // namespace
