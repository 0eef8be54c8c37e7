// Where the small widgets drawn inside cells answer the pointer: the check
// box, the disclosure triangle of a folder row and the show or hide label of
// a group row, as pure rules over layer coordinates without zoom. The engine
// members that remember the hit cell are in DataViewInternals_widgethits.cpp.
#pragma once

#include "kit/foundation/TamrinGeometry.h"

#include <cstdint>
#include <optional>

namespace TamrinDataView::Internal {

using IntRect = TamrinGeometry::IntRect;

inline constexpr std::int64_t kCheckboxHitSize = 18;
inline constexpr std::int64_t kCheckboxHitInset = 2; // after the cell padding
inline constexpr std::int64_t kHierarchyIndentStep =
    15; // per depth, and once more when hierarchical
inline constexpr std::int64_t kDisclosureHitWidth = 12;

// Both edges count: x from Left to Left + Width, y from Top to Top + Height.
bool widgetBoxHits(const IntRect& box, std::int64_t x, std::int64_t y);

// The check box of a cell whose rectangle is cell: at the start of the cell
// after the padding, whatever the text alignment; in column 0 after the
// hierarchy indent and the row picture (as wide as the row is high).
IntRect checkboxHitBox(const IntRect& cell, std::int64_t cellPadding, bool firstColumn,
                       std::int64_t depth, bool hierarchical, bool hasRowPicture);

// Whether a folder row's triangle can be in this column: column 0, or column
// 1 behind a row-number column.
bool disclosureColumn(std::int64_t column, bool column0IsRowNumbers);

// The triangle's box: the cell's top and height; left from the layer's edge
// by depth and padding (plus column 0's width in column 1), 12 wide; a
// rectangle the renderer recorded for the row gives left and width instead.
IntRect disclosureHitBox(const IntRect& cell, std::int64_t depth, std::int64_t cellPadding,
                         std::int64_t precedingWidth, const std::optional<IntRect>& recorded);

// The group label's box: the cell's top and height; left is the scroll
// offset plus the label's recorded left (zoomed, from the visible area's
// edge), both in layer units and never past the layer's width.
IntRect groupHitBox(const IntRect& cell, std::int64_t layerWidth, double boundsLeft,
                    std::int64_t labelLeft, std::int64_t labelWidth, double zoom);

} // namespace TamrinDataView::Internal
