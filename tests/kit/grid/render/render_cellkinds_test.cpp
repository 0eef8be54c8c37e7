// The kinds of cell content by their pixels: a cell's picture placed by its
// column's alignment, the pop-up and date widgets at a cell's right edge,
// row-number cells drawn as heading cells, the pill behind a group title
// that rows would be dropped into, and the open editor's picture in the
// scrolling layer.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/render/RenderFixture.h"

#include <QLineEdit>

namespace rendertest {
namespace {

constexpr QRgb kPictureColour = qRgb(0, 0, 255);

class CellKinds : public RenderFixture {
protected:
    static constexpr int kColumnWidth = 100;
    static constexpr int kRowHeight = 32;
    void SetUp() override {
        RenderFixture::SetUp();
        fill(3, 4);
        grid->miCellPadding = 2;
        source()->set_DefaultRowHeight(kRowHeight);
    }
    QImage row(i64 r) {
        return grid->Render_RowSeg(r, 0, kWindowWidth, kRowHeight, false, 0, 4, 1.0, true);
    }
    static QRect cell(int column) {
        return QRect(column * kColumnWidth, 0, kColumnWidth, kRowHeight);
    }
    // The bounding box of the pixels of colour c in r (empty when none).
    static QRect boxOf(const QImage& image, const QRect& r, QRgb c) {
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) == c) box |= QRect(x, y, 1, 1);
        return box;
    }
};

TEST_F(CellKinds, ACellsPictureFollowsItsColumnsAlignment) {
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(kPictureColour);
    for (i64 c = 0; c < 4; ++c) {
        source()->set_CellPicture(0, c, picture);
        source()->set_ColumnAlignment(c, c + 1); // left, centre, right, decimal
    }
    showFocused();
    const QImage shown = row(0);
    // Left: at the text's start, the text after it.
    const QRect left = boxOf(shown, cell(0), kPictureColour);
    EXPECT_EQ(left.size(), QSize(10, 10));
    EXPECT_LE(left.left(), 6);
    EXPECT_EQ(left.center().y(), kRowHeight / 2 - 1) << "centred in the row less the padding";
    const QRect text =
        boxOf(shown, cell(0).adjusted(left.right() - cell(0).left(), 0, 0, 0), rgb(kText));
    EXPECT_FALSE(text.isEmpty());
    for (int y = 0; y < kRowHeight; ++y)
        for (int x = 0; x <= left.right(); ++x)
            EXPECT_NE(shown.pixel(x, y), rgb(kText)) << "no text under the picture at " << x;
    // Centre: about the cell's middle.
    const QRect centre = boxOf(shown, cell(1), kPictureColour);
    EXPECT_EQ(centre.size(), QSize(10, 10));
    EXPECT_NEAR(centre.center().x(), cell(1).center().x(), 3);
    // Right: against the right padding.
    const QRect right = boxOf(shown, cell(2), kPictureColour);
    EXPECT_EQ(right.size(), QSize(10, 10));
    EXPECT_EQ(right.right(), cell(2).right() - 2);
    // Decimal alignment shows none.
    EXPECT_TRUE(boxOf(shown, cell(3), kPictureColour).isEmpty());
}

TEST_F(CellKinds, PopupAndDateCellsShowTheirWidgetAtTheRightEdge) {
    source()->set_CellType(0, 1, TamrinDataView::CellTypePopup);
    source()->set_CellType(0, 2, TamrinDataView::CellTypeDatePopup);
    showFocused();
    const QImage shown = row(0);
    // The 15 points before the right padding: the widget's, empty beside
    // the short text of a plain cell.
    const auto widgetArea = [](int column) {
        return QRect(column * kColumnWidth + kColumnWidth - 2 - 15, 0, 15, kRowHeight);
    };
    EXPECT_EQ(inkPixels(shown, widgetArea(0), rgb(kRowA)), 0);
    EXPECT_GT(inkPixels(shown, widgetArea(1), rgb(kRowA)), 10) << "the pop-up's arrows";
    EXPECT_GT(inkPixels(shown, widgetArea(2), rgb(kRowA)), 10) << "the date mark";
    // Centred in the row's height: ink in the middle band, none at the edges.
    EXPECT_GT(inkPixels(shown, widgetArea(1).adjusted(0, 8, 0, -8), rgb(kRowA)), 0);
    EXPECT_EQ(inkPixels(shown, widgetArea(1).adjusted(0, 0, 0, -(kRowHeight - 2)), rgb(kRowA)), 0);
}

TEST_F(CellKinds, RowNumberCellsAreDrawnAsHeadingCells) {
    constexpr imvaro::ColorValue kHeading = 0x005A8CC8u;
    source()->set_ColumnType(0, TamrinDataView::CellTypeRowNumber);
    grid->set_iUsesSystemHeaders(false);
    grid->set_iFlatHeader(true);
    grid->set_iHeadingBGColor(kHeading);
    showFocused();
    const QImage shown = row(1);
    // Row 1's colour is the second alternating one everywhere but in the
    // row-number cell, which has the heading's background and its caption.
    EXPECT_EQ(shown.pixel(cell(0).right() - 3, 3), rgb(kHeading));
    EXPECT_EQ(shown.pixel(cell(1).right() - 3, 3), rgb(kRowB));
    EXPECT_GT(inkPixels(shown, cell(0), rgb(kHeading)), 10);
}

TEST_F(CellKinds, AGroupRowsDropsIntoItOnAHighlightPill) {
    std::shared_ptr<TamrinDataView::Internal::DataSource> ds = source();
    ds->InsertRow(0, QStringList{QStringLiteral("Group title")});
    ds->set_isGroup(0, true);
    grid->reset_rowtops(0);
    showFocused();
    const QRect title(0, 0, kColumnWidth * 2, kRowHeight);
    const QImage plain = row(0);
    EXPECT_GT(inkPixels(plain, title, rgb(kRowA)), 0);
    EXPECT_TRUE(boxOf(plain, title, rgb(kHighlight)).isEmpty());
    grid->mParentForDrag = 0;
    grid->InvalidateAllCells();
    const QImage target = row(0);
    const QRect pill = boxOf(target, title, rgb(kHighlight));
    ASSERT_FALSE(pill.isEmpty());
    EXPECT_LE(pill.left(), 8) << "from the title's start";
    EXPECT_GT(pill.width(), 40) << "as wide as the title";
    EXPECT_LT(pill.width(), kColumnWidth * 2);
    EXPECT_GE(pill.top(), 2);
    EXPECT_GT(boxOf(target, pill, rgb(kHighlightedText)).width(), 20) << "the title on the pill";
}

TEST_F(CellKinds, TheOpenEditorShowsInTheScrollingLayer) {
    grid->set_iHasHeading(true);
    source()->set_CellType(0, 1, TamrinDataView::CellTypeEditable);
    source()->set_CellValue(0, 1, TamrinDataView::Variant("WWWW"));
    showFocused();
    const TamrinGeometry::IntRect r = grid->Calculate_RectFromCell(0, 1, false, false);
    const int heading = int(grid->Calculate_HeadingSpace(false));
    const QRect at(int(r.Left), int(r.Top) + heading, int(r.Width), int(r.Height));
    // The editor's selected text is marked in its palette's highlight, a
    // colour the grid's own drawing (system colours off) never uses.
    const auto marked = [&](const QImage& image) {
        const QColor mark = grid->Edit->palette().color(QPalette::Active, QPalette::Highlight);
        int n = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - mark.red()) + std::abs(p.green() - mark.green()) +
                        std::abs(p.blue() - mark.blue()) <
                    30)
                    ++n;
            }
        return n;
    };
    ASSERT_TRUE(grid->Edit);
    EXPECT_EQ(marked(paintLayer()), 0);
    grid->iEditCell(0, 1);
    ASSERT_TRUE(grid->Edit->isVisible());
    grid->InvalidateAllCells();
    const QImage editing = paintLayer();
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        editing.save(QStringLiteral("/tmp/output_editor_layer.png"));
    EXPECT_GT(marked(editing), 50) << "the editor's picture, its text selected, over the cell";
}

} // namespace
} // namespace rendertest
