// The tree over the row order: parent and child links by identifier, depths,
// the folder, group and expanded marks, and expanding and collapsing rows.
// Placement of new rows is in DataSource_rows.cpp. Every walk over children
// is iterative and bounded by the row count, so a deep tree cannot overflow
// the stack and a damaged one cannot loop.
#include "kit/grid/model/DataSource.h"

#include <algorithm>
#include <limits>

namespace TamrinDataView::Internal {

namespace {

std::int32_t clampDepth(std::int64_t depth) {
    return std::int32_t(std::clamp<std::int64_t>(depth, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool DataSource::SetParent(std::int64_t child, std::int64_t parent) {
    const std::uint32_t c = std::uint32_t(child);
    if (parent == -1) {
        // No parent: leave the former one; the depth stays as it was.
        if (const std::uint32_t* former = dRowParents.find(c)) {
            if (FlatSet<std::uint32_t>* siblings = dRowChildren.find(*former)) siblings->erase(c);
            dRowParents.erase(c);
        }
        return true;
    }
    const std::uint32_t p = std::uint32_t(parent);
    if (c == p) return false;
    // Refuse a link that would make the child its own ancestor.
    std::uint32_t up = p;
    for (std::size_t steps = 0; steps <= dRowParents.size(); ++steps) {
        const std::uint32_t* next = dRowParents.find(up);
        if (!next) break;
        if (*next == c) return false;
        up = *next;
    }
    // A row has one parent: leave the former one before joining the new one.
    if (const std::uint32_t* former = dRowParents.find(c); former && *former != p)
        if (FlatSet<std::uint32_t>* siblings = dRowChildren.find(*former)) siblings->erase(c);
    dRowChildren[p].insert(c);
    markFolder(p);
    dRowDepths.set(c, clampDepth(std::int64_t(dRowDepths.valueOr(p, 0)) + 1));
    if (RowByID(p) >= 0)
        dRowParents.set(c, p);
    else
        dRowParents.erase(c);
    return true;
}

void DataSource::markFolder(std::uint32_t id) {
    dFolderRows.insert(id);
    // A folder makes a tree: removal, cuts and sorting keep children with
    // their parents only in a hierarchical source.
    iHierarchical = true;
}

bool DataSource::isDescendantOf(std::uint32_t id, std::uint32_t ancestor) const {
    std::uint32_t up = id;
    for (std::size_t steps = 0; steps <= dRowParents.size(); ++steps) {
        const std::uint32_t* next = dRowParents.find(up);
        if (!next) return false;
        if (*next == ancestor) return true;
        up = *next;
    }
    return false;
}

std::uint32_t DataSource::parentBefore(std::int64_t at) const {
    if (!inRows(at)) return kNoRowID;
    const std::uint32_t* parent = dRowParents.find(Rows[std::size_t(at)]);
    return parent && RowByID(*parent) >= 0 ? *parent : kNoRowID;
}

std::int64_t DataSource::blockEnd(std::int64_t row) const {
    const std::int64_t count = std::int64_t(Rows.size());
    if (!inRows(row)) return count;
    const std::uint32_t id = Rows[std::size_t(row)];
    std::int64_t end = row + 1;
    while (end < count && isDescendantOf(Rows[std::size_t(end)], id))
        ++end;
    return end;
}

std::int64_t DataSource::childInsertionIndex(std::int64_t parent, std::int64_t at) const {
    if (!inRows(parent)) return std::clamp<std::int64_t>(at, 0, std::int64_t(Rows.size()));
    const std::int64_t end = blockEnd(parent);
    const std::uint32_t id = Rows[std::size_t(parent)];
    at = std::clamp(at, parent + 1, end);
    // Not into the block of one of its children.
    while (at < end && dRowParents.valueOr(Rows[std::size_t(at)], kNoRowID) != id)
        ++at;
    return at;
}

std::int64_t DataSource::topLevelInsertionIndex(std::int64_t at) const {
    const std::int64_t count = std::int64_t(Rows.size());
    at = std::clamp<std::int64_t>(at, 0, count);
    while (at < count && parentBefore(at) != kNoRowID)
        ++at;
    return at;
}

void DataSource::joinBlock(const std::vector<std::uint32_t>& ids, std::uint32_t parent) {
    const std::int64_t parentRow = RowByID(parent);
    if (parentRow < 0) return;
    const bool hidden = newChildHidden(parentRow);
    for (const std::uint32_t id : ids) {
        linkNewChild(id, parent);
        if (hidden)
            if (const std::int64_t r = RowByID(id); r >= 0) set_RowHidden(r, true);
    }
}

void DataSource::RemoveFromParent(std::int64_t child) {
    const std::uint32_t c = std::uint32_t(child);
    const std::uint32_t* recorded = dRowParents.find(c);
    if (!recorded) return;
    const std::uint32_t parent = *recorded;
    if (FlatSet<std::uint32_t>* siblings = dRowChildren.find(parent)) siblings->erase(c);
    dRowDepths.erase(c);
    dRowParents.erase(c);
}

std::int64_t DataSource::RowParent(std::int64_t row) const {
    if (!inRows(row)) return -1;
    return RowByID(dRowParents.valueOr(Rows[std::size_t(row)], kNoRowID));
}

void DataSource::set_RowParent(std::int64_t row, std::int64_t parent) {
    assertMainThread("DataSource::set_RowParent");
    if (!inRows(row) || !inRows(parent)) return;
    SetParent(Rows[std::size_t(row)], Rows[std::size_t(parent)]);
}

std::int64_t DataSource::RowDepth(std::int64_t row) const {
    return inRows(row) ? dRowDepths.valueOr(Rows[std::size_t(row)], 0) : 0;
}

void DataSource::set_RowDepth(std::int64_t row, std::int64_t depth) {
    assertMainThread("DataSource::set_RowDepth");
    if (inRows(row)) dRowDepths.set(Rows[std::size_t(row)], clampDepth(depth));
}

std::vector<std::int64_t> DataSource::RowChildren(std::int64_t row) const {
    std::vector<std::int64_t> result;
    if (!inRows(row)) return result;
    if (const FlatSet<std::uint32_t>* children = dRowChildren.find(Rows[std::size_t(row)])) {
        result.reserve(children->size());
        for (const auto entry : *children)
            result.push_back(RowByID(entry.key));
    }
    // The set has no order of its own; display order reads best.
    std::sort(result.begin(), result.end());
    return result;
}

std::int64_t DataSource::ChildCount(std::int64_t row) const {
    if (!isFolder(row)) return 0;
    const FlatSet<std::uint32_t>* children = dRowChildren.find(Rows[std::size_t(row)]);
    return children ? std::int64_t(children->size()) : 0;
}

std::int64_t DataSource::DeepChildCount(std::int64_t row) const {
    if (!isFolder(row)) return 0;
    // Every child counts once; only children that are folders in Rows are
    // looked into, so a flat list of leaves needs no index look-up at all.
    std::int64_t total = 0;
    std::vector<std::uint32_t> pending{Rows[std::size_t(row)]};
    std::size_t expanded = 0;
    while (!pending.empty() && expanded++ <= Rows.size()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        const FlatSet<std::uint32_t>* children = dRowChildren.find(id);
        if (!children) continue;
        total += std::int64_t(children->size());
        for (const auto entry : *children)
            if (dFolderRows.contains(entry.key) && RowByID(entry.key) >= 0)
                pending.push_back(entry.key);
    }
    return total;
}

bool DataSource::RowExpanded(std::int64_t row) const {
    return inRows(row) && dRowsExpanded.valueOr(Rows[std::size_t(row)], false);
}

void DataSource::set_RowExpanded(std::int64_t row, bool expanded) {
    assertMainThread("DataSource::set_RowExpanded");
    if (!inRows(row)) return;
    const std::uint32_t id = Rows[std::size_t(row)];
    auto childrenOf = [this](std::uint32_t parent) {
        std::vector<std::uint32_t> ids;
        if (const FlatSet<std::uint32_t>* children = dRowChildren.find(parent))
            for (const auto entry : *children)
                ids.push_back(entry.key);
        return ids;
    };
    if (!ChildrenPersist) {
        // The children go, on expanding as on collapsing; the owner adds them
        // again when the row expands. One pass removes them all.
        removeRowsWithSubtrees(childrenOf(id), mcount < 0);
    } else if (!expanded) {
        for (const std::uint32_t child : childrenOf(id))
            if (const std::int64_t r = RowByID(child); r >= 0) set_RowHidden(r, true);
    } else if (!RowHidden(row, false)) {
        // Show the children; under an expanded child show its children too,
        // under a collapsed one keep them hidden. A hidden row keeps its
        // children hidden: they show with it, when its parent expands.
        std::vector<std::uint32_t> pending{id};
        std::size_t visited = 0;
        while (!pending.empty() && visited++ <= Rows.size()) {
            const std::uint32_t parent = pending.back();
            pending.pop_back();
            for (const std::uint32_t child : childrenOf(parent)) {
                const std::int64_t r = RowByID(child);
                if (r < 0) continue;
                set_RowHidden(r, false);
                if (!isFolder(r)) continue;
                if (RowExpanded(r))
                    pending.push_back(child);
                else
                    for (const std::uint32_t grandchild : childrenOf(child))
                        if (const std::int64_t g = RowByID(grandchild); g >= 0)
                            set_RowHidden(g, true);
            }
        }
    }
    dRowsExpanded.set(id, expanded);
}

bool DataSource::isFolder(std::int64_t row) const {
    return !dFolderRows.empty() && inRows(row) && dFolderRows.contains(Rows[std::size_t(row)]);
}

void DataSource::set_isFolder(std::int64_t row, bool folder) {
    assertMainThread("DataSource::set_isFolder");
    if (!inRows(row)) return;
    if (folder)
        markFolder(Rows[std::size_t(row)]);
    else
        dFolderRows.erase(Rows[std::size_t(row)]);
}

bool DataSource::isGroup(std::int64_t row) const {
    return !dGroupRows.empty() && inRows(row) && dGroupRows.contains(Rows[std::size_t(row)]);
}

void DataSource::set_isGroup(std::int64_t row, bool group, SourceColumn heading) {
    assertMainThread("DataSource::set_isGroup");
    if (!inRows(row)) return;
    const std::uint32_t id = Rows[std::size_t(row)];
    if (!group) {
        dGroupRows.erase(id);
        return;
    }
    dGroupRows.insert(id);
    set_isFolder(row, true);
    // Children of a top-level group row sit at depth 0.
    dRowDepths.set(id, -1);
    set_CellType(row, heading.value, CellTypePlain);
}

bool DataSource::GroupSuppressShowHideText(std::int64_t row) const {
    return inRows(row) && dShowHideRows.contains(Rows[std::size_t(row)]);
}

void DataSource::set_GroupSuppressShowHideText(std::int64_t row, bool suppress) {
    assertMainThread("DataSource::set_GroupSuppressShowHideText");
    if (!inRows(row)) return;
    if (suppress)
        dShowHideRows.insert(Rows[std::size_t(row)]);
    else
        dShowHideRows.erase(Rows[std::size_t(row)]);
}

} // namespace TamrinDataView::Internal
