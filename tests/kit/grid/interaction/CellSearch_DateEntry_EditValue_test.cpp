// The editing rules that need no widget: the keyboard's cell search over a
// small grid made up here, which cells take the focus, the date picker's key
// rules and digit entry, and the editor's reading of its text back into the
// loaded value's type.
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/interaction/CellSearch.h"
#include "kit/grid/interaction/DatePickerRules.h"
#include "kit/grid/model/ModelTypes.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using TamrinDataView::Pair;
using TamrinDataView::Variant;
using i64 = std::int64_t;

// Rows and columns with hidden ones, group rows, span-covered cells and
// cells that refuse the focus, all by set.
struct FakeGrid final : TamrinDataView::NavigationGrid {
    // With the sets left empty, all 5 by 4 cells are shown and take the focus; a test fills in
    // just the obstacles it needs.
    i64 rows = 5;
    i64 columns = 4;
    std::set<i64> hiddenRows, groupRows, hiddenColumns;
    std::set<std::pair<i64, i64>> covered, refused;
    i64 rowCount() const override { return rows; }
    i64 columnCount() const override { return columns; }
    bool rowHidden(i64 r) const override { return hiddenRows.count(r) > 0; }
    bool rowIsGroup(i64 r) const override { return groupRows.count(r) > 0; }
    bool columnHidden(i64 c) const override { return hiddenColumns.count(c) > 0; }
    bool coveredBySpan(i64 r, i64 c) const override { return covered.count({r, c}) > 0; }
    // Answers from the refused set alone. A hidden or covered cell still says yes here, so the
    // search has to ask about those separately.
    bool acceptsFocus(i64 r, i64 c) const override { return refused.count({r, c}) == 0; }
};

TEST(CellSearch, TabShiftTabAndArrowsByTable) {
    FakeGrid g;
    g.hiddenColumns = {2};
    g.hiddenRows = {3};
    g.groupRows = {1};
    g.covered = {{0, 1}};
    struct Case {
        const char* what;
        Pair start;
        i64 columnStep, rowStep;
        bool wrap;
        Pair expected;
    };
    // Tab from 0,0 passes 0,1 (covered) and 0,2 (hidden column) and lands on 0,3. The change of
    // row under wrap tests less: it goes to row 3 though that is hidden, and Shift-Tab goes to row
    // 1 though that is a group row, while Up and Down pass over both kinds. From the hidden row 3
    // the search first moves to row 4, then takes its column step to 4,1.
    const Case cases[] = {
        {"Tab skips a hidden column", {2, 1}, 1, 0, true, {2, 3}},
        {"Tab skips a span-covered cell", {0, 0}, 1, 0, true, {0, 3}},
        {"Tab from the last column: the next row's first, shown or not",
         {2, 3},
         1,
         0,
         true,
         {3, 0}},
        {"Tab from the last cell stays in its row", {4, 3}, 1, 0, true, {4, 0}},
        {"Shift-Tab from column 0: the row above's last", {2, 0}, -1, 0, true, {1, 3}},
        {"Shift-Tab from the first cell stays in its row", {0, 0}, -1, 0, true, {0, 3}},
        {"Right without wrap wraps within the row", {2, 3}, 1, 0, false, {2, 0}},
        {"Left without wrap wraps within the row", {2, 0}, -1, 0, false, {2, 3}},
        {"Down skips a hidden row", {2, 0}, 0, 1, false, {4, 0}},
        {"Up skips a group row", {2, 0}, 0, -1, false, {0, 0}},
        {"Down from the last row stays", {4, 0}, 0, 1, false, {4, 0}},
        {"Up from row 0 stays", {0, 2}, 0, -1, false, {0, 2}},
        {"Up with nothing focused gives row 0", {-1, 0}, 0, -1, false, {0, 0}},
        {"A hidden start row counts from the row below", {3, 0}, 1, 0, false, {4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TamrinDataView::nextValidCell(g, c.start, c.columnStep, c.rowStep, c.wrap),
                  c.expected)
            << c.what;
}

TEST(CellSearch, VerticalStepsNeverWrapAndStayWhenNothingFits) {
    FakeGrid g;
    g.hiddenRows = {3, 4};
    EXPECT_EQ(TamrinDataView::nextValidCell(g, {2, 1}, 0, 1, false), (Pair{2, 1}))
        << "every row below hidden";
    // Both steps are 0, so this shows the correction of a hidden start row alone: from row 4 there
    // is no shown row further down, and the search falls back to row 0 in the same column.
    g.hiddenRows = {1, 2, 3, 4};
    EXPECT_EQ(TamrinDataView::nextValidCell(g, {4, 1}, 0, 0, false), (Pair{0, 1}))
        << "hidden to the end: row 0";
    // The column's own hidden flag does not stop a vertical step.
    FakeGrid h;
    h.hiddenColumns = {1};
    EXPECT_EQ(TamrinDataView::nextValidCell(h, {0, 1}, 0, 1, false), (Pair{1, 1}));
    // A refused cell in the column is passed over.
    h.refused = {{1, 1}};
    // Row 1 refuses in this column, so the step goes on to row 2; a vertical step does ask
    // acceptsFocus even though it ignores the hidden column.
    EXPECT_EQ(TamrinDataView::nextValidCell(h, {0, 1}, 0, 1, false), (Pair{2, 1}));
}

TEST(CellSearch, TabWithNoAcceptableCellLeftInTheRowGoesToColumnZeroUntested) {
    FakeGrid g;
    // Columns 2 and 3 are refused, which uses up row 1 to the right of the start, and 2,0 is
    // refused as well to show that the landing cell is not asked.
    g.refused = {{1, 2}, {1, 3}, {2, 0}};
    EXPECT_EQ(TamrinDataView::nextValidCell(g, {1, 1}, 1, 0, true), (Pair{2, 0}))
        << "column 0 of the next row, though it refuses the focus";
}

TEST(CellSearch, EditableOnlyTakesTheInteractiveTypes) {
    using namespace TamrinDataView;
    // The flag is the answer expected when the second argument is true. With false, each type in
    // the table takes the focus, including progress cells and the numbers 0 and 9.
    const std::pair<i64, bool> cases[] = {
        {CellTypeCheckBox, true},
        {CellTypeEditable, true},
        {CellTypePopup, true},
        {CellTypeDatePopup, true},
        {CellTypeEditableMasked, true},
        {0, false},
        {9, false},
        {CellTypeProgress, false},
    };
    for (const auto& [type, takes] : cases) {
        EXPECT_EQ(cellTypeTakesTabFocus(type, true), takes) << type;
        EXPECT_TRUE(cellTypeTakesTabFocus(type, false)) << type;
    }
}

TEST(DateEntry, DigitsSetMonthThenDayThenYear) {
    using TamrinDataView::digitEntryDate;
    const QDate shown(2024, 5, 17);
    struct Case {
        const char* buffer;
        QDate expected;
    };
    // The buffer takes effect at two, four and eight digits; at the other lengths listed the shown
    // date comes back whole. A day up to 31 is cut to the month's length, so 0231 gives the 29th
    // in 2024, but 32 is no day at all and leaves the 17th rather than becoming the 31st. A year
    // of 0000 is passed over while the month and day typed with it still count.
    const Case cases[] = {
        {"1", shown},
        {"12", QDate(2024, 12, 17)},
        {"122", shown}, // three digits: the date as it stands
        {"1225", QDate(2024, 12, 25)},
        {"12252", shown},
        {"12252030", QDate(2030, 12, 25)},
        {"122520301", shown}, // a ninth digit changes nothing
        {"13", shown},        // no month 13
        {"00", shown},
        {"0231", QDate(2024, 2, 29)}, // cut to the month's end (a leap year)
        {"0532", QDate(2024, 5, 17)}, // no day 32
        {"02292023", QDate(2023, 2, 28)},
        {"12250000", QDate(2024, 12, 25)}, // there is no year 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(digitEntryDate(QString::fromLatin1(c.buffer), shown), c.expected) << c.buffer;
    // With four digits the year is still the shown one, 2023, so the 29th is cut to the 28th. With
    // eight digits the typed year has to be in place before the cut.
    EXPECT_EQ(digitEntryDate(QStringLiteral("0229"), QDate(2023, 3, 1)), QDate(2023, 2, 28));
    EXPECT_EQ(digitEntryDate(QStringLiteral("02292024"), QDate(2023, 3, 1)), QDate(2024, 2, 29))
        << "the day is cut by the year typed, not the one shown";
}

TEST(DateEntry, KeysByCode) {
    using namespace TamrinDataView;
    struct Case {
        char16_t code;
        PickerKeyAction action;
        i64 days;
    };
    // The arrow-like steps are a day or a week either way. The days column is checked for the
    // other actions too: pickerStepDays must answer 0 for a code that is no step.
    const Case cases[] = {
        {3, PickerKeyAction::Deliver, 0},  {10, PickerKeyAction::Deliver, 0},
        {13, PickerKeyAction::Deliver, 0}, {u' ', PickerKeyAction::Deliver, 0},
        {27, PickerKeyAction::Cancel, 0},  {28, PickerKeyAction::Step, -1},
        {29, PickerKeyAction::Step, 1},    {30, PickerKeyAction::Step, -7},
        {31, PickerKeyAction::Step, 7},    {u'0', PickerKeyAction::Digit, 0},
        {u'9', PickerKeyAction::Digit, 0}, {u'a', PickerKeyAction::Other, 0},
        {9, PickerKeyAction::Other, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pickerKeyAction(c.code), c.action) << int(c.code);
        EXPECT_EQ(pickerStepDays(c.code), c.days) << int(c.code);
    }
}

TEST(EditValue, TheTextComesBackInTheLoadedType) {
    using TamrinDataView::editedValue;
    struct Case {
        const char* what;
        Variant loaded;
        const char* text;
        Variant expected;
        i64 type;
    };
    // The loaded value picks how the text is read. An Int32 widens to Int64 (type 3) when the text
    // can be read, but an unreadable text hands back the loaded value itself, still type 2.
    // Currency counts in ten-thousandths, so 3.1416 is 31416 units. With no loaded value there is
    // no type to aim for, and "7" stays a string.
    const Case cases[] = {
        {"Integer comes back Int64", Variant(std::int32_t(7)), "42", Variant(i64(42)), 3},
        {"Int64", Variant(i64(1)), " -12 ", Variant(i64(-12)), 3},
        {"Double", Variant(1.5), "2.25", Variant(2.25), 5},
        {"Single", Variant(1.5f), "0.5", Variant(0.5f), 4},
        {"Currency", Variant::fromCurrency(1.0), "3.1416", Variant::fromCurrencyUnits(31416), 6},
        {"Boolean", Variant(false), "True", Variant(true), 11},
        {"Color", Variant::fromColor(0x00FF0000u), "&h0000FF00", Variant::fromColor(0x0000FF00u),
         16},
        {"String", Variant(QStringLiteral("a")), "b c", Variant(QStringLiteral("b c")), 8},
        {"no value: the text", Variant(), "7", Variant(QStringLiteral("7")), 8},
        {"unreadable number: the loaded value", Variant(std::int32_t(5)), "five",
         Variant(std::int32_t(5)), 2},
        {"unreadable double", Variant(2.5), "x", Variant(2.5), 5},
    };
    for (const Case& c : cases) {
        const Variant got = editedValue(c.loaded, QString::fromLatin1(c.text));
        EXPECT_EQ(got, c.expected) << c.what;
        // The type is checked apart from the value, so that the right number in the wrong type
        // does not pass.
        EXPECT_EQ(got.VarType(), c.type) << c.what;
    }
    const Variant date = Variant::fromDate(86400.0 * 365);
    // The text comes from the value itself, which keeps the test free of any particular way of
    // writing dates. What matters is that opening and closing an editor without typing leaves the
    // date as it was.
    EXPECT_EQ(editedValue(date, date.toString()), date) << "a date reads back its own text";
}

TEST(EditValue, AGrowingEditorNeverShrinksBelowItsCell) {
    using TamrinDataView::grownEditorHeight;
    // The second and third arguments are added and the sum rounded up, with the first as the lower
    // limit: 6 + 10 = 16 stays at 28, while 10 + 40.2 = 50.2 becomes 51. Rounding down would cut
    // off the last part of a point.
    EXPECT_EQ(grownEditorHeight(28, 6.0, 10.0), 28);
    EXPECT_EQ(grownEditorHeight(28, 10.0, 40.2), 51);
}

} // namespace
