// The column width rules on their own: reading expressions, laying columns
// out in an available width (fixed, percent, star, minimums, hidden, empty,
// zero and negative widths), whole points, the layer width, scaled left
// edges, widths in a given total, and the ColumnWidths text.
#include "kit/grid/engine/ColumnWidthRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

using namespace TamrinDataView::Internal::ColumnWidthRules;

namespace {

// Each column gets the same minimum and starts visible. A test that needs a hidden column sets the
// flag on the returned vector afterwards.
std::vector<ColumnInput> columns(std::initializer_list<const char*> widths,
                                 const char* minimum = "0") {
    std::vector<ColumnInput> out;
    for (const char* w : widths)
        out.push_back({QString::fromUtf8(w), QString::fromUtf8(minimum), false});
    return out;
}

// Keeps only the widths. Tests that also check the resolved minimums call resolveColumnWidths
// themselves.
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
    // A text that starts with "*" and goes on takes a share the total never counts.
    EXPECT_DOUBLE_EQ(parseWidthExpression(u"*abc").counted, 0);
    // For well-formed stars the counted share equals the value, so a column's part of the
    // remainder is value / sum of counted.
    EXPECT_DOUBLE_EQ(parseWidthExpression(u"2*").counted, 2);
    EXPECT_DOUBLE_EQ(parseWidthExpression(u"*").counted, 1);
    // numberValue reads the leading number and ignores the suffix. Where no number leads, as in
    // "*" or an empty text, it gives 0, although parseWidthExpression reads both of those as one
    // star.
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
    // Fixed and percent widths come off first and the stars divide what is left. {"100", "50",
    // "*", "2*"} in 450 leaves 300 for 3 shares of 100, hence 100 and 200. For {"*abc", "*"} the
    // counted total is 0 + 1, so each column gets 300 * 1 / 1.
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
        // "*abc" counts nothing in the total, so beside "*" both take all of
        // it; alone (or only such columns) it is one share.
        {columns({"*abc", "*"}), 300, {300, 300}},
        {columns({"*abc"}), 300, {300}},
        {columns({"*abc", "*x"}), 300, {150, 150}},
        // Nonsense stays bounded.
        {columns({"1e999"}), 100, {kMaxColumnWidth}},
        {columns({"-50"}), 100, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "available " << c.available << ", " << c.cols.size() << " columns");
        // The vectors are compared exactly, without a tolerance. That works for 100.7 because a
        // fixed width passes through unrounded, while percent and star results are whole numbers.
        EXPECT_EQ(layout(c.cols, c.available), c.expected);
    }
}

// Each star column's share is rounded on its own: a third of 100 is 33 for
// each of three (the fitting then hands out the point left over). Rounded
// shares that would add up to more than the remainder give the surplus back
// from the last star columns: never wider than the control.
TEST(ColumnWidthRules, StarColumnsRoundTheirSharesEachOnItsOwn) {
    for (int n = 1; n <= 7; ++n) {
        for (double available : {100.0, 101.0, 250.0, 333.0, 1000.0, 1919.0}) {
            // n identical star columns with no minimum, so the exact share of each is available /
            // n.
            std::vector<ColumnInput> cols(std::size_t(n), {"*", "0", false});
            const std::vector<double> w = layout(cols, available);
            // Six columns in 100 have a share of 16.67, which rounds to 17 and adds up to 102. The
            // two surplus points must go back before this holds.
            EXPECT_LE(std::accumulate(w.begin(), w.end(), 0.0), available)
                << n << " columns in " << available;
            // The surplus may not all come out of one column. With six columns in 100, a width of
            // 15 would lie 1.67 from the exact share and fail here, so two columns give back one
            // point each.
            for (double x : w)
                EXPECT_LE(std::abs(x - available / n), 1.0);
        }
    }
    // 33.33 rounds down to 33 three times. The total of 99 stays one point short, because
    // resolveColumnWidths does not fill the gap.
    EXPECT_EQ(layout(columns({"*", "*", "*"}), 100), (std::vector<double>{33, 33, 33}));
    // 33.67 rounds up to 34 three times, which makes 102, so the last column drops to 33.
    EXPECT_EQ(layout(columns({"*", "*", "*"}), 101), (std::vector<double>{34, 34, 33}));
    // The fixed 40 leaves 101, or 50.5 for each star. Both round to 51, one point too many, and
    // only the last star gives it back; the fixed column is not touched.
    EXPECT_EQ(layout(columns({"40", "*", "*"}), 141), (std::vector<double>{40, 51, 50}));
    EXPECT_EQ(layout(columns({"2*", "*"}), 100), (std::vector<double>{67, 33}));
}

TEST(ColumnWidthRules, MinimumsHiddenColumnsAndPercentages) {
    // A minimum of 10% is taken of the available width truncated, a width
    // of 10% of the width itself.
    ResolvedColumns r = resolveColumnWidths(columns({"10%", "*"}, "10%"), 305.9);
    // 305.9 is cut to 305 before the 10% is taken, and the minimum itself is not rounded. The
    // width comes from the full 305.9 and is then rounded, so the two can differ for the same
    // expression.
    EXPECT_DOUBLE_EQ(r.minimums[0], 30.5);
    EXPECT_DOUBLE_EQ(r.widths[0], 31); // round(30.59)

    std::vector<ColumnInput> cols = columns({"0", "100", "*"}, "40");
    cols[1].hidden = true;
    r = resolveColumnWidths(cols, 300);
    // The minimum is applied before the stars get their share: the first column takes 40 instead
    // of 0, the hidden one takes nothing in spite of its "100", and 300 - 40 leaves 260.
    EXPECT_EQ(r.widths, (std::vector<double>{40, 0, 260}))
        << "a visible 0 is raised to its minimum";
    // A hidden column reports a minimum of 0 rather than the 40 it was given, which keeps its
    // width at 0.
    EXPECT_DOUBLE_EQ(r.minimums[1], 0);

    // An empty minimum means none, and a negative one is raised to 0.
    EXPECT_DOUBLE_EQ(minimumWidth(u"", 300), 0);
    EXPECT_DOUBLE_EQ(minimumWidth(u"50", 300), 50);
    EXPECT_DOUBLE_EQ(minimumWidth(u"-5", 300), 0);
}

TEST(ColumnWidthRules, WholePointsLayerWidthAndScaledEdges) {
    const std::vector<double> widths{100.7, 100.7};
    // Each width is cut on its own here, so the whole points add up to 200, while the layer width
    // below adds the fractions first and cuts 201.4 to 201.
    EXPECT_EQ(wholePointWidths(widths), (std::vector<std::int64_t>{100, 100}));
    EXPECT_DOUBLE_EQ(scrollingLayerWidth(widths, 150, 1.0), 201); // floor(201.4)
    // With no columns to cover, the layer fills the available width, converted to unscaled points:
    // 300 / 2.0 = 150. A negative available width gives 0.
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, 300, 2.0), 150);
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, -40, 1.0), 0);
    EXPECT_DOUBLE_EQ(scrollingLayerWidth({}, 300, 0.0), 300) << "no division by a zero zoom";

    const ScaledLayout none = scaleColumns({}, 2.0);
    EXPECT_TRUE(none.widths.empty());
    // lefts holds one entry more than widths. The last entry is the right edge of the last column,
    // so even an empty grid has the single edge 0.
    EXPECT_EQ(none.lefts, (std::vector<double>{0}));
    const ScaledLayout s = scaleColumns({100, 0, 50}, 1.5);
    EXPECT_EQ(s.widths, (std::vector<double>{150, 0, 75}));
    // The column of width 0 starts at 150, and so does the one after it. The closing 225 is the
    // scaled total, 150 + 0 + 75.
    EXPECT_EQ(s.lefts, (std::vector<double>{0, 150, 150, 225}));
}

TEST(ColumnWidthRules, WidthsForATotal) {
    const auto w = [](std::vector<QString> e, std::int64_t total) {
        return widthsForTotal(e, total);
    };
    // 5% of 100 would be 5, but the column comes out at 15. The star then divides what is left
    // after that raised width, 85.
    EXPECT_EQ(w({"5%", "*"}, 100), (std::vector<std::int64_t>{15, 85}));
    // The fixed 95 leaves only 5, which is raised to 15 and split 1 to 2. The result adds up to
    // 110, so callers can't rely on the widths matching the total.
    EXPECT_EQ(w({"95", "*", "2*"}, 100), (std::vector<std::int64_t>{95, 5, 10}))
        << "stars share at least 15";
    // "0*" counts as one share here, the same as an empty text or "*". In resolveColumnWidths a
    // star of value 0 beside a "*" gets nothing.
    EXPECT_EQ(w({"", "0*", "*"}, 90), (std::vector<std::int64_t>{30, 30, 30}));
    EXPECT_EQ(w({"33.6%"}, 100), (std::vector<std::int64_t>{34}));
    // Both ends are bounded: a negative width becomes 0 and an overflowing number becomes
    // 10000000.
    EXPECT_EQ(w({"-5", "1e999"}, 100), (std::vector<std::int64_t>{0, 10000000}));
    EXPECT_TRUE(w({}, 100).empty());
}

TEST(ColumnWidthRules, ColumnWidthsText) {
    // The spaces around and between the parts are dropped, and a part left empty by that reads as
    // "*".
    EXPECT_EQ(splitColumnWidthsText("100, ,40%"), (QStringList{"100", "*", "40%"}));
    // Three commas make four parts, so the empty ones at the start and at the end count as well.
    EXPECT_EQ(splitColumnWidthsText(",a,,"), (QStringList{"*", "a", "*", "*"}));
    EXPECT_EQ(splitColumnWidthsText("1\t0"), (QStringList{"1\t0"})) << "only spaces go";
    // A text with nothing in it, or only spaces, gives no columns at all instead of a single "*".
    EXPECT_TRUE(splitColumnWidthsText("").isEmpty());
    EXPECT_TRUE(splitColumnWidthsText("   ").isEmpty());

    struct Lower {
        const char* minimum;
        const char* part;
        const char* expected;
    };
    // The numbers are compared whatever their kinds. "*" reads as 0 and so replaces "50", and "2*"
    // does so as 2. On a tie the current minimum stays, which is why "0" against "*" keeps "0" and
    // "*" against "0" keeps "*".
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
    // Entry k of the input moves to position map[k]: "a" goes to 1, "b" to 2 and "c" to 0. The way
    // back reads position map[k] for entry k, so the same map serves both directions.
    const QStringList byDisplay = insertionToDisplayOrder(byInsertion, map);
    EXPECT_EQ(byDisplay, (QStringList{"c", "a", "b"}));
    EXPECT_EQ(displayToInsertionOrder(byDisplay, map), byInsertion);
    // A map that doesn't fit the list, being too short or pointing outside it, leaves the order as
    // it was.
    EXPECT_EQ(insertionToDisplayOrder({"x"}, {}), (QStringList{"x"}));
    EXPECT_EQ(insertionToDisplayOrder({"x", "y"}, {7, -1}), (QStringList{"x", "y"}));
}

// ---- fitting to the available width -------------------------------------------

namespace {

// The fitting as its rule reads, one point per column per sweep, for
// comparing with the worked-out form on small cases.
std::vector<double> fitBySweeps(std::vector<double> w, const std::vector<ReductionColumn>& cols,
                                double A, const ReductionSettings& s,
                                const std::vector<double>& minimum) {
    // The fraction is cut after every addition, not once at the end. Two columns of 100.5 count as
    // 100, then trunc(200.5) = 200, although their plain sum is 201.
    const auto total = [&] {
        double t = 0;
        for (double x : w)
            t = std::trunc(t + x);
        return t;
    };
    const std::size_t n = w.size();
    // The excess in whole points. An excess below one point gives 0 and skips the modes, but the
    // overflow pass below still acts on it.
    double x = std::trunc(total() - A);
    if (x >= 1) {
        // With a whole point or more of excess, a mode outside 1 to 3 returns before the overflow
        // pass too. This is why mode 0 leaves {200, 200} in 300 alone even where overflow is not
        // allowed.
        if (s.mode < 1 || s.mode > 3) return w;
        // Sweeps repeat until the excess is gone or a whole sweep takes nothing, which means that
        // each resizable column is within a point of its minimum.
        for (bool changed = true; changed && x >= 1;) {
            changed = false;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = s.mode == 3 ? n - 1 - k : k;
                if (!cols[i].autoResizable) continue;
                if (s.mode == 1) {
                    // Mode 1 takes a single point per column and sweep, so the loss spreads
                    // evenly. A column stops giving when less than a whole point is left above its
                    // minimum.
                    if (std::trunc(w[i] - minimum[i]) >= 1 && x >= 1) {
                        w[i] -= 1, x -= 1, changed = true;
                    }
                } else {
                    // Modes 2 and 3 take all a column can give before moving on. For {200, 200} in
                    // 300 with minimums of 50, the first column visited could give 150 and gives
                    // the full 100. For a column already below its minimum d is negative, and the
                    // check on d keeps it from growing.
                    const double d = std::trunc(std::min(x, w[i] - minimum[i]));
                    if (d > 0) w[i] -= d, x -= d, changed = true;
                }
            }
        }
    }
    // This pass looks at neither the minimums nor autoResizable. Any visible column of at least
    // one point gives, so the total can still come down to A when the mode has run out of room.
    if (!s.allowsOverflow)
        for (double t = total(); t > A;) {
            const double before = t;
            for (std::size_t i = 0; i < n; ++i)
                if (t > A && w[i] >= 1 && !cols[i].hidden) w[i] -= 1, t -= 1;
            // A sweep that changed nothing ends the loop. Without this a negative A would never
            // finish, since the widths stop at 0 and t stays above A.
            if (t == before) break;
        }
    // Runs after the overflow pass and can put back a point it took. With whole widths totalling
    // 200 and A = 199.75, that pass goes down to 199 and this one returns to 200. A must be finite
    // and small here, as each point costs a step.
    if (!s.allowsUnderflow && !s.columnDrag)
        for (double t = total(); t < A;) {
            const double before = t;
            for (std::size_t i = 0; i < n; ++i)
                if (t < A && w[i] >= 0 && !cols[i].hidden) w[i] += 1, t += 1;
            if (t == before) break;
        }
    return w;
}

// Without other arguments each column has a minimum of 50, may be resized and is visible. An empty
// minimum list stands for that default, so a test that wants no minimum passes zeros.
std::vector<double> fit(std::vector<double> w, double A, ReductionSettings s,
                        std::vector<double> minimum = {}, std::vector<ReductionColumn> cols = {}) {
    if (minimum.empty()) minimum.assign(w.size(), 50);
    if (cols.empty()) cols.assign(w.size(), ReductionColumn{});
    reduceColumnWidths(w, cols, A, s, [&](std::size_t i) { return minimum[i]; });
    return w;
}

} // namespace

TEST(ColumnWidthRules, MaximumWidths) {
    // An empty maximum means no limit other than kMaxColumnWidth. An unreadable one such as "abc"
    // reads as 0, which is a limit and not the absence of one.
    EXPECT_DOUBLE_EQ(maximumWidth(u"", 300), kMaxColumnWidth) << "none";
    EXPECT_DOUBLE_EQ(maximumWidth(u"120", 300), 120);
    EXPECT_DOUBLE_EQ(maximumWidth(u"50%", 300), 150);
    EXPECT_DOUBLE_EQ(maximumWidth(u"abc", 300), 0);
}

TEST(ColumnWidthRules, PointsGoRoundTheColumns) {
    struct Case {
        std::vector<std::int64_t> capacity;
        std::int64_t total;
        std::vector<std::int64_t> expected;
    };
    // Points go out one per column and round. For {3, 1, 0, 5} and 6, the rounds add up to {1, 1,
    // 0, 1}, {2, 1, 0, 2} and then one last point for the first column. A negative capacity counts
    // as 0, and points beyond the capacities are not handed out.
    for (const Case& c : {Case{{3, 1, 0, 5}, 6, {3, 1, 0, 2}},
                          Case{{3, 1, 0, 5}, 100, {3, 1, 0, 5}}, Case{{10, 10}, 5, {3, 2}},
                          Case{{10, 10}, 0, {0, 0}}, Case{{-4, 2}, 3, {0, 2}}, Case{{}, 4, {}}}) {
        EXPECT_EQ(takeRoundRobin(c.capacity, c.total), c.expected) << c.total;
    }
    // A deficit of millions costs no sweep per point.
    const auto big = takeRoundRobin({5'000'000'000, 5'000'000'000, 5'000'000'000}, 10'000'000'001);
    // Each column gets 3,333,333,333 and the two points left over go to the first two.
    EXPECT_EQ(big, (std::vector<std::int64_t>{3'333'333'334, 3'333'333'334, 3'333'333'333}));
}

TEST(ColumnWidthRules, FittingByModeOverflowAndUnderflow) {
    struct Case {
        const char* what;
        std::vector<double> widths;
        double A;
        ReductionSettings settings;
        std::vector<double> minimum;
        std::vector<double> expected;
    };
    // The fields are the mode, overflow allowed, underflow allowed and a column drag in progress.
    // With both permissions off, the widths are pulled to the available width from either side.
    const ReductionSettings tight{0, false, false, false};
    const auto mode = [](std::int64_t m, bool overflow = false) {
        return ReductionSettings{m, overflow, false, false};
    };
    // In "minimums, then overflow" mode 1 stops at 180 each, 60 points too many, and the overflow
    // pass takes 30 more from each in spite of the minimums. In "underflow, first columns first"
    // the 5 missing points go round as 3 and 2.
    const Case cases[] = {
        {"mode 2 from the left", {200, 200}, 300, mode(2), {}, {100, 200}},
        {"mode 3 from the right", {200, 200}, 300, mode(3), {}, {200, 100}},
        {"mode 1 evenly", {200, 200}, 300, mode(1), {}, {150, 150}},
        {"mode 0 leaves them", {200, 200}, 300, tight, {}, {200, 200}},
        {"mode 7 leaves them", {200, 200}, 300, mode(7), {}, {200, 200}},
        {"minimums, then overflow", {200, 200}, 300, mode(1), {180, 180}, {150, 150}},
        {"minimums, overflow allowed", {200, 200}, 300, mode(1, true), {180, 180}, {180, 180}},
        {"underflow, first columns first", {100, 100}, 205, tight, {}, {103, 102}},
        {"underflow allowed", {100, 100}, 205, {0, false, true, false}, {}, {100, 100}},
        {"no underflow during a drag", {100, 100}, 205, {0, false, false, true}, {}, {100, 100}},
        {"fractions drop per column", {100.5, 100.5}, 200, tight, {}, {100.5, 100.5}},
        {"a too narrow control stops at 0", {50, 50}, -10, mode(1), {0, 0}, {0, 0}},
        {"an infinite width changes nothing", {200, 200}, INFINITY, mode(1), {}, {200, 200}},
        {"nor does NaN", {200, 200}, NAN, mode(1), {}, {200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fit(c.widths, c.A, c.settings, c.minimum), c.expected);
    }

    // Columns the mode may not shrink still give to the overflow pass; hidden
    // ones never change.
    std::vector<ReductionColumn> cols{{false, false}, {true, false}};
    // The first column may not be resized, so mode 1 passes it by. The second has 150 above its
    // minimum of 50 and gives the whole 100.
    EXPECT_EQ(fit({200, 200}, 300, mode(1), {}, cols), (std::vector<double>{200, 100}));
    cols = {{true, true}, {true, false}};
    // Only the visible column takes the 50 missing points, and the hidden one stays at 0.
    EXPECT_EQ(fit({0, 100}, 150, tight, {}, cols), (std::vector<double>{0, 150}));
    // A huge width is filled without a sweep per point, and stays bounded.
    const std::vector<double> huge = fit({100, 100}, 1e300, tight);
    EXPECT_LE(huge[0], 2 * kMaxColumnWidth);
    EXPECT_GT(huge[0], 100);
}

TEST(ColumnWidthRules, FittingAgreesWithSweepingPointByPoint) {
    // A fixed seed, so that a round that fails can be run again. The arithmetic is unsigned
    // because it is meant to wrap around.
    std::uint32_t seed = 12345;
    const auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after short periods, so the low eight are
        // dropped before the remainder is taken.
        return int((seed >> 8) % std::uint32_t(n));
    };
    for (int round = 0; round < 400; ++round) {
        const std::size_t n = std::size_t(1 + next(5));
        std::vector<double> w(n), minimum(n);
        std::vector<ReductionColumn> cols(n);
        for (std::size_t i = 0; i < n; ++i) {
            cols[i] = {next(4) != 0, next(6) == 0};
            // Fractions are halves here and quarters in A. Both are exact in binary, which lets
            // the two results be compared without a tolerance.
            w[i] = cols[i].hidden ? 0 : next(300) + (next(2) ? 0.5 : 0.0);
            // The minimum is drawn independently of the width and can lie above it, so columns
            // that start below their minimum are covered too.
            minimum[i] = next(120);
        }
        // Modes 0 and 4 lie outside the range that shrinks and test the early return as well.
        const ReductionSettings s{next(5), next(3) == 0, next(3) == 0, next(4) == 0};
        const double A = next(700) - 50 + (next(2) ? 0.25 : 0.0);
        SCOPED_TRACE(testing::Message() << "round " << round << ", mode " << s.mode << ", A " << A);
        EXPECT_EQ(fit(w, A, s, minimum, cols), fitBySweeps(w, cols, A, s, minimum));
    }
}

// ---- a dragged heading edge -----------------------------------------------------

TEST(ColumnWidthRules, DecimalsForRewrittenExpressions) {
    struct Case {
        double value;
        const char* text;
    };
    // At least two and at most twelve decimals are written, the last one rounded: 250 / 150 ends
    // in 7. NaN is written as zero so that the text remains a readable number.
    for (const Case& c : {Case{1, "1.00"}, Case{1.5, "1.50"}, Case{250.0 / 150.0, "1.666666666667"},
                          Case{0.5, "0.50"}, Case{30, "30.00"},
                          Case{0.1234567890123, "0.123456789012"}, Case{NAN, "0.00"}})
        EXPECT_EQ(formatDecimal(c.value), c.text) << c.value;
    EXPECT_EQ(formatPercent(0.3), "30.00%");
    EXPECT_EQ(formatPercent(0.25), "25.00%");
    // Each reads back as the number it was written for.
    EXPECT_DOUBLE_EQ(numberValue(formatDecimal(250.0 / 150.0)), 1.666666666667);
}

TEST(ColumnWidthRules, ADraggedEdgeRewritesExpressionsInTheirOwnKind) {
    struct Case {
        const char* what;
        QStringList expressions;
        std::vector<std::int64_t> widths;
        std::int64_t column, x, userMode;
        QStringList expected;
        std::int64_t next;
    };
    // x is the new place of the dragged edge, measured from the left of the first column. In "the
    // next column keeps its minimum" the pair shares 200 points, so an edge at 260 stops at 195
    // and leaves 5. Stars are rewritten relative to the narrowest: 250 and 150 become
    // 1.666666666667* and 1.00*. With no visible column after it, a dragged star turns into
    // points, 350 - 100 = 250.
    const Case cases[] = {
        {"points stay points",
         {"100", "100", "*"},
         {100, 100, 200},
         0,
         150,
         0,
         {"150", "50", "*"},
         1},
        {"the next column keeps its minimum",
         {"100", "100", "*"},
         {100, 100, 200},
         0,
         260,
         0,
         {"195", "5", "*"},
         1},
        {"stars stay stars, over the narrowest",
         {"*", "*"},
         {200, 200},
         0,
         250,
         0,
         {"1.666666666667*", "1.00*"},
         1},
        {"percent stays percent",
         {"25%", "100", "*"},
         {100, 100, 200},
         0,
         120,
         0,
         {"30.00%", "80", "*"},
         1},
        {"mode 1: stars become points",
         {"100", "*", "*"},
         {100, 150, 150},
         0,
         120,
         1,
         {"120", "150", "150"},
         1},
        {"other modes leave stars", {"*", "*"}, {200, 200}, 0, 250, 2, {"*", "*"}, 1},
        {"an empty expression becomes a star",
         {"100", "", "*"},
         {100, 100, 200},
         0,
         150,
         0,
         {"150", "1.00*", "4.00*"},
         1},
        {"a zero-wide narrowest star: no shares",
         {"*", "*", "*"},
         {200, 200, 0},
         0,
         250,
         0,
         {"*", "*", "*"},
         1},
        {"the last column, in points", {"100", "2*"}, {100, 300}, 1, 350, 0, {"100", "250"}, -1},
        {"hidden columns after it count as nothing",
         {"100", "*", "50"},
         {100, 300, 0},
         1,
         120,
         0,
         {"100", "20", "50"},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdgeDrag d;
        d.expressions = std::vector<QString>(c.expressions.begin(), c.expressions.end());
        d.hidden.assign(d.expressions.size(), false);
        // The case's name decides this: only a name starting with "hidden" hides the third column,
        // so renaming that case changes what it tests.
        if (QString(c.what).startsWith("hidden")) d.hidden[2] = true;
        d.widths = c.widths;
        d.column = c.column;
        d.x = c.x;
        d.userMode = c.userMode;
        d.minimum = d.nextMinimum = 5;
        // The base for percentages, equal here to the sum of the widths: 120 of 400 is written as
        // 30.00%.
        d.percentBase = 400;
        const EdgeDragResult r = dragColumnEdge(d);
        EXPECT_EQ(QStringList(r.expressions.begin(), r.expressions.end()), c.expected);
        EXPECT_EQ(r.next, c.next);
    }

    // A minimum above the maximum: the boundary at the minimum, the last
    // column at its maximum.
    EdgeDrag d;
    d.expressions = {"100", "100", "*"};
    d.hidden = {false, false, false};
    d.widths = {100, 100, 200};
    d.minimum = 150;
    d.maximum = 100;
    d.x = 120;
    // 120 satisfies neither limit. With a column after it the minimum wins, so the boundary goes
    // to 150.
    EXPECT_EQ(dragColumnEdge(d).expressions[0], "150");
    d.column = 2;
    d.x = 500;
    // The last column starts at 200, so x asks for a width of 300. Here the maximum wins over the
    // minimum of 150, and the result is 100.
    EXPECT_EQ(dragColumnEdge(d).expressions[2], "100");
    // Nonsense in, nothing changed.
    d.column = 7;
    EXPECT_EQ(dragColumnEdge(d).expressions, d.expressions);
}
