// Members of later steps that the press, the keys and the drop call: the
// widget hit tests, cell activation, the pop-up and date cells, the column
// resize index, the press in the heading, and the release of a press.
// Each does the least its callers need; its own step completes it.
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

// ===== cell widgets (no widget is hit before their step)

bool DataViewInternals::hitTest_Disclosure(const Pair& /*cell*/, i64 /*x*/, i64 /*y*/) {
    return false;
}

bool DataViewInternals::hitTest_Checkbox(const Pair& /*cell*/, i64 /*x*/, i64 /*y*/) {
    return false;
}

bool DataViewInternals::hitTest_Group(const Pair& /*cell*/, i64 /*x*/, i64 /*y*/) {
    return false;
}

// ===== activation, pop-ups, the date picker, the editor

CellContainerRef DataViewInternals::iActivateCell(i64 /*row*/, i64 /*column*/, bool /*keepFocus*/) {
    // No container takes events yet: the grid takes the focus.
    setFocus(Qt::OtherFocusReason);
    return nullptr;
}

void DataViewInternals::iShowPopupMenu(i64 /*row*/, i64 /*column*/) {}

void DataViewInternals::iShowDatePicker(i64 /*row*/, i64 /*column*/) {}

// ===== the press in the heading (sorting, resizing and moving columns come later)

bool DataViewInternals::MouseDownInHeading(double /*x*/, double /*y*/) {
    LastClickedCell = Pair{};
    return false;
}

// ===== the release of a press

void DataViewInternals::MouseUpScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseUpScrollingLayer");
    if (EngineClosed() || CurrentDragItem) return;
    DragRowAnimationTimer = false;
    LastDragCell = Pair{};
    const double left = mbounds.left();
    if (LockedColumnCount > 0 && left < 0.0) {
        i64 w = 0;
        for (i64 i = 1; i <= LockedColumnCount; ++i)
            w = trunc64(double(w) + double(mColumnWidth(i - 1)) * mZoom);
        if (double(w) / lZoom >= left / lZoom + x) x += left / mZoom;
    }
    HoldingTimer->set_Mode(TimerTMN::kModeOff);
    const i64 px = trunc64(x);
    const i64 py = trunc64(y);
    const std::optional<Pair> cell = Find_CellFromXY(px, py, true, false);

    // A plain press on one of several selected items leaves the narrowing to
    // the release, so that a drag or a hold takes them all.
    if (cell && iSelCount() > 1 && !inDoubleClick) {
        const Qt::KeyboardModifiers held =
            modifierKeys() &
            (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        const i64 type = iDataSource()->CellType(cell->Left, cell->Right);
        if (!held && DidClickInSelection && ClickAndHoldRect &&
            rectContains(*ClickAndHoldRect, px, py) && type != CellTypePopup &&
            type != CellTypeDatePopup && LastClickedCheckbox == Pair{} &&
            LastClickedDisclosure == Pair{}) {
            i64 hostColumn = cell->Right;
            mapColumnGet(hostColumn);
            if (mCellSelectionMode && iSelected(cell->Left, hostColumn)) {
                iClearSelections();
                set_iSelected(cell->Left, hostColumn, true);
            } else if (iSelected(cell->Left)) {
                iClearSelections();
                set_iSelected(cell->Left, true);
            }
            set_FocusedCell(*cell);
        }
    }
    if (inDoubleClick) return; // the double click's own handling comes later
    DidClickInSelection = false;
    // The focus step: the released cell is focused (none outside the cells).
    dateChooserCell = Pair{};
    if (cell && cell->Left >= 0 && cell->Right >= 0)
        set_FocusedCell(*cell);
    else
        set_FocusedCell(Pair{});
}

} // namespace TamrinDataView::Internal
