// The child-row, dragged-rows and column pictures: their sizes, the gap the
// dragged rows leave, the shadow's margins, opacity, the cap on a huge drag,
// the selection shown and kept, and the column's heading and translucency.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <stdexcept>

namespace rendertest {
namespace {

using enginetest::cellText;
using TamrinDataView::Internal::DataSource;

class RowPictures : public RenderFixture {
protected:
    // A folder row 0 with n children of the given height, expanded.
    void folderWithChildren(i64 n, i64 height) {
        std::shared_ptr<DataSource> ds = source();
        ds->AddColumn(QStringLiteral("C0"));
        ds->AddColumn(QStringLiteral("C1"));
        ds->set_DefaultRowHeight(height);
        ds->AddRow(QStringList{QStringLiteral("folder")});
        ds->set_isFolder(0, true);
        ds->set_RowExpanded(0, true);
        for (i64 i = 0; i < n; ++i)
            ds->AddChildRow(0, QStringList{cellText(i + 1, 0), cellText(i + 1, 1)});
        grid->reset_rowtops(0);
    }
    static int opaqueRows(const QImage& image, int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) ++n;
        return n;
    }
};

TEST_F(RowPictures, ChildRowsMeasureEveryDescendant) {
    folderWithChildren(300, 22);
    show();
    settle();
    probe().mBackingScale = 2.0;
    grid->Render_ChildRows(0);
    EXPECT_EQ(grid->FolderAnimationMax, 13200);
    ASSERT_FALSE(grid->ChildRowsImage.isNull());
    // Only the rows down to the control's bottom are in the picture.
    EXPECT_LE(grid->ChildRowsImage.height(), (kWindowHeight + 44) * 2);
    EXPECT_EQ(grid->ChildRowsImage.width(), kWindowWidth * 2);
    // A plain row changes nothing.
    grid->Render_ChildRows(5);
    EXPECT_TRUE(grid->ChildRowsImage.isNull());
    EXPECT_EQ(grid->FolderAnimationMax, 13200);
}

TEST_F(RowPictures, ChildRowsAreCappedAtFiveThousandPixels) {
    window->resize(2600, 3000);
    grid->setGeometry(0, 0, 2600, 3000);
    folderWithChildren(200, 22);
    show();
    settle();
    probe().mBackingScale = 2.0;
    grid->Render_ChildRows(0);
    EXPECT_EQ(grid->ChildRowsImage.width(), 5000);
    EXPECT_EQ(grid->ChildRowsImage.height(), 5000);
}

TEST_F(RowPictures, DraggedRowsLeaveTheirGapUnderAShadow) {
    fill(10, 2);
    source()->set_DefaultRowHeight(22);
    grid->reset_rowtops(0);
    show();
    settle();
    probe().mBackingScale = 2.0;
    grid->DraggingRows = {2, 3, 4};
    grid->Render_DraggingRows(false);
    EXPECT_EQ(grid->DraggingRowsImageSpace, 66);
    // 132 pixels of rows, 10 of shadow above and 21 below (no side margins).
    EXPECT_EQ(grid->DraggingRowsImage.height(), 132 + 10 + 21);
    EXPECT_EQ(grid->DraggingRowsImage.width(), kWindowWidth * 2);
    grid->Render_DraggingRows(true);
    EXPECT_EQ(grid->DraggingRowsImage.width(), kWindowWidth * 2 + 15 + 30);
    // An opaque row pixel keeps three quarters of its opacity, and no
    // shadow shows through the translucent picture.
    EXPECT_EQ(qAlpha(grid->DraggingRowsImage.pixel(15 + 100, 10 + 66)), 192);
}

TEST_F(RowPictures, DraggedRowsShowUnselectedAndEndSelected) {
    fill(10, 2);
    show();
    settle();
    source()->set_Selected(2, true);
    grid->DraggingRows = {2, 3};
    grid->Render_DraggingRows(false);
    const QImage& pic = grid->DraggingRowsImage;
    // 5 points of shadow above at backing scale 1; both rows in the row colours.
    const QRgb first = pic.pixel(300, 5 + 2);
    EXPECT_NEAR(qRed(first), qRed(rgb(kRowA)) * 192 / 255, 3);
    EXPECT_NE(qBlue(first), qBlue(rgb(kHighlight)) * 192 / 255);
    EXPECT_TRUE(source()->Selected(2));
    EXPECT_TRUE(source()->Selected(3));
    EXPECT_TRUE(grid->RenderRowsUnselected.empty());
}

TEST_F(RowPictures, AHugeDragIsCappedButKeepsItsWholeGap) {
    // Narrow, so the capped picture stays small to blur; taller than the cap
    // can show.
    grid->setGeometry(0, 0, 40, 17000);
    fill(100000, 1);
    show();
    settle();
    probe().mBackingScale = 2.0;
    grid->DraggingRows.resize(100000);
    for (i64 r = 0; r < 100000; ++r)
        grid->DraggingRows[std::size_t(r)] = r;
    grid->Render_DraggingRows(false);
    EXPECT_EQ(grid->DraggingRowsImageSpace, 100000 * source()->DefaultRowHeight());
    // The shadow below is cut where the picture would pass 32000 pixels.
    EXPECT_EQ(grid->DraggingRowsImage.height(), DataViewInternals::kMaxDraggingRowsSide);
    // Only the rows inside were rendered into the drag cache.
    EXPECT_LE(i64(grid->rendered_DraggingRows.size()),
              DataViewInternals::kMaxDraggingRowsSide / (2 * source()->DefaultRowHeight()) + 1);
}

TEST_F(RowPictures, ADragShowsNoMoreRowsThanTheControlIsHigh) {
    fill(1000, 2);
    show();
    settle();
    probe().mBackingScale = 2.0;
    grid->DraggingRows.resize(1000);
    for (i64 r = 0; r < 1000; ++r)
        grid->DraggingRows[std::size_t(r)] = r;
    grid->Render_DraggingRows(false);
    EXPECT_EQ(grid->DraggingRowsImageSpace, 1000 * source()->DefaultRowHeight());
    // The control's height in pixels, 10 of shadow above and 21 below.
    const QImage& pic = grid->DraggingRowsImage;
    EXPECT_EQ(pic.height(), kWindowHeight * 2 + 10 + 21);
    EXPECT_EQ(qAlpha(pic.pixel(100, 10 + kWindowHeight * 2 - 1)), 192) << "rows to the bottom";
    EXPECT_LE(i64(grid->rendered_DraggingRows.size()),
              kWindowHeight / source()->DefaultRowHeight() + 1);
}

TEST_F(RowPictures, TheOwnersPictureIsUsedAsItComes) {
    fill(10, 2);
    show();
    QImage own(30, 12, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::red);
    grid->DraggingRowsImageSpace = 7;
    grid->events.RenderDraggedRows = [&](const std::vector<i64>& rows) {
        EXPECT_EQ(rows, (std::vector<i64>{1}));
        return own;
    };
    grid->DraggingRows = {1};
    grid->Render_DraggingRows(true);
    EXPECT_EQ(grid->DraggingRowsImage, own);
    EXPECT_EQ(grid->DraggingRowsImageSpace, 7);
}

TEST_F(RowPictures, DraggedCellsShowTheCellOrTheText) {
    fill(10, 3);
    grid->mCellSelectionMode = true;
    show();
    settle();
    source()->set_Selected(1, 1, true);
    grid->Render_DraggingRows(false);
    // One cell: that cell at its own height, under a shadow (none at the sides).
    const i64 cellWidth = source()->Column(1)->WidthActual;
    EXPECT_EQ(grid->DraggingRowsImage.width(), cellWidth);
    EXPECT_EQ(grid->DraggingRowsImage.height(), source()->RowHeight(1) + 5 + 10);
    source()->set_Selected(2, 2, true);
    grid->Render_DraggingRows(false);
    EXPECT_LE(grid->DraggingRowsImage.width(), DataViewInternals::kMaxDraggedTextWidth);
    EXPECT_GT(
        inkPixels(grid->DraggingRowsImage, grid->DraggingRowsImage.rect(), qRgb(255, 255, 255)), 0);
}

// The selection text's box: the widest line + 10 across, the first
// baseline one line height below the box's top (the shadow adds 5 above).
TEST_F(RowPictures, DraggedTextSitsOneLineDownInABoxAsWideAsItsWidestLine) {
    fill(4, 1);
    grid->mCellSelectionMode = true;
    show();
    settle();
    source()->set_CellValue(2, 0, TamrinDataView::Variant("r2c0 wider"));
    source()->set_Selected(1, 0, true);
    source()->set_Selected(2, 0, true);
    grid->Render_DraggingRows(false);
    const QImage& picture = grid->DraggingRowsImage;
    ASSERT_FALSE(picture.isNull());
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        picture.save(QStringLiteral("/tmp/output_dragged_text.png"));
    const double scale = probe().mBackingScale;
    const QFontMetricsF metrics(grid->TextFontFor(nullptr, QString(), false, false, 13.0 * scale));
    // (Qt's measure of laid-out text may add a pixel.)
    EXPECT_NEAR(picture.width(),
                int(metrics.horizontalAdvance(QStringLiteral("r2c0 wider")) + 10.0 * scale), 1);
    // The rows of black ink from the top: the first run is the first line
    // (no descenders), which ends on its baseline.
    const auto dark = [&](int y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) > 200 && qGray(p) < 100) return true;
        }
        return false;
    };
    int y = 0;
    while (y < picture.height() && !dark(y))
        ++y;
    while (y < picture.height() && dark(y))
        ++y;
    EXPECT_NEAR(double(y), 5.0 + metrics.lineSpacing(), 1.0) << "the first baseline";
}

TEST_F(RowPictures, ALongSelectionTextIsCutToTheBox) {
    fill(3000, 1);
    grid->mCellSelectionMode = true;
    show();
    settle();
    for (i64 r = 0; r < 3000; ++r)
        source()->set_Selected(r, 0, true);
    grid->Render_DraggingRows(false);
    EXPECT_LE(grid->DraggingRowsImage.width(), DataViewInternals::kMaxDraggedTextWidth);
    EXPECT_LE(grid->DraggingRowsImage.height(), DataViewInternals::kMaxDraggedTextHeight + 5 + 10);
}

TEST_F(RowPictures, AThrowingHandlerLeavesNoRowShownUnselected) {
    fill(10, 2);
    show();
    settle();
    source()->set_Selected(2, true);
    grid->events.RowWillRender = [](i64) { throw std::runtime_error("owner"); };
    grid->DraggingRows = {2, 3};
    EXPECT_THROW(grid->Render_DraggingRows(false), std::runtime_error);
    grid->events.RowWillRender = nullptr;
    EXPECT_TRUE(grid->RenderRowsUnselected.empty());
    EXPECT_TRUE(grid->renderSelected(2, 0));
}

TEST_F(RowPictures, ColumnPictureUnderItsHeading) {
    fill(20, 3);
    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    show();
    settle();
    const i64 own = source()->Column(1)->WidthActual;
    const QImage opaque = grid->render_Column(1, false, -1);
    EXPECT_EQ(opaque.width(), own);
    EXPECT_EQ(opaque.height(), kWindowHeight + 100); // rows go on below the control
    const QImage faded = grid->render_Column(1, true, -1);
    // A row's opaque pixel keeps four fifths of its opacity.
    EXPECT_EQ(qAlpha(opaque.pixel(own / 2, 30)), 255);
    EXPECT_EQ(qAlpha(faded.pixel(own / 2, 30)), 204);
    const QImage none = grid->render_Column(1, false, 0);
    EXPECT_EQ(none.width(), 1);
    EXPECT_EQ(none.height(), kWindowHeight);
    // The caption shows in the heading cell at the top.
    EXPECT_GT(inkPixels(opaque, QRect(0, 0, int(own), 20), opaque.pixel(int(own) - 3, 10)), 0);
}

} // namespace
} // namespace rendertest
