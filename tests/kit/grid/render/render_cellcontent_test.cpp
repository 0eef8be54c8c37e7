// Cell content as a rendered row shows it: the text colour rules (selected,
// disabled, a column's own colour, a cell format), the owner's CellTextPaint
// taking over or restyling the text, the edited cell, masked and progress
// cells.
#include "tests/kit/grid/render/RenderFixture.h"

namespace rendertest {
namespace {

using TamrinDataView::FormatDictionary;
using TamrinDataView::Variant;

// Pixels of r close to colour c.
int pixelsNear(const QImage& image, const QRect& r, QRgb c) {
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) +
                    std::abs(qBlue(p) - qBlue(c)) <
                30)
                ++n;
        }
    return n;
}

class CellContentTest : public RenderFixture {
protected:
    static constexpr int kColumnWidth = 100;
    void SetUp() override {
        RenderFixture::SetUp();
        fill(4, 4);
        grid->miCellPadding = 2;
        // Text large enough for its strokes to have solid cores.
        grid->mTextSize = 22.0;
        source()->set_DefaultRowHeight(kRowHeight);
    }
    static constexpr int kRowHeight = 32;
    QImage row(i64 r) {
        return grid->Render_RowSeg(r, 0, kWindowWidth, kRowHeight, false, 0, 4, 1.0, true);
    }
    static QRect cell(int column) {
        return QRect(column * kColumnWidth, 0, kColumnWidth, kRowHeight);
    }
};

TEST_F(CellContentTest, TextTakesTheColourOfItsState) {
    source()->set_Selected(1, true);
    showFocused();
    const QImage plain = row(0);
    EXPECT_GT(pixelsNear(plain, cell(1), rgb(kText)), 10);

    const QImage selected = row(1);
    EXPECT_GT(pixelsNear(selected, cell(1), rgb(kHighlightedText)), 10);
    EXPECT_EQ(pixelsNear(selected, cell(1), rgb(kText)), 0);

    // Not focused: the plain text colour over the inactive selection.
    focusNeighbour();
    EXPECT_GT(pixelsNear(row(1), cell(1), rgb(kText)), 10);

    focusGrid();
    grid->miListDisabledTextColor = 0x00C00000u;
    grid->setEnabled(false);
    EXPECT_GT(pixelsNear(row(0), cell(1), rgb(0x00C00000u)), 10);
}

TEST_F(CellContentTest, AColumnsTextColourWinsOverTheHighlight) {
    source()->Column(2)->TextColor = 0x0000A000u;
    source()->set_Selected(1, true);
    showFocused();
    const QImage selected = row(1);
    EXPECT_GT(pixelsNear(selected, cell(2), rgb(0x0000A000u)), 10);
    EXPECT_GT(pixelsNear(selected, cell(1), rgb(kHighlightedText)), 10);
}

TEST_F(CellContentTest, ACellFormatSetsColourAndSize) {
    auto format = std::make_shared<FormatDictionary>();
    format->set_Value(QStringLiteral("TextColor"), Variant::fromColor(0x000000C0u));
    source()->set_CellFormat(0, 1, format);
    showFocused();
    const QImage before = row(0);
    EXPECT_GT(pixelsNear(before, cell(1), rgb(0x000000C0u)), 10);
    EXPECT_EQ(pixelsNear(before, cell(2), rgb(0x000000C0u)), 0);

    const int inkAtGridSize = inkPixels(before, cell(1), rgb(kRowA));
    format->set_Value(QStringLiteral("TextSize"), Variant(std::int64_t(11)));
    grid->InvalidateAllCells();
    // Half the grid's size: about a quarter of the ink.
    EXPECT_LT(inkPixels(row(0), cell(1), rgb(kRowA)), inkAtGridSize / 2);
}

TEST_F(CellContentTest, TheOwnerMayDrawOrRestyleTheText) {
    showFocused();
    struct Asked {
        i64 row, column, x, width;
    };
    std::vector<Asked> asked;
    grid->events.CellTextPaint = [&](QPainter& g, i64 r, i64 c, i64 x, i64 /*y*/, i64 width) {
        asked.push_back({r, c, x, width});
        if (c == 1) return true; // drew it (here: nothing)
        if (c == 2) g.setPen(QColor(0xC0, 0x00, 0xC0));
        return false;
    };
    const QImage picture = row(0);
    EXPECT_EQ(inkPixels(picture, cell(1), rgb(kRowA)), 0);
    EXPECT_GT(pixelsNear(picture, cell(2), qRgb(0xC0, 0x00, 0xC0)), 10);
    EXPECT_GT(pixelsNear(picture, cell(3), rgb(kText)), 10);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].row, 0);
    EXPECT_EQ(asked[1].column, 1);
    EXPECT_EQ(asked[1].x, 2);                    // the padding, in points
    EXPECT_EQ(asked[1].width, kColumnWidth - 4); // less the padding on both sides

    // At scale 2 the owner still gets points, the width as well as the x (a
    // width in pixels put a right-aligned text past the cell's end).
    asked.clear();
    probe().mBackingScale = 2.0;
    grid->Calculate_ColumnWidths();
    ASSERT_EQ(grid->ScaledColumnWidths[1], 2.0 * kColumnWidth);
    grid->Render_RowSeg(0, 0, 2 * kWindowWidth, 2 * kRowHeight, false, 0, 4, 2.0, true);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].x, 2);
    EXPECT_EQ(asked[1].width, kColumnWidth - 4);
}

// The style the owner's CellTextPaint leaves on its painter reaches the
// default text: a character spacing of 1000 hundredths kerns each letter by
// 10 pixels, and a font made bold keeps its size.
TEST_F(CellContentTest, TheOwnersSpacingAndFontReachTheDefaultText) {
    showFocused();
    grid->events.CellTextPaint = [](QPainter& g, i64, i64 c, i64, i64, i64) {
        QFont f = g.font();
        if (c == 1) f.setBold(true);
        if (c == 2) f.setLetterSpacing(QFont::AbsoluteSpacing, 1000.0);
        g.setFont(f);
        return false;
    };
    const QImage picture = row(0);
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        picture.save(QStringLiteral("/tmp/output_spacing.png"));
    // The ink's extent in a cell, across or down.
    const auto extent = [&](int column, bool across) {
        int first = -1, last = -1;
        for (int i = 0; i < (across ? kColumnWidth : kRowHeight); ++i) {
            const QRect line = across ? QRect(column * kColumnWidth + i, 0, 1, kRowHeight)
                                      : QRect(column * kColumnWidth, i, kColumnWidth, 1);
            if (inkPixels(picture, line, rgb(kRowA)) > 0) {
                if (first < 0) first = i;
                last = i;
            }
        }
        return last - first;
    };
    const int plain = extent(3, true); // "r0c3", as wide as "r0c2" without spacing
    ASSERT_GT(plain, 10);
    EXPECT_NEAR(extent(2, true), plain + 30, 4) << "three gaps of 10 between four letters";
    EXPECT_NEAR(extent(0, true), plain, 2) << "no spacing without the owner";
    EXPECT_EQ(extent(1, false), extent(3, false)) << "bold, at the grid's size";
}

TEST_F(CellContentTest, TheEditedCellProgressAndMaskedCells) {
    source()->set_CellType(0, 3, TamrinDataView::CellTypeProgress);
    showFocused();
    grid->meditingCell = TamrinDataView::Pair{0, 1};
    const QImage picture = row(0);
    EXPECT_EQ(inkPixels(picture, cell(1), rgb(kRowA)), 0) << "edited";
    EXPECT_GT(inkPixels(picture, cell(2), rgb(kRowA)), 10);
    grid->meditingCell = TamrinDataView::Pair{};
    // A progress cell shows its bar and never its text.
    source()->set_CellValue(0, 3, Variant(0.5));
    const QImage bar = row(0).copy(cell(3));
    EXPECT_GT(inkPixels(bar, bar.rect(), rgb(kRowA)), 10) << "progress";
    grid->Clear_CachedRow(0);
    source()->set_CellValue(0, 3, Variant(QStringLiteral("0.5")));
    EXPECT_EQ(row(0).copy(cell(3)), bar) << "progress text";

    // A masked cell shows one bullet per character.
    source()->set_CellValue(1, 0, Variant("abc"));
    source()->set_CellType(1, 0, TamrinDataView::CellTypeEditableMasked);
    source()->set_CellValue(1, 1, Variant(QString(3, QChar(0x2022))));
    const QImage masked = row(1);
    const QImage left = masked.copy(cell(0));
    const QImage right = masked.copy(cell(1));
    EXPECT_GT(inkPixels(left, left.rect(), rgb(kRowB)), 5);
    EXPECT_EQ(left, right);
}

} // namespace
} // namespace rendertest
