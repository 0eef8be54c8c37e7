// Which caches each of the engine's life-cycle handlers throws away: one
// table that the handlers apply (DataViewInternals_lifecycle.cpp) and the
// tests check against. A handler's other steps (the re-layout, its events)
// are in its own code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace TamrinDataView::Internal {

enum class LifecycleEvent : std::uint8_t {
    Activate,
    Deactivate,
    BackingScaleChanged,
    Resizing,
    Resized,
    ScrollingLayerSizeChanged,
    ZoomChanged,
};

enum class CacheReset : std::uint8_t {
    Kept,     // untouched
    Dropped,  // replaced by an empty one
    AllCells, // through InvalidateAllCells (which does nothing before the control opens)
    Relaid,   // emptied, then filled again by the handler's layout
};

struct CacheResets {
    LifecycleEvent event;
    CacheReset heading;          // RenderedHeading
    CacheReset scrollingRows;    // mRenderedRows, ...Unfocus, ...Inactive
    CacheReset lockedRows;       // mRenderedLockedColumnRows and its two
    CacheReset segmentList;      // RowSegCacheList
    CacheReset picturePool;      // RowPictureCache
    CacheReset columnWidths;     // CachedColumnWidths
    CacheReset lockedColumnRows; // CachedLockedColRows
    CacheReset gridLineRects;    // gridLineRects
    bool widgetPictures;         // check-box, pop-up arrow and calendar pictures
    bool draggingRowsImage;      // the picture of the dragged rows
    bool scrollerBounds;         // ScrollerBounds computed again
};

namespace lifecycle_detail {
constexpr CacheReset K = CacheReset::Kept;
constexpr CacheReset D = CacheReset::Dropped;
constexpr CacheReset A = CacheReset::AllCells;
constexpr CacheReset R = CacheReset::Relaid;
} // namespace lifecycle_detail

// Activation keeps every row picture: each focus state has its own cache, so
// pictures made in one state serve again when it returns. A change of the
// control's size raises Resizing and Resized in one paint; Resized alone
// (the scroll bars switched kind) keeps the locked columns' pictures.
inline constexpr std::array<CacheResets, 7> kLifecycleCacheResets = [] {
    using namespace lifecycle_detail;
    using E = LifecycleEvent;
    // clang-format off
    return std::array<CacheResets, 7>{{
        //  event                        head rows lock seg  pool wid  lcr  grid  pics   drag   bounds
        {E::Activate,                    D,   K,   K,   K,   K,   K,   K,   K,    false, false, false},
        {E::Deactivate,                  D,   K,   K,   K,   K,   K,   K,   K,    false, false, false},
        {E::BackingScaleChanged,         D,   A,   A,   A,   D,   D,   A,   A,    true,  false, false},
        {E::Resizing,                    D,   D,   D,   D,   D,   R,   K,   D,    false, false, true},
        {E::Resized,                     D,   D,   K,   D,   D,   R,   K,   D,    false, false, true},
        {E::ScrollingLayerSizeChanged,   D,   D,   D,   D,   D,   K,   D,   A,    false, true,  false},
        {E::ZoomChanged,                 D,   D,   D,   D,   D,   R,   D,   A,    false, true,  true},
    }};
    // clang-format on
}();

static_assert(
    [] {
        for (std::size_t i = 0; i < kLifecycleCacheResets.size(); ++i)
            if (kLifecycleCacheResets[i].event != LifecycleEvent(i)) return false;
        return true;
    }(),
    "kLifecycleCacheResets: one row per event, in the order of LifecycleEvent");

constexpr const CacheResets& cacheResetsFor(LifecycleEvent event) {
    return kLifecycleCacheResets[std::size_t(event)];
}

} // namespace TamrinDataView::Internal
