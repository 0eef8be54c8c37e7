// The widget hit tests of a press, drag or release on a cell (check box,
// disclosure triangle, group label), which remember the hit cell; the hit
// tracker's installation; whether a control sits inside the grid. The boxes are CellWidgetHits.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellWidgetHits.h"
#include "kit/grid/interaction/GridSelection.h"
#include "kit/grid/interaction/HitTracker.h"
#include "kit/grid/model/ListColumn.h"
#include "platform/core/numeric.h"

#include <QWidget>

namespace TamrinDataView::Internal {

// ===== widget hit tests

using i64 = DataViewInternals::i64;

// Answers whether a point falls on the cell's check box. Like the disclosure and group tests, it
// first refuses cells outside the table or of the wrong kind, then builds a box from the cell's
// rectangle and tests the point against it. Those early refusals leave the remembered cell as it
// was; only a test that reaches its box rewrites it, with the cell on a hit or an empty Pair on a
// miss.
bool DataViewInternals::hitTest_Checkbox(const Pair& cell, i64 x, i64 y) {
    assertMainThread("DataViewInternals::hitTest_Checkbox");
    std::shared_ptr<DataSource> source = iDataSource();
    if (!cellInTable(*source, cell)) return false;
    if (source->CellType(cell.Left, cell.Right) != CellTypeCheckBox) return false;
    const IntRect r = Calculate_RectFromCell(cell.Left, cell.Right, false, false);
    const IntRect box = checkboxHitBox(r, miCellPadding, cell.Right == 0, iRowDepth(cell.Left),
                                       iHierarchical(), !iRowPicture(cell.Left).isNull());
    const bool hit = widgetBoxHits(box, x, y);
    LastClickedCheckbox = hit ? cell : Pair{};
    return hit;
}

bool DataViewInternals::hitTest_Disclosure(const Pair& cell, i64 x, i64 y) {
    assertMainThread("DataViewInternals::hitTest_Disclosure");
    std::shared_ptr<DataSource> source = iDataSource();
    if (!cellInTable(*source, cell)) return false;
    // The column count and the pointer are tested before Type is read, so a source without
    // columns, or with a null first column, simply has no row numbers.
    const bool rowNumbers = source->ColumnCount() > 0 && source->Column(0) &&
                            source->Column(0)->Type == CellTypeRowNumber;
    if (!iRowIsFolder(cell.Left) || !disclosureColumn(cell.Right, rowNumbers)) return false;
    const IntRect r = Calculate_RectFromCell(cell.Left, cell.Right, false, false);
    std::optional<IntRect> recorded;
    // Only the recorded left and width are passed on; the other two fields stay 0. A row with no
    // entry leaves recorded empty.
    if (const auto it = DisclosureHitRects.find(cell.Left); it != DisclosureHitRects.end())
        recorded = IntRect{imvaro::toInt64Saturating(it->second.left()), 0,
                           imvaro::toInt64Saturating(it->second.width()), 0};
    // Column 0's width is passed only for a cell in column 1; every other column passes 0.
    const i64 preceding = cell.Right == 1 ? mColumnWidth(0) : 0;
    const IntRect box =
        disclosureHitBox(r, iRowDepth(cell.Left), miCellPadding, preceding, recorded);
    const bool hit = widgetBoxHits(box, x, y);
    LastClickedDisclosure = hit ? cell : Pair{};
    return hit;
}

bool DataViewInternals::hitTest_Group(const Pair& cell, i64 x, i64 y) {
    assertMainThread("DataViewInternals::hitTest_Group");
    std::shared_ptr<DataSource> source = iDataSource();
    if (!cellInTable(*source, cell)) return false;
    if (!iRowIsGroup(cell.Left)) return false;
    const IntRect r = Calculate_RectFromCell(cell.Left, cell.Right, false, false);
    const IntRect box = groupHitBox(r, ScrollingLayerSize().Width, mbounds.left(),
                                    GroupHideShowLeft, GroupHideShowWidth, lZoom);
    const bool hit = widgetBoxHits(box, x, y);
    // Shared with hitTest_Disclosure: whichever of the two last got as far as its box decides the
    // value, so a miss here also clears a triangle hit.
    LastClickedDisclosure = hit ? cell : Pair{};
    return hit;
}

// ===== the hit tracker

void DataViewInternals::installHitTracker() {
    // Repeated calls keep the existing tracker. Its constructor makes the grid its QObject parent,
    // which deletes it.
    if (!hitTrackingView) hitTrackingView = new HitTracker(*this);
}

// Finds a control at any depth by climbing its parents. The climb starts at the parent, so the
// grid does not count as its own child.
bool DataViewInternals::isChild(const QWidget* control) const {
    if (!control) return false;
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (p == this) return true;
    return false;
}

} // namespace TamrinDataView::Internal
