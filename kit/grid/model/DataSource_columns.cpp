// Columns of the data source: adding from a template, moving, replacing,
// counting, finding, removing, ColumnMap and the per-column accessors.
// The column descriptor itself is ListColumn.h.
#include "kit/grid/model/DataSource.h"
#include "platform/core/errors.h"

#include <algorithm>
#include <stdexcept>

namespace TamrinDataView::Internal {

// Keeps the columns as an ordered list of descriptors: the vector position says where a column
// stands now, Index is its insertion number, and ID ties stored cells to it. Adding, adopting,
// moving and removing change the list and then call rebuildColumnMap, which turns each insertion
// number into the current position and leaves -1 where no column holds the number. The set behind
// mColumns can be shared with a clone, so a change made in place shows in both sources. Property
// setters reach the descriptor through columnForSetter, which throws for a position outside the
// columns, while several getters answer such a position with a neutral value.
void DataSource::rebuildColumnMap() {
    std::vector<ListColumnRef>& columns = mColumns->Columns;
    std::vector<std::int64_t>& map = mColumns->ColumnMap;
    map.assign(columns.size(), -1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::int64_t index = columns[i]->Index;
        if (index >= 0 && index < std::int64_t(map.size()))
            map[std::size_t(index)] = std::int64_t(i);
    }
}

// The checks run before the first change, so a rejected call leaves the columns, their numbers and
// the identifier counter as they were. An index of -1 appends, and an index equal to the column
// count also lands at the end.
void DataSource::AddColumn(const ListColumnRef& column, std::int64_t index) {
    assertMainThread("DataSource::AddColumn");
    if (!column) throw imvaro::NilObjectException("DataSource::AddColumn: column");
    const std::int64_t count = ColumnCount();
    if (index != -1 && (index < 0 || index > count))
        throw std::out_of_range("DataSource::AddColumn: index is outside -1 to the column count");
    // Identifiers fill the high half of cell keys and are never reused.
    if (NextColumnID >= std::int64_t(kNoRowID))
        throw std::length_error("DataSource::AddColumn: column identifiers are used up");
    // The set keeps a clone, so the caller's template receives neither ID nor Index and can be
    // added again.
    ListColumnRef copy = column->Clone();
    copy->ID = std::uint32_t(NextColumnID++);
    std::vector<ListColumnRef>& columns = mColumns->Columns;
    if (index == -1) {
        copy->Index = count;
        columns.push_back(std::move(copy));
    } else {
        // Insertion numbers from index upward make room: 0, 1, 2 with an insert at 1 become 0, 2,
        // 3 and the new column takes 1. The test is on Index and not on position, because
        // MoveColumn lets the two drift apart.
        for (const ListColumnRef& existing : columns)
            if (existing->Index >= index) ++existing->Index;
        copy->Index = index;
        columns.insert(columns.begin() + std::ptrdiff_t(index), std::move(copy));
    }
    rebuildColumnMap();
    // The event carries the argument as given, so an append is announced as -1 and not as the new
    // position.
    RaiseColumnAdded(index);
}

void DataSource::AddColumn(std::int64_t index, const QString& heading) {
    ListColumnRef column = NewListColumn();
    column->Heading = heading;
    AddColumn(column, index);
}

void DataSource::AddColumn(const QString& heading) {
    AddColumn(-1, heading);
}

// The descriptor belongs to no data source yet; an ID and Index are assigned when AddColumn clones
// it or set_Column puts it in place.
ListColumnRef DataSource::NewListColumn() const {
    return std::make_shared<ListColumn>();
}

// Returns false, with nothing changed and no event raised, when both sources are the same, this
// one already has columns or the other has none.
bool DataSource::AdoptColumns(const DataSource& from) {
    assertMainThread("DataSource::AdoptColumns");
    if (&from == this || ColumnCount() > 0 || from.ColumnCount() == 0) return false;
    const std::size_t count = from.mColumns->Columns.size();
    // Tested for the whole batch before an identifier is handed out, so a throw cannot leave the
    // counter half advanced. With the counter at 5 and three columns, 5, 6 and 7 are used and 8 is
    // left as the next.
    if (NextColumnID + std::int64_t(count) > std::int64_t(kNoRowID))
        throw std::length_error("DataSource::AdoptColumns: column identifiers are used up");
    // A set of our own: the empty one may be shared with a clone, which must
    // not gain columns behind its own identifier counter. New identifiers from
    // our counter cannot meet cells this source still keeps under old ones.
    auto adopted = std::make_shared<ColumnSet>();
    adopted->Columns.reserve(count);
    for (const ListColumnRef& column : from.mColumns->Columns) {
        ListColumnRef copy = column->Clone();
        copy->ID = std::uint32_t(NextColumnID++);
        adopted->Columns.push_back(std::move(copy));
    }
    // rebuildColumnMap works on mColumns, so the finished set has to be in place first.
    mColumns = std::move(adopted);
    rebuildColumnMap();
    RaiseColumnAdded(-1);
    return true;
}

// The target position counts after the column has been taken out: A, B, C, D moved from 0 to 2
// gives B, C, A, D. Index stays with each column, so if the numbers were 0 to 3 the map becomes 2,
// 0, 1, 3. A position of -1 on either side is a quiet no-op, any other bad position throws.
void DataSource::MoveColumn(std::int64_t from, std::int64_t to) {
    assertMainThread("DataSource::MoveColumn");
    if (from == -1 || to == -1) return;
    if (!inColumns(from) || !inColumns(to))
        throw std::out_of_range("DataSource::MoveColumn: position is outside the columns");
    std::vector<ListColumnRef>& columns = mColumns->Columns;
    ListColumnRef moving = columns[std::size_t(from)];
    columns.erase(columns.begin() + std::ptrdiff_t(from));
    columns.insert(columns.begin() + std::ptrdiff_t(to), std::move(moving));
    rebuildColumnMap();
}

// Hands out the live descriptor, not a copy, so edits through it take effect in the set directly.
ListColumnRef DataSource::Column(std::int64_t index) const {
    return inColumns(index) ? mColumns->Columns[std::size_t(index)] : ListColumn::defaults();
}

// Unlike AddColumn this stores the caller's object itself and overwrites its ID and Index, so the
// caller goes on sharing it with the grid.
void DataSource::set_Column(std::int64_t index, ListColumnRef column) {
    assertMainThread("DataSource::set_Column");
    if (!column) throw imvaro::NilObjectException("DataSource::set_Column: column");
    if (index < 0 || index >= kMaxColumnCount)
        throw std::out_of_range("DataSource::set_Column: index is outside the columns allowed");
    const std::vector<ListColumnRef>& columns = mColumns->Columns;
    const auto already = std::find(columns.begin(), columns.end(), column);
    // One object in two places would have a single ID and Index for both, mixing up their cells
    // and the map. Putting a column back where it already stands is allowed.
    if (already != columns.end() && already - columns.begin() != index)
        throw std::invalid_argument(
            "DataSource::set_Column: the column stands at another position");
    // Fills the gap with untitled columns, each raising its own event: with 2 columns and index 4,
    // places 2, 3 and 4 are added and the last is then replaced. The slot reference is taken
    // afterwards because growing the vector can move its elements.
    while (ColumnCount() <= index)
        AddColumn(QString());
    // The replacement takes over the place's identity: its cells (by ID) and
    // its insertion number (Index), so ColumnMap stays right.
    ListColumnRef& slot = mColumns->Columns[std::size_t(index)];
    column->ID = slot->ID;
    column->Index = slot->Index;
    slot = std::move(column);
}

// Ignores case and returns the first match in current column order, or -1; with duplicate names
// the leftmost position wins.
std::int64_t DataSource::ColumnByFieldName(const QString& name) const {
    const std::vector<ListColumnRef>& columns = mColumns->Columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->FieldName.compare(name, Qt::CaseInsensitive) == 0) return std::int64_t(i);
    return -1;
}

std::int64_t DataSource::ColumnByTitle(const QString& heading) const {
    const std::vector<ListColumnRef>& columns = mColumns->Columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->Heading.compare(heading, Qt::CaseInsensitive) == 0) return std::int64_t(i);
    return -1;
}

// Translates the identifier kept in cell keys back to a current position. Identifiers of removed
// columns give -1.
std::int64_t DataSource::ColumnByID(std::int64_t id) const {
    const std::vector<ListColumnRef>& columns = mColumns->Columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (std::int64_t(columns[i]->ID) == id) return std::int64_t(i);
    return -1;
}

void DataSource::set_ColumnCount(std::int64_t count) {
    assertMainThread("DataSource::set_ColumnCount");
    // Past the maximum nothing changes; a negative count removes every
    // column and then fails.
    if (count > kMaxColumnCount)
        throw std::out_of_range("DataSource::set_ColumnCount: count is past the maximum");
    while (ColumnCount() < count)
        AddColumn(QString());
    // Taking columns from the end leaves the positions of the remaining ones untouched.
    while (ColumnCount() > std::max<std::int64_t>(count, 0))
        RemoveColumn(ColumnCount() - 1);
    if (count < 0) throw std::out_of_range("DataSource::set_ColumnCount: negative count");
}

// Cell entries go first and the descriptor second, because the keys are built from the column's
// position while it is still in the list.
void DataSource::RemoveColumn(std::int64_t column) {
    assertMainThread("DataSource::RemoveColumn");
    if (!inColumns(column)) return;
    // Only stores holding something are walked over the rows.
    FlatMap<std::uint64_t, std::int64_t>* int64Stores[] = {&dCellStates, &dCellTypes,
                                                           &dCellHeights};
    const bool anyCellStore = !dCellStates.empty() || !dCellTags.empty() ||
                              !dCellPictures.empty() || !dCellHelpTags.empty() ||
                              !dCellTypes.empty() || !dCellVals.empty() || !dCellHeights.empty() ||
                              !dSelectedCells.empty();
    if (anyCellStore) {
        for (const std::uint32_t id : Rows) {
            const std::uint64_t key = Make_cellKey(id, column);
            for (auto* store : int64Stores)
                store->erase(key);
            dCellTags.erase(key);
            dCellPictures.erase(key);
            dCellHelpTags.erase(key);
            dCellVals.erase(key);
            dSelectedCells.erase(key);
        }
    }
    std::vector<ListColumnRef>& columns = mColumns->Columns;
    // Read before the erase, which may release the descriptor.
    const std::int64_t removedIndex = columns[std::size_t(column)]->Index;
    columns.erase(columns.begin() + std::ptrdiff_t(column));
    // Closes the gap in the insertion numbers: removing number 1 from 0, 1, 2, 3 leaves 0, 1, 2,
    // as the map needs.
    for (const ListColumnRef& rest : columns)
        if (rest->Index > removedIndex) --rest->Index;
    rebuildColumnMap();
    RaiseColumnAdded(-1);
}

// ---- Column property accessors --------------------------------------------------------

ListColumn& DataSource::columnForSetter(std::int64_t column, const char* where) const {
    // The caller passes its own name, so both the thread check and the exception point to the
    // setter that was used.
    assertMainThread(where);
    if (!inColumns(column))
        throw std::out_of_range(std::string(where) + ": column is outside the columns");
    return *mColumns->Columns[std::size_t(column)];
}

std::int64_t DataSource::ColumnAlignment(std::int64_t column) const {
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->Alignment : 0;
}

void DataSource::set_ColumnAlignment(std::int64_t column, std::int64_t value) {
    columnForSetter(column, "DataSource::set_ColumnAlignment").Alignment = value;
}

std::int64_t DataSource::ColumnAlignmentOffset(std::int64_t column) const {
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->AlignmentOffset : 0;
}

void DataSource::set_ColumnAlignmentOffset(std::int64_t column, std::int64_t value) {
    columnForSetter(column, "DataSource::set_ColumnAlignmentOffset").AlignmentOffset = value;
}

QString DataSource::ColumnFormatString(std::int64_t column) const {
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->FormatString : QString();
}

void DataSource::set_ColumnFormatString(std::int64_t column, const QString& value) {
    columnForSetter(column, "DataSource::set_ColumnFormatString").FormatString = value;
}

QString DataSource::ColumnHeading(std::int64_t column) const {
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->Heading : QString();
}

void DataSource::set_ColumnHeading(std::int64_t column, const QString& value) {
    columnForSetter(column, "DataSource::set_ColumnHeading").Heading = value;
}

// A negative column throws, but one past the end gives null, the same answer as a column without a
// list.
OptionListRef DataSource::ColumnOptionList(std::int64_t column) const {
    if (column < 0) throw std::out_of_range("DataSource::ColumnOptionList: negative column");
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->OptionList : nullptr;
}

// A list also turns the column into a popup column and is cloned, so later edits to the caller's
// list do not reach it. Clearing the list leaves Type as it was.
void DataSource::set_ColumnOptionList(std::int64_t column, const OptionListRef& list) {
    ListColumn& target = columnForSetter(column, "DataSource::set_ColumnOptionList");
    if (!list) {
        target.OptionList = nullptr;
        return;
    }
    target.Type = CellTypePopup;
    target.OptionList = list->Clone();
}

Variant DataSource::ColumnTag(std::int64_t column) const {
    if (column < 0) throw std::out_of_range("DataSource::ColumnTag: negative column");
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->Tag : Variant();
}

// A tag holding an OptionList switches the column to the popup type; other tags leave Type alone,
// and the OptionList field is not touched in either case.
void DataSource::set_ColumnTag(std::int64_t column, const Variant& tag) {
    ListColumn& target = columnForSetter(column, "DataSource::set_ColumnTag");
    if (tag.toObject<OptionList>()) target.Type = CellTypePopup;
    target.Tag = tag;
}

std::int64_t DataSource::ColumnType(std::int64_t column) const {
    if (column < 0) throw std::out_of_range("DataSource::ColumnType: negative column");
    return inColumns(column) ? mColumns->Columns[std::size_t(column)]->Type : 0;
}

void DataSource::set_ColumnType(std::int64_t column, std::int64_t type) {
    columnForSetter(column, "DataSource::set_ColumnType").Type = type;
}

} // namespace TamrinDataView::Internal
