// The engine's life-cycle handlers: the canvas tells it about activation,
// focus, each animation frame, the scroll bars' area, the backing scale,
// resizing, scrolling, the layer's size and zoom; each handler throws away
// the caches its change makes stale (the table in LifecycleResets.h), lays
// out again what depends on it and tells the owner. Theme changes are the
// colour scheme's (render/DataViewInternals_colorscheme.cpp); the animation
// frames themselves are DataViewInternals_cellheights.cpp.
//
// Call flow
//   Activate, Deactivate -> heading pictures, Invalidate, owner's event
//   GotFocus, LostFocus  -> owner's event, Invalidate (the row caches of
//                           each focus state are kept apart, so none is dropped)
//   paint with a new size -> Resizing (caches, re-layout) ... Resized (caches,
//                           re-layout, owner's event)
//   Scrolled -> owner's event, snapping to a row top while the button is
//               down, containers hidden, editor moved, date picker closed
//   ZoomChanged, BackingScaleChanged, ScrollingLayerSizeChanged -> caches,
//               layout, owner's event
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/LifecycleResets.h"
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

// Hiding every cell container: no cell lies under this point.
constexpr i64 kNowhere = -1000;

} // namespace

// ===== life-cycle pieces

// ===== the cache-reset table, applied

void DataViewInternals::dropCachesFor(LifecycleEvent event) {
    const CacheResets& r = cacheResetsFor(event);
    const auto drops = [](CacheReset reset) {
        return reset == CacheReset::Dropped || reset == CacheReset::Relaid;
    };
    if (r.scrollingRows == CacheReset::AllCells || r.lockedRows == CacheReset::AllCells ||
        r.segmentList == CacheReset::AllCells || r.lockedColumnRows == CacheReset::AllCells ||
        r.gridLineRects == CacheReset::AllCells)
        InvalidateAllCells(); // virtual: the public control's runs
    if (drops(r.heading)) RenderedHeading = {};
    if (drops(r.picturePool)) RowPictureCache.clear();
    if (drops(r.columnWidths)) CachedColumnWidths.clear();
    for (const RowCacheField& cache : kRowCaches)
        if (drops(cache.locked ? r.lockedRows : r.scrollingRows)) this->*cache.field = {};
    if (drops(r.segmentList)) RowSegCacheList.clear();
    if (drops(r.lockedColumnRows)) CachedLockedColRows.clear();
    if (drops(r.gridLineRects)) gridLineRects = {};
    if (r.widgetPictures) {
        CheckboxCheckedPic = QImage();
        CheckboxInactiveCheckedPic = QImage();
        CheckboxUncheckedPic = QImage();
        // The mixed pictures are of the old scale too: all are drawn again.
        CHeckBoxImageValid = false;
        PopupArrowsImage = QImage();
        PopupCalImage = QImage();
    }
    if (r.draggingRowsImage) DraggingRowsImage = QImage();
}

// ===== life-cycle events (the canvas's hooks)

// ===== activation and focus

void DataViewInternals::Activate() {
    assertMainThread("DataViewInternals::Activate");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::Activate);
    Invalidate();
    raise(events.Activate);
}

void DataViewInternals::Deactivate() {
    assertMainThread("DataViewInternals::Deactivate");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::Deactivate);
    Invalidate();
    raise(events.Deactivate);
}

void DataViewInternals::GotFocus() {
    assertMainThread("DataViewInternals::GotFocus");
    if (EngineClosed()) return;
    raise(events.GotFocus);
    if (EngineClosed()) return;
    Invalidate();
}

void DataViewInternals::LostFocus() {
    assertMainThread("DataViewInternals::LostFocus");
    if (EngineClosed()) return;
    // The date picker's pop-up took it; the focus comes back when it closes.
    if (dateChooserCell.Left >= 0) return;
    // Focus that went into the editor or a control in a cell keeps the
    // containers where they are.
    if (!FocusIsChild()) AdjustContainers(kNowhere, kNowhere, false, false);
    raise(events.LostFocus);
    if (EngineClosed()) return;
    Invalidate();
}

// ===== frames

bool DataViewInternals::doPreRender() {
    if (CellHeightAnimationTimer) HandleTimer_CellHeightAnimation();
    if (DragRowAnimationTimer) HandleTimer_DragRowAnimation();
    if (FolderAnimationTimer) HandleTimer_FolderAnimation();
    // Read after the steps: each clears its own flag when it ends.
    if (EngineClosed()) return false;
    return CellHeightAnimationTimer || DragRowAnimationTimer || FolderAnimationTimer ||
           ColDragAnimating;
}

// ===== scroll bars, backing scale, size

void DataViewInternals::AdjustScrollerBounds(IntRect& bounds) {
    assertMainThread("DataViewInternals::AdjustScrollerBounds");
    if (EngineClosed()) return;
    // Below the heading and right of the locked columns.
    if (ScrollerBounds) {
        const i64 heading = Calculate_HeadingSpace(true);
        bounds.Left = ScrollerBounds->Left;
        bounds.Top = heading;
        bounds.Width = ScrollerBounds->Width;
        bounds.Height = saturatingSub(Height(), heading);
    }
    raise(events.AdjustScrollerBounds, bounds);
}

void DataViewInternals::BackingScaleChanged(double scale) {
    assertMainThread("DataViewInternals::BackingScaleChanged");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::BackingScaleChanged);
    raise(events.BackingScaleChanged, scale);
    if (EngineClosed()) return;
    AdjustScrollingLayerSize();
    Invalidate();
}

void DataViewInternals::Resizing() {
    assertMainThread("DataViewInternals::Resizing");
    if (EngineClosed()) return;
    raise(events.Resizing);
    if (EngineClosed()) return;
    // Hidden while the size changes; they come back with the pointer.
    AdjustContainers(kNowhere, kNowhere, false, false);
    dropCachesFor(LifecycleEvent::Resizing);
    relayoutAfterResize();
}

void DataViewInternals::Resized() {
    assertMainThread("DataViewInternals::Resized");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::Resized);
    relayoutAfterResize();
    if (EngineClosed()) return;
    raise(events.Resized);
}

void DataViewInternals::relayoutAfterResize() {
    AdjustScrollingLayerSize();
    if (EngineClosed()) return;
    // The container of the cell under the pointer leaves with its old place.
    const Pair hovered = LastMousingCell;
    if (hovered.Left >= 0) {
        if (CellContainerRef container =
                iDataSource()->CellContainer(hovered.Left, hovered.Right)) {
            AdjustContainer(-1, -1, container, false, false);
            iInvalidateRow(hovered.Left);
        }
    }
    Calculate_cacheRowCount();
    ScrollerBounds = Calculate_ScrollerBounds();
    Calculate_ColumnWidths();
    SetHelpTag(QString());
    gridLineRects = {};
}

// ===== scrolling

void DataViewInternals::Scrolled() {
    assertMainThread("DataViewInternals::Scrolled");
    if (EngineClosed()) return;
    SetHelpTag(QString());
    raise(events.Scrolled);
    if (EngineClosed()) return;
    // Wheel and trackpad scrolls (button up) snap in the wheel handling.
    if (iSnapToRowTops && MouseButtonDown()) snapToRowTop();
    if (EngineClosed()) return;
    AdjustContainers(kNowhere, kNowhere, false, false);
    Adjust_EditCell();
    if (dateChooserCell.Left >= 0) CancelDatePicker();
}

void DataViewInternals::snapToRowTop() {
    // The snap scrolls, which comes back here through Scrolled.
    if (SnappingToRowTop) return;
    FlagScope snapping(SnappingToRowTop);
    const double zoom = lZoom > 0.0 ? lZoom : 1.0;
    // The row one point below the top edge of the visible content.
    const i64 row = RowFromY(imvaro::toInt64Saturating(ScrollPositionY() / zoom + 1.0), false);
    const i64 top = RowTop(std::max<i64>(0, row));
    if (top == imvaro::toInt64Saturating(ScrollPositionY() / zoom)) return; // already there
    const IntRect& b = mScrollerBounds();
    ScrollToRect(imvaro::toInt64Saturating(double(b.Left) / zoom + ScrollPositionX() / zoom),
                 imvaro::toInt64Saturating(double(b.Top) / zoom + double(top)),
                 imvaro::toInt64Saturating(double(b.Width) / zoom),
                 imvaro::toInt64Saturating(double(b.Height) / zoom), 0.0);
}

void DataViewInternals::ScrollingLayerSizeChanged() {
    assertMainThread("DataViewInternals::ScrollingLayerSizeChanged");
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::ScrollingLayerSizeChanged);
    Calculate_cacheRowCount();
    raise(events.ScrollingLayerSizeChanged);
}

// ===== zoom

void DataViewInternals::ZoomChanged() {
    assertMainThread("DataViewInternals::ZoomChanged");
    if (EngineClosed()) return;
    AdjustContainers(kNowhere, kNowhere, false, false);
    ScrollerBounds = Calculate_ScrollerBounds();
    AdjustNSScrollers();
    AdjustScrollingLayerSize();
    if (EngineClosed()) return;
    dropCachesFor(LifecycleEvent::ZoomChanged);
    Calculate_ColumnWidths(); // widths at the new zoom, into CachedColumnWidths
    Calculate_cacheRowCount();
    raise(events.ZoomChanged);
}

} // namespace TamrinDataView::Internal
