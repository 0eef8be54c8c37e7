// Widget pictures: check-box sizes and slots by scale, state, window and
// enabled box; one pop-up and one date picture for every cell size; the
// progress bar's fill; nothing before the control opens.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QPainter>

namespace rendertest {
namespace {

class WidgetPictures : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        DataViewInternals::resetSharedRenderState();
    }
    void TearDown() override {
        DataViewInternals::resetSharedRenderState();
        RenderFixture::TearDown();
    }
    // How far right the bar's fill reaches along its middle row, as a
    // fraction of the width: the last column unlike the empty bar's.
    static double fillFraction(const QImage& bar, const QImage& empty) {
        const int y = bar.height() / 2;
        int last = -1;
        for (int x = 0; x < bar.width(); ++x) {
            const QRgb p = bar.pixel(x, y);
            const QRgb e = empty.pixel(x, y);
            if (std::abs(qRed(p) - qRed(e)) + std::abs(qGreen(p) - qGreen(e)) +
                    std::abs(qBlue(p) - qBlue(e)) >
                40)
                last = x;
        }
        return double(last + 1) / double(bar.width());
    }
};

TEST_F(WidgetPictures, CheckBoxSideFollowsTheBackingScale) {
    show();
    for (const auto& [scale, side] : {std::pair{1.0, 18}, {2.0, 36}, {1.5, 27}}) {
        probe().mBackingScale = scale;
        const QImage box = grid->Render_CheckBox(1, true, 0, grid);
        EXPECT_EQ(box.width(), side) << scale;
        EXPECT_EQ(box.height(), side) << scale;
    }
}

TEST_F(WidgetPictures, CheckBoxSlots) {
    showFocused();
    const QImage on = grid->Render_CheckBox(1, true, 0, grid);
    const QImage off = grid->Render_CheckBox(0, true, 0, grid);
    const QImage mixed = grid->Render_CheckBox(2, true, 0, grid);
    // The three states look different.
    EXPECT_NE(on, off);
    EXPECT_NE(on, mixed);
    EXPECT_NE(off, mixed);
    EXPECT_GT(inkPixels(on, on.rect(), qRgb(255, 255, 255)), 0);
    // Cached: the same picture again; state 3 is mixed too.
    EXPECT_EQ(grid->Render_CheckBox(1, true, 0, grid).cacheKey(), on.cacheKey());
    EXPECT_EQ(grid->Render_CheckBox(3, true, 0, grid).cacheKey(), mixed.cacheKey());
    // A disabled box takes the inactive slot, and the unchecked one serves all.
    const QImage disabledOn = grid->Render_CheckBox(1, false, 0, grid);
    EXPECT_NE(disabledOn.cacheKey(), on.cacheKey());
    EXPECT_EQ(grid->CheckboxInactiveCheckedPic.cacheKey(), disabledOn.cacheKey());
    EXPECT_EQ(grid->Render_CheckBox(0, false, 0, grid).cacheKey(), off.cacheKey());
    EXPECT_FALSE(grid->Render_CheckBox(2, false, 0, grid).isNull());
    EXPECT_FALSE(grid->CheckboxInactiveMixedPic.isNull());
}

TEST_F(WidgetPictures, CheckBoxOfAnInactiveWindowLooksInactive) {
    showFocused();
    const QImage active = grid->Render_CheckBox(1, true, 0, grid);
    deactivate();
    const QImage inactive = grid->Render_CheckBox(1, true, 0, grid);
    EXPECT_EQ(inactive.cacheKey(), grid->CheckboxInactiveCheckedPic.cacheKey());
    EXPECT_NE(inactive.cacheKey(), active.cacheKey());
}

TEST_F(WidgetPictures, AScaleChangeOrAnInvalidationDropsAllFive) {
    showFocused();
    for (const i64 state : {0, 1, 2})
        for (const bool enabled : {true, false})
            grid->Render_CheckBox(state, enabled, 0, grid);
    ASSERT_FALSE(grid->CheckboxMixedPic.isNull());
    probe().mBackingScale = 2.0;
    const QImage big = grid->Render_CheckBox(1, true, 0, grid);
    EXPECT_EQ(big.width(), 36);
    EXPECT_TRUE(grid->CheckboxUncheckedPic.isNull());
    EXPECT_TRUE(grid->CheckboxMixedPic.isNull());
    EXPECT_TRUE(grid->CheckboxInactiveMixedPic.isNull());
    EXPECT_TRUE(grid->CheckboxInactiveCheckedPic.isNull());
    grid->CHeckBoxImageValid = false;
    EXPECT_NE(grid->Render_CheckBox(1, true, 0, grid).cacheKey(), big.cacheKey());
}

TEST_F(WidgetPictures, NothingBeforeOpeningOrWithoutAControl) {
    EXPECT_TRUE(grid->Render_CheckBox(1, true, 0, grid).isNull()); // not open
    const QImage bar = grid->Render_ProgressBar(0.5, 0, QSize(80, 20), grid);
    EXPECT_EQ(bar.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(bar.pixel(0, 0)), 0);
    show();
    EXPECT_TRUE(grid->Render_CheckBox(1, true, 0, nullptr).isNull());
    EXPECT_TRUE(grid->Render_PopupMenu({}, 0, QSize(80, 24), nullptr, false).isNull());
    EXPECT_TRUE(grid->Render_PopupCalendar({}, 0, QSize(80, 24), nullptr, false).isNull());
}

TEST_F(WidgetPictures, OnePopupPictureForEverySize) {
    show();
    EXPECT_TRUE(grid->Render_PopupMenu({}, 0, QSize(0, 24), grid, false).isNull());
    EXPECT_TRUE(grid->Render_PopupCalendar({}, 0, QSize(80, 0), grid, false).isNull());
    const QImage arrows = grid->Render_PopupMenu({}, 0, QSize(80, 24), grid, false);
    ASSERT_FALSE(arrows.isNull());
    EXPECT_EQ(grid->Render_PopupMenu({}, 0, QSize(300, 40), grid, false).cacheKey(),
              arrows.cacheKey());
    const QImage date = grid->Render_PopupCalendar({}, 0, QSize(120, 22), grid, false);
    EXPECT_EQ(date.size(), QSize(120, 22));
    EXPECT_EQ(grid->Render_PopupCalendar({}, 0, QSize(60, 40), grid, false).cacheKey(),
              date.cacheKey());
    // The date mark, white with a red bar, lies 24 to 14 points from the right.
    EXPECT_EQ(date.pixel(120 - 19, 11), qRgb(255, 255, 255));
    bool red = false;
    for (int y = 0; y < 22; ++y)
        red = red || date.pixel(120 - 19, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(WidgetPictures, ProgressBarFillsItsShare) {
    show();
    const QSize size(200, 20);
    // Copies: each request redraws the one shared picture.
    const QImage empty = grid->Render_ProgressBar(0.0, 0, size, grid).copy();
    EXPECT_EQ(empty.size(), size);
    const QImage full = grid->Render_ProgressBar(1.5, 0, size, grid).copy();
    const QImage below = grid->Render_ProgressBar(-0.2, 0, size, grid).copy();
    const QImage part = grid->Render_ProgressBar(0.425, 0, size, grid).copy();
    EXPECT_GT(fillFraction(full, empty), 0.95);
    EXPECT_EQ(fillFraction(below, empty), 0.0);
    EXPECT_NEAR(fillFraction(part, empty), 0.425, 0.03);
}

TEST_F(WidgetPictures, ProgressBarKeepsItsFrameHeightForANewHeightAlone) {
    show();
    (void)grid->Render_ProgressBar(0.5, 0, QSize(100, 20), grid);
    const QImage tall = grid->Render_ProgressBar(0.5, 0, QSize(100, 40), grid);
    EXPECT_EQ(tall.size(), QSize(100, 40));
    // The bar stays 20 high, centred: the top rows stay clear.
    EXPECT_EQ(qAlpha(tall.pixel(50, 2)), 0);
    EXPECT_GT(qAlpha(tall.pixel(50, 20)), 0);
    const QImage wide = grid->Render_ProgressBar(0.5, 0, QSize(120, 40), grid);
    EXPECT_GT(qAlpha(wide.pixel(60, 2)), 0); // a new width takes the new height
}

} // namespace
} // namespace rendertest
