// The rules of drops on a grid (see DropRules.h).
#include "kit/grid/interaction/DropRules.h"

#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

// Origin is tested before the types, so rows or cells from elsewhere are still Foreign.
DropPayload classifyDrop(bool hasRows, bool hasCells, bool fromGridOfThisProcess) {
    if (!fromGridOfThisProcess) return DropPayload::Foreign;
    if (hasRows) return DropPayload::Rows;
    if (hasCells) return DropPayload::Cells;
    return DropPayload::Foreign;
}

i64 dropInsertionAfterRow(i64 rowCount, i64 dropRow) {
    // With 5 rows, drop row 2 gives 1 and drop row 9 gives 4.
    return std::min(rowCount - 1, dropRow - 1);
}

i64 kitDragAction(i64 qtAction) {
    switch (qtAction) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return 2;
    case Qt::LinkAction:
        return 3;
    default:
        return 0;
    }
}

bool dragMoveFlag(i64 action) {
    // 0 is also what kitDragAction returns for an action it does not list, so such an action
    // counts as a move.
    return action == 0 || action == 2;
}

XmlLimits dropXmlLimits() {
    // Limits not set here keep the defaults of XmlLimits.
    XmlLimits limits;
    limits.maxBytes = kMaxDropBytes;
    limits.maxRows = kMaxDropRows;
    return limits;
}

} // namespace TamrinDataView::Internal
