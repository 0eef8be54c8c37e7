// The grid's selection rules as free functions over a small selection
// interface: what a press on a cell does to the selection (rows or cells,
// single or multiple, Command and Shift), the keyboard's selection anchor and
// the range a Shift move selects. No widget here; the engine's press
// (DataViewInternals_mousedown.cpp) and keys (_keys.cpp) apply them to the
// data source.
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <cstdint>
#include <optional>

namespace TamrinDataView::Internal {

// What the rules ask of a selection. The setters may refuse (a row or cell
// that is not selectable, a group row), so the rules read the answer back
// wherever it decides what follows.
class SelectionTarget {
public:
    virtual ~SelectionTarget() = default;
    virtual bool rowSelected(std::int64_t row) = 0;
    virtual void setRowSelected(std::int64_t row, bool selected) = 0;
    // column: the data-source column.
    virtual bool cellSelected(std::int64_t row, std::int64_t column) = 0;
    virtual void setCellSelected(std::int64_t row, std::int64_t column, bool selected) = 0;
    // Deselects every row (row mode) or cell (cell mode).
    virtual void clearSelection() = 0;
    // The row's selection was set: redraw it, and (for a press) ask for Change.
    virtual void rowTouched(std::int64_t row) = 0;
};

struct SelectionMode {
    bool cells = false;    // cells are selected, not rows
    bool multiple = false; // any selection type but single
};

// The modifier keys of a press; Command is Qt's ControlModifier.
struct PressKeys {
    bool command = false;
    bool shift = false;
};

struct PressOutcome {
    // False: the press ends here and the grid gives it back (a toggle that
    // deselected); true: the press goes on to its tail (hold timer, anchor).
    bool goOn = true;
    // The press landed in the selection, so the release may narrow it.
    bool didClickInSelection = false;
    // A Command toggle in cell mode does not count as half a double click.
    bool preventDoubleClick = false;
    // Cell mode: the pressed cell becomes the focused cell. Row mode leaves
    // the focus alone.
    bool focusCell = false;
};

// A press on (row, column). anchorRow: the row of the previous press (the
// Shift range starts there in row mode), none without one. Command wins over
// Shift; in row mode Command toggles also with single selection.
PressOutcome applyCellPress(SelectionTarget& target, SelectionMode mode, PressKeys keys,
                            std::int64_t row, std::int64_t column,
                            std::optional<std::int64_t> anchorRow);

// The keyboard anchor before a move key. A Shift run starts at the focused
// item when exactly one item is selected; a move without Shift drops the
// anchor; otherwise it stays.
Pair nextKeyAnchor(bool multiple, bool shift, const Pair& anchor, std::int64_t selectionCount,
                   const Pair& focused);

// Selects what a move key leaves selected after the selection was cleared:
// with multiple selection and an anchor, every row (row mode) or every cell
// of the rectangle (cell mode, row by row, each row left to right) from the
// anchor to the target; otherwise the target alone. rowTouched is called for
// every item set.
void selectKeyRange(SelectionTarget& target, SelectionMode mode, const Pair& anchor,
                    const Pair& to);

} // namespace TamrinDataView::Internal
