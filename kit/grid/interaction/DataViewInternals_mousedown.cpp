// The press of the primary button on the scrolling layer: the steps every
// press takes, then the cell zone (the owner's CellClick, cell widgets, pop-up
// and date cells, group rows, the selection rules, the hold timer). The press
// in the heading band is MouseDownInHeading; the selection rules themselves
// are SelectionRules.h; the drag and the release are _drags.cpp and
// _release.cpp.
//
// Call flow
//   canvas DoMouseDown -> MouseDown (owner) -> MouseDownOverlayLayer (false)
//   -> MouseDownScrollingLayer: common steps -> heading band? -> cell zone
//      -> CellClick -> widgets -> pop-up/date -> group -> selection -> tail
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/interaction/GridSelection.h"
#include "kit/grid/interaction/ReleaseRules.h"
#include "kit/grid/interaction/SelectionRules.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

// The data source's selection for the press: every change marks its row for
// redraw and asks for one Change after the press.
// Whatever rows the press records (clicked cell, check box, triangle), their
// identifiers go beside them when it ends, on every path.
class PressRowNote {
public:
    explicit PressRowNote(DataViewInternals& grid)
        : mGrid(grid) {}
    ~PressRowNote() { mGrid.notePressRowIDs(); }
    PressRowNote(const PressRowNote&) = delete;
    PressRowNote& operator=(const PressRowNote&) = delete;

private:
    DataViewInternals& mGrid;
};

class PressSelection final : public GridSelection {
public:
    using GridSelection::GridSelection;
    void rowTouched(i64 row) override {
        mGrid.iInvalidateRow(row);
        mGrid.doRaiseChangeEvent();
    }
};

} // namespace

bool DataViewInternals::MouseDownScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseDownScrollingLayer");
    if (EngineClosed()) return false;
    const PressRowNote note(*this);

    // ----- steps every press takes
    HoveringTimer->set_Mode(TimerTMN::kModeOff);
    Pair closedPopup;
    if (dateChooserCell != Pair{} || LastClickedPopup != Pair{}) {
        closedPopup = LastClickedPopup != Pair{} ? LastClickedPopup : dateChooserCell;
        CancelDatePicker();
        LastClickedCell = Pair{};
        LastClickedPopup = Pair{};
        dateChooserCell = Pair{};
        inPopup = false;
    }
    DragY = trunc64(y);
    if (inPopup) {
        // The press that closes an open pop-up menu does nothing else.
        inPopup = false;
        return false;
    }
    LastHeadingColumnMouseDown = -1;
    DragInLockedCol = false;
    CurrentDragItem = nullptr;

    // Over the locked columns of a grid scrolled to the right the point lies
    // in columns that do not scroll: move it into their coordinates.
    const double left = mbounds.left();
    if (LockedColumnCount >= 1 && left < 0.0) {
        const i64 w = lockedColumnsZoomedWidth();
        if (double(w) / lZoom + 1.0 >= left / lZoom + x) {
            DragInLockedCol = true;
            x += left / mZoom;
        }
    }

    DragCell = Pair{};
    inDoubleClick = false;
    const Qt::KeyboardModifiers modifiers = modifierKeys();
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    PreventDoubleClick = false;
    DidClickInSelection = false;
    LastDragCell = Pair{};
    downy = trunc64(y);
    set_ColumnResizingIndex(-1);

    const std::optional<Pair> cell = Find_CellFromXY(trunc64(x), trunc64(y), true, false);

    // A press in the cell being edited stays with the editor.
    const Pair editing = editingCell();
    if (Edit && editing.Left >= 0 && cell && *cell == editing) {
        iScrollCellIntoView(editing.Left, editing.Right, -1.0);
        if (QWidget* editor = EditorControl()) editor->setFocus(Qt::MouseFocusReason);
        return false;
    }

    QWidget* window = TrueWindowOrNil();
    if (window && window->focusWidget() != this) setFocus(Qt::MouseFocusReason);

    // ----- zone
    const HeadingBand band{double(ScrollingLayerWidth()), ScrollPositionY(), lZoom, mZoom,
                           miHeaderOffset};
    if (miHasHeading && inPressHeadingBand(band, x, y, iHeadingHeight()))
        return MouseDownInHeading(x, y);

    // ----- cell zone
    if (editingCell().Left >= 0) return false; // an editor is still open in another cell

    const bool multiple = mSelectionType != 0;
    if (!cell || cell->Left < 0 || cell->Right < 0) {
        // Empty area: a plain press there deselects a multiple selection.
        if (!multiple) return false;
        if (command || shift) return false;
        set_editingCell(Pair{});
        LastClickedCell = Pair{};
        if (!IRequiresSelection) iClearSelections();
        doRaiseChangeEvent();
        return false;
    }
    const i64 row = cell->Left;
    const i64 column = cell->Right;
    i64 hostColumn = column;
    mapColumnGet(hostColumn);
    const IntRect rect = Calculate_RectFromCell(row, column, false, false);

    if (raise(events.CellClick, row, hostColumn, trunc64(x - double(rect.Left)),
              trunc64(y - double(rect.Top)))) {
        // The owner has the press: its drags come as CellMouseDrag.
        DragCell = *cell;
        return true;
    }

    ShiftKeyDownCell = Pair{};
    dateChooserCell = Pair{};
    const IntRect holdRect{trunc64(x - 4.0 / lZoom), trunc64(y - 4.0 / lZoom), trunc64(9.0 / lZoom),
                           trunc64(9.0 / lZoom)};
    ClickAndHoldRect = holdRect;

    // Cell widgets act on the release; the selection stays.
    const i64 px = trunc64(x);
    const i64 py = trunc64(y);
    if (hitTest_Disclosure(*cell, px, py) || hitTest_Checkbox(*cell, px, py) ||
        hitTest_Group(*cell, px, py)) {
        PreventDoubleClick = true;
        LastClickedCell = *cell;
        DidClickInSelection = isCellSelected(row, column);
        return true;
    }

    // Pop-up and date cells open on the release, unless this press just
    // closed that very cell's pop-up: then it is a press on a plain cell.
    const i64 type = iDataSource()->CellType(row, column);
    if ((type == CellTypePopup || type == CellTypeDatePopup) &&
        (closedPopup == Pair{} || closedPopup != *cell)) {
        ClickAndHoldRect = rect;
        LastClickedCell = *cell;
        LastClickedPopup = *cell;
        DidClickInSelection = isCellSelected(row, column);
        return true;
    }

    if (iRowIsGroup(row)) {
        LastClickedCell = *cell;
        set_FocusedCell(Pair{});
        return true;
    }

    // ----- the selection
    std::optional<i64> anchorRow;
    if (LastClickedCell != Pair{}) {
        // The selection setters take any row as the click, also one past the
        // rows; the Shift range starts at the nearest row there is, which
        // selects the same rows without walking the ones that are not there.
        const i64 last = std::max<i64>(iDataSource()->Count() - 1, 0);
        anchorRow = std::clamp<i64>(LastClickedCell.Left, 0, last);
    }
    PressSelection selection(*this);
    const PressOutcome outcome =
        applyCellPress(selection, SelectionMode{mCellSelectionMode, multiple},
                       PressKeys{command, shift}, row, column, anchorRow);
    DidClickInSelection = outcome.didClickInSelection;
    if (outcome.preventDoubleClick) PreventDoubleClick = true;
    if (outcome.focusCell) set_FocusedCell(*cell);
    if (!outcome.goOn) return false;

    // ----- tail
    AdjustContainers(px, py, true, false);
    DraggingRows.clear();
    ClickAndHoldRect = holdRect;
    set_editingCell(Pair{});
    LastClickedCell = *cell;
    // A held press picks the selection up for a drag; the drag and the
    // release stop the timer first when it does not come to that.
    HoldingTimer->set_Mode(TimerTMN::kModeOff);
    if (mEnableDragReorder || (mEnableDrag && (mCellSelectionMode || mSelectionType == 1)))
        HoldingTimer->set_Mode(TimerTMN::kModeSingle);
    else
        DraggingRows.clear();
    return true;
}

} // namespace TamrinDataView::Internal
