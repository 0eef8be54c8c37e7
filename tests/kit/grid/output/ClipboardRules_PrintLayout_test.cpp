// The clipboard's and the paginator's pure rules: line ends and fields, the
// anchor and mode of a paste, field conversions, page scale, page breaks
// and the printed font fallbacks.
#include "kit/grid/model/Variant.h"
#include "kit/grid/output/ClipboardRules.h"
#include "kit/grid/output/PrintLayout.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

using namespace TamrinDataView::Internal;
using TamrinDataView::Pair;

TEST(ClipboardLines, LineEndsFieldsAndTheFinalLineEnd) {
    struct Case {
        const char* text;
        std::vector<QStringList> lines;
    };
    const Case cases[] = {
        {"a\r\rb", {{"a"}, {"b"}}},
        {"a\r\nb", {{"a"}, {"b"}}},
        {"a\rb", {{"a"}, {"b"}}},
        {"a\n\rb", {{"a"}, {""}, {"b"}}},
        {"a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        // One final line end is no line of its own; inner empty lines are.
        {"a\tb\r\n", {{"a", "b"}}},
        {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"\r\n", {{""}}},
        {"", {}},
        {"\t\t", {{"", "", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboardLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(PasteAnchor, TheSixSelectionCases) {
    struct Case {
        const char* name;
        bool cellMode;
        std::vector<Pair> cells;
        std::vector<std::int64_t> rows;
        PasteAnchor anchor;
    };
    // A grid of 10 rows and 4 columns.
    const Case cases[] = {
        {"one cell", true, {{2, 1}}, {}, {2, 1, false}},
        {"cells", true, {{0, 3}, {2, 1}}, {}, {0, 1, true}},
        {"no cell", true, {}, {}, {9, 3, true}},
        {"one row", false, {}, {5}, {5, 0, false}},
        {"rows", false, {}, {5, 2}, {2, 0, true}},
        {"no row", false, {}, {}, {10, 0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pasteAnchor(c.cellMode, c.cells, c.rows, 10, 4), c.anchor) << c.name;
}

TEST(PasteConversions, CheckBoxNumberBooleanAndDateFields) {
    struct Box {
        const char* field;
        const char* text;
        std::optional<std::int64_t> state;
    };
    const Box boxes[] = {
        {"Done:1", "Done", 1},
        {"Done", "Done", std::nullopt},
        {"12:30:1", "12", std::nullopt},
        {"x:2.9", "x", 2},
        {"x:7", "x", 7},
        {"x:-1", "x", -1},
        {":2", "", 2},
        {"", "", std::nullopt},
        {"x:", "x", 0},
    };
    for (const Box& b : boxes) {
        const CheckBoxField f = checkBoxField(QString::fromUtf8(b.field));
        EXPECT_EQ(f.text, QString::fromUtf8(b.text)) << b.field;
        EXPECT_EQ(f.state, b.state) << b.field;
    }

    const QLocale c = QLocale::c();
    EXPECT_DOUBLE_EQ(pasteNumber(QStringLiteral("$12.5"), c), 12.5);
    EXPECT_DOUBLE_EQ(pasteNumber(QStringLiteral("50%"), c), 50.0);
    EXPECT_DOUBLE_EQ(pasteNumber(QStringLiteral("1,5"), QLocale(QLocale::German, QLocale::Germany)),
                     1.5);
    EXPECT_DOUBLE_EQ(pasteNumber(QStringLiteral("no number"), c), 0.0);

    for (const char* yes : {"Yes", "TRUE", "1", "true"})
        EXPECT_TRUE(pasteBoolean(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"no", "", "0", "yess"})
        EXPECT_FALSE(pasteBoolean(QString::fromUtf8(no))) << no;

    const std::optional<double> may = sqlDateSeconds(QStringLiteral("2019-05-01"));
    ASSERT_TRUE(may);
    EXPECT_EQ(sqlDateText(*may), QStringLiteral("2019-05-01"));
    EXPECT_EQ(sqlDateText(0.0), QStringLiteral("1904-01-01"));
    EXPECT_FALSE(sqlDateSeconds(QStringLiteral("tomorrow")));
    EXPECT_FALSE(sqlDateSeconds(QStringLiteral("May 1")));
    EXPECT_FALSE(sqlDateSeconds(QStringLiteral("2019-13-01")));
    EXPECT_EQ(sqlDateText(std::numeric_limits<double>::quiet_NaN()), QString());
}

namespace {
// Rows 18, 18, 18, 18, 40, 18 (the widths 100 and 50 on a page 150 wide give scale 1).
std::int64_t sample(std::int64_t row) {
    return row == 4 ? 40 : 18;
}
std::vector<std::int64_t> rowsOf(const PageRows& page) {
    std::vector<std::int64_t> out;
    for (const PagedRow& r : page.rows)
        out.push_back(r.row);
    return out;
}
} // namespace

TEST(Paginate, QuarterPageRuleCutRowsAndTheirContinuation) {
    const double s = *printPageScale(1.0, 150, 150);
    const PageRows first = paginate(0.0, 6, 100, s, 20, sample);
    EXPECT_EQ(rowsOf(first), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(first.next, 4.2); // row 4 is taller than a quarter page: cut

    const PageRows second = paginate(first.next, 6, 100, s, 20, sample);
    ASSERT_EQ(rowsOf(second), (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(second.rows[0].y, 12); // its printed 8 points lie under the heading
    EXPECT_EQ(second.rows[1].y, 52);
    EXPECT_DOUBLE_EQ(second.next, 6.0);

    // Short rows that do not fit go whole to the next page.
    const PageRows even = paginate(0.0, 6, 100, s, 20, [](std::int64_t) { return 18; });
    EXPECT_DOUBLE_EQ(even.next, 4.0);

    // A start at or past the end prints nothing and answers its whole part.
    EXPECT_TRUE(paginate(7.5, 6, 100, s, 20, sample).rows.empty());
    EXPECT_DOUBLE_EQ(paginate(7.5, 6, 100, s, 20, sample).next, 7.0);
}

TEST(Paginate, ARowTallerThanThePageGoesOnOverPagesAndNothingStartsBelowTheEdge) {
    // One 250 row on 100 pages without heading: 0.4, 0.8, then done.
    auto tall = [](std::int64_t row) { return row == 0 ? 250 : 30; };
    PageRows p = paginate(0.0, 2, 100, 1.0, 0, tall);
    EXPECT_EQ(rowsOf(p), (std::vector<std::int64_t>{0}));
    EXPECT_DOUBLE_EQ(p.next, 0.4);
    p = paginate(p.next, 2, 100, 1.0, 0, tall);
    EXPECT_DOUBLE_EQ(p.next, 0.8);
    p = paginate(p.next, 2, 100, 1.0, 0, tall);
    EXPECT_EQ(rowsOf(p), (std::vector<std::int64_t>{0, 1}));
    EXPECT_DOUBLE_EQ(p.next, 2.0);

    // Rows of a quarter page and more would be taken past the bottom edge;
    // the page stops at it, and the next one starts where it was cut.
    const PageRows big = paginate(0.0, 10, 100, 1.0, 20, [](std::int64_t) { return 30; });
    EXPECT_EQ(rowsOf(big), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_NEAR(big.next, 2.0 + 20.0 / 30.0, 1e-12);

    // A heading that fills the page leaves no room: no progress.
    const PageRows none = paginate(0.0, 3, 100, 1.0, 120, [](std::int64_t) { return 30; });
    EXPECT_TRUE(none.rows.empty());
    EXPECT_DOUBLE_EQ(none.next, 0.0);
}

TEST(PrintScale, UnusableScalesWidthsAndTotalsGiveNoScale) {
    EXPECT_DOUBLE_EQ(*printPageScale(0.5, 150, 150), 0.5);
    EXPECT_DOUBLE_EQ(*printPageScale(1.0, 75, 150), 0.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [scale, width, total] :
         std::vector<std::tuple<double, double, double>>{{0.0, 150, 150},
                                                         {-1.0, 150, 150},
                                                         {nan, 150, 150},
                                                         {inf, 150, 150},
                                                         {1.0, 0, 150},
                                                         {1.0, 150, 0},
                                                         {1.0, -5, 150}})
        EXPECT_FALSE(printPageScale(scale, width, total)) << scale << " " << width << " " << total;
    EXPECT_EQ(printFirstRow(nan), 0);
    EXPECT_EQ(printFirstRow(-3.5), 0);
    EXPECT_EQ(printFirstRow(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(scaledLength(20.0 - 40.0 * (4.2 - 4.0)), 12);
    EXPECT_EQ(scaledLength(11.5), 11);
    EXPECT_EQ(scaledLength(-11.5), -11);
}

TEST(PrintFonts, SystemFontsAndSizesFallBack) {
    EXPECT_EQ(printFontName(QStringLiteral("Courier"), QStringLiteral("Times")),
              QStringLiteral("Courier"));
    EXPECT_EQ(printFontName(QStringLiteral("System"), QStringLiteral("Times")),
              QStringLiteral("Times"));
    EXPECT_EQ(printFontName(QStringLiteral("system"), QStringLiteral("System")),
              QStringLiteral("Helvetica"));
    EXPECT_EQ(printFontName(QString(), QString()), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(printTextSize(9, 14), 9);
    EXPECT_DOUBLE_EQ(printTextSize(0, 14), 14);
    EXPECT_DOUBLE_EQ(printTextSize(0, 0), 12);
}
