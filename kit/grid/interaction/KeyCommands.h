// The grid's key table as free functions: which command a key code is, and
// where a move key takes the focused cell when the target is taken by index
// (Command with an arrow, Home, End). The search that plain arrows and Tab
// use, and the handler itself, are the engine's (DataViewInternals_keys.cpp).
// Key codes are the characters the canvas hands keys in
// (kit/canvas/CanvasInputRules.h).
#pragma once

#include "kit/canvas/CanvasInputRules.h"
#include "kit/grid/model/ModelTypes.h"

#include <cstdint>
#include <optional>

namespace TamrinDataView::Internal {

// Codes the canvas's table has no name for.
inline constexpr char16_t kKeyLineFeed = 10;
inline constexpr char16_t kKeySpace = 32;

enum class KeyCommand {
    None,      // not the grid's: reported not handled
    Escape,    // cancels a row pick-up, or takes the focus back from a cell's control
    ActOnCell, // Return, line feed, Enter, Space: edit, toggle or open the focused cell
    NextCell,  // Tab (Shift: backwards)
    MoveFocus, // arrows, Home, End
};

// The command of a key's first character; an empty key is none.
KeyCommand keyCommand(char16_t code);

// Where a move key goes from the focused cell.
struct KeyMove {
    // Searched: one step through the cell search, columnStep or rowStep set.
    // Otherwise an index target: the row and column given by whereRow and
    // whereColumn, hidden and group rows included, no search.
    bool searched = false;
    std::int64_t columnStep = 0;
    std::int64_t rowStep = 0;
    enum class Place { Keep, First, Last };
    Place whereRow = Place::Keep;
    Place whereColumn = Place::Keep;
};

// The move of an arrow, Home or End; none for any other code.
std::optional<KeyMove> keyMove(char16_t code, bool command);

// The index target of a move that is not searched, from the focused cell.
Pair indexTarget(const KeyMove& move, const Pair& from, std::int64_t rowCount,
                 std::int64_t columnCount);

// Whether Return, Enter, Space and a double click start editing a cell of this type.
bool startsEditing(std::int64_t cellType);

} // namespace TamrinDataView::Internal
