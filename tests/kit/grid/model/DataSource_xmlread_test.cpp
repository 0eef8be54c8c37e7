// Reading table and cell documents written by hand: one rule of the reader
// each (placement, partial rows, flags, numbers, parents, column maps, rows
// only), and malformed and hostile documents that change nothing and crash
// nothing.
#include "tests/kit/grid/model/model_fixtures.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

using namespace modeltest;
using namespace TamrinDataView;
using namespace TamrinDataView::Internal;

namespace {

// Runs the two steps a caller goes through: parse, then read into the grid. A parse failure is
// returned as it stands and the grid is never touched. The same limits go to both steps, so a case
// can expect TooLarge without knowing which of them raises it.
XmlReadStatus read(DataSource& ds, const QByteArray& xml, std::int64_t row = -1,
                   XmlReadMode mode = XmlReadMode::Table, const XmlLimits& limits = {}) {
    // The parsed tree is gone when this function returns, so the checks a test makes afterwards
    // also show that the grid does not depend on it.
    pugi::xml_document doc;
    const XmlReadStatus parsed = parseGridXml(xml, doc, limits);
    if (parsed != XmlReadStatus::Read) return parsed;
    return ds.fromXML(doc, row, mode, limits);
}

// There is no Columns section here, so the reader keeps the columns the grid already has. A test
// that wants to see cell values must add its columns before reading.
QByteArray rowsDocument(const QByteArray& rows) {
    return "<TableData><Rows>" + rows + "</Rows></TableData>";
}

// The text is pasted in without escaping, so an entity reference such as &lol9; reaches the parser
// as markup. A text with < or & meant literally must be escaped by the caller. The row has one
// cell, which goes to column 0.
QByteArray stringRow(const char* text) {
    return QByteArray("<Row><Cell><Value><String>") + text + "</String></Value></Cell></Row>";
}

// What must not change when a document is refused.
std::string snapshot(const DataSource& ds) {
    // A filled table of 2 columns and 2 rows without a selection gives "2|0|0.0|1.0". Other
    // columns, heights and flags are not part of it, so a test that cares about them needs its own
    // check.
    std::string s = std::to_string(ds.ColumnCount()) + "|" + std::to_string(ds.SelectionCount());
    for (const std::string& text : firstColumn(ds))
        s += "|" + text;
    return s;
}

// Encodes in memory: the buffer writes straight into the byte array, and it has to be open for
// writing before the image is saved to it.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Bitwise CRC-32 as PNG chunks use it: the register starts with all bits set, bytes go in lowest
// bit first, and the result is inverted at the end.
std::uint32_t crc32Of(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended and
        // disturb the upper 24 bits of the register.
        crc ^= std::uint8_t(byte);
        // The mask 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header claims another size (the CRC fixed up, so the
// decoder believes it).
QByteArray pngClaiming(std::uint32_t width, std::uint32_t height) {
    // A PNG starts with an 8-byte signature and the 4-byte length of the header chunk, so the
    // chunk type is at 12 and its data at 16. Width takes bytes 16 to 19, height 20 to 23, and the
    // CRC follows the 13 data bytes at 29. The pixel data stays that of the 4 x 4 image.
    QByteArray png = pngOf(testsupport::patternImage(4, 4));
    constexpr int kIhdrType = 12, kIhdrData = 16, kIhdrLength = 13;
    // PNG numbers are big-endian, so the highest byte is written first: 60000 is 0x0000EA60 and
    // becomes 00 00 EA 60.
    for (int i = 0; i < 4; ++i) {
        png[kIhdrData + i] = char(width >> (24 - 8 * i));
        png[kIhdrData + 4 + i] = char(height >> (24 - 8 * i));
    }
    // The chunk's CRC covers the type and the data, 4 + 13 = 17 bytes, but not the length before
    // them. It has to be computed after the new size is in place.
    const std::uint32_t crc = crc32Of(png.mid(kIhdrType, 4 + kIhdrLength));
    for (int i = 0; i < 4; ++i)
        png[kIhdrData + kIhdrLength + i] = char(crc >> (24 - 8 * i));
    return png;
}

// The Base64 alphabet has no character that XML reserves, so the bytes need no escaping. The text
// is one unbroken line; the cases with wrapped lines build their row themselves.
QByteArray pictureRow(const QByteArray& bytes) {
    return "<Row><Picture>" + bytes.toBase64() + "</Picture></Row>";
}

} // namespace

// An insertion index within the table wins; -1 falls back to the current parent, and to the end of
// the table when there is no usable one. Both new rows must stay together and in document order
// wherever they land.
TEST(DataSourceXmlRead, RowsGoToTheInsertionIndexOrTheEndOrUnderTheCurrentParent) {
    const QByteArray doc = rowsDocument(stringRow("n0") + stringRow("n1"));
    using Order = std::vector<std::string>;
    // Insertion 2 puts n0 at row 2 and n1 at row 3, so LastIndex is 3, the last row read.
    // Insertion 9 is past the five rows and appends. With -1 and current parent 1 the rows follow
    // "1.0" as its children; current parent 40 names no row, so they are appended without a
    // parent.
    struct Case {
        std::int64_t insertion, currentParent;
        Order order;
        std::int64_t lastIndex, parentOfFirst;
    } cases[] = {
        {2, -1, {"0.0", "1.0", "n0", "n1", "2.0", "3.0", "4.0"}, 3, -1},
        {0, -1, {"n0", "n1", "0.0", "1.0", "2.0", "3.0", "4.0"}, 1, -1},
        {5, -1, {"0.0", "1.0", "2.0", "3.0", "4.0", "n0", "n1"}, 6, -1},
        {-1, -1, {"0.0", "1.0", "2.0", "3.0", "4.0", "n0", "n1"}, 6, -1},
        {9, -1, {"0.0", "1.0", "2.0", "3.0", "4.0", "n0", "n1"}, 6, -1},
        {-1, 1, {"0.0", "1.0", "n0", "n1", "2.0", "3.0", "4.0"}, 3, 1},
        {-1, 40, {"0.0", "1.0", "2.0", "3.0", "4.0", "n0", "n1"}, 6, -1},
    };
    for (const Case& c : cases) {
        DataSource ds;
        fillTable(ds, 2, 5);
        // One selected row and a focus on the last row give the read something to clear and
        // something to keep. Inserting at 2 pushes the focused row from 4 to 6, so the focus is
        // checked below by its text and not by its number.
        ds.set_Selected(0, true);
        ds.set_FocusedCell(Pair{4, 1});
        ds.CurrentParent = c.currentParent;
        ASSERT_EQ(read(ds, doc, c.insertion), XmlReadStatus::Read) << c.insertion;
        EXPECT_EQ(firstColumn(ds), c.order) << c.insertion << " under " << c.currentParent;
        EXPECT_EQ(ds.LastIndex, c.lastIndex) << c.insertion;
        // The row where n0 is expected is looked up in the expected order, for example 2 in the
        // first case, so the parent check follows the table above.
        const std::int64_t first =
            std::find(c.order.begin(), c.order.end(), "n0") - c.order.begin();
        EXPECT_EQ(ds.RowParent(first), c.parentOfFirst) << c.insertion;
        EXPECT_EQ(ds.ColumnCount(), 2) << "a rows document leaves the columns alone";
        EXPECT_EQ(ds.SelectionCount(), 0) << "a read clears the selection";
        EXPECT_EQ(ds.CellText(ds.FocusedCell().Left, 0), "4.0") << "but not the focus";
        // Five old and two new rows at the default height of 20 make 140, so the total has to be
        // brought up to date by the read.
        EXPECT_EQ(ds.TotalRowsHeight(), 140);
        EXPECT_EQ(ds.CurrentParent, c.currentParent);
    }
}

// The insertion index lies inside a folder's block of descendants here, so the reader has to
// derive a parent for rows that name none.
TEST(DataSourceXmlRead, RowsReadIntoAFoldersBlockJoinThatFolder) {
    // F > f1, f2; B.  Rows dropped between f1 and f2 become children of F,
    // so the descendants of F still follow it.
    DataSource ds;
    ds.AddColumn("name");
    ds.AddRow("F");
    ds.set_RowExpanded(0, true);
    ds.AddChildRow(0, Variant("f1"));
    ds.AddChildRow(0, Variant("f2"));
    ds.AddRow("B");
    ds.iHierarchical = true;
    // Row 2 is f2, so the new rows go between f1 and f2. Parent="0" counts within the document: it
    // means N, which lands at row 2, and not row 0 of the grid, which is F.
    ASSERT_EQ(read(ds,
                   rowsDocument(stringRow("N") + "<Row Parent=\"0\"><Cell><Value><String>n"
                                                 "</String></Value></Cell></Row>"),
                   2),
              XmlReadStatus::Read);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"F", "f1", "N", "n", "f2", "B"}));
    EXPECT_EQ(ds.RowParent(2), 0);
    EXPECT_EQ(ds.RowDepth(2), 1);
    EXPECT_EQ(ds.RowParent(3), 2) << "a parent within the document is the row it made";
    EXPECT_EQ(ds.RowDepth(3), 2);
    // The four are f1, N, n and f2: n counts although it is two levels down.
    EXPECT_EQ(ds.DeepChildCount(0), 4);
    ds.RemoveRow(0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"B"})) << "the block went with F";
}

// A Parent is a row number within the document, and text from outside can put anything there. A
// bad one costs only the parent: the row itself is still read, at the top level.
TEST(DataSourceXmlRead, AParentThatIsNotAnEarlierRowOfTheReadIsIgnored) {
    // Rows A, B, then one row per bad parent; only "1" (B, the row before) holds.
    const char* parents[] = {"-1", "7", "99999999999999999999", "abc", "1e300", "nan", "2",
                             "3",  "0"};
    // In the document A is 0, B is 1 and b is 2, and the nine rows with bad parents are 3 to 11.
    // The first eight parents are no number, out of range, not earlier, or an earlier row already
    // followed by another top-level row; "0" is of that last kind too. Accepting one of those
    // would tear a child away from its parent's block.
    QByteArray rows = stringRow("A") + stringRow("B");
    rows += "<Row Parent=\"1\"><Cell><Value><String>b</String></Value></Cell></Row>";
    for (const char* parent : parents)
        rows += QByteArray("<Row Parent=\"") + parent + "\"><Cell><Value><String>" + parent +
                "</String></Value></Cell></Row>";
    DataSource ds;
    fillTable(ds, 1, 5);
    // Reading at 5, the end of the five old rows, adds 5 to a document number: A is row 5, B row 6
    // and b row 7.
    ASSERT_EQ(read(ds, rowsDocument(rows), 5), XmlReadStatus::Read);
    EXPECT_EQ(ds.Count(), 5 + 3 + std::int64_t(std::size(parents)));
    EXPECT_EQ(ds.RowParent(7), 6) << "b under B";
    // The old rows are checked along with the new ones. The text of a new row is the Parent it was
    // given, so a failure names the value that slipped through.
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        if (r != 7) {
            EXPECT_EQ(ds.RowParent(r), -1) << ds.CellText(r, 0).toStdString();
        }
    EXPECT_FALSE(ds.isFolder(5)) << "\"0\" names A, which is not above the row's place in the tree";
}

// Rules that show in a single row are kept as a table: the rows to read and a check on the grid
// afterwards. The checks count on the grid prepared in the loop below, with three columns and
// three old rows, so the first row read is row 3.
TEST(DataSourceXmlRead, EachCellAndRowRuleOfTheReader) {
    struct Case {
        const char* rule;
        const char* rows;
        std::function<void(const DataSource&)> check;
    } cases[] = {
        {"fewer cells than columns leave the rest empty, more change nothing",
         "<Row><Cell><Value><String>a</String></Value></Cell></Row>"
         "<Row><Cell/><Cell/><Cell/><Cell><Value><String>x</String></Value></Cell></Row>",
         [](const DataSource& ds) {
             // The first row has one cell for three columns. The second has three empty cells and
             // a fourth that no column takes, so "a" is the only value the grid stores.
             EXPECT_EQ(ds.CellValue(3, 0), Variant("a"));
             EXPECT_TRUE(ds.CellValue(3, 1).isNil());
             EXPECT_EQ(DataSourceInspector::cellValueCount(ds), 1u) << "x had no column";
         }},
        {"a String value sets the column's VarType; one without text stores nothing",
         "<Row><Cell><Value><String/></Value></Cell><Cell><Value><String>t</String></Value></Cell>"
         "<Cell><Value><Bogus>1</Bogus></Value></Cell></Row>",
         [](const DataSource& ds) {
             // An empty String element and an element whose name is no known type both leave the
             // cell without a value; neither becomes an empty text.
             EXPECT_TRUE(ds.CellValue(3, 0).isNil());
             EXPECT_EQ(ds.Column(1)->VarType, Variant::kTypeString);
             EXPECT_TRUE(ds.CellValue(3, 2).isNil());
         }},
        {"Integer and Int64 give the same 64-bit value",
         "<Row><Cell><Value><Integer>12</Integer></Value></Cell>"
         "<Cell><Value><Int64>12</Int64></Value></Cell></Row>",
         [](const DataSource& ds) {
             // The narrower integer is widened on reading, so an Int32 that is written out comes
             // back as an Int64 of the same number.
             EXPECT_EQ(ds.CellValue(3, 0).kind(), Variant::Kind::Int64);
             EXPECT_EQ(ds.CellValue(3, 0), ds.CellValue(3, 1));
         }},
        {"Checked is checked only for True (in any case); flags for any text",
         "<Row Hidden=\"no\" Folder=\"x\"><Cell Checked=\"yes\"/><Cell Checked=\"true\"/>"
         "<Cell Checked=\"\"/></Row>",
         [](const DataSource& ds) {
             // "yes" does not check a cell, while Hidden="no" does hide the row: for the row flags
             // the text only has to be there, and what it says does not count.
             EXPECT_FALSE(ds.CellCheck(3, 0));
             EXPECT_TRUE(ds.CellCheck(3, 1));
             EXPECT_TRUE(ds.RowHidden(3, false));
             EXPECT_TRUE(ds.isFolder(3));
         }},
        {"a type and a height become the cell's own; numbers out of range are left out",
         "<Row Height=\"30\"><Cell Type=\"2\" Height=\"50\"/><Cell Type=\"42\" Height=\"-5\"/>"
         "<Cell Type=\"1e300\" Height=\"abc\"/></Row>"
         "<Row Height=\"nan\"/><Row Height=\"1e308\"/><Row Height=\"35.7\"/><Row Height=\"-1\"/>",
         [](const DataSource& ds) {
             // The cell's 50 does not raise the row, which keeps its own 30. The second cell's
             // type 42 and height -5 are both refused, so it shows the column's type 0 and the
             // row's height 30. Among the later rows nan, 1e308 and -1 leave the default 20, and
             // 35.7 is cut to 35, not rounded.
             EXPECT_EQ(ds.RowHeight(3), 30);
             EXPECT_EQ(ds.CellType(3, 0), 2);
             EXPECT_EQ(ds.CellHeight(3, 0), 50);
             EXPECT_EQ(ds.CellType(3, 1), 0);
             EXPECT_EQ(ds.CellHeight(3, 1), 30);
             EXPECT_EQ(ds.CellType(3, 2), 0);
             EXPECT_EQ(ds.RowHeight(4), 20);
             EXPECT_EQ(ds.RowHeight(5), 20);
             EXPECT_EQ(ds.RowHeight(6), 35);
             EXPECT_EQ(ds.RowHeight(7), 20);
         }},
        {"a format holds its children by name, whitespace between them ignored",
         "<Row><Cell>\n  <Format>\n    <Bold> <Boolean>True</Boolean></Bold>\n"
         "    <TextSize><Integer>14</Integer></TextSize>\n  </Format>\n</Cell></Row>",
         [](const DataSource& ds) {
             // The element name is the key and the typed element inside it the value. A count of 2
             // shows that the line breaks and the blank before Boolean made no entries of their
             // own.
             const FormatDictionaryRef format = ds.CellFormat(3, 0);
             ASSERT_TRUE(format);
             EXPECT_EQ(format->Count(), 2);
             EXPECT_EQ(format->Value("Bold"), Variant(true));
             EXPECT_EQ(format->Value("TextSize"), Variant(std::int64_t(14)));
             EXPECT_TRUE(ds.CellBold(3, 0));
         }},
        {"several Value, Tag or Picture children are ignored",
         "<Row><Tag><Int64>1</Int64></Tag><Tag><Int64>2</Int64></Tag><Cell>"
         "<Value><String>a</String></Value><Value><String>b</String></Value></Cell></Row>",
         [](const DataSource& ds) {
             // Neither of two competing values is taken, not even the first. A column's Label
             // differs: there the first one counts.
             EXPECT_TRUE(ds.CellValue(3, 0).isNil());
             EXPECT_TRUE(ds.RowTag(3).isNil());
         }},
        {"a group row sits at depth -1 and is a folder", "<Row Group=\"True\"/><Row Parent=\"0\"/>",
         [](const DataSource& ds) {
             // The row has no Folder attribute, yet being a group makes it a folder. Its child
             // sits one level below -1, which is depth 0, the same depth as an ordinary top-level
             // row.
             EXPECT_TRUE(ds.isGroup(3));
             EXPECT_TRUE(ds.isFolder(3));
             EXPECT_EQ(ds.RowDepth(3), -1);
             EXPECT_EQ(ds.RowDepth(4), 0);
         }},
    };
    for (const Case& c : cases) {
        DataSource ds;
        fillTable(ds, 3, 3);
        // The texts from the fill are wiped, so the stored values counted in a check can only come
        // from the document.
        for (std::int64_t r = 0; r < 3; ++r)
            for (std::int64_t col = 0; col < 3; ++col)
                ds.set_CellValue(r, col, Variant());
        // The checks carry few messages of their own, so the trace names the rule when one of them
        // fails.
        SCOPED_TRACE(c.rule);
        ASSERT_EQ(read(ds, rowsDocument(c.rows)), XmlReadStatus::Read);
        c.check(ds);
    }
}

TEST(DataSourceXmlRead, AColumnsSectionRebuildsTheColumnsUnlessRowsOnlyIsAsked) {
    // The two columns swap places: the first has Index 1 and the second Index 0. The map is the
    // inverse, giving for an Index the position of its column, so entry 0 is 1 and entry 1 is 0,
    // and the document's map agrees with that.
    const QByteArray doc =
        "<TableData><Columns><ColumnMap><Item Index=\"1\"/><Item Index=\"0\"/></ColumnMap>"
        "<Column Type=\"3\" WidthExpression=\"\" Index=\"1\" "
        "Hidden=\"1\"><Label>x</Label><Label>y</Label>"
        "<Tag><Double>2.5</Double></Tag></Column><Column Type=\"99\" Index=\"0\"/></Columns>"
        "<Rows>" +
        stringRow("n") + "</Rows></TableData>";
    DataSource ds;
    fillTable(ds, 3, 2);
    // The host is added after the table is filled, so its log holds only what the read itself
    // sends.
    FakeHost host;
    ds.AddHost(&host);
    ASSERT_EQ(read(ds, doc), XmlReadStatus::Read);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"n"}));
    ASSERT_EQ(ds.ColumnCount(), 2);
    EXPECT_EQ(ds.ColumnType(0), 3);
    EXPECT_TRUE(ds.Column(0)->Hidden);
    EXPECT_EQ(ds.Column(0)->WidthExpression, "*") << "an empty expression keeps the prototype's";
    EXPECT_EQ(ds.ColumnHeading(0), "x") << "the first Label counts";
    EXPECT_EQ(ds.ColumnTag(0), Variant(2.5));
    EXPECT_EQ(ds.ColumnType(1), 0) << "an unknown type is left out";
    EXPECT_EQ(ds.ColumnHeading(1), "");
    EXPECT_EQ(ds.Column(0)->Index, 1);
    EXPECT_EQ(ds.ColumnMap(), (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"column -1", "column -1", "column -1",
                                                  "column -1", "column -1"}))
        << "three columns removed, two added; nothing else notifies";

    // With RowsOnly the Columns section is passed over entirely: the old columns stay, the old
    // rows are not deleted either, and n is appended as the third row.
    DataSource kept;
    fillTable(kept, 3, 2);
    ASSERT_EQ(read(kept, doc, -1, XmlReadMode::RowsOnly), XmlReadStatus::Read);
    EXPECT_EQ(kept.ColumnCount(), 3);
    EXPECT_EQ(kept.ColumnHeading(0), "c0");
    EXPECT_EQ(firstColumn(kept), (std::vector<std::string>{"0.0", "1.0", "n"}));

    // The two effects of a Columns section are separate: its presence alone clears the rows, but
    // columns are replaced only when it brings some.
    DataSource emptied;
    fillTable(emptied, 3, 2);
    ASSERT_EQ(read(emptied, "<TableData><Columns/><Rows/></TableData>"), XmlReadStatus::Read);
    EXPECT_EQ(emptied.Count(), 0) << "a Columns section deletes the rows";
    EXPECT_EQ(emptied.ColumnCount(), 3) << "without Column elements the columns stay";
}

// Column indexes and map must both be permutations of 0 to n - 1 and inverse to each other, or a
// lookup through them would leave the table or miss a column.
TEST(DataSourceXmlRead, AColumnMapOrIndexesThatAreNoPermutationAreRebuilt) {
    // Indexes 1, 2, 0 put Index 0 at position 2, Index 1 at position 0 and Index 2 at position 1,
    // so the map is 2, 0, 1. A map with a repeated entry, an entry of 7 or too few entries is
    // replaced by the one the indexes give. Indexes 1, 1, 5 are no permutation, so both become 0,
    // 1, 2.
    struct Case {
        const char* columns;
        std::vector<std::int64_t> indexes, map;
    } cases[] = {
        {"<ColumnMap><Item Index=\"2\"/><Item Index=\"0\"/><Item Index=\"1\"/></ColumnMap>"
         "<Column Index=\"1\"/><Column Index=\"2\"/><Column Index=\"0\"/>",
         {1, 2, 0},
         {2, 0, 1}},
        {"<ColumnMap><Item Index=\"0\"/><Item Index=\"0\"/><Item Index=\"1\"/></ColumnMap>"
         "<Column Index=\"1\"/><Column Index=\"2\"/><Column Index=\"0\"/>",
         {1, 2, 0},
         {2, 0, 1}},
        {"<ColumnMap><Item Index=\"0\"/><Item Index=\"7\"/><Item Index=\"1\"/></ColumnMap>"
         "<Column/><Column/><Column/>",
         {0, 1, 2},
         {0, 1, 2}},
        {"<ColumnMap><Item Index=\"0\"/></ColumnMap><Column/><Column/>", {0, 1}, {0, 1}},
        {"<Column Index=\"1\"/><Column Index=\"1\"/><Column Index=\"5\"/>", {0, 1, 2}, {0, 1, 2}},
        {"<Column Index=\"1\"/><Column Index=\"0\"/>", {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        // The grid starts without columns, so indexes and map can only come from the document.
        DataSource ds;
        ASSERT_EQ(
            read(ds, QByteArray("<TableData><Columns>") + c.columns + "</Columns></TableData>"),
            XmlReadStatus::Read);
        std::vector<std::int64_t> indexes;
        for (std::int64_t i = 0; i < ds.ColumnCount(); ++i)
            indexes.push_back(ds.Column(i)->Index);
        EXPECT_EQ(indexes, c.indexes) << c.columns;
        EXPECT_EQ(ds.ColumnMap(), c.map) << c.columns;
    }
}

// CellFromXML takes its target from the caller, so the bounds have to be checked on the way in and
// not by the document's form.
TEST(DataSourceXmlRead, ACellElementOutsideTheTableChangesNothing) {
    DataSource ds;
    fillTable(ds, 2, 2);
    pugi::xml_document doc;
    // The parser takes a lone Cell as root; whether the root is a table is decided later, by
    // fromXML. The text holds tabs and a line break, so it would spread over several cells if it
    // were taken as a block.
    ASSERT_EQ(parseGridXml("<Cell><Value><String>x\ty\nz\tw</String></Value></Cell>", doc),
              XmlReadStatus::Read);
    const std::string before = snapshot(ds);
    // The table is 2 by 2, so 2 is the first row or column past the end. Pairs with a single -1
    // are tried as well as the pair with two.
    for (const Pair cell : {Pair{-1, -1}, Pair{-1, 0}, Pair{0, -1}, Pair{2, 0}, Pair{0, 2}})
        ds.CellFromXML(doc.first_child(), cell.Left, cell.Right);
    EXPECT_EQ(snapshot(ds), before) << "-1 would have refilled the whole table";
    // The snapshot sees only the first column, so the cell in the last row and column is checked
    // by itself.
    EXPECT_EQ(ds.CellText(1, 1), "1.1");
}

TEST(DataSourceXmlRead, DocumentsThatCannotBeReadWholeChangeNoRowOrColumn) {
    XmlLimits two;
    two.maxRows = 2;
    two.maxColumns = 2;
    struct Case {
        const char* what;
        QByteArray xml;
        XmlReadStatus status;
    } cases[] = {
        {"another root", "<cels><Cell/></cels>", XmlReadStatus::NotATable},
        {"a table inside another root", "<Grid><TableData><Rows><Row/></Rows></TableData></Grid>",
         XmlReadStatus::NotATable},
        {"not XML", "<TableData><Rows>", XmlReadStatus::Malformed},
        {"a NUL byte", QByteArray("<TableData>\0</TableData>", 25), XmlReadStatus::Malformed},
        {"more rows than allowed", rowsDocument("<Row/><Row/><Row/>"), XmlReadStatus::TooLarge},
        {"more columns than allowed",
         "<TableData><Columns><Column/><Column/><Column/></Columns></TableData>",
         XmlReadStatus::TooLarge},
        {"more bytes than allowed", rowsDocument(QByteArray(300, ' ')), XmlReadStatus::TooLarge},
    };
    // Set before the first read. The document padded with 300 blanks is over 200 bytes and the
    // others stay under it, so those are refused for their own reason and not for their size.
    two.maxBytes = 200;
    for (const Case& c : cases) {
        DataSource ds;
        fillTable(ds, 2, 3);
        // The selected row is part of the snapshot through the selection count, and it tells the
        // two kinds of refusal apart below.
        ds.set_Selected(1, true);
        const std::string before = snapshot(ds);
        EXPECT_EQ(read(ds, c.xml, -1, XmlReadMode::Table, two), c.status) << c.what;
        if (c.status == XmlReadStatus::NotATable) {
            // No table: no row or column changes, but the selection is cleared.
            EXPECT_FALSE(ds.Selected(1)) << c.what;
            // Selecting the row again brings the count back to 1; without it the comparison with
            // the earlier snapshot would fail on the selection alone.
            ds.set_Selected(1, true);
        } else {
            EXPECT_TRUE(ds.Selected(1)) << c.what << ": the selection stays";
        }
        EXPECT_EQ(snapshot(ds), before) << c.what;
    }
    DataSource ds;
    // A null node is answered with a status like a foreign root, so a caller may pass the result
    // of a failed lookup.
    EXPECT_EQ(ds.fromXML(pugi::xml_node(), 0), XmlReadStatus::NotATable);
}

TEST(DataSourceXmlRead, EntitiesAreNeverExpanded) {
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE TableData [<!ENTITY lol \"lol\">";
    // Level 1 holds ten references to lol, and each later level ten to the one before. Expanded,
    // &lol9; would be 10 to the 9th copies of "lol", about 3 GB from a document of a few hundred
    // bytes.
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";";
        laughs += "\">";
    }
    laughs += "]>" + rowsDocument(stringRow("&lol9;"));
    DataSource ds;
    ds.AddColumn("a");
    ASSERT_EQ(read(ds, laughs), XmlReadStatus::Read);
    // The reference stays in the cell as the six characters that were written; the declarations in
    // the DOCTYPE have no effect.
    EXPECT_EQ(ds.CellText(0, 0), "&lol9;");
}

TEST(DataSourceXmlRead, RowPicturesArePngWithinTheCapsOrNothing) {
    // 6 x 5 makes 30 pixels, a number the budget check at the end of the test relies on.
    const QImage small = testsupport::patternImage(6, 5);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "BMP");
    QByteArray huge = pngClaiming(60000, 60000);
    // Line breaks within the Base64 text are accepted, as the case with wrapped lines shows, so
    // this picture is refused for the 3.6 billion pixels it claims.
    QByteArray wrapped;
    for (qsizetype at = 0; at < huge.toBase64().size(); at += 76)
        wrapped += huge.toBase64().mid(at, 76) + "\r\n";
    // A refused picture must not fail the read. The truncated one is cut at 40 bytes, just after
    // the 33 bytes of signature and header, so its size is readable and plausible but its pixels
    // are missing.
    struct Case {
        const char* what;
        QByteArray rows;
        bool picture;
    } cases[] = {
        {"a PNG", pictureRow(pngOf(small)), true},
        {"a PNG in wrapped lines",
         "<Row><Picture>" + pngOf(small).toBase64().insert(40, "\n ") + "</Picture></Row>", true},
        {"a BMP, which another reader would take", pictureRow(bmp), false},
        {"a PNG whose header claims 60000 x 60000", "<Row><Picture>" + wrapped + "</Picture></Row>",
         false},
        {"a PNG claiming zero pixels", pictureRow(pngClaiming(0, 7)), false},
        {"text that is no Base64", "<Row><Picture>!!not base64!!</Picture></Row>", false},
        {"an empty picture", "<Row><Picture/></Row>", false},
        {"truncated PNG data", pictureRow(pngOf(small).left(40)), false},
    };
    for (const Case& c : cases) {
        DataSource ds;
        ASSERT_EQ(read(ds, rowsDocument(c.rows)), XmlReadStatus::Read) << c.what;
        // The grid has no columns and the row no cells, yet the row must be there: only the
        // picture is dropped.
        ASSERT_EQ(ds.Count(), 1) << c.what;
        EXPECT_EQ(!ds.RowPicture(0).isNull(), c.picture) << c.what;
        if (c.picture) {
            EXPECT_EQ(ds.RowPicture(0).pixel(3, 2), small.pixel(3, 2)) << c.what;
        }
    }
    // The pixels of one document share one budget.
    XmlLimits budget;
    // The first picture uses 30 of the 40 pixels and leaves 10, too few for the second. Either
    // would fit alone, so a limit per picture would let both through.
    budget.maxPicturePixels = 40;
    DataSource ds;
    ASSERT_EQ(read(ds, rowsDocument(pictureRow(pngOf(small)) + pictureRow(pngOf(small))), -1,
                   XmlReadMode::Table, budget),
              XmlReadStatus::Read);
    EXPECT_FALSE(ds.RowPicture(0).isNull());
    EXPECT_TRUE(ds.RowPicture(1).isNull());
}

TEST(DataSourceXmlRead, DeepOrStrayStructureIsSkippedWithoutRecursion) {
    // Deep enough that a walk calling itself once per level would be likely to run out of stack.
    constexpr int kDepth = 200000;
    QByteArray deep = "<TableData><Rows><Row><Cell><Value><String>v</String></Value>";
    deep += QByteArray("<x>").repeated(kDepth) + QByteArray("</x>").repeated(kDepth);
    // The row inside Stray must not count, while the one in the second Rows section must, which
    // gives the two rows expected below.
    deep += "</Cell></Row><Stray><Row/></Stray></Rows><Rows><Row/></Rows></TableData>";
    DataSource ds;
    ds.AddColumn("a");
    ASSERT_EQ(read(ds, deep), XmlReadStatus::Read);
    EXPECT_EQ(ds.Count(), 2) << "rows of every Rows section, none from elsewhere";
    EXPECT_EQ(ds.CellText(0, 0), "v");
}

namespace {

// Rows read under a parent of the same document follow the one rule for new
// children: hidden when the parent is hidden, or collapsed while children
// persist. A read never opens a folder, so a copy of an open folder arrives
// closed.
TEST(DataSourceXmlRead, ChildrenReadUnderAClosedOrHiddenParentAreHidden) {
    struct Case {
        const char* what;
        bool persist;
        bool folderHidden;
        std::vector<bool> hidden; // F, c, cc, B
    };
    // With persisting children the closed F hides c, and the hidden c hides cc in turn. When
    // children are the owner's, a closed parent hides nothing, so only a hidden F passes its state
    // down. B has no parent and stays visible in each case.
    const Case cases[] = {
        {"children persist", true, false, {false, true, true, false}},
        {"children persist, the folder hidden", true, true, {true, true, true, false}},
        {"children are the owner's, the folder hidden", false, true, {true, true, true, false}},
        {"children are the owner's", false, false, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // F (open) > c (open) > cc; B.
        DataSource from;
        from.AddColumn("name");
        from.ChildrenPersist = true;
        from.AddRow("F");
        // F and c are opened before their children are added, so the children are not hidden in
        // the source by a closed parent.
        from.set_RowExpanded(0, true);
        from.AddChildRow(0, Variant("c"));
        from.set_RowExpanded(1, true);
        from.AddChildRow(1, Variant("cc"));
        from.AddRow("B");
        from.iHierarchical = true;
        if (c.folderHidden) from.set_RowHidden(0, true);
        ASSERT_EQ(firstColumn(from), (std::vector<std::string>{"F", "c", "cc", "B"}));
        // Parents and hidden flags have to be in the document, because the copy has no other
        // source for its tree or for F being hidden.
        const std::unique_ptr<pugi::xml_document> document =
            from.toXML({}, false, true, false, true);

        DataSource to;
        to.AddColumn("name");
        // Set before the read, since the rule is applied while the rows go in.
        to.ChildrenPersist = c.persist;
        ASSERT_EQ(to.fromXML(*document, -1), XmlReadStatus::Read);
        ASSERT_EQ(firstColumn(to), (std::vector<std::string>{"F", "c", "cc", "B"}));
        EXPECT_EQ(to.RowParent(2), 1);
        EXPECT_FALSE(to.RowExpanded(0));
        EXPECT_EQ(hiddenFlags(to), c.hidden);
    }
}

} // namespace
