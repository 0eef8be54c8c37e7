// The selection rules (see SelectionRules.h).
#include "kit/grid/interaction/SelectionRules.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

namespace {

// Row mode: Command toggles one row, Shift adds the range from the anchor, and a plain press
// replaces the selection unless the row is already in it.
PressOutcome rowPress(SelectionTarget& target, SelectionMode mode, PressKeys keys, i64 row,
                      std::optional<i64> anchorRow) {
    PressOutcome out;
    if (keys.command) {
        target.setRowSelected(row, !target.rowSelected(row));
        target.rowTouched(row);
        // Read back rather than assumed, because the target may refuse the change; a refused
        // select also ends the press.
        out.goOn = target.rowSelected(row);
        return out;
    }
    // Without an anchor or multiple selection, Shift falls through to the plain press below.
    if (keys.shift && anchorRow && mode.multiple) {
        // The whole range joins; what was selected before stays.
        const i64 lo = std::min(*anchorRow, row);
        const i64 hi = std::max(*anchorRow, row);
        for (i64 r = lo; r <= hi; ++r) {
            target.setRowSelected(r, true);
            target.rowTouched(r);
        }
    } else if (!target.rowSelected(row)) {
        target.clearSelection();
    }
    // A single selection counts as "in the selection" even when the row was
    // not selected; the release narrows only a multiple one anyway.
    out.didClickInSelection = target.rowSelected(row) || !mode.multiple;
    // Must follow the reading of didClickInSelection, or a newly pressed row would always look as
    // if it had been selected before.
    target.setRowSelected(row, true);
    target.rowTouched(row);
    return out;
}

PressOutcome cellPress(SelectionTarget& target, SelectionMode mode, PressKeys keys, i64 row,
                       i64 column) {
    PressOutcome out;
    // With single selection Command is ignored here and the press is treated as a plain one,
    // unlike in row mode.
    if (keys.command && mode.multiple) {
        target.setCellSelected(row, column, !target.cellSelected(row, column));
        out.preventDoubleClick = true;
        target.rowTouched(row);
        out.goOn = target.cellSelected(row, column);
        return out;
    }
    // Taken before anything is cleared or set, so it tells the state the user pressed on.
    const bool selected = target.cellSelected(row, column);
    // Shift adds just the pressed cell, not a range. A cell already selected leaves the others
    // alone, so a multiple selection survives until the release.
    if (!selected && !(keys.shift && mode.multiple))
        target.clearSelection();
    else if (selected)
        out.didClickInSelection = true;
    target.setCellSelected(row, column, true);
    target.rowTouched(row);
    out.focusCell = true;
    return out;
}

} // namespace

PressOutcome applyCellPress(SelectionTarget& target, SelectionMode mode, PressKeys keys, i64 row,
                            i64 column, std::optional<i64> anchorRow) {
    return mode.cells ? cellPress(target, mode, keys, row, column)
                      : rowPress(target, mode, keys, row, anchorRow);
}

Pair nextKeyAnchor(bool multiple, bool shift, const Pair& anchor, i64 selectionCount,
                   const Pair& focused) {
    // A default Pair stands for no anchor, here and in selectKeyRange.
    const bool none = anchor == Pair{};
    // Later Shift moves find an anchor and keep it, so the range grows and shrinks around one
    // fixed end. With no anchor and zero or several items selected, none is set and selectKeyRange
    // takes the target alone.
    if (multiple && shift && none && selectionCount == 1) return focused;
    if (!shift) return Pair{};
    return anchor;
}

void selectKeyRange(SelectionTarget& target, SelectionMode mode, const Pair& anchor,
                    const Pair& to) {
    const bool range = mode.multiple && !(anchor == Pair{});
    if (!range) {
        if (mode.cells)
            target.setCellSelected(to.Left, to.Right, true);
        else
            target.setRowSelected(to.Left, true);
        target.rowTouched(to.Left);
        return;
    }
    // Left holds the row and Right the column. Anchor (5, 2) and target (3, 4) give rows 3 to 5
    // and columns 2 to 4, so moving up or left works too.
    const i64 top = std::min(anchor.Left, to.Left);
    const i64 bottom = std::max(anchor.Left, to.Left);
    const i64 left = std::min(anchor.Right, to.Right);
    const i64 right = std::max(anchor.Right, to.Right);
    for (i64 r = top; r <= bottom; ++r) {
        if (mode.cells) {
            for (i64 c = left; c <= right; ++c)
                target.setCellSelected(r, c, true);
        } else {
            target.setRowSelected(r, true);
        }
        // Called once per row, after all its cells are set.
        target.rowTouched(r);
    }
}

} // namespace TamrinDataView::Internal
