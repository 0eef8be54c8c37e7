// Adopting another source's columns (a grid handing its columns to the data
// source its owner supplies): only into a source without columns, as copies
// in the same order and insertion numbers, under identifiers of its own.
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>
#include <set>

using namespace modeltest;

namespace {

TEST(DataSourceAdopt, CopiesTheColumnsUnderIdentifiersOfItsOwn) {
    DataSource from;
    fillTable(from, 3, 0);
    from.MoveColumn(2, 0); // display c2 c0 c1, insertion numbers 2 0 1
    DataSource to;
    // Earlier columns of its own leave cells under their identifiers.
    to.AddColumn(QStringLiteral("old"));
    to.RemoveColumn(0);
    FakeHost host;
    to.AddHost(&host);
    ASSERT_TRUE(to.AdoptColumns(from));
    EXPECT_EQ(host.log, (std::vector<std::string>{"column -1"}));
    ASSERT_EQ(to.ColumnCount(), 3);
    std::set<std::uint32_t> ids;
    for (std::int64_t c = 0; c < 3; ++c) {
        EXPECT_EQ(to.ColumnHeading(c), from.ColumnHeading(c));
        EXPECT_EQ(to.Columns()[std::size_t(c)]->Index, from.Columns()[std::size_t(c)]->Index);
        EXPECT_NE(to.Column(c), from.Column(c)) << "copies, not the same objects";
        EXPECT_GE(to.Columns()[std::size_t(c)]->ID, 2u) << "above every identifier it gave";
        ids.insert(to.Columns()[std::size_t(c)]->ID);
    }
    EXPECT_EQ(to.ColumnMap(), from.ColumnMap());
    to.AddColumn(QStringLiteral("later"));
    ids.insert(to.Columns().back()->ID);
    EXPECT_EQ(ids.size(), 4u) << "a later column shares no identifier";
    from.set_ColumnHeading(0, QStringLiteral("renamed"));
    EXPECT_EQ(to.ColumnHeading(0), "c2") << "the sources do not share their columns";
    to.removeHost(&host);
}

TEST(DataSourceAdopt, ASourceWithColumnsKeepsThem) {
    DataSource from;
    fillTable(from, 2, 0);
    DataSource to;
    to.AddColumn(QStringLiteral("mine"));
    EXPECT_FALSE(to.AdoptColumns(from));
    EXPECT_EQ(to.ColumnCount(), 1);
    EXPECT_EQ(to.ColumnHeading(0), "mine");
    EXPECT_FALSE(to.AdoptColumns(to));
    DataSource empty;
    DataSource none;
    EXPECT_FALSE(none.AdoptColumns(empty)) << "nothing to adopt";
}

} // namespace
