// A member of a later step that the press calls: the drag of a press. It
// does the least its callers need; its own step completes it.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

i64 trunc64(double v) {
    return imvaro::toInt64Saturating(v);
}

bool rectContains(const IntRect& r, i64 x, i64 y) {
    return x >= r.Left && x < r.Right() && y >= r.Top && y < r.Bottom();
}

} // namespace

// ===== the drag and the release of a press

void DataViewInternals::MouseDragScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseDragScrollingLayer");
    if (EngineClosed()) return;
    if (DragCell != Pair{}) {
        // The owner took the press: it follows the drag in the cell's terms.
        const IntRect rect = Calculate_RectFromCell(DragCell.Left, DragCell.Right, false, false);
        i64 hostColumn = DragCell.Right;
        mapColumnGet(hostColumn);
        raise(events.CellMouseDrag, DragCell.Left, hostColumn, trunc64(x - double(rect.Left)),
              trunc64(y - double(rect.Top)));
        return;
    }
    // Leaving the press's area ends the hold: nothing is picked up later.
    if (ClickAndHoldRect && !rectContains(*ClickAndHoldRect, trunc64(x), trunc64(y)))
        HoldingTimer->set_Mode(TimerTMN::kModeOff);
    LastDragCell = Find_CellFromXY(trunc64(x), trunc64(y), true, true).value_or(Pair{});
}

} // namespace TamrinDataView::Internal
