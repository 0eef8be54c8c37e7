// Where the pop-up cells' menu and the date cells' picker open, how wide the
// menu is at least, and the date a picker starts on: pure rules over the
// cell's rectangle, the zoom and the scroll. The engine members that use
// them are in DataViewInternals_popupcells.cpp.
#pragma once

#include "kit/foundation/TamrinGeometry.h"
#include "kit/grid/model/Variant.h"

#include <QDateTime>
#include <QPointF>
#include <cstdint>

namespace TamrinDataView::Internal {

// The menu is at least as wide as the cell, less 3, at the zoom.
std::int64_t popupMenuMinimumWidth(std::int64_t cellWidth, double zoom);

// What the menu's place depends on, all in grid units unless said.
struct PopupMenuPlace {
    std::int64_t cellLeft = 0; // the cell's left in the layer
    std::int64_t rowTop = 0;   // the row's top in the layer, below the heading band
    std::int64_t cellHeight = 0;
    std::int64_t headingHeight = 0;
    std::int64_t headerOffset = 0; // in view points
    double zoom = 1.0;
    double scrollX = 0.0; // view points
    double scrollY = 0.0;
    bool lockedColumn = false; // does not scroll horizontally
};

// The point of the grid's own widget (top-down) where the chosen item's top
// left goes: 2 right of the cell's left, the item centred on the cell's
// middle (10 above it).
QPointF popupMenuLocation(const PopupMenuPlace& place);

// The date picker's anchor under a date cell whose view rectangle is cell: a
// strip 1 wide, 23 zoomed points left of the cell's right edge, from 70 % of
// the way down and as high as the cell.
TamrinGeometry::IntRect datePickerAnchor(const TamrinGeometry::IntRect& cell, double zoom);

// The date a picker opens on for a cell's stored value: a date as it is, a
// number as seconds of the grid's date count, anything else (nil, text that
// is no number) now.
QDateTime datePickerStartDate(const Variant& value, const QDateTime& now);

} // namespace TamrinDataView::Internal
