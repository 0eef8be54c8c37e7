// The heading press's and the release's arithmetic: the resize edge at two
// zooms, the check box states a click gives, the two heading bands, a
// running folder animation turning, the replay check of a resize, the layer
// test and where moved rows go.
#include "kit/grid/interaction/ReleaseRules.h"

#include <gtest/gtest.h>

namespace {

using namespace TamrinDataView::Internal;
using i64 = std::int64_t;

TEST(ReleaseRules, ResizeEdgeIsThreePointsOverTheZoomStrict) {
    const std::vector<i64> widths{100, 100, 100};
    struct Case {
        double x;
        double zoom;
        std::optional<i64> column;
    } cases[] = {
        {97.0, 1.0, std::nullopt},
        {97.01, 1.0, 0},
        {102.99, 1.0, 0},
        {103.0, 1.0, std::nullopt},
        {200.0, 1.0, 1},
        {298.0, 1.0, 2},
        {98.5, 2.0, std::nullopt},
        {98.6, 2.0, 0},
        {101.4, 2.0, 0},
        {101.5, 2.0, std::nullopt},
        // the left edge of the first column never counts
        {1.0, 1.0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeEdgeColumn(widths, c.x, c.zoom), c.column)
            << "x " << c.x << " zoom " << c.zoom;
    // Edges closer than the margin: the left one wins, also for a column
    // narrower than six points.
    EXPECT_EQ(resizeEdgeColumn({4, 4, 100}, 5.5, 1.0), std::optional<i64>(0));
    EXPECT_EQ(resizeEdgeColumn({4, 4, 100}, 7.5, 1.0), std::optional<i64>(1));
    // A hidden first column (width 0) has its edge at 0.
    EXPECT_EQ(resizeEdgeColumn({0, 100}, 1.0, 1.0), std::optional<i64>(0));
}

TEST(ReleaseRules, ClickStates) {
    EXPECT_EQ(checkBoxClickState(1), 0);
    EXPECT_EQ(checkBoxClickState(0), 1);
    EXPECT_EQ(checkBoxClickState(2), 1) << "mixed becomes checked";
    EXPECT_EQ(checkAllClickState(1), 0);
    EXPECT_EQ(checkAllClickState(2), 0) << "a mixed heading box unchecks all";
    EXPECT_EQ(checkAllClickState(0), 1);
    // The box: 14 points from padding + 2 right of the column's edge, strict.
    EXPECT_FALSE(inCheckAllBox(104.0, 100, 2));
    EXPECT_TRUE(inCheckAllBox(104.5, 100, 2));
    EXPECT_TRUE(inCheckAllBox(117.9, 100, 2));
    EXPECT_FALSE(inCheckAllBox(118.0, 100, 2));
}

TEST(ReleaseRules, HeadingBandsAgreeOnlyAtZoomOne) {
    // Heading 20 high under an offset of 10; scrolled by 40 zoomed points.
    struct Case {
        double zoom;
        double x, y;
        bool press, release;
    } cases[] = {
        {1.0, 50, 45, false, false}, // in the offset strip
        {1.0, 50, 55, true, true},
        {1.0, 302, 55, true, false}, // past the layer's width: the press allows 3 points
        {2.0, 50, 24, false, false}, // above both bands
        {2.0, 50, 26, true,
         false}, // below 20 + 10 / 2 for the press, above 20 + 10 for the release
        {2.0, 50, 47, false, true}, // past the press's band (20 + 5 + 20), inside 20 + 30
    };
    for (const Case& c : cases) {
        const HeadingBand band{300.0, 40.0, c.zoom, c.zoom, 10};
        EXPECT_EQ(inPressHeadingBand(band, c.x, c.y, 20), c.press) << c.zoom << " " << c.y;
        EXPECT_EQ(inReleaseHeadingBand(band, c.x, c.y, 30), c.release) << c.zoom << " " << c.y;
    }
}

TEST(ReleaseRules, LockedColumnsTruncateEachStepAndTheReleaseHasNoMargin) {
    EXPECT_EQ(lockedColumnsWidth({33, 33, 50}, 2, 1.5), 98); // 49, then trunc(49 + 49.5)
    // Scrolled by 50: a release at x 148 lies over 98 locked points, 149 not.
    EXPECT_TRUE(releaseOverLockedColumns(98, -50.0, 148.0, 1.0));
    EXPECT_FALSE(releaseOverLockedColumns(98, -50.0, 148.5, 1.0));
}

TEST(ReleaseRules, AFolderAnimationTurnsWhereItHasGot) {
    const double now = 10'000'000.0;
    // 30 % of one second gone: the turned animation starts 70 % in.
    EXPECT_DOUBLE_EQ(reversedFolderAnimationStart(now, now - 300'000.0, 1.0), now - 700'000.0);
    EXPECT_DOUBLE_EQ(reversedFolderAnimationStart(now, now - 50'000.0, 0.25), now - 200'000.0);
    EXPECT_DOUBLE_EQ(reversedFolderAnimationStart(now, now - 5.0, 0.0), now) << "no duration";
}

TEST(ReleaseRules, AReplayStaysWithinOnePoint) {
    EXPECT_TRUE(replayKeepsLayout({100, 100, 200}, {100.9, 99.0, 200}));
    EXPECT_FALSE(replayKeepsLayout({100, 100, 200}, {100, 100, 201.5}));
}

TEST(ReleaseRules, OutsideTheLayerAndTheDropParent) {
    EXPECT_TRUE(outsideLayer(-0.5, 10, 300, 200));
    EXPECT_TRUE(outsideLayer(10, -0.5, 300, 200));
    EXPECT_TRUE(outsideLayer(300.5, 10, 300, 200));
    EXPECT_TRUE(outsideLayer(10, 200.5, 300, 200));
    EXPECT_FALSE(outsideLayer(0, 0, 300, 200));
    EXPECT_FALSE(outsideLayer(300, 200, 300, 200));
    EXPECT_FALSE(dropUnderParent(15.0, false));
    EXPECT_TRUE(dropUnderParent(15.5, false));
    EXPECT_FALSE(dropUnderParent(200.0, true)) << "a group goes to the top level";
}

} // namespace
