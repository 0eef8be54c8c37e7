// The open-addressing store under every sparse attribute: checked against
// std::unordered_map over random work (sweeps included), with keys that
// crowd one probe run.
#include "kit/grid/model/FlatMap.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <unordered_map>

using TamrinDataView::Internal::FlatMap;
using TamrinDataView::Internal::FlatSet;

namespace {

template <typename K> void runAgainstOracle(std::uint64_t keyRange, K (*makeKey)(std::uint64_t)) {
    FlatMap<K, QString> map;
    std::unordered_map<K, QString> oracle;
    std::mt19937_64 random(7);
    for (int step = 0; step < 40000; ++step) {
        const K key = makeKey(random() % keyRange);
        if (step % 997 == 996) {
            // A sweep of about a third of the entries, then lookups go on.
            const std::uint64_t mod = 2 + random() % 3, rest = random() % mod;
            const auto doomed = [&](K k) { return (std::uint64_t(k) >> 3 ^ k) % mod == rest; };
            std::size_t expected = 0;
            for (auto it = oracle.begin(); it != oracle.end();)
                it = doomed(it->first) ? (++expected, oracle.erase(it)) : std::next(it);
            ASSERT_EQ(map.eraseIf(doomed), expected);
        }
        switch (random() % 4) {
        case 0:
        case 1:
            map.set(key, QString::number(step));
            oracle[key] = QString::number(step);
            break;
        case 2:
            ASSERT_EQ(map.erase(key), oracle.erase(key) == 1);
            break;
        case 3: {
            const QString* found = map.find(key);
            const auto it = oracle.find(key);
            ASSERT_EQ(found != nullptr, it != oracle.end());
            if (found) {
                ASSERT_EQ(*found, it->second);
            }
            break;
        }
        }
        ASSERT_EQ(map.size(), oracle.size());
    }
    std::size_t seen = 0;
    for (const auto entry : map) {
        ASSERT_EQ(oracle.at(entry.key), entry.value);
        ++seen;
    }
    EXPECT_EQ(seen, oracle.size());
}

} // namespace

TEST(FlatMap, MatchesAnOracleOverRandomInsertsErasesAndLookups) {
    // Row identifiers (dense), cell keys (column in the high half), and keys
    // spaced so that they share home slots and long probe runs.
    runAgainstOracle<std::uint32_t>(3000, [](std::uint64_t k) { return std::uint32_t(k + 1); });
    runAgainstOracle<std::uint64_t>(
        3000, [](std::uint64_t k) { return (k % 7 + 1) << 32 | (k / 7 + 1); });
    runAgainstOracle<std::uint64_t>(500, [](std::uint64_t k) { return k << 40; });
}

TEST(FlatMap, RefusesTheAllOnesKeyAndNeverFindsIt) {
    FlatMap<std::uint32_t, int> map;
    EXPECT_THROW(map.set(0xFFFFFFFFu, 1), std::invalid_argument);
    EXPECT_FALSE(map.contains(0xFFFFFFFFu));
    EXPECT_FALSE(map.erase(0xFFFFFFFFu));
    EXPECT_EQ(map.size(), 0u);
}

TEST(FlatMap, SetsClearAndMoveWithoutLosingEntries) {
    FlatSet<std::uint32_t> set;
    for (std::uint32_t i = 1; i <= 1000; ++i)
        set.insert(i);
    FlatSet<std::uint32_t> moved(std::move(set));
    EXPECT_EQ(moved.size(), 1000u);
    EXPECT_TRUE(moved.contains(500));
    EXPECT_TRUE(set.empty());
    moved.clear();
    EXPECT_FALSE(moved.contains(500));
    EXPECT_EQ(moved.capacity(), 0u);
}
