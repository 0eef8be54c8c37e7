// The comparison sort through an owner's answers, on a plain vector: the
// pairs it asks about, the orders it makes, and that it ends whatever the
// owner answers.
#include "kit/grid/engine/CompareSort.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TamrinDataView::Internal;
using i64 = std::int64_t;

// Rows as strings; answer(a, b, previous) is the owner.
struct Rows {
    // Holds the rows and plays the owner for the sort. Each question is recorded in asked, so a
    // test can check the order of the pairs as well as the final rows.
    explicit Rows(std::vector<std::string> start)
        : rows(std::move(start)) {}
    std::vector<std::string> rows;
    std::vector<std::pair<i64, i64>> asked;
    // Only the sign matters: negative sorts ascending, positive descending, and 0 leaves the rows
    // alone.
    i64 direction = -1;
    std::function<i64(const std::string&, const std::string&, i64 previous)> answer;

    CompareSortCounts sort() {
        CompareSortSteps steps;
        // The count is read from the vector at each call, so the sort can notice rows that an
        // answer has removed.
        steps.count = [this] { return i64(rows.size()); };
        // result goes both ways: it arrives with the value left from before, which answer gets as
        // previous, and leaves with the new answer.
        steps.compare = [this](i64 row, i64& result) {
            asked.emplace_back(row, row + 1);
            result = answer(rows[std::size_t(row)], rows[std::size_t(row + 1)], result);
        };
        steps.direction = [this] { return direction; };
        steps.swapWithNext = [this](i64 row) {
            std::swap(rows[std::size_t(row)], rows[std::size_t(row + 1)]);
        };
        return compareRowsSort(steps);
    }
};

i64 byKey(const std::string& a, const std::string& b, i64) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(CompareSortTest, AsksNeighboursFollowingTheExchanges) {
    Rows r{{"c", "a", "b"}};
    r.answer = byKey;
    // The first walk exchanges c with a and then c with b. The second walk asks both pairs again,
    // finds nothing to exchange and ends the sort.
    const CompareSortCounts counts = r.sort();
    EXPECT_EQ(r.rows, (std::vector<std::string>{"a", "b", "c"}));
    // The engine's probe asks (0, 1) once more before these.
    EXPECT_EQ(r.asked, (std::vector<std::pair<i64, i64>>{{0, 1}, {0, 1}, {1, 2}, {0, 1}, {1, 2}}));
    EXPECT_EQ(counts.exchanges, 2);
    EXPECT_FALSE(counts.stoppedAtLimit);
}

TEST(CompareSortTest, OrdersByDirection) {
    std::mt19937 random(9108);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> shuffled;
        // 40 rows drawn from 25 values must contain ties. The numbers are compared as text on both
        // sides, so "10" comes before "2" in the expected order too.
        for (int i = 0; i < 40; ++i)
            shuffled.push_back(std::to_string(random() % 25)); // ties included
        std::vector<std::string> ascending = shuffled;
        std::stable_sort(ascending.begin(), ascending.end());
        std::vector<std::string> descending = shuffled;
        std::stable_sort(descending.begin(), descending.end(), std::greater<>());

        Rows up{shuffled};
        up.answer = byKey;
        up.sort();
        EXPECT_EQ(up.rows, ascending);

        Rows down{shuffled};
        down.answer = byKey;
        down.direction = 1;
        down.sort();
        EXPECT_EQ(down.rows, descending);

        Rows kept{shuffled};
        kept.answer = byKey;
        kept.direction = 0; // a column that does not sort
        kept.sort();
        EXPECT_EQ(kept.rows, shuffled);

        Rows equal{shuffled};
        equal.answer = [](const std::string&, const std::string&, i64) { return 0; };
        equal.sort();
        EXPECT_EQ(equal.rows, shuffled);
        // 40 rows have 39 neighbouring pairs. When each answer is 0, one question per pair is
        // enough and no second walk follows.
        EXPECT_EQ(i64(equal.asked.size()), 39);
    }
}

TEST(CompareSortTest, ResultsCountByTheirSign) {
    // Answers of -5 and 5 and a direction of 2 sort as -1, 1 and 1 do.
    Rows r{{"d", "b", "a", "c"}};
    r.answer = [](const std::string& a, const std::string& b, i64) {
        return a < b ? -5 : (a > b ? 5 : 0);
    };
    r.direction = -2;
    r.sort();
    EXPECT_EQ(r.rows, (std::vector<std::string>{"a", "b", "c", "d"}));

    Rows reversed{{"d", "b", "a", "c"}};
    reversed.answer = r.answer;
    reversed.direction = 2;
    reversed.sort();
    EXPECT_EQ(reversed.rows, (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST(CompareSortTest, EndsWhateverTheOwnerAnswers) {
    struct Case {
        const char* name;
        std::function<i64(const std::string&, const std::string&, i64)> answer;
    };
    std::mt19937 random(42);
    const std::vector<Case> cases = {
        {"always 1, both ways", [](const std::string&, const std::string&, i64) { return 1; }},
        {"the extremes",
         [](const std::string&, const std::string&, i64 previous) {
             // The smallest i64 has no positive counterpart, so negating it would overflow.
             // Alternating between the extremes shows whether the sort depends on more than the
             // sign of an answer.
             return previous > 0 ? std::numeric_limits<i64>::min()
                                 : std::numeric_limits<i64>::max();
         }},
        {"at random",
         [&random](const std::string&, const std::string&, i64) { return i64(random() % 3) - 1; }},
        {"never set",
         [](const std::string&, const std::string&, i64 previous) {
             return previous; // the last pair's adjusted result, left as it was
         }},
    };
    for (const Case& c : cases) {
        Rows r{{"a", "b", "c", "d", "e", "f", "g", "h"}};
        r.answer = c.answer;
        const CompareSortCounts counts = r.sort();
        // Eight rows have 28 pairs, which is the number of neighbour exchanges a fully reversed
        // list needs. A consistent owner therefore never needs more than this limit.
        EXPECT_LE(counts.exchanges, 8 * 7 / 2) << c.name;
        EXPECT_LE(counts.comparisons, 8 * 8) << c.name;
        // The order is arbitrary with such answers, so a sorted copy is compared instead. It shows
        // that no row was lost or doubled.
        std::vector<std::string> sorted = r.rows;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}))
            << c.name << ": rows are only ever exchanged";
    }

    // An owner that answers 1 both ways runs into the limit of exchanges.
    Rows r{{"a", "b", "c"}};
    r.answer = [](const std::string&, const std::string&, i64) { return 1; };
    const CompareSortCounts counts = r.sort();
    EXPECT_TRUE(counts.stoppedAtLimit);
    // The limit for three rows is 3 * 2 / 2 = 3. Since each answer asks for an exchange, the sort
    // can't settle and uses all of them.
    EXPECT_EQ(counts.exchanges, 3);
}

TEST(CompareSortTest, AnOwnerThatRemovesRowsEndsTheWalk) {
    Rows r{{"e", "d", "c", "b", "a"}};
    r.answer = [&r](const std::string& a, const std::string& b, i64) {
        r.rows.pop_back(); // one row fewer with every question
        return a < b ? -1 : 1;
    };
    r.sort();
    // Each question removes one of the five rows. After four questions a single row is left, and
    // it has no neighbour to ask about.
    EXPECT_LT(r.asked.size(), 5u);
    EXPECT_TRUE(r.rows.size() < 5u);
}

TEST(CompareSortTest, FewerThanTwoRowsAskNothing) {
    for (const std::vector<std::string>& rows :
         {std::vector<std::string>{}, std::vector<std::string>{"a"}}) {
        Rows r{rows};
        r.answer = byKey;
        // With fewer than two rows there is no pair, so not even the first probe is asked.
        EXPECT_EQ(r.sort().comparisons, 0);
        EXPECT_TRUE(r.asked.empty());
    }
}

} // namespace
