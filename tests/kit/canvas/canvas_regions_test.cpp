// The canvas's pure rules on their own: list merges, the frame's coalescing,
// the render-mode table, the border colour mix, tile repeats, cache cap and
// snapshot sizes.
#include "kit/canvas/CanvasRegions.h"
#include "platform/core/numeric.h"
#include "tests/kit/canvas/CanvasProbe.h"

#include <gtest/gtest.h>

namespace {

using TamrinCanvas::RectList;
using TamrinGeometry::DoubleRect;

// Takes a width and a height, not a second corner.
DoubleRect R(double l, double t, double w, double h) {
    return DoubleRect(l, t, w, h);
}

struct MergeCase {
    const char* name;
    RectList before;
    DoubleRect request;
    RectList after;
};

// In the chain case the request, 8 to 12, absorbs the entry from 0 to 10 and becomes 0 to 12. The
// last entry takes the freed place, is tested there and stretches it to 0 to 15.
TEST(CanvasRegions, ViewListMergeWalksOnceInOrder) {
    const MergeCase cases[] = {
        {"overlap", {R(0, 0, 10, 10)}, R(5, 5, 10, 10), {R(0, 0, 15, 15)}},
        {"edges touch", {R(0, 0, 10, 10)}, R(10, 0, 10, 10), {R(0, 0, 20, 10)}},
        {"gap of one", {R(0, 0, 10, 10)}, R(11, 0, 5, 5), {R(0, 0, 10, 10), R(11, 0, 5, 5)}},
        // The entry that moves into the removed one's place is tested next.
        {"chain", {R(0, 0, 10, 10), R(5, 0, 10, 10)}, R(8, 0, 4, 4), {R(0, 0, 15, 10)}},
        // An entry tested before r grew is not tested again.
        {"no second look",
         {R(20, 0, 10, 10), R(5, 0, 20, 5)},
         R(8, 0, 4, 4),
         {R(20, 0, 10, 10), R(5, 0, 20, 5)}},
    };
    // Results are compared in order as well as in content. In the last case the request grows to 5
    // to 25 and then overlaps the entry at 20, yet the two stay separate because that entry was
    // already passed.
    for (const MergeCase& c : cases) {
        RectList list = c.before;
        TamrinCanvas::mergeInvalidRect(list, c.request);
        EXPECT_EQ(list, c.after) << c.name;
    }
}

// The request from 8 to 12 overlaps both entries, but only the first is stretched, to 0 to 12. The
// second keeps its size, so entries may overlap afterwards. A request that meets no entry is
// appended.
TEST(CanvasRegions, OverlayListGrowsOnlyTheFirstOverlap) {
    RectList list{R(0, 0, 10, 10), R(5, 5, 10, 10)};
    TamrinCanvas::mergeFirstOverlap(list, R(8, 8, 4, 4));
    EXPECT_EQ(list, (RectList{R(0, 0, 12, 12), R(5, 5, 10, 10)}));
    TamrinCanvas::mergeFirstOverlap(list, R(50, 50, 1, 1));
    EXPECT_EQ(list.back(), R(50, 50, 1, 1));
}

// The third entry reaches back to the first and the fourth to the second, past neighbours they do
// not touch. Survivors keep their order.
TEST(CanvasRegions, CoalescingFoldsEachEntryIntoTheNearestEarlierOverlap) {
    RectList list{R(0, 0, 10, 10), R(100, 0, 10, 10), R(5, 5, 10, 10), R(105, 5, 10, 10)};
    TamrinCanvas::coalesceInvalidRects(list);
    EXPECT_EQ(list, (RectList{R(0, 0, 15, 15), R(100, 0, 15, 15)}));
}

TEST(CanvasRegions, RenderModeTable) {
    struct Row {
        std::int64_t mode;
        double zoom;
        bool vector;
    };
    // Mode 0 is never vector and mode 1 always is. Mode 2 is vector at zoom 1 but not at 0.5, and
    // mode 3 is the reverse, switching just below 1. Unknown modes such as 7 and -1 count as not
    // vector.
    const Row rows[] = {{0, 1.0, false}, {0, 0.5, false}, {1, 1.0, true},  {1, 0.5, true},
                        {2, 1.0, true},  {2, 0.5, false}, {3, 1.0, false}, {3, 0.99, true},
                        {7, 1.0, false}, {-1, 0.5, false}};
    for (const Row& r : rows)
        EXPECT_EQ(TamrinCanvas::isVectorModeFor(r.mode, r.zoom), r.vector)
            << "mode " << r.mode << " zoom " << r.zoom;
}

TEST(CanvasRegions, BorderIsTheShadowComposedOverTheBackground) {
    // Half-transparent shadow (transparency 127) over white.
    const imvaro::ColorValue mixed = TamrinCanvas::mixBorderColor(0x7F204060u, 0x00FFFFFFu);
    // Transparency 127 leaves the shadow a weight of 128. For 0x20 that is 32 x 128 / 255, about
    // 16, plus 127 from the white, so 143.
    const auto expect = [](int s) {
        return imvaro::toIntSaturating(s * 128.0 / 255.0 + 255.0 * 127.0 / 255.0);
    };
    EXPECT_EQ(int((mixed >> 16) & 0xFF), expect(0x20));
    EXPECT_EQ(int((mixed >> 8) & 0xFF), expect(0x40));
    EXPECT_EQ(int(mixed & 0xFF), expect(0x60));
    EXPECT_EQ(mixed >> 24, 0u) << "the border is opaque";
    // The two ends of the range: an opaque shadow is returned unchanged, and a fully transparent
    // one leaves just the background.
    EXPECT_EQ(TamrinCanvas::mixBorderColor(0x00123456u, 0x00FFFFFFu), 0x00123456u);
    EXPECT_EQ(TamrinCanvas::mixBorderColor(0xFF123456u, 0x00ABCDEFu), 0x00ABCDEFu);
}

TEST(CanvasRegions, SmallTilesAreRepeatedToTwoHundredPixels) {
    struct Row {
        std::int64_t w, h, across, down;
    };
    // The count is how many whole tiles fit into 200, but at least one. A 64-pixel tile fits three
    // times and ends at 192, so the result can fall short of 200.
    const Row rows[] = {{64, 64, 3, 3},  {10, 10, 20, 20}, {20, 20, 10, 10}, {150, 40, 1, 5},
                        {250, 50, 1, 4}, {300, 50, 1, 4},  {200, 200, 1, 1}, {201, 199, 1, 1}};
    for (const Row& r : rows) {
        const TamrinCanvas::TileRepeat n = TamrinCanvas::patternTileRepeat(r.w, r.h);
        EXPECT_EQ(n.across, r.across) << r.w << "x" << r.h;
        EXPECT_EQ(n.down, r.down) << r.w << "x" << r.h;
    }
}

TEST(CanvasRegions, SnapshotSizes) {
    // A default QSize is -1 by -1, so no snapshot is reported as an invalid size, not as 0 x 0.
    EXPECT_EQ(TamrinCanvas::snapshotSize(false, false, 600, 400, 300, 200), QSize());
    EXPECT_EQ(TamrinCanvas::snapshotSize(true, false, 600, 400, 300, 200), QSize(600, 400));
    EXPECT_EQ(TamrinCanvas::snapshotSize(true, true, 600, 400, 300, 200), QSize(600, 400));
    EXPECT_EQ(TamrinCanvas::snapshotSize(false, true, 600, 400, 300, 200), QSize(300, 200));
    // Each side is capped at 32766 on its own; the height of 10 is not scaled down with the width.
    EXPECT_EQ(TamrinCanvas::snapshotSize(true, false, 40000, 10, 300, 200), QSize(32766, 10));
    EXPECT_EQ(TamrinCanvas::snapshotSize(true, false, 0, 0, 300, 200), QSize());
}

TEST(CanvasRegions, CacheCapCountsPixels) {
    // 40 million pixels still fit, 400 million do not.
    EXPECT_TRUE(TamrinCanvas::layerCacheFits(2000, 20000));
    EXPECT_FALSE(TamrinCanvas::layerCacheFits(2000, 200000));
    // Two to the power of 40 would become 0 if cut to 32 bits and would then seem to fit, so the
    // sizes have to stay 64 bits wide.
    EXPECT_FALSE(TamrinCanvas::layerCacheFits(std::int64_t(1) << 40, 2));
    EXPECT_TRUE(TamrinCanvas::layerCacheFits(0, 5));
}

} // namespace
