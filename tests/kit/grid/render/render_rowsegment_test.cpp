// Row segments: a span drawn from its own cell's left edge across a segment
// that starts inside it, covered cells drawn by their owner only, the drop
// target row in the highlight colour, contents without backgrounds, the
// picture's size limits, and a whole row before the control opens.
#include "tests/kit/grid/render/RenderFixture.h"

namespace rendertest {
namespace {

class RowSegmentTest : public RenderFixture {
protected:
    static constexpr int kColumnWidth = 100;
    void SetUp() override {
        RenderFixture::SetUp();
        fill(4, 4);
    }
    QImage segment(i64 row, i64 xOffset, i64 firstColumn, bool backgrounds = true) {
        return grid->Render_RowSeg(row, xOffset, 200, 20, false, firstColumn, 4, 1.0, backgrounds);
    }
};

TEST_F(RowSegmentTest, ASpanIsDrawnFromItsOwnCell) {
    source()->set_CellBackgroundColor(0, 0, 0x00C00000u);
    source()->set_CellBackgroundColor(0, 1, 0x0000C000u);
    source()->set_ColumnSpan(0, 0, 2);
    showFocused();
    // Column 1 of row 0 is covered by column 0's span.
    grid->SpannedCells[grid->Make_cellKey(0, 1, false)] = grid->Make_cellKey(0, 0, false);

    // A segment from column 1's left edge: the spanning cell reaches into it.
    const QImage inside = segment(0, kColumnWidth, 1);
    EXPECT_EQ(inside.pixel(5, 1), rgb(0x00C00000u));
    EXPECT_EQ(inside.pixel(95, 1), rgb(0x00C00000u));
    EXPECT_EQ(inside.pixel(105, 1), rgb(kRowA)); // column 2

    // From column 0 the covered cell draws nothing of its own.
    const QImage whole = segment(0, 0, 0);
    EXPECT_EQ(whole.pixel(150, 1), rgb(0x00C00000u));
}

TEST_F(RowSegmentTest, TheDropTargetRowShowsSelected) {
    showFocused();
    grid->mParentForDrag = 2;
    const QImage target = segment(2, 0, 0);
    EXPECT_EQ(target.pixel(5, 10), rgb(kHighlight));
    EXPECT_EQ(target.pixel(150, 10), rgb(kHighlight));
    EXPECT_EQ(segment(1, 0, 0).pixel(5, 10), rgb(kRowB));
}

TEST_F(RowSegmentTest, WithoutBackgroundsOnlyTheContentsAreDrawn) {
    showFocused();
    const QImage picture = segment(0, 0, 0, false);
    EXPECT_EQ(qAlpha(picture.pixel(90, 2)), 0);
    EXPECT_GT(inkPixels(picture, QRect(0, 0, kColumnWidth, 20), qRgb(255, 255, 255)), 5);
}

TEST_F(RowSegmentTest, PictureSizes) {
    showFocused();
    // The last column is one pixel wider than its scaled width; the picture
    // is as wide as asked, at most 32000 pixels.
    EXPECT_EQ(grid->Render_RowSeg(0, 0, 40000, 20, false, 0, 4, 1.0, true).width(), 32000);
    EXPECT_EQ(grid->Render_RowSeg(0, 0, 0, 0, false, 0, 4, 1.0, true).size(), QSize(1, 1));
    // Into a target: cleared, drawn at its own size, handed back.
    QImage target(120, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::red);
    const QImage drawn = grid->Render_RowSeg(0, 0, 120, 20, false, 0, 4, 1.0, false, &target);
    EXPECT_EQ(drawn.size(), QSize(120, 20));
    EXPECT_EQ(qAlpha(target.pixel(90, 2)), 0);
    EXPECT_EQ(drawn.cacheKey(), target.cacheKey());

    // The last column's cell reaches one pixel past its scaled width: column
    // 3 covers 300 to 399 and its background pixel 400 too.
    source()->set_CellBackgroundColor(0, 3, 0x00C00000u);
    grid->InvalidateAllCells();
    ASSERT_EQ(grid->CachedColumnWidths, (std::vector<i64>{100, 100, 100, 100}));
    const QImage last = grid->Render_RowSeg(0, 0, 500, 20, false, 0, 3, 1.0, true);
    EXPECT_EQ(last.pixel(400, 10), rgb(0x00C00000u));
    EXPECT_EQ(qAlpha(last.pixel(401, 10)), 0);
    // The filler (column 4, the count) fills the rest to the right edge in
    // the row's colour, one pixel wider than the gap: from pixel 399 on.
    const QImage filled = grid->Render_RowSeg(0, 0, 500, 20, false, 0, 4, 1.0, true);
    EXPECT_EQ(filled.pixel(398, 10), rgb(0x00C00000u));
    EXPECT_EQ(filled.pixel(399, 10), rgb(kRowA));
    EXPECT_EQ(filled.pixel(499, 10), rgb(kRowA));
}

TEST_F(RowSegmentTest, AWholeRowBeforeTheControlOpens) {
    int events = 0;
    grid->events.RowWillRender = [&](i64) { ++events; };
    EXPECT_EQ(grid->Render_Row(0, 0).size(), QSize(1, 1));
    EXPECT_EQ(events, 0);
    showFocused();
    events = 0; // the first paint rendered the rows in view
    EXPECT_EQ(grid->Render_Row(0, 0).size(), QSize(kWindowWidth, 20));
    EXPECT_EQ(events, 1);
}

} // namespace
} // namespace rendertest
