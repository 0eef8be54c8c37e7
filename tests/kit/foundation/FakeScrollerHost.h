// A stand-in canvas for the overlay scroll bar tests: plain fields for what
// the bar reads, counters and logs for what it asks of the canvas.
#pragma once

#include "kit/foundation/ScrollerHost.h"

#include <cmath>
#include <string>
#include <vector>

// Gives the bar a canvas whose whole state can be set and read from a test. What the bar writes
// through the cursor and bounds setters lands in the same fields that its next reads return, so it
// sees its own changes. Page requests are only logged in call order and leave the bounds where
// they are.
class FakeScrollerHost : public ScrollerHost {
public:
    std::int64_t width = 500;
    std::int64_t height = 400;
    std::optional<QCursor> cursor;
    std::optional<TamrinGeometry::DoubleRect> bounds = TamrinGeometry::DoubleRect(0, 0, 100, 100);
    TamrinGeometry::IntRect scrollerBounds{0, 0, 100, 100};
    bool useNative = false;
    bool autoHide = true;
    bool allowHorizontal = true;
    bool allowVertical = true;

    int invalidates = 0;
    int boundsSets = 0;
    int zoomPointResets = 0;
    std::vector<std::string> pages;

    std::int64_t Width() const override { return width; }
    std::int64_t Height() const override { return height; }
    std::optional<QCursor> MouseCursor() const override { return cursor; }
    void set_MouseCursor(const std::optional<QCursor>& c) override { cursor = c; }
    // The pointer leads into the optional itself: null when bounds is empty, and showing new
    // values after a later set_scrollBounds.
    const TamrinGeometry::DoubleRect* scrollBounds() const override {
        return bounds ? &*bounds : nullptr;
    }
    void set_scrollBounds(const TamrinGeometry::DoubleRect& b) override {
        // As the canvas does: left and top truncated toward zero.
        TamrinGeometry::DoubleRect kept = b;
        // A left of -12.7 is kept as -12, where rounding down would give -13. Width, height and
        // rotation pass through as given.
        kept.set_left(std::trunc(kept.left()));
        kept.set_top(std::trunc(kept.top()));
        bounds = kept;
        // Counts calls, not changes: setting equal bounds again still adds one.
        ++boundsSets;
    }
    // Only a reset, an empty point, is counted; a real point is dropped.
    void set_ZoomPoint(const std::optional<TamrinGeometry::IntPoint>& p) override {
        if (!p) ++zoomPointResets;
    }
    bool UseNativeScrollers() const override { return useNative; }
    bool AutoHideScrollers() const override { return autoHide; }
    const TamrinGeometry::IntRect& mScrollerBounds() const override { return scrollerBounds; }
    bool ScrollBarHorizontal() const override { return allowHorizontal; }
    bool ScrollBarVertical() const override { return allowVertical; }
    void Invalidate() override { ++invalidates; }
    void PageUp() override { pages.push_back("up"); }
    void PageDown() override { pages.push_back("down"); }
    void PageLeft() override { pages.push_back("left"); }
    void PageRight() override { pages.push_back("right"); }
};
