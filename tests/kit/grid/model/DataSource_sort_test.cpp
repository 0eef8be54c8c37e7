// Sorting by a column: each key kind (integers, doubles with their
// not-a-number keys, dates, colours, upper-cased texts), ties by identifier,
// the direction, the hierarchy put back together, and what must not change.
#include "kit/grid/model/SortKeys.h"
#include "tests/kit/grid/model/model_fixtures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace modeltest;
using TamrinDataView::Internal::colorSortKey;
using TamrinDataView::Internal::HSV;
using TamrinDataView::Internal::hsvOf;

namespace {

using Labels = std::vector<std::string>;

// Returns a copy, so an order saved before a sort can be compared with the one after it.
std::vector<std::uint32_t> ids(const DataSource& ds) {
    return DataSourceInspector::rows(ds);
}

// Rows labelled r0, r1, ... in column 0 (identifiers 1, 2, ... in that
// order) holding the values in column 1, stored so that column 1's VarType
// is that of the last value.
void buildValues(DataSource& ds, const VariantArray& values) {
    ds.AddColumn("label");
    ds.AddColumn("value");
    for (std::size_t i = 0; i < values.size(); ++i)
        ds.AddRow(QStringLiteral("r%1").arg(i));
    // Values are written in a second pass, top to bottom, so the last one that is not nil settles
    // the column's type. In the dates case the leading 5 is thus overruled by the final date. Nil
    // values are skipped and leave their cell empty.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!values[i].isNil()) ds.set_CellValue(std::int64_t(i), 1, values[i]);
}

// Black, white and red share hue 0: value separates black from white, and saturation separates
// white from red. Blue's hue of 2/3 puts it last in the colours case.
constexpr imvaro::ColorValue kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000,
                             kBlue = 0x0000FF;

} // namespace

TEST(DataSourceSort, EachKeyKindOrdersByItsValueAndTiesByHighestIdentifier) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* kind;
        // Value i belongs to row r<i> with identifier i + 1. In the doubles case -0.0 (r2) and 0.0
        // (r3) are equal, so r3 with identifier 4 precedes r2 with 3, and likewise r5 precedes r1
        // among the not-a-number keys.
        VariantArray values;
        // Rows without a usable key still take a place: in the dates case the 5 and the nil both
        // count as the epoch, between -50 and 100, and tie there as r1, r0.
        Labels ascending;
    } cases[] = {
        {"32-bit integers", {Variant(3), Variant(-1), Variant(2)}, {"r1", "r2", "r0"}},
        {"64-bit integers",
         {Variant(std::int64_t(1) << 40), Variant(-(std::int64_t(1) << 40)),
          Variant(std::int64_t(0))},
         {"r1", "r2", "r0"}},
        {"singles are not truncated", {Variant(1.7f), Variant(1.2f)}, {"r1", "r0"}},
        {"doubles: -0 ties with 0, not-a-number last",
         {Variant(2.5), Variant(nan), Variant(-0.0), Variant(0.0), Variant(-1.0), Variant(nan)},
         {"r4", "r3", "r2", "r0", "r5", "r1"}},
        {"currency",
         {Variant::fromCurrency(1.5), Variant::fromCurrency(-2), Variant::fromCurrency(0.25)},
         {"r1", "r2", "r0"}},
        {"dates: anything else is the epoch",
         {Variant(5), Variant(), Variant::fromDate(-50), Variant::fromDate(100)},
         {"r2", "r1", "r0", "r3"}},
        {"colours by hue, value and saturation",
         {Variant::fromColor(kBlue), Variant::fromColor(kRed), Variant::fromColor(kWhite),
          Variant::fromColor(kBlack)},
         {"r3", "r2", "r1", "r0"}},
        {"texts without regard to case",
         {Variant("b"), Variant("A"), Variant("C"), Variant("a")},
         {"r3", "r1", "r0", "r2"}},
        {"Booleans by their text", {Variant(true), Variant(false)}, {"r1", "r0"}},
    };
    for (const Case& c : cases) {
        DataSource ds;
        buildValues(ds, c.values);
        ds.SortByColumn(1, true);
        EXPECT_EQ(firstColumn(ds), c.ascending) << c.kind;
        ds.SortByColumn(1, false);
        // Descending is the exact mirror of ascending, ties included, so equal keys then list the
        // lowest identifier first. A stable sort with a reversed comparison would not give this.
        EXPECT_EQ(firstColumn(ds), Labels(c.ascending.rbegin(), c.ascending.rend())) << c.kind;
    }
}

TEST(DataSourceSort, EqualKeysListHighestIdentifierFirstAscendingAndLowestDescending) {
    // Keys A, B, B, B, C with identifiers 7, 9, 4, 12, 3: once as children of
    // one parent, once at the top level.
    const std::pair<const char*, std::uint32_t> rows[] = {
        {"A", 7}, {"B", 9}, {"B", 4}, {"B", 12}, {"C", 3}};
    for (const bool nested : {true, false}) {
        DataSource ds;
        ds.AddColumn("key");
        if (nested) {
            // The parent gets identifier 100, clear of the children's identifiers, which are set
            // one by one below.
            DataSourceInspector::setLastID(ds, 99);
            ds.AddRow("P");
            ds.iHierarchical = true;
        }
        for (const auto& [key, id] : rows) {
            // The next row takes the last identifier plus one, so setting id - 1 gives this row
            // exactly id. That lets identifiers run against the order of insertion, which the tie
            // rule must ignore.
            DataSourceInspector::setLastID(ds, id - 1);
            if (nested)
                ds.AddChildRow(0, Variant(key));
            else
                ds.AddRow(key);
        }
        // In the nested case the parent is the sole top-level row and stays first whatever the
        // direction, so its identifier is put in front of each expected order.
        const std::vector<std::uint32_t> head =
            nested ? std::vector<std::uint32_t>{100} : std::vector<std::uint32_t>{};
        auto expect = [&](std::vector<std::uint32_t> order) {
            order.insert(order.begin(), head.begin(), head.end());
            return order;
        };
        ds.SortByColumn(0, true);
        // A (7) comes first, then the three B rows as 12, 9, 4, then C (3).
        EXPECT_EQ(ids(ds), expect({7, 12, 9, 4, 3})) << (nested ? "children" : "top level");
        // This time the rows start out already sorted, so the tie order must not depend on the
        // order the sort begins with.
        ds.SortByColumn(0, true);
        EXPECT_EQ(ids(ds), expect({7, 12, 9, 4, 3})) << "a second sort swaps no equal rows";
        ds.SortByColumn(0, false);
        EXPECT_EQ(ids(ds), expect({3, 4, 9, 12, 7})) << (nested ? "children" : "top level");
    }
}

TEST(DataSourceSort, ColourKeysWeighHueThenValueThenSaturation) {
    EXPECT_EQ(colorSortKey(HSV{0.5, 0.25, 1.0}), 8512);
    // Black and white both have hue 0 and saturation 0, so the 1024 between their keys is due to
    // value alone.
    EXPECT_EQ(colorSortKey(kBlack), 5376);
    EXPECT_EQ(colorSortKey(kWhite), 6400);
    const HSV grey = hsvOf(0x80808080); // alpha plays no part
    EXPECT_EQ(grey.hue, 0.0) << "greys have hue 0, not -1";
    EXPECT_EQ(grey.saturation, 0.0);
    EXPECT_DOUBLE_EQ(grey.value, 128.0 / 255.0);
    // Hue is a fraction of the full turn: cyan at 180 of 360 degrees gives 0.5, and magenta at 300
    // gives 5/6.
    EXPECT_DOUBLE_EQ(hsvOf(0x00FFFF).hue, 0.5);
    EXPECT_DOUBLE_EQ(hsvOf(0xFF00FF).hue, 5.0 / 6.0);
    // Saturation is the spread over the largest channel: (255 - 127) / 255 = 128 / 255.
    EXPECT_DOUBLE_EQ(hsvOf(0x7F7FFF).saturation, 128.0 / 255.0);
}

TEST(DataSourceSort, NothingChangesForAnInvalidColumnOrTooFewRows) {
    DataSource ds;
    fillTable(ds, 2, 4);
    // Sorting downwards first means that an ascending sort wrongly carried out below would visibly
    // change the order.
    ds.SortByColumn(0, false);
    const std::vector<std::uint32_t> before = ids(ds);
    // LastIndex is set by hand, so the loop also catches a refused sort that still writes to it.
    ds.LastIndex = 1;
    // The table has two columns, so 2 is the first invalid index.
    for (const std::int64_t column : {-1, -5, 2, 99}) {
        ds.SortByColumn(column, true);
        EXPECT_EQ(ids(ds), before) << column;
        EXPECT_EQ(ds.LastIndex, 1) << column;
    }
    for (const int rows : {0, 1}) {
        DataSource small;
        fillTable(small, 1, rows);
        small.SortByColumn(0, true);
        small.SortByColumn(0, false);
        EXPECT_EQ(small.Count(), rows);
    }
}

TEST(DataSourceSort, TheLastAddedRowIsStillTheLastIndexAfterTheSort) {
    DataSource ds;
    buildValues(ds, {Variant(2), Variant(1), Variant(3)});
    ds.AddRow("last");
    // The key 0 is the lowest, so the row added last travels from index 3 to 0, and LastIndex has
    // to go with it.
    ds.set_CellValue(3, 1, Variant(0));
    ASSERT_EQ(ds.LastIndex, 3);
    ds.SortByColumn(1, true);
    EXPECT_EQ(ds.LastIndex, 0);
    EXPECT_EQ(ds.CellText(ds.LastIndex, 0), "last");
}

TEST(DataSourceSort, AHierarchyKeepsEveryChildUnderItsParentInTheSortedOrder) {
    // T1 (3) > c (2), a (1), b (2);  T2 (1) > z (5) > z1 (0);  T0 (2).
    DataSource ds;
    ds.AddColumn("name");
    ds.AddColumn("key");
    // A negative parent means a top-level row. Otherwise it is the parent's index at the time of
    // the call, which is why the rows below are added in display order: T2 lands at 4 and z at 5.
    auto row = [&](const char* name, int key, std::int64_t parent) {
        if (parent < 0)
            ds.AddRow(VariantArray{Variant(name), Variant(key)});
        else
            ds.AddChildRow(parent, VariantArray{Variant(name), Variant(key)});
    };
    row("T1", 3, -1);
    row("c", 2, 0);
    row("a", 1, 0);
    row("b", 2, 0);
    row("T2", 1, -1);
    row("z", 5, 4);
    row("z1", 0, 5);
    row("T0", 2, -1);
    ds.set_CellValue(0, 1, Variant(3)); // key column holds 32-bit integers
    ds.iHierarchical = true;
    ds.SortByColumn(1, true);
    // Keys are compared among siblings only: z has the largest key, 5, but stays under T2, whose
    // key 1 puts it first. Under T1, b and c tie at 2, and b comes first with the higher
    // identifier.
    EXPECT_EQ(firstColumn(ds), (Labels{"T2", "z", "z1", "T0", "T1", "a", "b", "c"}));
    ds.SortByColumn(1, false);
    EXPECT_EQ(firstColumn(ds), (Labels{"T1", "c", "b", "a", "T0", "T2", "z", "z1"}));
    // Parent links follow the rows: z now stands at 6 below T2 at 5, and z1 at 7 is two levels
    // deep.
    EXPECT_EQ(ds.RowParent(6), 5);
    EXPECT_EQ(ds.RowDepth(7), 2);
}

TEST(DataSourceSort, TopLevelRowsComeBeforeGroupRowsAndNoRowIsEverLost) {
    DataSource ds;
    ds.AddColumn("name");
    ds.AddColumn("key");
    ds.AddRow(VariantArray{Variant("G"), Variant(1)});
    ds.set_isGroup(0, true);
    ds.AddChildRow(0, VariantArray{Variant("g1"), Variant(5)});
    ds.AddRow(VariantArray{Variant("R"), Variant(9)});
    ds.AddRow(VariantArray{Variant("P"), Variant(0)});
    ds.AddChildRow(3, VariantArray{Variant("p1"), Variant(7)});
    ds.set_CellValue(0, 1, Variant(1));
    ds.iHierarchical = true;
    ds.SortByColumn(1, true);
    // G has the key 1 and R has 9, yet R precedes G: ordinary top-level rows come before group
    // rows whatever the keys say.
    EXPECT_EQ(firstColumn(ds), (Labels{"P", "p1", "R", "G", "g1"}));

    // P leaves the order while its child still names it: p1 stays, among
    // the top-level rows that are not at depth 0.
    std::vector<std::uint32_t> order = ids(ds);
    order.erase(order.begin());
    DataSourceInspector::reorder(ds, order);
    ds.SortByColumn(1, false);
    // A sort that rebuilt the list by walking down from parents would drop p1, whose parent can no
    // longer be found. The count of 4 guards against that.
    EXPECT_EQ(ds.Count(), 4);
    EXPECT_EQ(firstColumn(ds), (Labels{"R", "p1", "G", "g1"}));
}

TEST(DataSourceSort, ManyRowsOrderAsAPlainSortOfTheirKeysWithTheTieRule) {
    // Enough rows and spread for every radix digit to matter, with repeats
    // (ties) and negatives; the reference is a plain sort by value, then by
    // highest identifier.
    std::mt19937_64 random(3);
    // The generator has a fixed seed, so a failure repeats, and it is shared by both passes, so
    // they sort different numbers.
    for (const bool integers : {true, false}) {
        VariantArray values;
        // (integer key, double key): the one the column does not use is 0.
        std::vector<std::pair<std::pair<std::int64_t, double>, std::uint32_t>> reference;
        for (std::uint32_t i = 0; i < 6000; ++i) {
            // Every third number is shifted by 50 and keeps 14 bits, -8192 to 8191, so 2000 such
            // rows are bound to be crowded enough for ties. The others lose one bit and spread
            // over nearly the whole 64-bit range, sign included.
            const std::int64_t n = std::int64_t(random()) >> (i % 3 == 0 ? 50 : 1);
            const double d = double(n) / 7.0;
            values.push_back(integers ? Variant(n) : Variant(d));
            // The unused half of the key is 0 in every entry, so comparing the pairs comes down to
            // the half in use. Identifiers are i + 1 because buildValues adds the rows in order to
            // a new table.
            reference.push_back({{integers ? n : 0, integers ? 0.0 : d}, i + 1});
        }
        DataSource ds;
        buildValues(ds, values);
        ds.SortByColumn(1, true);
        std::sort(reference.begin(), reference.end(), [](const auto& a, const auto& b) {
            // Keys rise while identifiers fall within equal keys, which is the tie rule for an
            // ascending sort.
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        });
        std::vector<std::uint32_t> want;
        for (const auto& entry : reference)
            want.push_back(entry.second);
        EXPECT_EQ(ids(ds), want) << (integers ? "integers" : "doubles");
    }
}
