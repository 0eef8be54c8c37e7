// Picking rows up for a drag inside the grid (hidden in place), the parent a
// drop would give them, putting them down at an insertion index under a new
// parent, taking them out, and putting them back. Nothing here notifies; the
// engine refreshes its geometry after each call.
#include "kit/grid/model/DataSource.h"

#include <algorithm>
#include <limits>

namespace TamrinDataView::Internal {

void DataSource::pickUp(std::vector<std::int64_t> rows, bool group) {
    endPickup();
    RowsHiddenForDrag.clear();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Bottom up: hiding a folder hides its children too, so each child must
    // be seen (and listed as hidden for the drag) before its parent hides it.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const std::int64_t row = *it;
        if (!inRows(row)) continue;
        const std::uint32_t id = Rows[std::size_t(row)];
        PickedUpRows.push_back(id);
        dPickedUpRows.insert(id);
        if (!RowHidden(row, false)) RowsHiddenForDrag.insert(id);
        set_RowHidden(row, true);
    }
    mPickedUpGroup = group;
}

void DataSource::endPickup() {
    // The rows hidden for the drag and the group mark hold until the next
    // pick-up: a row still listed reads as shown to RowHidden(row, true), and
    // after a group every drop goes to the top level.
    PickedUpRows.clear();
    dPickedUpRows.clear();
}

void DataSource::pickUpRow(std::int64_t row) {
    assertMainThread("DataSource::pickUpRow");
    pickUp({row}, false);
}

void DataSource::pickUpGroup(std::int64_t row) {
    assertMainThread("DataSource::pickUpGroup");
    std::vector<std::int64_t> rows;
    if (inRows(row)) {
        // The whole subtree: a child folder's rows left behind would be cut
        // off from their parent by the drop. Rows no longer in the order are
        // left out.
        for (const std::uint32_t id : rowsTakenWith({Rows[std::size_t(row)]}, true).ids)
            rows.push_back(RowByID(id));
    }
    pickUp(std::move(rows), true);
}

void DataSource::pickUpSelectedRows() {
    assertMainThread("DataSource::pickUpSelectedRows");
    pickUp(SelectedRows(true), false);
}

std::int64_t DataSource::ParentForDropAtRow(std::int64_t row) const {
    // Groups always go to the top level.
    if (mPickedUpGroup) return -1;
    if (row <= 0 || row > std::int64_t(Rows.size())) return -1;
    // The nearest row above the insertion point that is shown and not picked up.
    while (row > 0 &&
           (RowHidden(row - 1, false) || dPickedUpRows.contains(Rows[std::size_t(row - 1)])))
        --row;
    if (row == 0) return -1;
    const std::int64_t reference = row - 1;
    const std::uint32_t id = Rows[std::size_t(reference)];
    // Below an expanded folder the rows become its first children; else
    // they join the reference row's own parent.
    if (isFolder(reference) && RowExpanded(reference)) return RowByID(id);
    return RowByID(dRowParents.valueOr(id, kNoRowID));
}

void DataSource::linkNewChild(std::uint32_t child, std::uint32_t parent) {
    dRowChildren[parent].insert(child);
    markFolder(parent);
    const std::int64_t depth = std::int64_t(dRowDepths.valueOr(parent, 0)) + 1;
    dRowDepths.set(child, std::int32_t(std::min<std::int64_t>(
                              depth, std::numeric_limits<std::int32_t>::max())));
    dRowParents.set(child, parent);
}

std::int64_t DataSource::InsertPickedUpRowsAt(std::int64_t row, bool reparent) {
    assertMainThread("DataSource::InsertPickedUpRowsAt");
    if (row < 0) return -1;
    // The parent is worked out before the order changes, and held by identifier.
    std::uint32_t target = kNoRowID;
    if (row > 0 && reparent)
        if (const std::int64_t parent = ParentForDropAtRow(row); parent >= 0)
            target = Rows[std::size_t(parent)];
    // Only the picked-up rows still in the order are dropped.
    FlatSet<std::uint32_t> present;
    for (const std::uint32_t id : Rows)
        if (dPickedUpRows.contains(id)) present.insert(id);
    std::vector<std::uint32_t> drop; // lowest row first, as picked up
    drop.reserve(present.size());
    for (const std::uint32_t id : PickedUpRows)
        if (present.contains(id)) drop.push_back(id);
    if (drop.empty()) return -1;
    // Rows dropped into one of themselves go to the top level instead, and
    // so do group rows, which are never children.
    if (present.contains(target)) target = kNoRowID;
    for (const std::uint32_t id : drop)
        if (dGroupRows.contains(id) && !present.contains(dRowParents.valueOr(id, kNoRowID)))
            target = kNoRowID;

    std::int64_t topmost = -1;
    if (mcount < 0) {
        // One pass: every kept row in order, the dropped block (topmost
        // first) before the row at the insertion index. Drops land after
        // any hidden rows standing there: the picked-up rows themselves when
        // dropped in place, the hidden children of a collapsed folder.
        const std::int64_t count = std::int64_t(Rows.size());
        row = std::min(row, count);
        while (RowHidden(row, false))
            ++row;
        // Every block stays whole: into the parent's block before one of its
        // children or at its end, or between top-level blocks.
        row = target != kNoRowID ? childInsertionIndex(RowByID(target), row)
                                 : topLevelInsertionIndex(row);
        std::vector<std::uint32_t> order;
        order.reserve(Rows.size());
        auto emitBlock = [&] {
            topmost = std::int64_t(order.size());
            order.insert(order.end(), drop.rbegin(), drop.rend());
        };
        for (std::int64_t i = 0; i < count; ++i) {
            if (i == row) emitBlock();
            const std::uint32_t id = Rows[std::size_t(i)];
            if (!present.contains(id)) order.push_back(id);
        }
        if (row >= count) emitBlock();
        Rows.swap(order);
        rowOrderChangedFrom(0);
    }

    // Topmost first, so a parent's new depth is known before its children's.
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) {
        const std::uint32_t id = *it;
        const std::uint32_t* recorded = dRowParents.find(id);
        const std::uint32_t parent = recorded && present.contains(*recorded) ? *recorded : target;
        RemoveFromParent(id);
        if (parent != kNoRowID) linkNewChild(id, parent);
    }
    for (const auto entry : RowsHiddenForDrag)
        if (const std::int64_t r = RowByID(entry.key); r >= 0) set_RowHidden(r, false);
    if (topmost < 0) topmost = RowByID(drop.back());
    endPickup();
    return topmost;
}

void DataSource::RemovePickedUpRows() {
    assertMainThread("DataSource::RemovePickedUpRows");
    // Purged like RemoveRow, subtrees included: the rows went to another
    // grid. Their selection entries, rows and cells, stay (listed with row
    // -1 until the selection is cleared). They were hidden, so the total height already
    // excludes them. The pick-up's lists stay as they are; the next pick-up
    // empties them.
    const std::vector<std::uint32_t> ids = PickedUpRows;
    removeRowsWithSubtrees(ids, true, true);
}

void DataSource::CancelRowPickup(bool) {
    assertMainThread("DataSource::CancelRowPickup");
    for (const auto entry : RowsHiddenForDrag)
        if (const std::int64_t r = RowByID(entry.key); r >= 0) set_RowHidden(r, false);
    endPickup();
}

} // namespace TamrinDataView::Internal
