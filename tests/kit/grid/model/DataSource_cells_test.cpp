// Cell values and the column VarType, types, the texts the grid shows, cell
// and row attributes, and filling from text.
#include "tests/kit/grid/model/model_fixtures.h"

#include <gtest/gtest.h>

using namespace modeltest;
using TamrinDataView::CellTypeDatePopup;
using TamrinDataView::CellTypeDateText;
using TamrinDataView::CellTypePopup;
using TamrinDataView::CellTypeRowNumber;
using TamrinDataView::OptionList;

namespace {

// Always works on column 0; index is the entry the list itself has chosen, not a column. With
// index 0, a cell without a value shows "one".
void popupColumn(DataSource& ds, std::int64_t index) {
    ds.set_ColumnOptionList(0, std::make_shared<OptionList>(index, QStringList{"one", "two"}));
}

} // namespace

TEST(DataSourceCells, StoringAValueRecordsItsTypeInTheColumnRemovingDoesNot) {
    DataSource ds;
    fillTable(ds, 1, 3);
    ds.set_CellValue(0, 0, Variant(2.5));
    // A double records 5 and text records 8; the last stored value decides, whatever the other
    // rows hold.
    EXPECT_EQ(ds.Column(0)->VarType, 5);
    ds.set_CellValue(1, 0, Variant("text"));
    EXPECT_EQ(ds.Column(0)->VarType, 8);
    ds.set_CellValue(1, 0, Variant());
    EXPECT_TRUE(ds.CellValue(1, 0).isNil());
    EXPECT_EQ(ds.Column(0)->VarType, 8);
    // Row 3 and column 1 are each one past the end of this table of three rows and one column. The
    // writes are dropped before they reach the column's VarType, which would otherwise change from
    // 8.
    ds.set_CellValue(3, 0, Variant(1));
    ds.set_CellValue(0, 1, Variant(1));
    EXPECT_EQ(ds.Column(0)->VarType, 8);
    EXPECT_TRUE(ds.CellValue(0, -1).isNil());
}

TEST(DataSourceCells, ColumnDataReadsAndWritesEveryRow) {
    DataSource ds;
    fillTable(ds, 2, 5);
    // Two values for five rows: the rows beyond the array become nil rather than keeping the text
    // fillTable gave them, as row 4 shows.
    ds.set_ColumnData(1, VariantArray{Variant(1), Variant(2)});
    const VariantArray column = ds.ColumnData(1);
    ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(column[1], Variant(2));
    EXPECT_TRUE(column[4].isNil());
    // Seven values for five rows: the surplus is dropped and the table does not grow.
    ds.set_ColumnData(0, VariantArray(7, Variant(9)));
    EXPECT_EQ(ds.Count(), 5);
    EXPECT_EQ(ds.CellValue(4, 0), Variant(9));
}

TEST(DataSourceCells, ColumnDataForAColumnThatDoesNotExistDoesNothing) {
    // -1 is what the look-ups answer for "not found"; it used to spread each
    // text over a whole row.
    DataSource ds;
    fillTable(ds, 2, 2);
    // Column 2 is the first past the end of a table with two columns, so both sides of the range
    // are tried.
    for (std::int64_t column : {-1, 2})
        ds.set_ColumnData(column, VariantArray{Variant("a\tb"), Variant("c\td")});
    EXPECT_EQ(ds.CellText(-1, -1), "0.0\t0.1\n1.0\t1.1");
    // Reading a missing column still answers one entry per row.
    EXPECT_EQ(ds.ColumnData(-1).size(), 2u);
}

TEST(DataSourceCells, TypesResolveAgainstTheColumn) {
    DataSource ds;
    fillTable(ds, 1, 1);
    ds.set_ColumnType(0, 3);
    EXPECT_EQ(ds.CellType(0, 0), 3);
    ds.set_CellType(0, 0, 12);
    EXPECT_EQ(ds.CellType(0, 0), 12);
    // Type 0 means "no type of its own", so the cell goes back to the column's 3.
    ds.set_CellType(0, 0, 0);
    EXPECT_EQ(ds.CellType(0, 0), 3);
    // A missing row still answers the column's type, but a missing column has none to give and
    // answers 0.
    EXPECT_EQ(ds.CellType(5, 0), 3);
    EXPECT_EQ(ds.CellType(0, 1), 0);
    // With false the old contents are not kept: row 0 is nil afterwards, although the table only
    // grew from one row to ten. The column keeps its type.
    ds.set_Count(false, 10);
    EXPECT_EQ(ds.CellType(0, 0), 3);
    EXPECT_TRUE(ds.CellValue(0, 0).isNil());
}

TEST(DataSourceCells, TextsOfNumbersWithAndWithoutAColumnFormat) {
    DataSource ds;
    fillTable(ds, 2, 1);
    // Without a format a double keeps a decimal ("2.0") where an integer has none ("2"), and long
    // fractions are rounded. With a format, text is read as a number first: "1234.5" becomes
    // "1,234.50" and "abc" counts as 0, giving "0.00". Nil stays empty even with a format.
    struct Case {
        Variant value;
        const char* format;
        const char* text;
    } cases[] = {
        {Variant(2.0), "", "2.0"},
        {Variant(0.5f), "", "0.5"},
        {Variant(std::int64_t(2)), "", "2"},
        {Variant(true), "", "True"},
        {Variant(3.14159265), "", "3.1415927"},
        {Variant(1234.5), "#,##0.00", "1,234.50"},
        {Variant("1234.5"), "#,##0.00", "1,234.50"},
        {Variant("abc"), "0.00", "0.00"},
        {Variant(), "0.00", ""},
    };
    for (const Case& c : cases) {
        // Set for every case, the empty format too, because the cases share one cell and a format
        // would otherwise carry over to the next.
        ds.set_ColumnFormatString(0, QString::fromUtf8(c.format));
        ds.set_CellValue(0, 0, c.value);
        EXPECT_EQ(ds.CellText(0, 0), c.text)
            << c.value.toString().toStdString() << " / " << c.format;
    }
}

TEST(DataSourceCells, PopUpTextsFollowTheValueOrTheListsOwnChoice) {
    DataSource ds;
    fillTable(ds, 1, 1);
    popupColumn(ds, 0);
    // The value is a zero-based index into the list: 1 gives "two", and the text "1" reads the
    // same. An index of -1 shows nothing, while nil, or a value that cannot be read as an index,
    // falls back to the list's own choice, entry 0.
    struct Case {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(1), "two"},
        {Variant(-1), ""},
        {Variant(), "one"},
        {Variant("1"), "two"},
        // Text that names no index used to throw; it reads as no value now.
        {Variant("Apple"), "one"},
        {Variant::fromObject(std::make_shared<OptionList>()), "one"},
    };
    for (const Case& c : cases) {
        ds.set_CellValue(0, 0, c.value);
        EXPECT_EQ(ds.CellText(0, 0), c.text) << c.value.toString().toStdString();
    }
    // The cell's own list is used before the column's, which would show "one" here.
    auto own = std::make_shared<OptionList>(0, QStringList{"mine"});
    ds.set_CellOptionList(0, 0, own);
    EXPECT_EQ(ds.CellText(0, 0), "mine");
}

TEST(DataSourceCells, DateTextsAreShortDatesAndUnreadableValuesShowTheEpoch) {
    DataSource ds;
    fillTable(ds, 1, 1);
    // Expected texts are built with the default QLocale, so the test holds whatever date format
    // the machine uses.
    const QString epoch = QLocale().toString(QDate(1904, 1, 1), QLocale::ShortFormat);
    // One minute before midnight shows that the time of day is dropped, not rounded up to 6 March.
    const double march2024 =
        TamrinDataView::secondsSince1904(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
    for (std::int64_t type : {CellTypeDatePopup, CellTypeDateText}) {
        ds.set_ColumnType(0, type);
        ds.set_CellValue(0, 0, Variant(march2024));
        EXPECT_EQ(ds.CellText(0, 0), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
        ds.set_CellValue(0, 0, Variant());
        EXPECT_EQ(ds.CellText(0, 0), epoch);
        ds.set_CellValue(0, 0, Variant("3/5/24")); // what a fill from text stores
        EXPECT_EQ(ds.CellText(0, 0), epoch);
        // So many seconds lie far beyond any date Qt can represent; the result has to be the
        // epoch, not an overflowed date.
        ds.set_CellValue(0, 0, Variant(1e300));
        EXPECT_EQ(ds.CellText(0, 0), epoch);
    }
}

TEST(DataSourceCells, RowNumbersWholeRowsColumnsAndTheTable) {
    DataSource ds;
    fillTable(ds, 2, 3);
    // The text now comes from the zero-based row index and hides the "0.1", "1.1" and "2.1" stored
    // in this column.
    ds.set_ColumnType(1, CellTypeRowNumber);
    EXPECT_EQ(ds.CellText(0, 1), "0");
    EXPECT_EQ(ds.CellText(2, 1), "2");
    // An index of -1 means the whole row or column: cells are joined by tabs and rows by line
    // feeds, with none after the last. Row-number cells take part with their number.
    EXPECT_EQ(ds.CellText(1, -1), "1.0\t1");
    EXPECT_EQ(ds.CellText(-1, 0), "0.0\n1.0\n2.0");
    EXPECT_EQ(ds.CellText(-1, -1), "0.0\t0\n1.0\t1\n2.0\t2");
    // Only -1 stands for "all". Other negative indexes, and those past the end, give an empty
    // text, even when the other index is -1.
    for (auto [row, column] : {std::pair{-2, 0}, {3, 0}, {0, -2}, {0, 2}, {-1, 2}})
        EXPECT_EQ(ds.CellText(row, column), "") << row << "," << column;
}

TEST(DataSourceCells, CheckStatesAreOneStoreSeenTwoWays) {
    DataSource ds;
    fillTable(ds, 1, 1);
    ds.set_CellState(0, 0, 2);
    // State 2 does not count as checked, though it is stored. Writing the check as false replaces
    // it with 0, so the third state is lost.
    EXPECT_FALSE(ds.CellCheck(0, 0));
    EXPECT_EQ(ds.CellState(0, 0), 2);
    ds.set_CellCheck(0, 0, false);
    EXPECT_EQ(ds.CellState(0, 0), 0);
    // States above 2 are stored as they come, but negative ones become 0.
    ds.set_CellState(0, 0, 7);
    EXPECT_EQ(ds.CellState(0, 0), 7);
    ds.set_CellState(0, 0, -3);
    EXPECT_EQ(ds.CellState(0, 0), 0);
    ds.set_CellCheck(0, 0, true);
    EXPECT_TRUE(ds.CellCheck(0, 0));
    ds.set_CellCheckEnabled(0, 0, false);
    EXPECT_FALSE(ds.CellCheckEnabled(0, 0));
    ds.set_CellCheckEnabled(0, 0, true);
    EXPECT_TRUE(ds.CellCheckEnabled(0, 0));
    // A row that does not exist reads as not enabled.
    EXPECT_FALSE(ds.CellCheckEnabled(1, 0));
}

TEST(DataSourceCells, OptionListsTagsAndContainersFallBackToTheColumn) {
    DataSource ds;
    fillTable(ds, 1, 1);
    popupColumn(ds, 0);
    // The cell's value becomes the Index of the list handed out, without a range check: 2 is kept
    // although the list has two entries. The column's list stays at 0, so the cell gets a copy.
    ds.set_CellValue(0, 0, Variant(2));
    const auto clone = ds.CellOptionList(0, 0);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Index, 2);
    EXPECT_EQ(ds.ColumnOptionList(0)->Index, 0);
    // A value of -1 does not reach the copy, which keeps the column's choice.
    ds.set_CellValue(0, 0, Variant(-1));
    EXPECT_EQ(ds.CellOptionList(0, 0)->Index, 0);

    // The column's type is cleared so that the pop-up type read below can come only from the cell.
    ds.set_ColumnType(0, 0);
    ds.set_CellOptionList(0, 0, nullptr);
    EXPECT_EQ(ds.CellType(0, 0), CellTypePopup) << "even a nil list makes the cell a pop-up";
    // Clears the type the nil list left behind, so the tag checks start from 0: a text tag leaves
    // the type alone, but an option list as a tag turns the cell into a pop-up.
    ds.set_CellType(0, 0, 0);
    ds.set_CellTag(0, 0, Variant("text"));
    EXPECT_EQ(ds.CellType(0, 0), 0);
    ds.set_CellTag(0, 0, Variant::fromObject(std::make_shared<OptionList>()));
    EXPECT_EQ(ds.CellType(0, 0), CellTypePopup);
    ds.set_CellTag(0, 0, Variant());
    EXPECT_TRUE(ds.CellTag(0, 0).isNil());

    // The model never looks inside a container, so any object stands in for one.
    const auto container = std::shared_ptr<TamrinDataView::CellContainer>(
        reinterpret_cast<TamrinDataView::CellContainer*>(new int(0)),
        [](TamrinDataView::CellContainer* p) { delete reinterpret_cast<int*>(p); });
    ds.Column(0)->CellContainer = container;
    EXPECT_EQ(ds.CellContainer(0, 0), container);
    // Storing nil differs from storing nothing: a cell that was never given a container would
    // still answer the column's.
    ds.set_CellContainer(0, 0, nullptr);
    EXPECT_FALSE(ds.CellContainer(0, 0)) << "a stored nil hides the column's container";
}

TEST(DataSourceCells, SmallAttributesAndTheirEmptyValues) {
    DataSource ds;
    fillTable(ds, 1, 1);
    // -1 means no mode was set, which keeps 0 free as a real mode that can be stored and read
    // back.
    EXPECT_EQ(ds.CellTextWrapMode(0, 0), -1);
    ds.set_CellTextWrapMode(0, 0, 0);
    EXPECT_EQ(ds.CellTextWrapMode(0, 0), 0);
    ds.set_CellHelpTag(0, 0, QStringLiteral("tip"));
    ds.set_CellHelpTag(0, 0, QString());
    EXPECT_EQ(ds.CellHelpTag(0, 0), "");
    QImage picture(2, 2, QImage::Format_RGB32);
    ds.set_CellPicture(0, 0, picture);
    ds.set_RowPicture(0, picture);
    EXPECT_EQ(ds.CellPicture(0, 0).size(), QSize(2, 2));
    // A null image takes the picture away again; null tags and help texts work the same way.
    ds.set_RowPicture(0, QImage());
    EXPECT_TRUE(ds.RowPicture(0).isNull());
    ds.set_RowTag(0, Variant());
    EXPECT_TRUE(ds.RowTag(0).isNil());
    // Row -1: every getter neutral, every setter ignored.
    ds.set_CellState(-1, 0, 1);
    ds.set_RowTag(-1, Variant(1));
    EXPECT_EQ(ds.CellState(-1, 0), 0);
    EXPECT_TRUE(ds.RowTag(-1).isNil());
    EXPECT_EQ(ds.CellTextWrapMode(-1, 0), -1);
    EXPECT_FALSE(ds.CellOptionList(-1, 0));
}

TEST(DataSourceCells, FillingATableFromText) {
    // The first line fixes the number of columns: "a\tb" makes two, so the "e" in the second line
    // is dropped. LF, CRLF and CR all end a row and are read back as LF. A line end after the last
    // row opens one more, empty row, whose text is a single tab between its two empty cells.
    struct Case {
        const char* text;
        std::int64_t rows, columns;
        const char* table;
    } cases[] = {
        {"a\tb\nc\td\te", 2, 2, "a\tb\nc\td"},
        {"a\tb\r\nc\td\te", 2, 2, "a\tb\nc\td"},
        {"a\tb\rc\td\te\n", 3, 2, "a\tb\nc\td\n\t"},
        {"x", 1, 1, "x"},
    };
    for (const Case& c : cases) {
        DataSource ds;
        FakeHost host;
        ds.AddHost(&host);
        ds.set_CellValue(-1, -1, Variant(c.text));
        EXPECT_EQ(ds.Count(), c.rows) << c.text;
        EXPECT_EQ(ds.ColumnCount(), c.columns) << c.text;
        EXPECT_EQ(ds.CellText(-1, -1), c.table) << c.text;
        EXPECT_EQ(ds.Column(0)->VarType, 8);
        // The change of row count is the last thing the host hears, after any notice about
        // columns.
        EXPECT_EQ(host.log.back(), "count");
    }
}

TEST(DataSourceCells, FillingAnExistingTableTrimsItAndOverwrites) {
    DataSource ds;
    fillTable(ds, 3, 3);
    // Text for the whole table sets its size too: three by three shrinks to two by two.
    ds.set_CellValue(-1, -1, Variant("p\tq\nr\ts"));
    EXPECT_EQ(ds.CellText(-1, -1), "p\tq\nr\ts");
}

TEST(DataSourceCells, FillingAColumnOrARowDropsWhatHasNoCell) {
    DataSource ds;
    fillTable(ds, 3, 3);
    // Two parts for three cells: the third keeps its "2.2".
    ds.set_CellValue(2, -1, Variant("p\tq"));
    EXPECT_EQ(ds.CellText(2, -1), "p\tq\t2.2");
    ds.set_CellValue(2, -1, Variant(5));
    // A row is split at tabs alone, giving "u\nv", "w", "x" and "y"; the fourth part has no column
    // and is dropped.
    ds.set_CellValue(1, -1, Variant("u\nv\tw\tx\ty"));
    EXPECT_EQ(ds.CellValue(1, 0), Variant("u\nv")) << "a line end stays inside its part";
    // A column is split at line ends, and the fourth part does not add a row.
    ds.set_CellValue(-1, 1, Variant("x\ny\nz\nextra"));
    EXPECT_EQ(ds.CellText(-1, 1), "x\ny\nz");
    EXPECT_EQ(ds.Count(), 3);
    // An empty text and indexes below -1 change nothing, so the first cell still holds its
    // original text.
    ds.set_CellValue(-1, 0, Variant(QString()));
    ds.set_CellValue(-1, -2, Variant("k"));
    ds.set_CellValue(-3, 0, Variant("k"));
    EXPECT_EQ(ds.CellText(0, 0), "0.0");
}

TEST(DataSourceCells, TextFromOutsideCannotMakeMoreColumnsThanTheBound) {
    DataSource ds;
    // Twice the bound in tabs asks for 2 * kMaxColumnCount + 1 columns. The line end after them
    // opens the second row counted below.
    const QString wide = QString(u'\t').repeated(DataSource::kMaxColumnCount * 2) + u'\n';
    ds.set_CellValue(-1, -1, Variant(wide));
    EXPECT_EQ(ds.ColumnCount(), DataSource::kMaxColumnCount);
    EXPECT_EQ(ds.Count(), 2);
}
