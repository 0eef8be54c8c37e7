// The grid's key table (see KeyCommands.h).
#include "kit/grid/interaction/KeyCommands.h"

namespace TamrinDataView::Internal {

using i64 = std::int64_t;
using namespace TamrinCanvas;

// Sorts a key into the kind of action it asks for. The keys under MoveFocus are the same six that
// keyMove answers, so a new movement key has to be added to both.
KeyCommand keyCommand(char16_t code) {
    switch (code) {
    case kKeyEscape:
        return KeyCommand::Escape;
    case kKeyReturn:
    case kKeyLineFeed:
    case kKeyEnter:
    case kKeySpace:
        return KeyCommand::ActOnCell;
    case kKeyTab:
        return KeyCommand::NextCell;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
    case kKeyHome:
    case kKeyEnd:
        return KeyCommand::MoveFocus;
    default:
        return KeyCommand::None;
    }
}

std::optional<KeyMove> keyMove(char16_t code, bool command) {
    using Place = KeyMove::Place;
    KeyMove m;
    // Marks the move as a relative one to be searched for, and returns a copy of m.
    const auto step = [&m](i64 column, i64 row) {
        m.searched = true;
        m.columnStep = column;
        m.rowStep = row;
        return m;
    };
    switch (code) {
    case kKeyLeft:
        // Without command an arrow is a step of one; with it, the move goes to the end of that
        // axis and is not marked searched. Only the arrow's own axis is set.
        if (!command) return step(-1, 0);
        m.whereColumn = Place::First;
        return m;
    case kKeyRight:
        if (!command) return step(1, 0);
        m.whereColumn = Place::Last;
        return m;
    case kKeyUp:
        if (!command) return step(0, -1);
        m.whereRow = Place::First;
        return m;
    case kKeyDown:
        if (!command) return step(0, 1);
        m.whereRow = Place::Last;
        return m;
    // Home and End ignore command and place the row only.
    case kKeyHome:
        m.whereRow = Place::First;
        return m;
    case kKeyEnd:
        m.whereRow = Place::Last;
        return m;
    default:
        return std::nullopt;
    }
}

// Turns the placed part of a move into indexes; the steps of a searched move are not read here.
// From row 3 of 10, Last gives row 9 and Keep gives 3. A count of 0 makes Last -1 while First
// stays 0, so the result is not sure to be a cell of the table.
Pair indexTarget(const KeyMove& move, const Pair& from, i64 rowCount, i64 columnCount) {
    using Place = KeyMove::Place;
    const auto place = [](Place p, i64 keep, i64 count) {
        switch (p) {
        case Place::First:
            return i64(0);
        case Place::Last:
            return count - 1;
        case Place::Keep:
            break;
        }
        return keep;
    };
    return Pair{place(move.whereRow, from.Left, rowCount),
                place(move.whereColumn, from.Right, columnCount)};
}

// Both editable types, masked or not, start editing; other cell types do not.
bool startsEditing(i64 cellType) {
    return cellType == CellTypeEditable || cellType == CellTypeEditableMasked;
}

} // namespace TamrinDataView::Internal
