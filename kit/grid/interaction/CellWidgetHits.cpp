// The pure hit boxes of the widgets drawn inside cells (check box,
// disclosure triangle, group label). No engine state here.
#include "kit/grid/interaction/CellWidgetHits.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

// Computes the boxes in which widgets drawn in cells answer the pointer, and tests points against
// them. The box functions derive a rectangle from the cell's own and the layout numbers passed in;
// widgetBoxHits then compares a point with it, so both must be in the same unzoomed layer
// coordinates.
bool widgetBoxHits(const IntRect& box, i64 x, i64 y) {
    return x >= box.Left && x <= box.Right() && y >= box.Top && y <= box.Bottom();
}

IntRect checkboxHitBox(const IntRect& cell, i64 cellPadding, bool firstColumn, i64 depth,
                       bool hierarchical, bool hasRowPicture) {
    IntRect box;
    box.Width = kCheckboxHitSize;
    box.Height = kCheckboxHitSize;
    box.Left = cell.Left + cellPadding + kCheckboxHitInset;
    if (firstColumn) {
        // A negative depth counts as 0; depth 2 in a hierarchical list gives 2 * 15 + 15 = 45.
        const i64 indent = std::max<i64>(depth, 0) * kHierarchyIndentStep +
                           (hierarchical ? kHierarchyIndentStep : 0);
        box.Left += indent;
        if (hasRowPicture) box.Left += cell.Height;
    }
    // Centred on the cell's height; a cell 14 high gives -2, so the box starts above the cell.
    box.Top =
        imvaro::toInt64Saturating(double(cell.Height - kCheckboxHitSize) / 2.0 + double(cell.Top));
    return box;
}

bool disclosureColumn(i64 column, bool column0IsRowNumbers) {
    return column == 0 || (column == 1 && column0IsRowNumbers);
}

IntRect disclosureHitBox(const IntRect& cell, i64 depth, i64 cellPadding, i64 precedingWidth,
                         const std::optional<IntRect>& recorded) {
    IntRect box = cell;
    // cell.Left plays no part here: depth 2, padding 4 and a preceding width of 40 give 74.
    box.Left = std::max<i64>(depth, 0) * kHierarchyIndentStep + cellPadding + precedingWidth;
    box.Width = kDisclosureHitWidth;
    if (recorded) {
        box.Left = recorded->Left;
        box.Width = recorded->Width;
    }
    return box;
}

IntRect groupHitBox(const IntRect& cell, i64 layerWidth, double boundsLeft, i64 labelLeft,
                    i64 labelWidth, double zoom) {
    const double z = zoom > 0.0 ? zoom : 1.0;
    IntRect box = cell;
    // With boundsLeft -200, labelLeft 30 and zoom 2 this is 100 + 15 = 115, if the layer is that
    // wide.
    box.Left = std::min<i64>(layerWidth,
                             imvaro::toInt64Saturating(-boundsLeft / z + double(labelLeft) / z));
    box.Width = imvaro::toInt64Saturating(double(labelWidth) / z);
    return box;
}

} // namespace TamrinDataView::Internal
