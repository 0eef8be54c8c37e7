// The column width rules on their own: reading expressions, laying columns
// out in an available width (fixed, percent, star, minimums, hidden, empty,
// zero and negative widths), whole points, the layer width, scaled left
// edges, widths in a given total, and the ColumnWidths text.
#include "kit/grid/engine/ColumnWidthRules.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace TamrinDataView::Internal::ColumnWidthRules;

namespace {

std::vector<ColumnInput> columns(std::initializer_list<const char*> widths,
                                 const char* minimum = "0") {
    std::vector<ColumnInput> out;
    for (const char* w : widths)
        out.push_back({QString::fromUtf8(w), QString::fromUtf8(minimum), false});
    return out;
}

std::vector<double> layout(const std::vector<ColumnInput>& cols, double available) {
    return resolveColumnWidths(cols, available).widths;
}

} // namespace

TEST(ColumnWidthRules, ExpressionsReadAsStarsPercentagesOrPoints) {
    struct Case {
        const char* text;
        WidthKind kind;
        double value;
    };
    const Case cases[] = {
        {"", WidthKind::Star, 1},           {"*", WidthKind::Star, 1},
        {"2*", WidthKind::Star, 2},         {"0.5*", WidthKind::Star, 0.5},
        {"*abc", WidthKind::Star, 1},       {"-2*", WidthKind::Star, 0},
        {"25%*", WidthKind::Star, 25},      {"25%", WidthKind::Percent, 25},
        {"%25", WidthKind::Percent, 0},     {"120", WidthKind::Fixed, 120},
        {"100.7", WidthKind::Fixed, 100.7}, {"12abc", WidthKind::Fixed, 12},
        {"abc", WidthKind::Fixed, 0},       {"0", WidthKind::Fixed, 0},
    };
    for (const Case& c : cases) {
        const WidthExpression e = parseWidthExpression(QString::fromUtf8(c.text));
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(e.value, c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(numberValue(u"2*"), 2);
    EXPECT_DOUBLE_EQ(numberValue(u"40%"), 40);
    EXPECT_DOUBLE_EQ(numberValue(u"*"), 0);
    EXPECT_DOUBLE_EQ(numberValue(u""), 0);
}

TEST(ColumnWidthRules, LayoutTable) {
    struct Case {
        std::vector<ColumnInput> cols;
        double available;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{}, 300, {}},
        {columns({"100", "*"}), 300, {100, 200}},
        {columns({"2*", "*"}), 300, {200, 100}},
        {columns({"", "*"}), 300, {150, 150}},
        {columns({"25%", "*"}), 300, {75, 225}},
        {columns({"10%"}), 333, {33}},              // rounded: 33.3
        {columns({"50%", "50%"}), 301, {151, 151}}, // each rounded on its own
        {columns({"100.7", "100.7"}), 300, {100.7, 100.7}},
        {columns({"100", "50", "*", "2*"}), 450, {100, 50, 100, 200}},
        // No room left: star columns get their minimums.
        {columns({"400", "*", "*"}, "20"), 300, {400, 20, 20}},
        {columns({"*", "*"}, "10%"), 0, {0, 0}},
        {columns({"*", "*"}, "25"), -50, {25, 25}},
        // Shares adding up to nothing count one each instead of dividing by 0.
        {columns({"0*", "0*"}), 100, {50, 50}},
        {columns({"-3*", "*"}), 100, {0, 100}},
        // Nonsense stays bounded.
        {columns({"1e999"}), 100, {kMaxColumnWidth}},
        {columns({"-50"}), 100, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "available " << c.available << ", " << c.cols.size() << " columns");
        EXPECT_EQ(layout(c.cols, c.available), c.expected);
    }
}

// Star columns share the remainder in whole points that add up to it: two
// halves of 101 are 51 and 50, not 51 and 51 (one point too wide for the
// control, which would show a scroll bar for nothing).
TEST(ColumnWidthRules, StarColumnsFillTheRemainderExactly) {
    for (int n = 1; n <= 7; ++n) {
        for (double available : {100.0, 101.0, 333.0, 1000.0, 1919.0}) {
            std::vector<ColumnInput> cols(std::size_t(n), {"*", "0", false});
            const std::vector<double> w = layout(cols, available);
            EXPECT_DOUBLE_EQ(std::accumulate(w.begin(), w.end(), 0.0), available)
                << n << " columns in " << available;
            for (double x : w)
                EXPECT_LE(std::abs(x - available / n), 1.0);
        }
    }
    EXPECT_EQ(layout(columns({"*", "*", "*"}), 100), (std::vector<double>{33, 34, 33}));
    EXPECT_EQ(layout(columns({"40", "*", "*"}), 141), (std::vector<double>{40, 51, 50}));
}

TEST(ColumnWidthRules, MinimumsHiddenColumnsAndPercentages) {
    // A minimum of 10% is taken of the available width truncated, a width
    // of 10% of the width itself.
    ResolvedColumns r = resolveColumnWidths(columns({"10%", "*"}, "10%"), 305.9);
    EXPECT_DOUBLE_EQ(r.minimums[0], 30.5);
    EXPECT_DOUBLE_EQ(r.widths[0], 31); // round(30.59)

    std::vector<ColumnInput> cols = columns({"0", "100", "*"}, "40");
    cols[1].hidden = true;
    r = resolveColumnWidths(cols, 300);
    EXPECT_EQ(r.widths, (std::vector<double>{40, 0, 260}))
        << "a visible 0 is raised to its minimum";
    EXPECT_DOUBLE_EQ(r.minimums[1], 0);

    EXPECT_DOUBLE_EQ(minimumWidth(u"", 300), 0);
    EXPECT_DOUBLE_EQ(minimumWidth(u"50", 300), 50);
    EXPECT_DOUBLE_EQ(minimumWidth(u"-5", 300), 0);
}

TEST(ColumnWidthRules, WholePointsLayerWidthAndScaledEdges) {
    const std::vector<double> widths{100.7, 100.7};
    EXPECT_EQ(wholePointWidths(widths), (std::vector<std::int64_t>{100, 100}));
    EXPECT_DOUBLE_EQ(scrollingLayerWidth(widths, 150, 1.0), 201); // floor(201.4)
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, 300, 2.0), 150);
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, -40, 1.0), 0);
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, 300, 0.0), 300) << "no division by a zero zoom";

    const ScaledLayout none = scaleColumns({}, 2.0);
    EXPECT_TRUE(none.widths.empty());
    EXPECT_EQ(none.lefts, (std::vector<double>{0}));
    const ScaledLayout s = scaleColumns({100, 0, 50}, 1.5);
    EXPECT_EQ(s.widths, (std::vector<double>{150, 0, 75}));
    EXPECT_EQ(s.lefts, (std::vector<double>{0, 150, 150, 225}));
}

TEST(ColumnWidthRules, WidthsForATotal) {
    const auto w = [](std::vector<QString> e, std::int64_t total) {
        return widthsForTotal(e, total);
    };
    EXPECT_EQ(w({"5%", "*"}, 100), (std::vector<std::int64_t>{15, 85}));
    EXPECT_EQ(w({"95", "*", "2*"}, 100), (std::vector<std::int64_t>{95, 5, 10}))
        << "stars share at least 15";
    EXPECT_EQ(w({"", "0*", "*"}, 90), (std::vector<std::int64_t>{30, 30, 30}));
    EXPECT_EQ(w({"33.6%"}, 100), (std::vector<std::int64_t>{34}));
    EXPECT_EQ(w({"-5", "1e999"}, 100), (std::vector<std::int64_t>{0, 10000000}));
    EXPECT_TRUE(w({}, 100).empty());
}

TEST(ColumnWidthRules, ColumnWidthsText) {
    EXPECT_EQ(splitColumnWidthsText("100, ,40%"), (QStringList{"100", "*", "40%"}));
    EXPECT_EQ(splitColumnWidthsText(",a,,"), (QStringList{"*", "a", "*", "*"}));
    EXPECT_EQ(splitColumnWidthsText("1\t0"), (QStringList{"1\t0"})) << "only spaces go";
    EXPECT_TRUE(splitColumnWidthsText("").isEmpty());
    EXPECT_TRUE(splitColumnWidthsText("   ").isEmpty());

    struct Lower {
        const char* minimum;
        const char* part;
        const char* expected;
    };
    for (const Lower& c : {Lower{"50", "30", "30"}, Lower{"50", "*", "*"}, Lower{"50", "2*", "2*"},
                           Lower{"50", "100", "50"}, Lower{"40%", "20%", "20%"},
                           Lower{"5", "0", "0"}, Lower{"0", "*", "0"}, Lower{"*", "0", "*"}})
        EXPECT_EQ(loweredMinimum(c.minimum, c.part), c.expected) << c.minimum << " / " << c.part;
}

// Entry k of the map is the display position of the column whose Index is k.
TEST(ColumnWidthRules, InsertionOrderAndBackFollowTheColumnMap) {
    // Three columns inserted as a, b, c and then rotated to the display order
    // c, a, b: a (Index 0) shows at 1, b at 2, c at 0.
    const std::vector<std::int64_t> map{1, 2, 0};
    const QStringList byInsertion{"a", "b", "c"};
    const QStringList byDisplay = insertionToDisplayOrder(byInsertion, map);
    EXPECT_EQ(byDisplay, (QStringList{"c", "a", "b"}));
    EXPECT_EQ(displayToInsertionOrder(byDisplay, map), byInsertion);
    EXPECT_EQ(insertionToDisplayOrder({"x"}, {}), (QStringList{"x"}));
    EXPECT_EQ(insertionToDisplayOrder({"x", "y"}, {7, -1}), (QStringList{"x", "y"}));
}
