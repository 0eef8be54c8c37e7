// What an overlay scroll bar needs of the canvas that owns it, and nothing
// more: view size and cursor, repaint, the scroll-bounds rectangle, zoom
// point, the scroller settings and area, and paging. TamrinScrollingCanvas
// implements it; tests use a fake. The bar's Refresh event is not here: the
// canvas attaches its own handler (RefreshScroller) to each bar.
#pragma once

#include "kit/foundation/TamrinGeometry.h"

#include <QCursor>
#include <cstdint>
#include <optional>

class ScrollerHost {
public:
    virtual ~ScrollerHost() = default;

    // ----- properties
    // View size in points.
    virtual std::int64_t Width() const = 0;
    virtual std::int64_t Height() const = 0;
    // The cursor shown over the canvas; nullopt is the standard arrow.
    virtual std::optional<QCursor> MouseCursor() const = 0;
    virtual void set_MouseCursor(const std::optional<QCursor>& cursor) = 0;
    // The scrolling layer in view coordinates (left and top are the negated
    // scroll offsets). The canvas's own object, so never keep the pointer:
    // change a Clone and hand it back. nullptr before the canvas has one.
    virtual const TamrinGeometry::DoubleRect* scrollBounds() const = 0;
    // Truncates left and top toward zero, invalidates the view when it moved
    // or changed size, raises Scrolled when it moved.
    virtual void set_scrollBounds(const TamrinGeometry::DoubleRect& bounds) = 0;
    // The point kept fixed while zooming; nullopt is the view's centre.
    virtual void set_ZoomPoint(const std::optional<TamrinGeometry::IntPoint>& point) = 0;
    // True when the platform's own scroll bars stand in for the overlay bars.
    virtual bool UseNativeScrollers() const = 0;
    // Whether idle overlay bars fade out.
    virtual bool AutoHideScrollers() const = 0;
    // The area, in view coordinates, in which the bars lie and move.
    virtual const TamrinGeometry::IntRect& mScrollerBounds() const = 0;
    // False forbids that bar from showing.
    virtual bool ScrollBarHorizontal() const = 0;
    virtual bool ScrollBarVertical() const = 0;

    // ----- operations
    // Repaints the whole view (when the canvas has its scroll bounds).
    virtual void Invalidate() = 0;
    // Animated scroll by one page of mScrollerBounds over half a second.
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void PageLeft() = 0;
    virtual void PageRight() = 0;
};
