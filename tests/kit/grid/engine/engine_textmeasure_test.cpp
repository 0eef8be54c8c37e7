// A cell's text height: the cells that have none, empty cells of the other
// kinds, the width left after padding, check box, hierarchy and a given
// width, a format's bold, and a text that cannot be laid out.
#include "kit/grid/engine/TextMeasure.h"
#include "tests/kit/grid/engine/EngineFixture.h"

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
