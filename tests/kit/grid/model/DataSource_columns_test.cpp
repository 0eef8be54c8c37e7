// Columns of the data source: identifiers, insertion numbers and ColumnMap
// through adds, moves, inserts, replacements and removals; look-ups;
// accessors and their range errors.
#include "platform/core/errors.h"
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::ListColumn;
using TamrinDataView::OptionList;

namespace {

std::vector<std::string> headings(const DataSource& ds) {
    std::vector<std::string> out;
    for (std::int64_t c = 0; c < ds.ColumnCount(); ++c)
        out.push_back(ds.ColumnHeading(c).toStdString());
    return out;
}

// Lists the insertion numbers in position order, so a moved column shows as a number out of
// sequence.
std::vector<std::int64_t> indexes(const DataSource& ds) {
    std::vector<std::int64_t> out;
    for (const auto& column : ds.Columns())
        out.push_back(column->Index);
    return out;
}

// ColumnMap(c.Index) is c's position for every column.
void expectMapConsistent(const DataSource& ds) {
    // A fatal check, because the loop below indexes ColumnMap by numbers taken from the columns.
    // With differing sizes it could read past the end. It leaves only this helper, so the calling
    // test goes on.
    ASSERT_EQ(ds.ColumnMap().size(), ds.Columns().size());
    for (std::size_t i = 0; i < ds.Columns().size(); ++i)
        EXPECT_EQ(ds.ColumnMap()[std::size_t(ds.Columns()[i]->Index)], std::int64_t(i));
}

} // namespace

TEST(DataSourceColumns, AddingGivesFreshIdentifiersAndReportsTheIndexAsPassed) {
    DataSource ds;
    FakeHost host;
    ds.AddHost(&host);
    ds.AddColumn("A");
    EXPECT_EQ(ds.Column(0)->ID, 1u);
    EXPECT_EQ(ds.Column(0)->Index, 0);
    EXPECT_EQ(ds.ColumnMap(), (std::vector<std::int64_t>{0}));
    ds.AddColumn("B");
    ds.AddColumn("C");
    // B held identifier 2. Removing it frees the position but not the identifier, so D, put into
    // the same position, gets 4.
    ds.RemoveColumn(1);
    ds.AddColumn(1, QStringLiteral("D"));
    EXPECT_EQ(ds.Column(1)->ID, 4u) << "identifiers are never reused";
    // Three adds without a position report -1, and so does the removal. Only the last add was
    // given a position, and it reports that 1.
    EXPECT_EQ(host.log, (std::vector<std::string>{"column -1", "column -1", "column -1",
                                                  "column -1", "column 1"}));
}

TEST(DataSourceColumns, AddingStoresACopyOfTheTemplate) {
    DataSource ds;
    ds.AddColumn("A");
    ds.AddColumn("B");
    const auto templ = std::make_shared<ListColumn>();
    templ->Heading = QStringLiteral("X");
    templ->ID = 77;
    ds.AddColumn(templ, 0);
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"X", "A", "B"}));
    // An insert at 0 takes 0 as its insertion number too, and the numbers from 0 upwards move up
    // by one: A goes from 0 to 1 and B from 1 to 2.
    EXPECT_EQ(indexes(ds), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_NE(ds.Column(0), templ);
    EXPECT_EQ(templ->ID, 77u);
    EXPECT_EQ(templ->Index, 0);
    // With three columns, position 4 is out of range. A, B and X used identifiers 1 to 3, so the
    // next one must still be 4 after both failures.
    EXPECT_THROW(ds.AddColumn(templ, 4), std::out_of_range);
    EXPECT_THROW(ds.AddColumn(nullptr, -1), imvaro::NilObjectException);
    EXPECT_EQ(DataSourceInspector::nextColumnID(ds), 4) << "a refused add uses no identifier";
}

TEST(DataSourceColumns, MovesAndInsertsKeepColumnMapAndCellsWithTheirColumn) {
    DataSource ds;
    fillTable(ds, 3, 1); // c0, c1, c2 with cells "0.0", "0.1", "0.2"
    ds.MoveColumn(2, 0);
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"c2", "c0", "c1"}));
    // A move changes positions but not insertion numbers. The columns now carry 2, 0, 1 in
    // position order, so number 0 is found at 1, number 1 at 2 and number 2 at 0.
    EXPECT_EQ(ds.ColumnMap(), (std::vector<std::int64_t>{1, 2, 0}));
    EXPECT_EQ(ds.CellText(0, 0), "0.2");
    ds.AddColumn(1, QStringLiteral("x"));
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"c2", "x", "c0", "c1"}));
    // The column inserted at 1 takes insertion number 1, and existing numbers from 1 upwards go up
    // by one. c2 goes from 2 to 3 and c1 from 1 to 2, while c0 keeps 0. The map below is the
    // inverse of this list.
    EXPECT_EQ(indexes(ds), (std::vector<std::int64_t>{3, 1, 0, 2}));
    EXPECT_EQ(ds.ColumnMap(), (std::vector<std::int64_t>{2, 1, 3, 0}));
    EXPECT_EQ(ds.CellText(0, 2), "0.0");
    ds.MoveColumn(0, 3);
    expectMapConsistent(ds);
    EXPECT_EQ(ds.CellText(0, 3), "0.2");
    // A -1 as source or destination is quietly ignored, whereas a destination past the last column
    // throws. The final headings show that none of the three calls moved anything.
    ds.MoveColumn(-1, 3);
    ds.MoveColumn(2, -1);
    EXPECT_THROW(ds.MoveColumn(0, 4), std::out_of_range);
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"x", "c0", "c1", "c2"}));
}

TEST(DataSourceColumns, RemovingRenumbersAndDropsTheColumnsValues) {
    DataSource ds;
    fillTable(ds, 3, 2);
    ds.set_CellBold(0, 0, true);
    ds.RemoveColumn(0);
    // Dropping insertion number 0 closes the gap: 1 and 2 become 0 and 1, which keeps ColumnMap
    // dense.
    EXPECT_EQ(indexes(ds), (std::vector<std::int64_t>{0, 1}));
    expectMapConsistent(ds);
    // Three columns by two rows gave six values, and the removed column takes its two along. Its
    // format entry remains, but cell 0, 0 now belongs to the former c1, so the old bold must not
    // show there.
    EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 4u);
    EXPECT_EQ(DataSourceInspector::cellFormatCount(ds), 1u) << "formats stay, unreachable";
    EXPECT_FALSE(ds.CellBold(0, 0));
    // Removing a position past the end does nothing and does not throw.
    ds.RemoveColumn(7);
    EXPECT_EQ(ds.ColumnCount(), 2);
}

TEST(DataSourceColumns, AReplacementTakesThePlacesIdentifierAndIndex) {
    DataSource ds;
    fillTable(ds, 2, 1);
    ds.MoveColumn(1, 0); // positions c1, c0; Index 1, 0
    auto replacement = std::make_shared<ListColumn>();
    replacement->Heading = QStringLiteral("new");
    replacement->Index = 0; // would collide with c0's insertion number
    ds.set_Column(0, replacement);
    EXPECT_EQ(ds.Column(0), replacement);
    // The place wins over what the object brings along. c1 was added second, so the replacement
    // gets insertion number 1 and identifier 2 in place of its own 0. Keeping the 0 would give two
    // columns the same number and break ColumnMap.
    EXPECT_EQ(replacement->Index, 1);
    EXPECT_EQ(replacement->ID, 2u);
    EXPECT_EQ(ds.CellText(0, 0), "0.1") << "the cells of the place stay";
    expectMapConsistent(ds);
    // Through insertion order: k = 0 still reaches c0.
    EXPECT_EQ(ds.ColumnHeading(ds.ColumnMap()[0]), "c0");
    EXPECT_THROW(ds.set_Column(1, nullptr), imvaro::NilObjectException);
    EXPECT_THROW(ds.set_Column(-1, std::make_shared<ListColumn>()), std::out_of_range);
    // The replacement already stands at position 0. One object cannot fill two places, since it
    // has a single Index and ID.
    EXPECT_THROW(ds.set_Column(1, replacement), std::invalid_argument);
}

TEST(DataSourceColumns, AReplacementPastTheEndAppendsEmptyColumnsWithinTheBound) {
    DataSource ds;
    fillTable(ds, 2, 0);
    FakeHost host;
    ds.AddHost(&host);
    auto c = std::make_shared<ListColumn>();
    // Positions 2 to 5 are missing, so four columns are appended with identifiers 3 to 6, and the
    // replacement takes over the last, 6. The host hears of the four adds and gets no extra notice
    // for the replacement itself.
    ds.set_Column(5, c);
    EXPECT_EQ(ds.ColumnCount(), 6);
    EXPECT_EQ(c->ID, 6u);
    EXPECT_EQ(host.log.size(), 4u);
    // The bound is exclusive for positions: the largest valid one is kMaxColumnCount - 1. The
    // check comes before any column is appended, so the count stays at 6.
    EXPECT_THROW(ds.set_Column(DataSource::kMaxColumnCount, std::make_shared<ListColumn>()),
                 std::out_of_range);
    EXPECT_EQ(ds.ColumnCount(), 6);
}

TEST(DataSourceColumns, ColumnCountGrowsShrinksAndFailsOnABadCount) {
    DataSource ds;
    ds.AddColumn("keep");
    FakeHost host;
    ds.AddHost(&host);
    ds.set_ColumnCount(3);
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"keep", "", ""}));
    // One notice goes out for each column added, not one for the whole change.
    EXPECT_EQ(host.log, (std::vector<std::string>{"column -1", "column -1"}));
    ds.set_ColumnCount(1);
    EXPECT_EQ(headings(ds), (std::vector<std::string>{"keep"}));
    // Too large a count is refused before anything changes, unlike the negative count further
    // down.
    EXPECT_THROW(ds.set_ColumnCount(DataSource::kMaxColumnCount + 1), std::out_of_range);
    EXPECT_EQ(ds.ColumnCount(), 1);
    // A negative count removes every column, then fails.
    host.log.clear();
    EXPECT_THROW(ds.set_ColumnCount(-1), std::out_of_range);
    EXPECT_EQ(ds.ColumnCount(), 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"column -1"}));
}

TEST(DataSourceColumns, LookUpsIgnoreCaseAndAnswerMinusOneWhenNothingMatches) {
    DataSource ds;
    EXPECT_EQ(ds.ColumnByTitle(QStringLiteral("x")), -1);
    fillTable(ds, 3, 0);
    ds.Column(2)->FieldName = QStringLiteral("Size");
    EXPECT_EQ(ds.ColumnByTitle(QStringLiteral("C1")), 1);
    EXPECT_EQ(ds.ColumnByFieldName(QStringLiteral("size")), 2);
    // Identifiers start at 1, so 3 belongs to the third column, at position 2. Once that column is
    // gone the identifier finds nothing, even though others remain.
    EXPECT_EQ(ds.ColumnByID(3), 2);
    ds.RemoveColumn(2);
    EXPECT_EQ(ds.ColumnByID(3), -1);
    // An unknown position gives the shared defaults object, not null. The pointers are compared,
    // so it is that very object and not a copy.
    EXPECT_EQ(ds.Column(-1), ListColumn::defaults());
    EXPECT_EQ(ds.Column(2), ListColumn::defaults());
}

TEST(DataSourceColumns, AccessorsAnswerNeutrallyPastTheEndAndSettersRefuseBadIndexes) {
    DataSource ds;
    fillTable(ds, 1, 0);
    // Getters differ on negative positions: the heading is an empty text, while type and tag
    // throw. Past the end, the getters tried here give an empty or zero answer, and the setters
    // throw.
    EXPECT_EQ(ds.ColumnHeading(-1), "");
    EXPECT_EQ(ds.ColumnAlignment(5), 0);
    EXPECT_EQ(ds.ColumnFormatString(5), "");
    EXPECT_EQ(ds.ColumnType(5), 0);
    EXPECT_FALSE(ds.ColumnOptionList(5));
    EXPECT_THROW(ds.ColumnType(-1), std::out_of_range);
    EXPECT_THROW(ds.ColumnTag(-1), std::out_of_range);
    EXPECT_THROW(ds.set_ColumnHeading(1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(ds.set_ColumnType(-1, 2), std::out_of_range);
    EXPECT_THROW(ds.set_ColumnOptionList(1, nullptr), std::out_of_range);
    ds.set_ColumnAlignment(0, 2);
    ds.set_ColumnAlignmentOffset(0, 3);
    EXPECT_EQ(ds.ColumnAlignment(0), 2);
    EXPECT_EQ(ds.ColumnAlignmentOffset(0), 3);
}

TEST(DataSourceColumns, AnOptionListMakesThePopUpTypeAndIsCopiedWithSharedChoices) {
    DataSource ds;
    fillTable(ds, 1, 0);
    auto list = std::make_shared<OptionList>(0, QStringList{"a", "b"});
    ds.set_ColumnOptionList(0, list);
    EXPECT_EQ(ds.ColumnType(0), TamrinDataView::CellTypePopup);
    list->Index = 1;
    list->AppendOption(Variant("c"));
    // The column took its own copy of the list, so the later Index of 1 does not reach it. The
    // Options container is shared between both, so the appended third choice does.
    EXPECT_EQ(ds.ColumnOptionList(0)->Index, 0);
    EXPECT_EQ(ds.ColumnOptionList(0)->Options->size(), 3u);
    // Clearing the list leaves the column type as it was. A caller that wants a plain column again
    // has to reset the type as well.
    ds.set_ColumnOptionList(0, nullptr);
    EXPECT_FALSE(ds.ColumnOptionList(0));
    EXPECT_EQ(ds.ColumnType(0), TamrinDataView::CellTypePopup);
    // The type goes back to 0 first, so that the check after the tag can only pass if storing an
    // option list as the tag sets the pop-up type by itself.
    ds.set_ColumnType(0, 0);
    ds.set_ColumnTag(0, Variant::fromObject(list));
    EXPECT_EQ(ds.ColumnType(0), TamrinDataView::CellTypePopup);
}
