// Writing the XML documents: the "Cell" element under each of its rules, the
// cell-list document, the table document's parts and options, and whole
// tables and cell lists read back into an equal grid.
#include "tests/kit/grid/model/model_fixtures.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace modeltest;
using namespace TamrinDataView;
using namespace TamrinDataView::Internal;

namespace {

// Raw format adds no indentation or line breaks, so the result can be compared with a literal in
// one piece.
std::string xmlOf(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Serialised and parsed again, as a document travels between grids.
std::unique_ptr<pugi::xml_document> reparsed(const pugi::xml_document& document) {
    // The document is returned by pointer because a pugi document cannot be copied. A failed parse
    // is reported with EXPECT, since ASSERT returns without a value and works only in void
    // functions; the test then goes on with what was parsed.
    auto copy = std::make_unique<pugi::xml_document>();
    EXPECT_EQ(parseGridXml(gridXmlText(document), *copy), XmlReadStatus::Read);
    return copy;
}

std::string valueText(const Variant& v) {
    // An Integer comes back as a 64-bit integer of the same number.
    const int kind = v.kind() == Variant::Kind::Int32 ? int(Variant::Kind::Int64) : int(v.kind());
    // The kind goes in front of the text, so the String 42 and the integer 42 do not compare
    // equal.
    return std::to_string(kind) + ":" + v.toString().toStdString();
}

// Everything the table document carries, one line per column, row and cell.
std::vector<std::string> describe(const DataSource& ds) {
    // Two grids are compared as lists of lines, so a difference shows up as the row or cell where
    // it occurs. An option list or a selection is not described and has to be checked apart.
    std::vector<std::string> lines;
    for (std::int64_t c = 0; c < ds.ColumnCount(); ++c) {
        const ListColumn& col = *ds.Column(c);
        lines.push_back("column " + std::to_string(c) + " type " + std::to_string(col.Type) +
                        " hidden " + std::to_string(col.Hidden) + " width " +
                        col.WidthExpression.toStdString() + " index " + std::to_string(col.Index) +
                        " heading [" + col.Heading.toStdString() + "] tag " + valueText(col.Tag));
    }
    // The map is written besides each column's Index, so a table whose map no longer fits its
    // indexes does not pass as equal.
    std::string map = "map";
    for (const std::int64_t entry : ds.ColumnMap())
        map.append(" ").append(std::to_string(entry));
    lines.push_back(map);
    for (std::int64_t r = 0; r < ds.Count(); ++r) {
        const QImage picture = ds.RowPicture(r);
        // Pictures are compared by their pixels in one fixed format, because an image decoded from
        // PNG may be held in another format than the one it was saved from. The converted image is
        // a temporary and fromRawData does not copy it, so the hash has to be finished within this
        // one expression.
        const QByteArray pixels =
            picture.isNull()
                ? QByteArray()
                : QCryptographicHash::hash(
                      QByteArray::fromRawData(
                          reinterpret_cast<const char*>(
                              picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .constBits()),
                          qsizetype(picture.sizeInBytes())),
                      QCryptographicHash::Md5)
                      .toHex();
        lines.push_back("row " + std::to_string(r) + " parent " + std::to_string(ds.RowParent(r)) +
                        " depth " + std::to_string(ds.RowDepth(r)) + " folder " +
                        std::to_string(ds.isFolder(r)) + " group " + std::to_string(ds.isGroup(r)) +
                        " hidden " + std::to_string(ds.RowHidden(r, false)) + " height " +
                        std::to_string(ds.RowHeight(r)) + " tag " + valueText(ds.RowTag(r)) +
                        " picture " + pixels.toStdString());
        for (std::int64_t c = 0; c < ds.ColumnCount(); ++c) {
            std::string cell = "  cell " + std::to_string(c) + " " + valueText(ds.CellValue(r, c)) +
                               " tag " + valueText(ds.CellTag(r, c)) + " type " +
                               std::to_string(ds.CellType(r, c)) + " height " +
                               std::to_string(ds.CellHeight(r, c)) + " check " +
                               std::to_string(ds.CellCheck(r, c));
            // The entries are added in the dictionary's own order, so a format that comes back
            // with its keys rearranged counts as different. A cell without a format adds nothing.
            if (const FormatDictionaryRef format = ds.CellFormat(r, c))
                for (const auto& [key, value] : *format)
                    cell.append(" ").append(key.toStdString()).append("=").append(valueText(value));
            lines.push_back(cell);
        }
    }
    return lines;
}

// Columns of several kinds, moved so Index and position differ; a tree with
// a folder, a group, hidden and tall rows, tags, pictures and typed cells.
void buildRichTable(DataSource& ds) {
    // The calls build on each other: later row and column numbers assume the rows and the column
    // order that the earlier calls have made.
    ds.AddColumn("Name");
    ds.AddColumn("");
    ds.AddColumn("When");
    ds.set_ColumnType(1, CellTypeCheckBox);
    ds.Column(1)->Hidden = true;
    ds.Column(2)->WidthExpression = "2*";
    ds.set_ColumnTag(0, Variant("column tag"));
    // The move puts When first, so from here on column 0 holds the dates, column 1 the names and
    // column 2 is the hidden check box column without a heading.
    ds.MoveColumn(2, 0);
    ds.AddRow(VariantArray{Variant::fromDate(3792229509), Variant("Folder")});
    ds.set_isFolder(0, true);
    // A line break as CR LF followed by blanks is easily altered on the way through XML, where a
    // parser may turn it into a plain LF.
    ds.AddChildRow(0, VariantArray{Variant::fromDate(-1.5), Variant("child\r\n  two lines")});
    // A text of blanks only must come back as those three blanks, although blanks between elements
    // are ignored on reading.
    ds.AddChildRow(1, VariantArray{Variant(), Variant("   ")});
    ds.AddRow(VariantArray{Variant(), Variant("Group")});
    ds.set_isGroup(3, true);
    // The length of 10 is given because the text would otherwise end at the NUL after "nul". XML
    // has no way to hold that character directly, so the value needs a special form in the
    // document.
    ds.AddChildRow(3, VariantArray{Variant(), Variant(QString::fromUtf16(u"nul\0inside", 10))});
    ds.iHierarchical = true;
    ds.set_RowHeight(1, 44);
    ds.set_RowHidden(2, true);
    ds.set_RowTag(0, Variant(std::int64_t(-5)));
    ds.set_RowTag(4, Variant::fromCurrency(3.25));
    ds.set_RowPicture(0, testsupport::patternImage(9, 7));
    // One opaque pixel on a transparent ground shows whether the alpha channel survives. The fill
    // comes first because a new QImage has undefined pixels.
    QImage alpha(3, 2, QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    alpha.setPixel(1, 1, qRgba(10, 200, 30, 255));
    ds.set_RowPicture(3, alpha);
    // The remaining kinds of value go mostly into column 2, a different one per row. The plain 42
    // in row 3 is the Int32 that valueText lets come back as an Int64.
    ds.set_CellValue(0, 2, Variant(1.25f));
    ds.set_CellValue(1, 2, Variant(0.1));
    ds.set_CellValue(2, 2, Variant(true));
    ds.set_CellValue(4, 2, Variant::fromColor(0x80112233));
    ds.set_CellValue(3, 0, Variant(42));
    ds.set_CellTag(0, 1, Variant("cell tag"));
    ds.set_CellType(1, 1, CellTypeEditable);
    ds.set_CellCheck(0, 2, true);
    ds.set_CellHeight(4, 1, 70);
    // Bold is set before the colour, and that order has to survive, as describe lists formats in
    // order.
    ds.set_CellBold(4, 1, true);
    ds.set_CellTextColor(4, 1, 0x00FF0000);
    ds.set_CellTextsize(1, 2, 14);
}

} // namespace

TEST(DataSourceXmlWrite, TheCellElementWritesOnlyWhatTheCellHasOfItsOwn) {
    // A case prepares a small grid, names one cell and gives the exact element. An attribute or
    // child appears only where the cell differs from what its row and the defaults give. Row 1 of
    // a row-number column writes the text "1" although no value is stored, and a position outside
    // the table is written as asked, without content.
    struct Case {
        const char* what;
        std::function<void(DataSource&)> setUp;
        std::int64_t row, column;
        bool withPosition;
        const char* xml;
    } cases[] = {
        {"an empty cell", [](DataSource&) {}, 0, 0, true, "<Cell row=\"0\" column=\"0\"/>"},
        {"checked", [](DataSource& ds) { ds.set_CellCheck(0, 1, true); }, 0, 1, false,
         "<Cell Checked=\"True\"/>"},
        {"mixed is not checked", [](DataSource& ds) { ds.set_CellState(0, 1, CheckStateMixed); }, 0,
         1, false, "<Cell/>"},
        {"the column's type", [](DataSource& ds) { ds.set_ColumnType(1, CellTypeCheckBox); }, 1, 1,
         false, "<Cell Type=\"2\"/>"},
        {"an own height above the row", [](DataSource& ds) { ds.set_CellHeight(1, 0, 45); }, 1, 0,
         false, "<Cell Height=\"45\"/>"},
        {"an own height equal to the row's",
         [](DataSource& ds) {
             // The order gives the cell its own 40 while the row is still lower; raising the row
             // to 40 then makes the cell's height no greater than the row's, and the attribute
             // disappears.
             ds.set_CellHeight(1, 0, 40);
             ds.set_RowHeight(1, 40);
         },
         1, 0, false, "<Cell/>"},
        {"the shown text of a cell without value",
         [](DataSource& ds) { ds.set_ColumnType(0, CellTypeRowNumber); }, 1, 0, false,
         "<Cell Type=\"7\"><Value><String>1</String></Value></Cell>"},
        {"typed values and tags",
         [](DataSource& ds) {
             ds.set_CellValue(0, 0, Variant(std::int64_t(42)));
             ds.set_CellTag(0, 0, Variant(true));
         },
         0, 0, false,
         "<Cell><Value><Int64>42</Int64></Value><Tag><Boolean>True</Boolean></Tag></Cell>"},
        {"formats in the order they were set",
         [](DataSource& ds) {
             // In the expected text the colour's leading ampersand appears as &amp;, the escaping
             // XML requires.
             ds.set_CellBold(0, 0, true);
             ds.set_CellTextColor(0, 0, 0x00FF0000);
         },
         0, 0, false,
         "<Cell><Format><Bold><Boolean>True</Boolean></Bold><TextColor><Color>&amp;h00FF0000</"
         "Color>"
         "</TextColor></Format></Cell>"},
        {"objects and keys that are no names are left out",
         [](DataSource& ds) {
             // An object has no text form, so the value, the tag and the Font entry are all
             // dropped without leaving empty elements behind. "not a name" contains blanks and
             // cannot be an element name. Only Italic is left to write.
             const Variant file = Variant::fromObject(std::make_shared<QString>("/tmp/a.jpg"));
             ds.set_CellValue(0, 0, file);
             ds.set_CellTag(0, 0, file);
             auto format = std::make_shared<FormatDictionary>();
             format->set_Value("not a name", Variant(1));
             format->set_Value("Italic", Variant(true));
             format->set_Value("Font", file);
             ds.set_CellFormat(0, 0, format);
         },
         0, 0, false, "<Cell><Format><Italic><Boolean>True</Boolean></Italic></Format></Cell>"},
        {"a row outside the table", [](DataSource&) {}, 5, 0, true,
         "<Cell row=\"5\" column=\"0\"/>"},
        {"a column of -1 is no whole row", [](DataSource&) {}, 0, -1, true,
         "<Cell row=\"0\" column=\"-1\"/>"},
    };
    for (const Case& c : cases) {
        DataSource ds;
        ds.AddColumn("a");
        ds.AddColumn("b");
        // An empty list makes a row whose cells hold nothing, so whatever shows up in the element
        // comes from the case's own setup.
        ds.AddRow(QStringList{});
        ds.AddRow(QStringList{});
        c.setUp(ds);
        pugi::xml_document doc;
        const pugi::xml_node cell = ds.CellToXML(doc, c.row, c.column, c.withPosition);
        // The element is appended to the node passed in and also returned, so a caller can go on
        // filling it.
        EXPECT_EQ(cell, doc.first_child()) << c.what;
        EXPECT_EQ(xmlOf(cell), c.xml) << c.what;
    }
}

TEST(DataSourceXmlWrite, TheCellListHoldsOneElementPerPairInOrder) {
    DataSource ds;
    fillTable(ds, 2, 3);
    // The vector type is spelled out to pick the overload for cells, since the table overload
    // takes a list of row numbers. No cells still give a root element.
    EXPECT_EQ(xmlOf(*ds.toXML(std::vector<Pair>{})), "<cels/>");
    // The pairs are out of order and one comes twice: the list is neither sorted nor freed of
    // duplicates.
    const auto doc = ds.toXML(std::vector<Pair>{{2, 1}, {0, 0}, {2, 1}});
    EXPECT_EQ(xmlOf(*doc),
              "<cels><Cell row=\"2\" column=\"1\"><Value><String>2.1</String></Value></Cell>"
              "<Cell row=\"0\" column=\"0\"><Value><String>0.0</String></Value></Cell>"
              "<Cell row=\"2\" column=\"1\"><Value><String>2.1</String></Value></Cell></cels>");
}

TEST(DataSourceXmlWrite, TheTableDocumentWritesEachPartUnderItsCondition) {
    DataSource ds;
    ds.AddColumn("a");
    ds.AddColumn("");
    // The option list also changes the column's type: the full document below shows Type 5, though
    // no type is set here.
    ds.set_ColumnOptionList(0, std::make_shared<OptionList>(1, QStringList{"one", "two"}));
    ds.AddRow("r0");
    ds.AddChildRow(0, Variant("r1"));
    ds.AddRow("r2");
    ds.iHierarchical = true;
    ds.set_RowHeight(2, 33);
    ds.set_RowHidden(1, true);
    ds.set_isGroup(2, true);
    ds.set_RowPicture(2, testsupport::patternImage(2, 2));
    ds.set_RowTag(0, Variant::fromObject(std::make_shared<QString>("/tmp/a.jpg")));

    // An empty row list stands for the whole table, not for no rows. With the flags off, the
    // hidden state of row 1, its parent and the picture of row 2 must all be missing.
    const auto bare = ds.toXML({}, false, false, false, false);
    EXPECT_FALSE(bare->child("TableData").child("Columns"));
    EXPECT_EQ(bare->select_nodes("/TableData/Rows/Row").size(), 3u) << "every row, hidden ones too";
    EXPECT_EQ(bare->select_nodes("//Picture").size(), 0u);
    EXPECT_EQ(bare->select_nodes("//Row[@Hidden]").size(), 0u);
    EXPECT_EQ(bare->select_nodes("//Row[@Parent]").size(), 0u);
    EXPECT_EQ(bare->select_nodes("//Row/Tag").size(), 0u) << "a file reference tag is left out";
    // XPath counts from 1, so Row[3] is row 2 of the grid, the one with the height and the group
    // flag.
    EXPECT_EQ(xmlOf(bare->select_node("/TableData/Rows/Row[3]").node()),
              "<Row Height=\"33\" Folder=\"True\" Group=\"True\"><Cell Type=\"1\"><Value><String>r2"
              "</String></Value></Cell><Cell/></Row>")
        << "Folder and Group are always written";

    const auto full = ds.toXML({}, true, true, true, true);
    EXPECT_EQ(xmlOf(full->select_node("/TableData/Columns").node()),
              "<Columns><ColumnMap><Item Index=\"0\"/><Item Index=\"1\"/></ColumnMap>"
              "<Column Type=\"5\" WidthExpression=\"*\" Index=\"0\"><Label>a</Label><OptionList>"
              "<Options><String>one</String><String>two</String></Options></OptionList>"
              "<DefaultIndex>1</DefaultIndex></Column>"
              "<Column Type=\"0\" WidthExpression=\"*\" Index=\"1\"><Label/></Column></Columns>");
    EXPECT_STREQ(full->select_node("//Row[2]").node().attribute("Parent").value(), "0");
    EXPECT_STREQ(full->select_node("//Row[2]").node().attribute("Hidden").value(), "True");
    const std::string picture = full->select_node("//Row[3]/Picture").node().first_child().value();
    // Checked first, because the loop below would pass on an empty text without testing anything.
    EXPECT_GT(picture.size(), 0u);
    // A full line is 76 characters and a line feed, so lines start at 0, 77, 154 and so on. The
    // last line may be shorter and has no line feed to look for.
    for (std::size_t at = 0; at < picture.size(); at += 77)
        EXPECT_TRUE(at + 76 >= picture.size() || picture[at + 76] == '\n') << "76-character lines";

    // Rows are written in the order asked for, repeats included: row 2 comes twice, which is why
    // two rows carry a Height. Rows 7 and -1 do not exist but still get elements, so five rows
    // come out.
    const auto listed = ds.toXML({2, 0, 2, 7, -1}, false, true, false, false);
    EXPECT_EQ(listed->select_nodes("//Row").size(), 5u);
    EXPECT_EQ(listed->select_nodes("//Row[@Height]").size(), 2u);
    EXPECT_EQ(xmlOf(listed->select_node("//Row[4]").node()), "<Row><Cell/><Cell/></Row>")
        << "a row outside the table is written from the defaults";
}

TEST(DataSourceXmlWrite, ADocumentOfSomeRowsNamesParentsByTheirPlaceInIt) {
    // P > c; X; Q > q.  The rows Q, q and c are written: q's parent is the
    // document's first row, c's parent is not in the document at all.
    DataSource source;
    source.AddColumn("name");
    source.AddRow("P");
    source.AddChildRow(0, Variant("c"));
    source.AddRow("X");
    source.AddRow("Q");
    source.AddChildRow(3, Variant("q"));
    source.iHierarchical = true;
    // In the document Q is 0, q is 1 and c is 2. The grid's number for q's parent is 3, which has
    // to be translated to 0; P was not asked for, so c gets no Parent at all.
    const auto doc = source.toXML({3, 4, 1}, false, true, false, false);
    EXPECT_STREQ(doc->select_node("//Row[2]").node().attribute("Parent").value(), "0");
    EXPECT_FALSE(doc->select_node("//Row[3]").node().attribute("Parent"));

    DataSource target;
    fillTable(target, 1, 2);
    // Inserted at row 1, the document's numbers shift by one: Q is row 1, q row 2 and c row 3.
    // Parent 0 therefore becomes row 1, and c arrives at the top level.
    ASSERT_EQ(target.fromXML(*reparsed(*doc), 1), XmlReadStatus::Read);
    EXPECT_EQ(firstColumn(target), (std::vector<std::string>{"0.0", "Q", "q", "c", "1.0"}));
    EXPECT_EQ(target.RowParent(2), 1);
    EXPECT_EQ(target.RowDepth(2), 1);
    EXPECT_EQ(target.RowParent(3), -1);
}

TEST(DataSourceXmlWrite, AWholeTableReadsBackEqualIntoANewGridAndIntoItself) {
    DataSource source;
    buildRichTable(source);
    // Set only for the writing. It is taken back before the expected state is recorded, because
    // the document knows checked and not checked and nothing between.
    source.set_CellState(3, 1, CheckStateMixed);
    const auto doc = reparsed(*source.toXML({}, true, true, true, true));
    source.set_CellState(3, 1, CheckStateUnchecked); // a mixed state comes back unchecked
    const std::vector<std::string> expected = describe(source);

    DataSource copy;
    // The target starts with columns, rows and a selection of its own, so the comparison fails if
    // anything of them is left over.
    copy.AddColumn("stale");
    fillTable(copy, 2, 3);
    copy.set_Selected(0, true);
    ASSERT_EQ(copy.fromXML(*doc, -1), XmlReadStatus::Read);
    EXPECT_EQ(describe(copy), expected);
    EXPECT_EQ(copy.SelectionCount(), 0);
    EXPECT_EQ(copy.ColumnOptionList(1), nullptr) << "option lists are not read";

    // Reading a table's own document replaces its rows and columns and does not append to them.
    // The expected lines were recorded before this, so they are not affected by it.
    ASSERT_EQ(source.fromXML(*doc, -1), XmlReadStatus::Read);
    EXPECT_EQ(describe(source), expected);

    // And once more from the copy: nothing drifts.
    EXPECT_EQ(gridXmlText(*copy.toXML({}, true, true, true, true)),
              gridXmlText(*source.toXML({}, true, true, true, true)));
}

TEST(DataSourceXmlWrite, CellListsMoveEveryKindOfValueExactly) {
    DataSource source;
    buildRichTable(source);
    // Empty cells are listed as well, so the document has an element for each position of the
    // grid.
    std::vector<Pair> cells;
    for (std::int64_t r = 0; r < source.Count(); ++r)
        for (std::int64_t c = 0; c < source.ColumnCount(); ++c)
            cells.push_back({r, c});
    const auto doc = reparsed(*source.toXML(cells));
    DataSource target;
    // A cell list carries no rows, columns or tree, so the target needs the same structure first.
    // Values and formats are then wiped, and only the cell elements can bring them back.
    buildRichTable(target);
    for (std::int64_t r = 0; r < target.Count(); ++r)
        for (std::int64_t c = 0; c < target.ColumnCount(); ++c) {
            target.set_CellValue(r, c, Variant());
            target.set_CellFormat(r, c, nullptr);
        }
    // The position comes from the element's attributes but is handed over by the caller; they are
    // read as 64-bit numbers to match the grid's row and column type.
    for (const pugi::xpath_node& cell : doc->select_nodes("/cels/Cell"))
        target.CellFromXML(cell.node(), cell.node().attribute("row").as_llong(),
                           cell.node().attribute("column").as_llong());
    EXPECT_EQ(describe(target), describe(source));
}
