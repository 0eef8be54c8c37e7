// Rows of the data source: adding and inserting (with placement under
// CurrentParent), removing with subtrees, clearing, swapping, and =Count.
// The tree links themselves are in DataSource_hierarchy.cpp.
#include "kit/foundation/KitRuntime.h"
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/Saturating.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace TamrinDataView::Internal {

VariantArray DataSource::TextValues(const QStringList& texts) {
    VariantArray values;
    values.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        values.emplace_back(text);
    return values;
}

VariantArray DataSource::AddedTextValues(const QStringList& texts) {
    if (texts.size() == 1 && texts.front().isEmpty()) return {};
    return TextValues(texts);
}

// ---- Adding and inserting -------------------------------------------------------

std::uint32_t DataSource::makeRow(const VariantArray& values) {
    const std::uint32_t id = GetUniqueRowID();
    if (mcount < 0) addToTotal(mDefaultRowHeight);
    // Values past the last column have no cell and are dropped.
    const std::size_t columns = std::min(values.size(), std::size_t(ColumnCount()));
    // Nil is never stored: a cell without a value has no entry.
    for (std::size_t i = 0; i < columns; ++i)
        if (!values[i].isNil()) dCellVals.set(Make_cellKey(id, std::int64_t(i)), values[i]);
    return id;
}

std::uint32_t DataSource::appendBareRow() {
    const std::uint32_t id = GetUniqueRowID();
    Rows.push_back(id);
    if (mcount < 0) addToTotal(mDefaultRowHeight);
    return id;
}

void DataSource::insertIntoRows(std::int64_t row, std::uint32_t id) {
    const std::size_t at = std::min(std::size_t(row), Rows.size());
    Rows.insert(Rows.begin() + std::ptrdiff_t(at), id);
    rowOrderChangedFrom(std::int64_t(at));
}

void DataSource::inheritCheckState(std::int64_t parent, std::int64_t child) {
    if (ColumnType(0) == CellTypeCheckBox) set_CellState(child, 0, CellState(parent, 0));
}

void DataSource::AddRow() {
    AddRow(VariantArray{Variant(QString())});
}

void DataSource::AddRow(const Variant& value) {
    AddRow(VariantArray{value});
}

void DataSource::AddRow(const QString& text) {
    if (text.isEmpty())
        AddRow(VariantArray{});
    else
        AddRow(QStringList{text});
}

void DataSource::AddRow(const QStringList& texts) {
    AddRow(AddedTextValues(texts));
}

void DataSource::AddRow(const VariantArray& values) {
    assertMainThread("DataSource::AddRow");
    // Refuse a parent outside the rows before the row is half made.
    if (CurrentParent >= 0 && !inRows(CurrentParent))
        throw std::out_of_range("DataSource::AddRow: CurrentParent is outside the rows");
    const std::uint32_t id = makeRow(values);
    if (CurrentParent < 0) {
        if (mcount < 0) Rows.push_back(id);
        LastIndex = std::int64_t(Rows.size()) - 1;
        return;
    }
    const std::int64_t parent = CurrentParent;
    SetParent(id, Rows[std::size_t(parent)]);
    // The new row already counts among the parent's children, so this is the
    // index right after the parent's last descendant.
    const std::int64_t at = parent + DeepChildCount(parent);
    if (mcount < 0) {
        insertIntoRows(at, id);
        LastIndex = RowByID(id);
        inheritCheckState(parent, LastIndex);
        // Hidden only under a hidden parent, as AddRows's rows.
        if (RowHidden(parent, false)) set_RowHidden(LastIndex, true);
    } else {
        LastIndex = at;
    }
}

void DataSource::AddRows(const QStringList& texts, const VariantArray& tags) {
    assertMainThread("DataSource::AddRows");
    if (CurrentParent >= 0) {
        if (!inRows(CurrentParent))
            throw std::out_of_range("DataSource::AddRows: CurrentParent is outside the rows");
        const std::int64_t parent = CurrentParent;
        const std::uint32_t parentID = Rows[std::size_t(parent)];
        const std::int64_t at =
            std::min(parent + DeepChildCount(parent) + 1, std::int64_t(Rows.size()));
        // The rows go after the parent's block and are all its children.
        const std::vector<std::uint32_t> ids = insertRowBlock(at, texts, tags, false);
        // Whatever ChildrenPersist says: an expansion marks the row expanded
        // before its handler adds the rows. Only a hidden parent (inside a
        // collapsed folder) hides them, so that none shows under it.
        const bool hidden = RowHidden(parent, false);
        for (const std::uint32_t id : ids) {
            if (id == 0) continue; // virtual mode: nothing was placed
            SetParent(id, parentID);
            LastIndex = RowByID(id);
            inheritCheckState(parent, LastIndex);
            if (hidden) set_RowHidden(LastIndex, true);
        }
        return;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        AddRow(texts[i]);
        if (tags.empty()) continue;
        // Too few tags: the rows added so far, this one included, stay.
        if (std::size_t(i) >= tags.size())
            throw std::out_of_range("DataSource::AddRows: fewer tags than texts");
        set_RowTag(LastIndex, tags[std::size_t(i)]);
    }
}

void DataSource::AddChildRow(std::int64_t parent, const Variant& value) {
    AddChildRow(parent, VariantArray{value});
}

void DataSource::AddChildRow(std::int64_t parent, const QStringList& texts) {
    AddChildRow(parent, AddedTextValues(texts));
}

void DataSource::AddChildRow(std::int64_t parent, const VariantArray& values) {
    assertMainThread("DataSource::AddChildRow");
    if (!inRows(parent))
        throw std::out_of_range("DataSource::AddChildRow: parent is outside the rows");
    const std::uint32_t id = makeRow(values);
    // The parent becomes a folder, which makes the source hierarchical.
    SetParent(id, Rows[std::size_t(parent)]);
    const std::int64_t at = parent + DeepChildCount(parent);
    if (mcount >= 0) {
        LastIndex = at;
        return;
    }
    insertIntoRows(at, id);
    LastIndex = RowByID(id);
    inheritCheckState(parent, LastIndex);
    if (newChildHidden(parent)) set_RowHidden(LastIndex, true);
}

bool DataSource::newChildHidden(std::int64_t parent) const {
    // A hidden parent hides its new child whatever the mode; a collapsed
    // one only where collapsed children stay (hidden) in the rows.
    return RowHidden(parent, false) || (ChildrenPersist && !RowExpanded(parent));
}

void DataSource::InsertRow(std::int64_t row, const QString& text, std::int64_t unused) {
    InsertRow(row, VariantArray{Variant(text)}, unused);
}

void DataSource::InsertRow(std::int64_t row, const QStringList& texts, std::int64_t unused) {
    InsertRow(row, TextValues(texts), unused);
}

void DataSource::InsertRow(std::int64_t row, const VariantArray& values, std::int64_t) {
    assertMainThread("DataSource::InsertRow");
    if (row > std::int64_t(Rows.size())) {
        AddRow(values);
        return;
    }
    if (row < 0) throw std::out_of_range("DataSource::InsertRow: negative row");
    const std::uint32_t id = makeRow(values);
    if (mcount < 0) {
        // Inside a folder's block the row joins the block, or the folder's
        // descendants would no longer follow it.
        const std::uint32_t parent = parentBefore(row);
        insertIntoRows(row, id);
        if (parent != kNoRowID) joinBlock({id}, parent);
    }
    LastIndex = row;
}

std::vector<std::uint32_t> DataSource::InsertRows(std::int64_t row, const QStringList& texts,
                                                  const VariantArray& tags) {
    assertMainThread("DataSource::InsertRows");
    return insertRowBlock(row, texts, tags, true);
}

std::vector<std::uint32_t> DataSource::insertRowBlock(std::int64_t row, const QStringList& texts,
                                                      const VariantArray& tags,
                                                      bool joinBlockThere) {
    const bool stored = mcount < 0;
    if (stored && (row < 0 || row > std::int64_t(Rows.size())))
        throw std::out_of_range("DataSource::InsertRows: row is outside 0 to the row count");
    const std::size_t count = std::size_t(texts.size());
    std::vector<std::uint32_t> result(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t id = GetUniqueRowID();
        if (stored) {
            addToTotal(mDefaultRowHeight);
            result[i] = id;
        }
        if (ColumnCount() > 0) dCellVals.set(Make_cellKey(id, 0), Variant(texts[qsizetype(i)]));
    }
    if (stored && count > 0) {
        const std::uint32_t parent = joinBlockThere ? parentBefore(row) : kNoRowID;
        Rows.insert(Rows.begin() + std::ptrdiff_t(row), result.begin(), result.end());
        rowOrderChangedFrom(row);
        if (tags.size() == count)
            for (std::size_t i = 0; i < count; ++i)
                dRowTags.set(result[i], tags[i]);
        if (parent != kNoRowID) joinBlock(result, parent);
    }
    LastIndex = row + std::int64_t(count) - 1;
    return result;
}

// ---- Removing, clearing, swapping -----------------------------------------------

namespace {
// A store is swept once instead of probed key by key when the keys to go
// reach a quarter of its slots: a sweep reads the table in order, the
// probes land anywhere in it.
constexpr std::size_t kSweepShare = 4;

template <typename Map, typename Doomed, typename EachKey>
void purgeStore(Map& store, std::size_t keyCount, const Doomed& doomed, const EachKey& eachKey) {
    if (store.empty()) return;
    if (keyCount * kSweepShare >= store.capacity())
        store.eraseIf(doomed);
    else
        eachKey([&store](auto key) { store.erase(key); });
}
} // namespace

void DataSource::purgeRows(const std::vector<std::uint32_t>& ids,
                           const FlatSet<std::uint32_t>& doomed, bool fromRows,
                           bool keepSelection) {
    const std::int64_t columns = ColumnCount();
    // Only the keys of the present columns go, as a key-by-key removal
    // would make them.
    FlatSet<std::uint32_t> columnIDs;
    for (std::int64_t column = 0; column < columns; ++column)
        columnIDs.insert(std::uint32_t(Make_cellKey(0, column) >> 32));
    const auto cellDoomed = [&](std::uint64_t key) {
        return doomed.contains(std::uint32_t(key)) && columnIDs.contains(std::uint32_t(key >> 32));
    };
    const auto eachCell = [&](const auto& erase) {
        for (const std::uint32_t id : ids)
            for (std::int64_t column = 0; column < columns; ++column)
                erase(Make_cellKey(id, column));
    };
    const std::size_t cellKeys = columns > 0 ? ids.size() * std::size_t(columns) : 0;
    const auto purgeCells = [&](auto& store) {
        if (cellKeys > 0) purgeStore(store, cellKeys, cellDoomed, eachCell);
    };
    purgeCells(dCellFormats);
    purgeCells(dCellBorderColorsBottom);
    purgeCells(dCellBorderColorsTop);
    purgeCells(dCellBorderColorsLeft);
    purgeCells(dCellBorderColorsRight);
    purgeCells(dCellBordersBottom);
    purgeCells(dCellBordersTop);
    purgeCells(dCellBordersLeft);
    purgeCells(dCellBordersRight);
    purgeCells(dCellStates);
    purgeCells(dCellTags);
    purgeCells(dCellPictures);
    purgeCells(dCellHelpTags);
    purgeCells(dCellTypes);
    purgeCells(dCellVals);
    purgeCells(dCellHeights);
    if (!keepSelection) purgeCells(dSelectedCells);

    const auto rowDoomed = [&](std::uint32_t key) { return doomed.contains(key); };
    const auto eachRow = [&](const auto& erase) {
        for (const std::uint32_t id : ids)
            erase(id);
    };
    const auto purgeRowStore = [&](auto& store) {
        purgeStore(store, ids.size(), rowDoomed, eachRow);
    };
    purgeRowStore(dRowTags);
    purgeRowStore(dRowPictures);
    if (!keepSelection) purgeRowStore(dSelectedRows);
    purgeRowStore(dFolderRows);
    purgeRowStore(dShowHideRows);
    purgeRowStore(dRowsWithCellHeight);
    if (!dRowParents.empty())
        for (const std::uint32_t id : ids)
            RemoveFromParent(id);
    if (fromRows) {
        // A hidden row is not in the total, so it takes nothing out of it.
        if (mcount < 0)
            for (const std::uint32_t id : ids)
                if (!dRowsHidden.contains(id)) addToTotal(saturatingSub(0, ownHeight(id)));
        purgeRowStore(dRowHeights);
        purgeRowStore(dIDReverseLookup);
    }
}

DataSource::TakenRows DataSource::rowsTakenWith(const std::vector<std::uint32_t>& roots,
                                                bool withChildren) const {
    TakenRows taken;
    taken.firstIndex = std::int64_t(Rows.size());
    auto take = [&](std::uint32_t id) {
        const std::int64_t index = RowByID(id);
        if (index < 0 || taken.seen.contains(id)) return;
        taken.seen.insert(id);
        taken.ids.push_back(id);
        taken.firstIndex = std::min(taken.firstIndex, index);
    };
    for (const std::uint32_t id : roots)
        take(id);
    if (withChildren) {
        // Children are the rows whose recorded parent is the removed row,
        // wherever they stand in Rows (a child may sit above its parent).
        for (std::size_t next = 0; next < taken.ids.size(); ++next) {
            const std::uint32_t parent = taken.ids[next];
            const FlatSet<std::uint32_t>* children = dRowChildren.find(parent);
            if (!children) continue;
            std::vector<std::uint32_t> mine;
            for (const auto entry : *children)
                if (const std::uint32_t* recorded = dRowParents.find(entry.key);
                    recorded && *recorded == parent)
                    mine.push_back(entry.key);
            for (const std::uint32_t child : mine)
                take(child);
        }
    }
    return taken;
}

void DataSource::removeRowsWithSubtrees(const std::vector<std::uint32_t>& roots, bool fromRows,
                                        bool keepSelection) {
    // Everything is found by identifier first and removed afterwards, so no
    // index is read after another removal has shifted the rows.
    const TakenRows taken = rowsTakenWith(roots, iHierarchical);
    const std::vector<std::uint32_t>& doomed = taken.ids;
    const FlatSet<std::uint32_t>& seen = taken.seen;
    const std::int64_t firstIndex = taken.firstIndex;
    if (doomed.empty()) return;
    const std::int64_t singleIndex = doomed.size() == 1 ? RowByID(doomed.front()) : -1;
    purgeRows(doomed, seen, fromRows, keepSelection);
    if (!fromRows) return;
    if (singleIndex >= 0)
        Rows.erase(Rows.begin() + std::ptrdiff_t(singleIndex));
    else
        Rows.erase(std::remove_if(Rows.begin() + std::ptrdiff_t(firstIndex), Rows.end(),
                                  [&](std::uint32_t id) { return seen.contains(id); }),
                   Rows.end());
    rowOrderChangedFrom(firstIndex);
}

void DataSource::RemoveRow(std::int64_t row) {
    assertMainThread("DataSource::RemoveRow");
    if (!inRows(row)) return;
    // In virtual mode the identifier stays in Rows; its attributes still go.
    removeRowsWithSubtrees({Rows[std::size_t(row)]}, mcount < 0);
}

void DataSource::RemoveRows(const std::vector<std::int64_t>& rows) {
    assertMainThread("DataSource::RemoveRows");
    std::vector<std::uint32_t> ids;
    ids.reserve(rows.size());
    for (const std::int64_t row : rows)
        if (inRows(row)) ids.push_back(Rows[std::size_t(row)]);
    if (!ids.empty()) removeRowsWithSubtrees(ids, mcount < 0);
}

std::vector<std::int64_t> DataSource::RowsRemovedWith(const std::vector<std::int64_t>& rows) const {
    std::vector<std::uint32_t> ids;
    ids.reserve(rows.size());
    for (const std::int64_t row : rows)
        if (inRows(row)) ids.push_back(Rows[std::size_t(row)]);
    std::vector<std::int64_t> out;
    if (ids.empty()) return out;
    const TakenRows taken = rowsTakenWith(ids, iHierarchical);
    out.reserve(taken.ids.size());
    for (const std::uint32_t id : taken.ids)
        out.push_back(RowByID(id));
    std::sort(out.begin(), out.end());
    return out;
}

void DataSource::RemoveRowByID(std::int64_t id) {
    RemoveRow(RowByID(std::uint32_t(id)));
}

void DataSource::DeleteAllRows() {
    assertMainThread("DataSource::DeleteAllRows");
    dCellBorderColorsRight.clear();
    dCellBorderColorsLeft.clear();
    dCellBorderColorsTop.clear();
    dCellBorderColorsBottom.clear();
    dCellBordersBottom.clear();
    dCellBordersLeft.clear();
    dCellBordersRight.clear();
    dCellBordersTop.clear();
    dCellFormats.clear();
    dCellStates.clear();
    dCellTags.clear();
    dCellPictures.clear();
    dCellOptionLists.clear();
    dCellHelpTags.clear();
    dCellVals.clear();
    dCellTypes.clear();
    dCellHeights.clear();
    dCellTextWrapModes.clear();
    dColumnSpans.clear();
    iHierarchical = false;
    dShowHideRows.clear();
    dRowTags.clear();
    dRowPictures.clear();
    dRowSpans.clear();
    dRowChildren.clear();
    dRowHeights.clear();
    dRowParents.clear();
    dRowsExpanded.clear();
    dRowsHidden.clear();
    dRowDepths.clear();
    dSelectedCells.clear();
    dSelectedRows.clear();
    dSelectableCells.clear();
    dSelectableRows.clear();
    dFolderRows.clear();
    Rows.clear();
    Rows.shrink_to_fit();
    set_TotalRowsHeight(0);
    dIDReverseLookup.clear();
    mIDLookupValidBelow = 0;
}

void DataSource::SwapRows(std::int64_t first, std::int64_t second) {
    assertMainThread("DataSource::SwapRows");
    if (!inRows(first) || !inRows(second) || first == second) return;
    std::swap(Rows[std::size_t(first)], Rows[std::size_t(second)]);
    // Keep the cache exact below its mark.
    if (std::size_t(first) < mIDLookupValidBelow || std::size_t(second) < mIDLookupValidBelow) {
        dIDReverseLookup.set(Rows[std::size_t(first)], std::uint32_t(first));
        dIDReverseLookup.set(Rows[std::size_t(second)], std::uint32_t(second));
    }
}

// ---- Row count -------------------------------------------------------------------

void DataSource::set_Count(bool stored, std::int64_t n) {
    assertMainThread("DataSource::set_Count");
    n = std::max<std::int64_t>(n, 0);
    if (!stored) {
        mcount = n;
        set_TotalRowsHeight(computeTotalRowsHeight());
        RaiseCountChanged();
        return;
    }
    // More rows than identifiers (0 and all ones name no row), or more than
    // memory gives room for, leave the rows as they are: the setter has no
    // error to report, so the refusal is logged.
    if (n > std::int64_t(Rows.size())) {
        constexpr std::int64_t kMostRows = std::int64_t(kNoRowID) - 1;
        bool held = n <= kMostRows;
        if (held) {
            try {
                Rows.reserve(std::size_t(n));
            } catch (const std::bad_alloc&) {
                held = false;
            }
        }
        if (!held) {
            qCWarning(TamrinKit::lcKit,
                      "DataSource: %lld rows cannot be held (at most %lld, as memory allows); "
                      "the %lld rows stay",
                      static_cast<long long>(n), static_cast<long long>(kMostRows),
                      static_cast<long long>(Rows.size()));
            return;
        }
    }
    // Removing the last row may take rows above it along (its subtree), so
    // count again after each; rows are then appended up to n.
    while (std::int64_t(Rows.size()) > n)
        removeRowsWithSubtrees({Rows.back()}, true);
    while (std::int64_t(Rows.size()) < n)
        appendBareRow();
    RaiseCountChanged();
}

} // namespace TamrinDataView::Internal
