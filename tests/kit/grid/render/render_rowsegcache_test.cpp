// The row-segment cache: hits hand back the cached picture itself, the
// first-in first-out bound, one cache per focus state, eviction from the
// state that holds a picture, the drag cache, and owner events that change
// the caches while a row renders.
#include "tests/kit/grid/render/RenderFixture.h"

#include <stdexcept>

namespace rendertest {
namespace {

class RowSegCacheTest : public RenderFixture {
protected:
    QImage segment(i64 row, i64 seg = 0, bool drag = false) {
        return grid->Render_AndCache_RowSeg(row, seg, kWindowWidth, 20, 0, source()->ColumnCount(),
                                            drag);
    }
    // Pictures held by the three focus-state caches together.
    std::size_t cachedPictures() {
        std::size_t n = 0;
        for (auto* cache :
             {&grid->mRenderedRows, &grid->mRenderedRowsUnfocus, &grid->mRenderedRowsInactive})
            for (const auto& [row, segments] : *cache)
                n += segments.size();
        return n;
    }
    static bool holds(const DataViewInternals::RenderedRowsDict& cache, i64 row, i64 seg = 0) {
        const auto r = cache.find(row);
        return r != cache.end() && r->second.count(seg) == 1;
    }
};

TEST_F(RowSegCacheTest, AHitIsTheCachedPictureAndLeavesTheListAlone) {
    fill(3, 2);
    showFocused();
    const QImage first = segment(1);
    ASSERT_FALSE(first.isNull());
    const std::size_t listed = grid->RowSegCacheList.size();
    const QImage again = segment(1);
    EXPECT_EQ(again.cacheKey(), first.cacheKey());
    EXPECT_EQ(grid->RowSegCacheList.size(), listed);
    // Another segment width finds the picture of the first.
    const QImage narrower = grid->Render_AndCache_RowSeg(1, 0, 50, 20, 0, 1, false);
    EXPECT_EQ(narrower.cacheKey(), first.cacheKey());
}

TEST_F(RowSegCacheTest, PicturesCarryTheBackingScale) {
    fill(2, 2);
    showFocused();
    const QImage at1 = segment(0);
    EXPECT_DOUBLE_EQ(at1.devicePixelRatio(), 1.0);
    EXPECT_EQ(at1.width(), kWindowWidth);
    EXPECT_EQ(at1.height(), 20);

    grid->set_BackingScale(2.0);
    grid->InvalidateAllCells();
    const QImage at2 = segment(0);
    EXPECT_DOUBLE_EQ(at2.devicePixelRatio(), 2.0);
    EXPECT_EQ(at2.width(), 2 * kWindowWidth);
    EXPECT_EQ(at2.height(), 40);
    EXPECT_EQ(at2.deviceIndependentSize().toSize(), QSize(kWindowWidth, 20));
}

TEST_F(RowSegCacheTest, TheOldestPairGoesBeyondTheBound) {
    fill(210, 1);
    showFocused();
    grid->CacheRowCount = 200;
    grid->RowSegCacheList.clear();
    for (i64 r = 0; r < 201; ++r)
        segment(r);
    EXPECT_EQ(grid->RowSegCacheList.size(), 201u);
    EXPECT_TRUE(holds(grid->mRenderedRows, 0));

    segment(201); // the 202nd miss
    EXPECT_EQ(grid->RowSegCacheList.size(), 201u);
    EXPECT_FALSE(holds(grid->mRenderedRows, 0));
    EXPECT_TRUE(holds(grid->mRenderedRows, 1));
    EXPECT_EQ(grid->RowSegCacheList.front().row, 1);
    // The row's entry stays, empty.
    EXPECT_EQ(grid->mRenderedRows.count(0), 1u);
}

TEST_F(RowSegCacheTest, EachFocusStateKeepsItsOwnPictures) {
    fill(3, 2);
    source()->set_Selected(0, true);
    showFocused();
    const QImage focused = segment(0);
    EXPECT_TRUE(holds(grid->mRenderedRows, 0));

    focusNeighbour();
    const QImage unfocused = segment(0);
    EXPECT_NE(unfocused.cacheKey(), focused.cacheKey());
    EXPECT_TRUE(holds(grid->mRenderedRowsUnfocus, 0));

    deactivate();
    const QImage inactive = segment(0);
    EXPECT_TRUE(holds(grid->mRenderedRowsInactive, 0));
    EXPECT_NE(inactive.cacheKey(), unfocused.cacheKey());

    // Coming back finds the first state's picture still cached.
    focusGrid();
    EXPECT_EQ(segment(0).cacheKey(), focused.cacheKey());
    // The selection was drawn in each state's colour.
    EXPECT_EQ(focused.pixel(3, 3), rgb(kHighlight));
    EXPECT_EQ(unfocused.pixel(3, 3), rgb(kInactiveHighlight));
    EXPECT_EQ(inactive.pixel(3, 3), rgb(kInactiveHighlight));
}

// A pair is evicted from the cache that holds its picture, whatever state is
// current: pictures rendered under another state never outlive the bound.
TEST_F(RowSegCacheTest, EvictionReachesThePictureOfAnotherState) {
    fill(20, 1);
    showFocused();
    grid->CacheRowCount = 3;
    grid->RowSegCacheList.clear();
    for (i64 r = 0; r < 4; ++r)
        segment(r);
    ASSERT_EQ(cachedPictures(), 4u);

    deactivate();
    for (i64 r = 10; r < 14; ++r)
        segment(r);
    EXPECT_EQ(grid->RowSegCacheList.size(), 4u);
    EXPECT_EQ(cachedPictures(), 4u);
    for (i64 r = 0; r < 4; ++r)
        EXPECT_FALSE(holds(grid->mRenderedRows, r)) << "row " << r;
    for (i64 r = 10; r < 14; ++r)
        EXPECT_TRUE(holds(grid->mRenderedRowsInactive, r)) << "row " << r;

    // Back and forth: the bound holds over all three states together.
    for (int round = 0; round < 3; ++round) {
        focusGrid();
        for (i64 r = 0; r < 6; ++r)
            segment(r);
        focusNeighbour();
        for (i64 r = 6; r < 12; ++r)
            segment(r);
        EXPECT_LE(cachedPictures(), std::size_t(grid->CacheRowCount + 1));
    }
}

// Evicted pictures are drawn into again for new rows; a picture a caller
// still holds keeps what it showed.
TEST_F(RowSegCacheTest, AReusedPictureLeavesAHeldCopyAlone) {
    fill(10, 2);
    source()->set_Selected(0, true);
    showFocused();
    grid->CacheRowCount = 1;
    grid->RowSegCacheList.clear();
    const QImage held = segment(0); // selected: the highlight colour
    const QImage heldCopy = held.copy();
    segment(1);
    segment(2); // evicts row 0 into the pool
    ASSERT_FALSE(holds(grid->mRenderedRows, 0));
    ASSERT_FALSE(grid->RowPictureCache.empty());
    for (i64 r = 3; r < 8; ++r)
        EXPECT_EQ(segment(r).pixel(3, 3), rgb(r % 2 == 0 ? kRowA : kRowB)) << "row " << r;
    EXPECT_EQ(held, heldCopy);
    EXPECT_EQ(held.pixel(3, 3), rgb(kHighlight));
    EXPECT_LE(grid->RowPictureCache.size(), DataViewInternals::kRowPicturePoolSize);
}

TEST_F(RowSegCacheTest, TheDragCacheIsNeitherListedNorBounded) {
    fill(10, 1);
    showFocused();
    grid->CacheRowCount = 2;
    grid->RowSegCacheList.clear();
    for (i64 r = 0; r < 8; ++r)
        segment(r, 0, true);
    EXPECT_TRUE(grid->RowSegCacheList.empty());
    EXPECT_EQ(grid->rendered_DraggingRows.size(), 8u);
    EXPECT_TRUE(holds(grid->rendered_DraggingRows, 0));
    EXPECT_FALSE(holds(grid->mRenderedRows, 0));
}

TEST_F(RowSegCacheTest, AGroupRowSharesSegmentZeroAfterItsFirstRendering) {
    fill(3, 3);
    source()->set_isGroup(1, true);
    showFocused();
    const QImage first = segment(1, 2);
    EXPECT_TRUE(holds(grid->mRenderedRows, 1, 2));
    const QImage next = segment(1, 1); // taken as segment 0, rendered now
    EXPECT_TRUE(holds(grid->mRenderedRows, 1, 0));
    EXPECT_FALSE(holds(grid->mRenderedRows, 1, 1));
    EXPECT_EQ(segment(1, 3).cacheKey(), next.cacheKey());
    EXPECT_NE(next.cacheKey(), first.cacheKey());
}

// The owner's RowWillRender runs inside the rendering and may drop the row,
// replace every cache or move the focus; the picture is still handed back.
TEST_F(RowSegCacheTest, OwnerEventsMayChangeTheCachesWhileARowRenders) {
    fill(5, 2);
    showFocused();
    struct Case {
        const char* name;
        std::function<void(i64)> handler;
        bool cached;
    };
    const std::vector<Case> cases = {
        {"row cleared", [this](i64 row) { grid->Clear_CachedRow(row); }, false},
        {"all cells invalidated", [this](i64) { grid->InvalidateAllCells(); }, false},
        {"focus moved", [this](i64) { neighbour->setFocus(); }, true},
    };
    for (const Case& c : cases) {
        focusGrid();
        grid->InvalidateAllCells();
        grid->RowSegCacheList.clear();
        grid->events.RowWillRender = c.handler;
        const QImage picture = segment(2);
        grid->events.RowWillRender = nullptr;
        EXPECT_FALSE(picture.isNull()) << c.name;
        // The picture belongs to the state current when the call began.
        EXPECT_EQ(holds(grid->mRenderedRows, 2), c.cached) << c.name;
        EXPECT_EQ(grid->RowSegCacheList.size(), c.cached ? 1u : 0u) << c.name;
    }
}

TEST_F(RowSegCacheTest, RowWillRenderRunsWhilePopulatingAndTheFlagComesBack) {
    fill(3, 2);
    showFocused();
    bool seen = false;
    grid->events.RowWillRender = [&](i64) { seen = grid->PopulatingContainer; };
    segment(0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(grid->PopulatingContainer);

    grid->events.RowWillRender = [](i64) { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(segment(1), std::runtime_error);
    EXPECT_FALSE(grid->PopulatingContainer);
    grid->events.RowWillRender = nullptr;
    // Nothing was cached for the failed row; it renders next time.
    EXPECT_FALSE(segment(1).isNull());
}

} // namespace
} // namespace rendertest
