// The column descriptor with its shared prototype, and the option list with
// its shared arrays.
#include "kit/grid/model/ListColumn.h"
#include "kit/grid/model/OptionList.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

using TamrinDataView::ListColumn;
using TamrinDataView::OptionList;
using TamrinDataView::Variant;
using TamrinDataView::VariantArray;

namespace {

// Each test starts and ends with a fresh prototype, since it is process-wide.
class ListColumnTest : public ::testing::Test {
protected:
    void SetUp() override { ListColumn::resetDefaults(); }
    // Resetting afterwards as well keeps a changed heading or a null prototype from reaching tests
    // outside this fixture.
    void TearDown() override { ListColumn::resetDefaults(); }
};

} // namespace

// These values are what a column has when nobody has touched the prototype, so the test relies on
// the reset in SetUp.
TEST_F(ListColumnTest, ANewColumnHoldsTheInitialValues) {
    const ListColumn c;
    EXPECT_EQ(c.WidthExpression, "*");
    EXPECT_EQ(c.MinWidthExpression, "5");
    EXPECT_EQ(c.MinWidthActual, 50);
    EXPECT_EQ(c.MaxWidthActual, -1);
    EXPECT_EQ(c.SortDirection, -1);
    EXPECT_EQ(c.VarType, -1);
    EXPECT_EQ(c.TextWrapMode, -1);
    for (auto color :
         {c.BGColor, c.HeadingBGColor, c.HeadingSelectedTextColor, c.HeadingTextColor, c.TextColor})
        EXPECT_EQ(color, imvaro::kColorUnset);
    EXPECT_TRUE(c.AutoResizable);
    EXPECT_TRUE(c.UserResizable);
    EXPECT_EQ(c.ID, 0u);
    EXPECT_EQ(c.Index, 0);
    EXPECT_FALSE(c.OptionList);
}

TEST_F(ListColumnTest, NewColumnsCopyThePrototypeAsItIsWhenTheyAreMade) {
    // The order matters: the prototype is changed, one column is made, the prototype is reset, and
    // another column is made. The first keeps "Name" after the reset, so it holds a copy and no
    // link to the prototype.
    ListColumn::defaults()->Heading = QStringLiteral("Name");
    const ListColumn during;
    ListColumn::resetDefaults();
    const ListColumn after;
    EXPECT_EQ(during.Heading, "Name");
    EXPECT_EQ(after.Heading, "");
    ListColumn::set_defaults(nullptr);
    EXPECT_TRUE(ListColumn::defaults()) << "a null prototype is made again on the next read";
}

TEST_F(ListColumnTest, CopyingSharesTheChoicesButNotTheChosenIndex) {
    ListColumn source;
    source.OptionList = std::make_shared<OptionList>(1, QStringList{"a", "b"});
    source.ID = 9;
    source.Index = 4;
    source.Heading = QStringLiteral("h");
    const auto clone = source.Clone();
    ASSERT_TRUE(clone->OptionList);
    // The clone gets an OptionList object of its own, but both objects point to the same Options
    // array. Appending "c" through the clone therefore gives the source three options, while
    // moving the clone's Index to 0 leaves the source at 1.
    EXPECT_NE(clone->OptionList, source.OptionList);
    EXPECT_EQ(clone->OptionList->Index, 1);
    clone->OptionList->AppendOption(Variant("c"));
    EXPECT_EQ(source.OptionList->Options->size(), 3u);
    clone->OptionList->Index = 0;
    EXPECT_EQ(source.OptionList->Index, 1);
    EXPECT_EQ(clone->ID, 9u);
    EXPECT_EQ(clone->Index, 4);

    // A source without a list leaves the target's own list alone.
    ListColumn plain;
    plain.Heading = QStringLiteral("plain");
    plain.copyDataTo(*clone);
    EXPECT_TRUE(clone->OptionList);
    EXPECT_EQ(clone->Heading, "plain");
    // The identifier is overwritten even though the list is kept: the clone had 9 and takes the 0
    // of the plain column.
    EXPECT_EQ(clone->ID, 0u);
}

TEST(OptionList, ChoosesByTextIgnoringCaseAndKeepsTheChoiceWithoutAMatch) {
    OptionList list(1, QStringList{"a", "b", "c"});
    EXPECT_EQ(list.StringValue(), "b");
    EXPECT_EQ(list.Value(), Variant("b"));
    EXPECT_TRUE(list.Tag().isNil());
    // "C" finds "c" at index 2. The "z" that follows matches nothing and must leave that 2 in
    // place instead of clearing the choice.
    list.set_StringValue(QStringLiteral("C"));
    EXPECT_EQ(list.Index, 2);
    list.set_StringValue(QStringLiteral("z"));
    EXPECT_EQ(list.Index, 2);
    list.set_Value(Variant("a"));
    EXPECT_EQ(list.Index, 0);
}

TEST(OptionList, NothingChosenReadsAsEmptyTextNotNil) {
    // With two options the valid indexes are 0 and 1, so -1 tests below the range and 3 tests
    // above it.
    for (std::int64_t index : {-1, 3}) {
        const OptionList list(index, QStringList{"a", "b"});
        EXPECT_EQ(list.StringValue(), "");
        EXPECT_EQ(list.Value(), Variant(QString())) << "a String, not nil";
        EXPECT_TRUE(list.Tag().isNil());
        EXPECT_EQ(QString(list), "");
    }
}

TEST(OptionList, AppendingATagPadsTheTagsAndChoosingByTagFindsIt) {
    OptionList list(0, QStringList{"a", "b"});
    // The list has two options and no tags yet. The new option lands at index 2, so two nil tags
    // are put in front to bring the 7 to index 2 as well.
    list.AppendOption(Variant("c"), Variant(7));
    ASSERT_EQ(list.Tags->size(), 3u);
    EXPECT_TRUE((*list.Tags)[0].isNil());
    EXPECT_TRUE((*list.Tags)[1].isNil());
    list.AppendOption(Variant("d"));
    EXPECT_EQ(list.Tags->size(), 3u) << "no tag, no change";
    // Choosing by tag sets the index from the tag's position, which gives "c" only if the padding
    // kept tags and options in step.
    list.set_Tag(Variant(7));
    EXPECT_EQ(list.StringValue(), "c");
}

TEST(OptionList, TakesTheCallersArraysAndRefusesMissingOptions) {
    auto options = std::make_shared<VariantArray>(VariantArray{Variant(1), Variant(2)});
    OptionList list(0, options);
    // The push goes through the caller's own pointer and shows up in the list, so the array is
    // shared and not copied at construction.
    options->push_back(Variant(3));
    EXPECT_EQ(list.Options->size(), 3u);
    EXPECT_THROW(OptionList(0, nullptr), imvaro::NilObjectException);
    EXPECT_EQ(OptionList(false).StringValue(), "False");
    EXPECT_EQ(OptionList(true).StringValue(), "True");
}
