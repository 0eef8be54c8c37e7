// A cell's text height: the cells that have none, empty cells of the other
// kinds, the width left after padding, check box, hierarchy and a given
// width, a format's bold, and a text that cannot be laid out.
#include "kit/grid/engine/TextMeasure.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QFontMetricsF>

using namespace enginetest;
using TamrinDataView::Internal::wrappedTextHeight;

namespace {

class EngineTextMeasure : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        ASSERT_TRUE(settle());
        fill(4, 3);
        grid->mAllowsUnderflow = true;
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        grid->set_iCellPadding(4);
    }
    // What the cell's text measures at a text width w; a long word, so that
    // every few points of width change the number of lines.
    i64 expected(i64 row, i64 column, i64 w, bool bold = false) {
        const QFont font = grid->TextFontFor(nullptr, grid->iCellFont(row, column), bold, false,
                                             double(grid->iCellTextSize(row, column)));
        return 8 + wrappedTextHeight(source()->CellText(row, column), double(w), font);
    }
    const QString kLong = QString(120, u'm');
};

} // namespace

TEST_F(EngineTextMeasure, CellsWithoutATextHeight) {
    auto ds = source();
    ds->set_CellType(0, 0, TamrinDataView::CellTypePopup);
    ds->set_CellType(0, 1, TamrinDataView::CellTypeProgress);
    ds->set_CellValue(1, 0, TamrinDataView::Variant(QString()));
    ds->set_CellValue(1, 1, TamrinDataView::Variant(QString()));
    ds->set_CellType(1, 1, TamrinDataView::CellTypeCheckBox);
    ds->set_CellValue(1, 2, TamrinDataView::Variant(QString()));
    ds->set_CellType(1, 2, TamrinDataView::CellTypeEditable); // (a date cell always shows a date)
    ds->set_isGroup(3, true);
    struct Case {
        i64 row, column, expected;
    };
    for (const Case& c : {Case{0, 0, -1}, Case{0, 1, -1}, Case{1, 0, -1}, Case{1, 1, 8},
                          Case{1, 2, 8}, Case{4, 0, -1}, Case{3, 1, -1}})
        EXPECT_EQ(grid->iCellTextHeight(c.row, c.column, -1), c.expected)
            << c.row << "," << c.column;
}

TEST_F(EngineTextMeasure, TheWidthLeftForTheText) {
    auto ds = source();
    ds->set_CellValue(0, 1, TamrinDataView::Variant(QStringLiteral("Hello")));
    const i64 oneLine = grid->iCellTextHeight(0, 1, -1);
    EXPECT_EQ(oneLine, expected(0, 1, 92)) << "padding 4 each side of 100";
    EXPECT_GT(oneLine, 8);

    for (i64 r = 0; r < 3; ++r)
        for (i64 c = 0; c < 3; ++c)
            ds->set_CellValue(r, c, TamrinDataView::Variant(kLong));
    EXPECT_EQ(grid->iCellTextHeight(0, 1, -1), expected(0, 1, 92));
    EXPECT_EQ(grid->iCellTextHeight(0, 1, 60), expected(0, 1, 60)) << "a given width";
    ds->set_CellType(0, 2, TamrinDataView::CellTypeCheckBox);
    EXPECT_EQ(grid->iCellTextHeight(0, 2, -1), expected(0, 2, 92 - 18 - 4))
        << "the box and its gap";

    grid->set_iHierarchical(true);
    ds->set_RowDepth(2, 2);
    EXPECT_EQ(grid->iCellTextHeight(2, 0, -1), expected(2, 0, 92 - 45)) << "three levels";
    EXPECT_EQ(grid->iCellTextHeight(2, 0, 80), expected(2, 0, 80 - 45));
    EXPECT_EQ(grid->iCellTextHeight(2, 1, -1), expected(2, 1, 92)) << "only the first column";

    // A format's bold measures bold.
    grid->set_iCellBold(1, 1, true);
    EXPECT_EQ(grid->iCellTextHeight(1, 1, -1), expected(1, 1, 92, true));
}

TEST_F(EngineTextMeasure, ATextThatCannotBeLaidOut) {
    source()->set_CellValue(0, 0, TamrinDataView::Variant(QString(QChar(0xD800))));
    EXPECT_EQ(grid->iCellTextHeight(0, 0, -1), 8 + 1);
    EXPECT_EQ(grid->Calculate_CellTextFittingRange(QStringLiteral("x"), 1, 2, QString(), false,
                                                   false, 12),
              0);
}

// A long text is measured over every line it takes, however wide it is on
// one line: one word a line at a large size (past 2^25 units in all, where
// the one-line test's width wrapped around and answered one line), and
// texts of paragraphs, breaks first or between, the sum of their lines.
TEST_F(EngineTextMeasure, ALongTextIsMeasuredOverEveryLineItTakes) {
    auto ds = source();
    constexpr i64 kSize = 96;
    grid->set_iCellTextSize(0, 1, kSize);
    const QFont font =
        grid->TextFontFor(nullptr, grid->iCellFont(0, 1), false, false, double(kSize));
    const QString word = QStringLiteral("abcdefgh ");
    const double wordWidth = QFontMetricsF(font).horizontalAdvance(word);
    // Room for one word a line, not two.
    const i64 w = i64(wordWidth * 1.5);
    const auto height = [&](const QString& text) {
        ds->set_CellValue(0, 1, TamrinDataView::Variant(text));
        return grid->iCellTextHeight(0, 1, w) - 8;
    };
    const i64 line = height(QStringLiteral("abcdefgh"));
    ASSERT_GT(line, 0);
    struct Case {
        const char* what;
        QString text;
        i64 lines;
    };
    const Case cases[] = {
        {"a thousand words", word.repeated(1000), 1000},
        {"a hundred thousand words", word.repeated(100000), 100000},
        {"breaks first", QString(200000, u'\n') + word.repeated(1000), 201000},
        {"CR LF between paragraphs", (word.repeated(20) + QStringLiteral("\r\n")).repeated(5000),
         5000 * 20 + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(height(c.text), c.lines * line)
            << c.what << ": " << c.text.size() << " units, "
            << double(c.text.size()) / double(word.size()) * wordWidth << " wide on one line";
}
