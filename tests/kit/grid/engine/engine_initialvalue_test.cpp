// InitialValue: the text a grid loads when it opens. The parser alone (line
// ends, trailing lines, the heading line and its column limit), then the
// loading at opening: headings taken or left, rows added, the text read back.
#include "kit/grid/engine/InitialValue.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <vector>

namespace {

using namespace enginetest;
using TamrinDataView::Internal::parseInitialValue;
using Rows = std::vector<QStringList>;

// CR LF counts as one line end and a lone CR as another, so "a\r\n\rb\n" has an empty line between
// a and b. A line end at the very end opens one more row with a single empty cell, but an empty
// value has no rows at all. Headings leave the rows, yet their line stays in the text.
TEST(InitialValueParse, LinesCellsAndHeadings) {
    struct Case {
        const char* name;
        QString value;
        bool takeHeadings;
        QString text;
        QStringList headings;
        Rows rows;
    };
    const Case cases[] = {
        {"two lines", "a\tb\nc\td", false, "a\tb\nc\td", {}, {{"a", "b"}, {"c", "d"}}},
        {"headings", "a\tb\nc\td", true, "a\tb\nc\td", {"a", "b"}, {{"c", "d"}}},
        {"CR LF", "a\tb\r\nc\td", false, "a\tb\nc\td", {}, {{"a", "b"}, {"c", "d"}}},
        {"CR", "a\tb\rc\td", false, "a\tb\nc\td", {}, {{"a", "b"}, {"c", "d"}}},
        {"mixed", "a\r\n\rb\n", false, "a\n\nb\n", {}, {{"a"}, {""}, {"b"}, {""}}},
        {"trailing line end", "a\tb\n", false, "a\tb\n", {}, {{"a", "b"}, {""}}},
        {"empty cells kept", "\t\tx", false, "\t\tx", {}, {{"", "", "x"}}},
        {"headings only", "h1\th2", true, "h1\th2", {"h1", "h2"}, {}},
        {"empty", "", true, "", {}, {}},
    };
    for (const Case& c : cases) {
        // The limit of 4096 columns is far above what these cases hold, so it plays no part here.
        const auto parsed = parseInitialValue(c.value, c.takeHeadings, 4096);
        EXPECT_EQ(parsed.text, c.text) << c.name;
        EXPECT_EQ(parsed.headings, c.headings) << c.name;
        EXPECT_EQ(parsed.rows, c.rows) << c.name;
    }
}

// Each heading ends with a tab, so the line has eleven cells, the last one empty. The first four
// are kept; the others are dropped and do not turn up in the rows.
TEST(InitialValueParse, AHeadingLineMakesNoMoreColumnsThanAllowed) {
    QString line;
    for (int i = 0; i < 10; ++i)
        line += QStringLiteral("h%1\t").arg(i);
    const auto parsed = parseInitialValue(line + QStringLiteral("\nrow"), true, 4);
    EXPECT_EQ(parsed.headings, (QStringList{"h0", "h1", "h2", "h3"}));
    EXPECT_EQ(parsed.rows, (Rows{{"row"}}));
}

// Reads the loaded table back from the data source, so the tests compare what was stored and not
// what the parser returned.
class EngineInitialValue : public EngineFixture {
protected:
    QStringList headings() {
        QStringList out;
        for (i64 c = 0; c < source()->ColumnCount(); ++c)
            out << source()->ColumnHeading(c);
        return out;
    }
    // Each row is read across all columns, whatever its line held. A line shorter than the table
    // therefore shows empty cells: the row "1" in three columns reads "1", "", "".
    Rows rows() {
        Rows out;
        for (i64 r = 0; r < source()->Count(); ++r) {
            QStringList cells;
            for (i64 c = 0; c < source()->ColumnCount(); ++c)
                cells << source()->CellText(r, c);
            out.push_back(cells);
        }
        return out;
    }
};

// The first line becomes headings only if the grid has a heading and none was set before;
// otherwise it is loaded as a row like the others.
TEST_F(EngineInitialValue, LoadedAtOpening) {
    struct Case {
        const char* name;
        QString value;
        bool hasHeading;
        bool headingWasSet;
        QStringList columnsBefore;
        QStringList headings;
        Rows rows;
    };
    // Headings replace those of existing columns from the left. With x, y, z over H0 and H1 a
    // third column is added; with x alone over three columns, H1 and H2 keep their names.
    const Case cases[] = {
        {"no heading",
         "a\tb\nc\td",
         false,
         false,
         {"H0", "H1"},
         {"H0", "H1"},
         {{"a", "b"}, {"c", "d"}}},
        {"heading taken", "a\tb\nc\td", true, false, {"H0", "H1"}, {"a", "b"}, {{"c", "d"}}},
        {"heading set before",
         "a\tb\nc\td",
         true,
         true,
         {"H0", "H1"},
         {"H0", "H1"},
         {{"a", "b"}, {"c", "d"}}},
        {"trailing line end",
         "a\tb\n",
         false,
         false,
         {"H0", "H1"},
         {"H0", "H1"},
         {{"a", "b"}, {"", ""}}},
        {"more headings than columns",
         "x\ty\tz\n1\t2\t3",
         true,
         false,
         {"H0", "H1"},
         {"x", "y", "z"},
         {{"1", "2", "3"}}},
        {"fewer headings",
         "x\n1",
         true,
         false,
         {"H0", "H1", "H2"},
         {"x", "H1", "H2"},
         {{"1", "", ""}}},
        {"headings on an empty grid", "x\ty", true, false, {}, {"x", "y"}, {}},
        {"empty", "", true, false, {"H0"}, {"H0"}, {}},
    };
    for (const Case& c : cases) {
        // The value is loaded when the grid opens, so a grid already shown cannot serve the next
        // case, and its columns and rows would be mixed into the new ones.
        SetUp(); // a fresh window and engine each time
        for (const QString& h : c.columnsBefore)
            source()->AddColumn(h);
        // These three have to be in place before show(), since the opening reads them.
        engine().mInitialValue = c.value;
        engine().miHasHeading = c.hasHeading;
        engine().HeadingWasSet = c.headingWasSet;
        show();
        EXPECT_EQ(headings(), c.headings) << c.name;
        EXPECT_EQ(rows(), c.rows) << c.name;
    }
}

TEST_F(EngineInitialValue, ReadsBackWithLineFeeds) {
    // Makes two columns and no rows. There is no heading line here to make columns from, and
    // rows() reads only as far as the columns go.
    fill(0, 2);
    engine().mInitialValue = QStringLiteral("a\tb\r\nc\td\re\tf");
    show();
    // Opening also rewrites the stored value: both the CR LF and the lone CR have become LF, while
    // the tabs stay.
    EXPECT_EQ(engine().mInitialValue, QStringLiteral("a\tb\nc\td\ne\tf"));
    EXPECT_EQ(rows(), (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
}

} // namespace
