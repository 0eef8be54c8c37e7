// The selection rules without a widget: a press on a row or cell in each mode
// with and without Command and Shift, against a plain set-based selection
// that refuses unselectable rows; the keyboard anchor; the range a Shift move
// selects.
#include "kit/grid/interaction/SelectionRules.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace {

using TamrinDataView::Pair;
using namespace TamrinDataView::Internal;
using i64 = std::int64_t;
using Cells = std::set<std::pair<i64, i64>>;

// An in-memory target for the rules. Selecting a row, or a cell in a row, listed in unselectable
// is dropped without an error, so the rules learn of a refusal only by asking rowSelected or
// cellSelected afterwards. Deselecting and clearing are never refused.
class FakeSelection : public SelectionTarget {
public:
    std::set<i64> rows;
    Cells cells;
    std::set<i64> unselectable;
    // Counts rowTouched calls. The tests ask for at least one per row press, not an exact number,
    // so a range press may report several rows.
    int touched = 0;

    bool rowSelected(i64 row) override { return rows.count(row) > 0; }
    void setRowSelected(i64 row, bool selected) override {
        // The check applies only when selecting. A row that is already in the set can still be
        // taken out after it becomes unselectable.
        if (selected && unselectable.count(row)) return;
        if (selected)
            rows.insert(row);
        else
            rows.erase(row);
    }
    bool cellSelected(i64 row, i64 column) override { return cells.count({row, column}) > 0; }
    void setCellSelected(i64 row, i64 column, bool selected) override {
        if (selected && unselectable.count(row)) return;
        if (selected)
            cells.insert({row, column});
        else
            cells.erase({row, column});
    }
    void clearSelection() override {
        rows.clear();
        cells.clear();
    }
    void rowTouched(i64) override { ++touched; }
};

// In a mode the first flag chooses cells over rows and the second allows several to be selected.
// Both flags are plain bools, so swapping them compiles and silently tests another mode.
constexpr SelectionMode kRowsSingle{false, false};
constexpr SelectionMode kRowsMultiple{false, true};
constexpr SelectionMode kCellsSingle{true, false};
constexpr SelectionMode kCellsMultiple{true, true};
// The first flag is Command, the second Shift.
constexpr PressKeys kPlain{false, false};
constexpr PressKeys kCommand{true, false};
constexpr PressKeys kShift{false, true};
constexpr PressKeys kBoth{true, true};

TEST(SelectionRules, RowPressesByModeAndKeys) {
    struct Case {
        const char* name;
        SelectionMode mode;
        PressKeys keys;
        std::set<i64> before;
        i64 row;
        // The row of the previous press, where a Shift range begins. With nullopt there is no
        // range to build, and Shift falls back to a plain press.
        std::optional<i64> anchor;
        std::set<i64> after;
        bool goOn;
        // Compared only when goOn is true. Rows that end the press carry false here merely to fill
        // the field.
        bool inSelection;
    };
    // Each entry starts from its own selection. For example, Shift on row 5 with anchor 2 and row
    // 7 selected gives 2, 3, 4, 5 plus the untouched 7. Shift on row 1 with anchor 4 gives 1 to 4,
    // so the two ends may come in either order.
    const Case cases[] = {
        {"plain on an unselected row selects it alone",
         kRowsMultiple,
         kPlain,
         {1, 2},
         5,
         2,
         {5},
         true,
         false},
        {"plain on a selected row keeps all (the release narrows)",
         kRowsMultiple,
         kPlain,
         {1, 2, 5},
         5,
         1,
         {1, 2, 5},
         true,
         true},
        {"shift adds the range from the previous press",
         kRowsMultiple,
         kShift,
         {7},
         5,
         2,
         {2, 3, 4, 5, 7},
         true,
         true},
        {"shift upwards", kRowsMultiple, kShift, {}, 1, 4, {1, 2, 3, 4}, true, true},
        {"shift without a previous press is a plain press",
         kRowsMultiple,
         kShift,
         {7},
         5,
         std::nullopt,
         {5},
         true,
         false},
        {"command deselects a selected row and ends the press",
         kRowsMultiple,
         kCommand,
         {2, 5},
         5,
         2,
         {2},
         false,
         false},
        {"command adds an unselected row", kRowsMultiple, kCommand, {2}, 5, 2, {2, 5}, true, false},
        {"command wins over shift", kRowsMultiple, kBoth, {2}, 5, 2, {2, 5}, true, false},
        {"single: plain replaces", kRowsSingle, kPlain, {2}, 5, 2, {5}, true, true},
        {"single: command adds without deselecting",
         kRowsSingle,
         kCommand,
         {2},
         5,
         2,
         {2, 5},
         true,
         false},
        {"single: shift is a plain press", kRowsSingle, kShift, {2}, 5, 2, {5}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSelection s;
        s.rows = c.before;
        // Row mode gets column 0 throughout, and the loop checks afterwards that no cell was
        // selected along the way.
        const PressOutcome out = applyCellPress(s, c.mode, c.keys, c.row, 0, c.anchor);
        EXPECT_EQ(s.rows, c.after);
        EXPECT_EQ(out.goOn, c.goOn);
        if (c.goOn) {
            EXPECT_EQ(out.didClickInSelection, c.inSelection);
        }
        EXPECT_FALSE(out.focusCell) << "row mode leaves the focused cell";
        EXPECT_GE(s.touched, 1) << "every press asks for Change";
        EXPECT_TRUE(s.cells.empty());
    }
}

TEST(SelectionRules, CellPressesByModeAndKeys) {
    struct Case {
        const char* name;
        SelectionMode mode;
        PressKeys keys;
        Cells before;
        Cells after;
        bool goOn;
        bool inSelection;
        // True for both Command toggles in multiple mode, on or off. It also separates the two
        // outcomes that go on: a toggle that adds a cell leaves focusCell false, while a plain or
        // Shift press sets it.
        bool preventDoubleClick;
    };
    const std::pair<i64, i64> pressed{3, 1};
    // Cell mode differs from row mode in two cases. Shift adds just the pressed cell instead of a
    // range, and Command in single mode replaces the selection, where the row rules add to it.
    const Case cases[] = {
        {"plain on an unselected cell selects it alone",
         kCellsMultiple,
         kPlain,
         {{0, 0}},
         {{3, 1}},
         true,
         false,
         false},
        {"plain on a selected cell keeps all",
         kCellsMultiple,
         kPlain,
         {{0, 0}, {3, 1}},
         {{0, 0}, {3, 1}},
         true,
         true,
         false},
        {"command toggles off and ends the press",
         kCellsMultiple,
         kCommand,
         {{0, 0}, {3, 1}},
         {{0, 0}},
         false,
         false,
         true},
        {"command toggles on",
         kCellsMultiple,
         kCommand,
         {{0, 0}},
         {{0, 0}, {3, 1}},
         true,
         false,
         true},
        {"shift adds the cell and keeps the others",
         kCellsMultiple,
         kShift,
         {{0, 0}},
         {{0, 0}, {3, 1}},
         true,
         false,
         false},
        {"single: command is a plain press",
         kCellsSingle,
         kCommand,
         {{0, 0}},
         {{3, 1}},
         true,
         false,
         false},
        {"single: shift is a plain press",
         kCellsSingle,
         kShift,
         {{0, 0}},
         {{3, 1}},
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSelection s;
        s.cells = c.before;
        // The anchor is row 0, not nullopt, so the Shift case proves that cell presses ignore it:
        // from row 0 to row 3 only (3, 1) is added, and rows 1 and 2 gain nothing.
        const PressOutcome out =
            applyCellPress(s, c.mode, c.keys, pressed.first, pressed.second, 0);
        EXPECT_EQ(s.cells, c.after);
        EXPECT_EQ(out.goOn, c.goOn);
        EXPECT_EQ(out.preventDoubleClick, c.preventDoubleClick);
        if (c.goOn) {
            EXPECT_EQ(out.didClickInSelection, c.inSelection);
        }
        // Cell mode focuses the pressed cell, except through a Command toggle.
        EXPECT_EQ(out.focusCell, c.goOn && !c.preventDoubleClick);
    }
}

TEST(SelectionRules, UnselectableRowsStayUnselectedAndAreNotInTheSelection) {
    FakeSelection s;
    s.unselectable = {5};
    s.rows = {2};
    // A plain press clears first and selects second. Row 2 is gone by the time row 5 refuses,
    // which leaves an empty selection, and the outcome must not claim that the click fell in it.
    const PressOutcome plain = applyCellPress(s, kRowsMultiple, kPlain, 5, 0, 2);
    EXPECT_TRUE(s.rows.empty()) << "the press cleared the selection, the row refused";
    EXPECT_FALSE(plain.didClickInSelection);
    EXPECT_GE(s.touched, 1);

    // The earlier press emptied the set, so it is filled again. Command on row 5 tries to select
    // it, finds it still unselected and ends the press just as a deselecting toggle does; row 2
    // stays because Command clears nothing.
    s.rows = {2};
    const PressOutcome toggle = applyCellPress(s, kRowsMultiple, kCommand, 5, 0, 2);
    EXPECT_FALSE(toggle.goOn) << "the toggle found the row unselected";
    EXPECT_EQ(s.rows, (std::set<i64>{2}));

    s.rows = {};
    // The range runs from anchor 4 to row 6. Row 5 refuses, and the rows after it must still be
    // tried.
    applyCellPress(s, kRowsMultiple, kShift, 6, 0, 4);
    EXPECT_EQ(s.rows, (std::set<i64>{4, 6})) << "a range skips what refuses";
}

TEST(SelectionRules, KeyAnchor) {
    // The focus and the old anchor differ in both row and column, so a result shows which of them
    // was taken. A default Pair stands for no anchor.
    const Pair focused{5, 2};
    const Pair old{1, 1};
    struct Case {
        bool multiple, shift;
        Pair anchor;
        i64 count;
        Pair expected;
    };
    const Case cases[] = {
        {true, true, Pair{}, 1, focused}, // a Shift run starts at the focus
        {true, true, Pair{}, 3, Pair{}},  // several selected: no anchor
        {true, true, old, 1, old},        // a run goes on from its anchor
        {true, false, old, 1, Pair{}},    // a move without Shift drops it
        {false, true, Pair{}, 1, Pair{}}, // single selection: never
        {false, false, old, 1, Pair{}},
    };
    // The mode and Shift are decided before the count matters: an existing anchor survives only
    // with both flags true. The streamed values identify a failing entry, since these cases have
    // no names.
    for (const Case& c : cases)
        EXPECT_EQ(nextKeyAnchor(c.multiple, c.shift, c.anchor, c.count, focused), c.expected)
            << c.multiple << c.shift << c.count;
}

TEST(SelectionRules, KeyRangeSelectsRowsOrTheRectangle) {
    FakeSelection rows;
    // The columns 0 and 3 have no effect in row mode; only the rows 5 to 8, both ends included,
    // count.
    selectKeyRange(rows, kRowsMultiple, Pair{5, 0}, Pair{8, 3});
    EXPECT_EQ(rows.rows, (std::set<i64>{5, 6, 7, 8}));

    FakeSelection cells;
    // The anchor (2, 4) lies below and to the right of the target (1, 1), so both axes must be put
    // in order first. The result is rows 1 to 2 by columns 1 to 4, eight cells.
    selectKeyRange(cells, kCellsMultiple, Pair{2, 4}, Pair{1, 1});
    Cells rectangle;
    for (i64 r = 1; r <= 2; ++r)
        for (i64 c = 1; c <= 4; ++c)
            rectangle.insert({r, c});
    EXPECT_EQ(cells.cells, rectangle);

    FakeSelection alone;
    selectKeyRange(alone, kCellsSingle, Pair{2, 4}, Pair{1, 1});
    EXPECT_EQ(alone.cells, (Cells{{1, 1}})) << "single selection: the target alone";
    FakeSelection noAnchor;
    // Without an anchor the target row is selected alone, even though the mode allows several.
    selectKeyRange(noAnchor, kRowsMultiple, Pair{}, Pair{7, 0});
    EXPECT_EQ(noAnchor.rows, (std::set<i64>{7}));
}

} // namespace
