// Cell formats with their column fall-backs and notifications, and cell
// borders, which notify nobody.
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::FormatDictionary;

TEST(DataSourceFormats, APlainCellAnswersItsColumnOrTheUnsetValue) {
    DataSource ds;
    fillTable(ds, 1, 1);
    ds.Column(0)->TextBold = true;
    ds.Column(0)->TextFont = QStringLiteral("Serif");
    ds.Column(0)->TextSize = 13;
    ds.Column(0)->Alignment = 2;
    // Column settings create no entries for cells. Bold, font and size are looked up in the column
    // at the moment of reading, because the cell has no key of its own.
    EXPECT_FALSE(ds.HasCellFormats());
    EXPECT_EQ(ds.CellAlignment(0, 0), 0) << "alignment does not fall back to the column here";
    EXPECT_EQ(ds.CellBackgroundColor(0, 0), imvaro::kColorUnset);
    EXPECT_EQ(ds.CellTextColor(0, 0), imvaro::kColorUnset);
    EXPECT_TRUE(ds.CellBold(0, 0));
    EXPECT_EQ(ds.CellFont(0, 0), "Serif");
    EXPECT_EQ(ds.CellTextSize(0, 0), 13);
    EXPECT_FALSE(ds.CellItalic(0, 0));
    EXPECT_FALSE(ds.CellFormat(0, 0));
}

TEST(DataSourceFormats, OutsideTheTableGettersAnswerTheirNeutralValue) {
    DataSource ds;
    fillTable(ds, 1, 1);
    // A bold column makes the loop stricter: rows -1 and 1 name a valid column, yet must answer
    // false, so the fall-back is not used for a row that does not exist.
    ds.Column(0)->TextBold = true;
    // The table has one cell, so these pairs step just outside it on each of its four sides.
    for (auto [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        EXPECT_EQ(ds.CellAlignment(row, column), 0);
        EXPECT_EQ(ds.CellBackgroundColor(row, column), imvaro::kColorUnset);
        EXPECT_FALSE(ds.CellBold(row, column));
        EXPECT_EQ(ds.CellFont(row, column), "");
        EXPECT_FALSE(ds.CellItalic(row, column));
        EXPECT_EQ(ds.CellTextColor(row, column), imvaro::kColorUnset);
        EXPECT_EQ(ds.CellTextSize(row, column), 0);
        EXPECT_EQ(ds.CellVerticalAlignment(row, column), 0);
        EXPECT_FALSE(ds.CellFormat(row, column));
        // Storing a whole dictionary outside the table is silently ignored. The setter for a
        // single property throws instead, as the last check shows.
        ds.set_CellFormat(row, column, std::make_shared<FormatDictionary>());
    }
    EXPECT_FALSE(ds.HasCellFormats());
    EXPECT_THROW(ds.set_CellBold(1, 0, true), std::out_of_range);
}

TEST(DataSourceFormats, InheritValuesRemoveTheKeyAndTheLastKeyDropsTheEntry) {
    DataSource ds;
    fillTable(ds, 1, 1);
    FakeHost host;
    ds.AddHost(&host);
    ds.set_CellBold(0, 0, true);
    // False is the inherit value for bold, so it removes the key, and the entry goes with its only
    // key. The host is told both times.
    ds.set_CellBold(0, 0, false);
    EXPECT_FALSE(ds.HasCellFormats());
    EXPECT_EQ(host.log, (std::vector<std::string>{"cell 0 0", "cell 0 0"}));
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> inherit;
    } cases[] = {
        {"alignment", [&] { ds.set_CellAlignment(0, 0, 3); },
         [&] { ds.set_CellAlignment(0, 0, -3); }},
        {"vertical", [&] { ds.set_CellVerticalAlignment(0, 0, 1); },
         [&] { ds.set_CellVerticalAlignment(0, 0, 0); }},
        {"size", [&] { ds.set_CellTextsize(0, 0, 12); }, [&] { ds.set_CellTextsize(0, 0, 0); }},
        {"font", [&] { ds.set_CellFont(0, 0, QStringLiteral(" ")); },
         [&] { ds.set_CellFont(0, 0, QString()); }},
        {"italic", [&] { ds.set_CellItalic(0, 0, true); }, [&] { ds.set_CellItalic(0, 0, false); }},
    };
    // Each case starts from a cell without an entry, so the flag turning true and then false again
    // is due to that one key. A negative alignment counts as inherit just like zero does
    // elsewhere, and a font of one blank is a real value while an empty one is not.
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(ds.HasCellFormats()) << c.what;
        c.inherit();
        EXPECT_FALSE(ds.HasCellFormats()) << c.what;
    }
}

TEST(DataSourceFormats, FalseCannotOverrideABoldColumnButAStoredKeyAlwaysWins) {
    DataSource ds;
    fillTable(ds, 1, 1);
    ds.Column(0)->TextBold = true;
    // Writing false only removes the cell's key, so the bold column shows through. To make a cell
    // plain in a bold column, the key has to be in its dictionary, as done next.
    ds.set_CellBold(0, 0, false);
    EXPECT_TRUE(ds.CellBold(0, 0));
    auto format = std::make_shared<FormatDictionary>();
    format->set_Value(QStringLiteral("Bold"), Variant(false));
    ds.set_CellFormat(0, 0, format);
    EXPECT_FALSE(ds.CellBold(0, 0));
    // The stored dictionary is the cell's: changing it shows at once.
    format->set_Value(QStringLiteral("TextSize"), Variant(9));
    EXPECT_EQ(ds.CellTextSize(0, 0), 9);
    // An empty dictionary set directly is kept, so HasCellFormats stays true, whereas an entry
    // emptied through the property setters is dropped. Without a Bold key the cell follows its
    // column again.
    ds.set_CellFormat(0, 0, std::make_shared<FormatDictionary>());
    EXPECT_TRUE(ds.HasCellFormats());
    EXPECT_TRUE(ds.CellBold(0, 0));
}

TEST(DataSourceFormats, ColoursAreStoredEvenWhenUnsetAndNeverRemoved) {
    DataSource ds;
    fillTable(ds, 1, 1);
    // The colour setters have no inherit value: even kColorUnset is written as a key and creates
    // an entry.
    ds.set_CellBackgroundColor(0, 0, imvaro::kColorUnset);
    EXPECT_TRUE(ds.HasCellFormats());
    ASSERT_TRUE(ds.CellFormat(0, 0));
    EXPECT_TRUE(ds.CellFormat(0, 0)->HasKey(QStringLiteral("BackgroundColor")));
    ds.set_CellTextColor(0, 0, 0x00112233);
    EXPECT_EQ(ds.CellTextColor(0, 0), 0x00112233u);
    ds.set_CellTextsize(0, 0, 12);
    ds.set_CellBold(0, 0, true);
    // Four keys in one dictionary: BackgroundColor, still holding the unset value, TextColor,
    // TextSize and Bold.
    EXPECT_EQ(ds.CellFormat(0, 0)->Count(), 4);
}

TEST(DataSourceFormats, FormatsFollowTheirRowAndColumnWhenTheyMove) {
    DataSource ds;
    fillTable(ds, 2, 2);
    ds.set_CellItalic(0, 1, true);
    // The italic cell starts at 0, 1. The row swap takes it to 1, 1 and the column move to 1, 0. A
    // format tied to positions would stay behind at 0, 1, which the last check rules out.
    ds.SwapRows(0, 1);
    ds.MoveColumn(1, 0);
    EXPECT_TRUE(ds.CellItalic(1, 0));
    EXPECT_FALSE(ds.CellItalic(0, 1));
}

TEST(DataSourceBorders, StylesAndColoursPerEdgeWithoutNotifications) {
    DataSource ds;
    fillTable(ds, 2, 2);
    FakeHost host;
    ds.AddHost(&host);
    // The third argument of the colour getters is the answer for an edge that has no colour of its
    // own.
    EXPECT_EQ(ds.CellBorderColorTop(0, 0, 0x00FF00), 0x00FF00u);
    ds.set_CellBorderBottom(0, 0, 5);
    EXPECT_EQ(ds.CellBorderBottom(0, 0), 5);
    EXPECT_EQ(ds.CellBorderTop(1, 0), 0) << "the top of the cell below is its own";
    ds.set_CellBorderColorLeft(1, 1, 0xFF0000);
    EXPECT_EQ(ds.CellBorderColorLeft(1, 1, 0), 0xFF0000u);
    // Style 0 removes the only style. The colour stored at 1, 1 remains, but HasCellBorders looks
    // at styles alone.
    ds.set_CellBorderBottom(0, 0, 0);
    EXPECT_FALSE(ds.HasCellBorders()) << "colours do not count";
    ds.set_CellBorderTop(0, 1, 3);
    // A negative style removes the edge like 0 does, and for a colour kColorUnset does the same.
    // With the last value gone no border entry remains, and the getter returns its argument 7.
    ds.set_CellBorderTop(0, 1, -1);
    ds.set_CellBorderColorLeft(1, 1, imvaro::kColorUnset);
    EXPECT_EQ(ds.CellBorderColorLeft(1, 1, 7), 7u);
    EXPECT_EQ(DataSourceInspector::cellBorderCount(ds), 0u);
    EXPECT_TRUE(host.log.empty());
    for (auto [row, column] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        // Border setters ignore cells outside the table, where set_CellBold throws, so a later
        // read still gives 0 and the fallback colour.
        ds.set_CellBorderRight(row, column, 2);
        EXPECT_EQ(ds.CellBorderRight(row, column), 0);
        EXPECT_EQ(ds.CellBorderColorRight(row, column, 9), 9u);
    }
    EXPECT_FALSE(ds.HasCellBorders());
}

TEST(DataSourceBorders, ClearBordersLeavesFormatsAlone) {
    DataSource ds;
    fillTable(ds, 1, 1);
    ds.set_CellBorderLeft(0, 0, 2);
    ds.set_CellBorderColorBottom(0, 0, 0x123456);
    ds.set_CellBold(0, 0, true);
    // The entry count is checked as well as HasCellBorders, because a colour left behind on the
    // bottom edge would not show in the latter.
    ds.ClearBorders();
    EXPECT_FALSE(ds.HasCellBorders());
    EXPECT_EQ(DataSourceInspector::cellBorderCount(ds), 0u);
    EXPECT_TRUE(ds.CellBold(0, 0));
}
