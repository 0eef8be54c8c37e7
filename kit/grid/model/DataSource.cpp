// The data source object itself: construction, hosts and the five
// notifications, row identifiers and the identifier-to-index cache, cell
// keys, the row count and the running total height. Row operations are in
// DataSource_rows.cpp, cells in DataSource_cells.cpp.
#include "kit/grid/model/DataSource.h"

#include "kit/grid/model/Saturating.h"
#include "platform/core/mainthread.h"

#include <stdexcept>

namespace TamrinDataView::Internal {

DataSource::DataSource() = default;
DataSource::~DataSource() = default;

void DataSource::assertMainThread(const char* where) {
    imvaro::requireMainThread(where, "the grid's data source belongs to the main thread");
}

// ---- Hosts and notifications ----------------------------------------------------

void DataSource::AddHost(DataSourceHost* view) {
    assertMainThread("DataSource::AddHost");
    if (view) HostViews.push_back(view->weakRef());
}

void DataSource::removeHost(DataSourceHost* view) {
    assertMainThread("DataSource::removeHost");
    for (std::size_t i = HostViews.size(); i-- > 0;) {
        const auto host = HostViews[i].lock();
        if (!host || *host == view) HostViews.erase(HostViews.begin() + std::ptrdiff_t(i));
    }
}

namespace {

// A handler may add or remove hosts: the size is read again before each step.
template <typename F> void notifyEach(const std::vector<DataSourceHost::WeakRef>& hosts, F notify) {
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (const auto host = hosts[i].lock()) notify(**host);
}

} // namespace

void DataSource::RaiseCellChanged(std::int64_t row, std::int64_t column, bool scroll) {
    notifyEach(HostViews,
               [&](DataSourceHost& h) { h.HandeDataSource_CellChanged(row, column, scroll); });
}

void DataSource::RaiseColumnAdded(std::int64_t column) {
    notifyEach(HostViews, [&](DataSourceHost& h) { h.HandeDataSource_ColumnAdded(column); });
}

void DataSource::RaiseCountChanged() {
    notifyEach(HostViews, [](DataSourceHost& h) { h.HandeDataSource_CountChanged(); });
}

void DataSource::RaiseDataChanged() {
    notifyEach(HostViews, [](DataSourceHost& h) { h.HandeDataSource_DataChanged(); });
}

void DataSource::RaiseRowChanged(std::int64_t row, bool scroll) {
    notifyEach(HostViews, [&](DataSourceHost& h) { h.HandeDataSource_RowChanged(row, scroll); });
}

// ---- Row identifiers ---------------------------------------------------------------

std::uint32_t DataSource::GetUniqueRowID() {
    // 0 and all ones both mean "no row" to callers, so neither is handed out.
    auto following = [](std::uint32_t id) { return id >= kNoRowID - 1 ? 1u : id + 1; };
    std::uint32_t candidate = LastID + 1;
    if (candidate == kNoRowID || candidate == 0) {
        candidate = 1;
        IDsRolledOver = true;
    }
    if (IDsRolledOver) {
        std::uint64_t tries = 0;
        while (RowByID(candidate) >= 0) {
            if (++tries >= std::uint64_t(kNoRowID))
                throw std::length_error("DataSource: every row identifier is in use");
            candidate = following(candidate);
        }
        purgeLeftovers(candidate);
    }
    LastID = candidate;
    return candidate;
}

std::int64_t DataSource::RowByID(std::uint32_t id) const {
    assertMainThread("DataSource::RowByID");
    if (id == kNoRowID) return -1;
    const std::size_t count = Rows.size();
    if (const std::uint32_t* cached = dIDReverseLookup.find(id);
        cached && *cached < count && Rows[*cached] == id)
        return *cached;
    // Identifiers are unique in Rows and every index below the mark is in the
    // cache, so a missing or stale entry means the row sits at the mark or
    // later: index forward from there until it shows up.
    if (mIDLookupValidBelow > count) mIDLookupValidBelow = count;
    while (mIDLookupValidBelow < count) {
        const std::size_t index = mIDLookupValidBelow++;
        dIDReverseLookup.set(Rows[index], std::uint32_t(index));
        if (Rows[index] == id) return std::int64_t(index);
    }
    dIDReverseLookup.erase(id);
    return -1;
}

void DataSource::rowOrderChangedFrom(std::int64_t row) const {
    const std::size_t from = row < 0 ? 0 : std::size_t(row);
    if (from < mIDLookupValidBelow) mIDLookupValidBelow = from;
}

std::int64_t DataSource::RowID(std::int64_t row) const {
    return inRows(row) ? std::int64_t(Rows[std::size_t(row)]) : 0;
}

std::uint64_t DataSource::Make_cellKey(std::uint32_t rowID, std::int64_t column) const {
    if (!inColumns(column)) return kNoCellKey;
    return std::uint64_t(rowID) | (std::uint64_t(mColumns->Columns[std::size_t(column)]->ID) << 32);
}

std::uint64_t DataSource::CellKey(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return 0;
    return keyOf(row, column);
}

void DataSource::purgeLeftovers(std::uint32_t id) {
    for (std::int64_t column = 0; column < ColumnCount(); ++column) {
        const std::uint64_t key = Make_cellKey(id, column);
        dCellBorderColorsBottom.erase(key);
        dCellBorderColorsLeft.erase(key);
        dCellBorderColorsRight.erase(key);
        dCellBorderColorsTop.erase(key);
        dCellBordersBottom.erase(key);
        dCellBordersLeft.erase(key);
        dCellBordersRight.erase(key);
        dCellBordersTop.erase(key);
        dCellChecksEnabled.erase(key);
        dCellContainers.erase(key);
        dCellFormats.erase(key);
        dCellHeights.erase(key);
        dCellHelpTags.erase(key);
        dCellOptionLists.erase(key);
        dCellPictures.erase(key);
        dCellStates.erase(key);
        dCellTags.erase(key);
        dCellTextWrapModes.erase(key);
        dCellTypes.erase(key);
        dCellVals.erase(key);
        dColumnSpans.erase(key);
        dRowSpans.erase(key);
        dSelectableCells.erase(key);
        dSelectedCells.erase(key);
    }
    // Rows that still name the old row as their parent let go of it.
    if (const FlatSet<std::uint32_t>* children = dRowChildren.find(id)) {
        for (const auto entry : *children)
            if (const std::uint32_t* parent = dRowParents.find(entry.key); parent && *parent == id)
                dRowParents.erase(entry.key);
    }
    dRowChildren.erase(id);
    dFolderRows.erase(id);
    dGroupRows.erase(id);
    dRowDepths.erase(id);
    dRowHeights.erase(id);
    dRowParents.erase(id);
    dRowPictures.erase(id);
    dRowsExpanded.erase(id);
    dRowsHidden.erase(id);
    dRowsWithCellHeight.erase(id);
    dRowTags.erase(id);
    dSelectableRows.erase(id);
    dSelectedRows.erase(id);
    dShowHideRows.erase(id);
}

// ---- Count and total height ---------------------------------------------------------

std::int64_t DataSource::Count() const {
    return mcount >= 0 ? mcount : std::int64_t(Rows.size());
}

std::int64_t DataSource::TotalRowsHeight() const {
    if (!mTotalRowsHeightKnown) {
        assertMainThread("DataSource::TotalRowsHeight");
        mTotalRowsHeight = computeTotalRowsHeight();
        mTotalRowsHeightKnown = true;
    }
    return mTotalRowsHeight;
}

void DataSource::set_TotalRowsHeight(std::int64_t h) {
    assertMainThread("DataSource::set_TotalRowsHeight");
    mTotalRowsHeight = h;
    mTotalRowsHeightKnown = true;
}

std::int64_t DataSource::computeTotalRowsHeight() const {
    if (mcount >= 0) return saturatingMul(mcount, mDefaultRowHeight);
    if (dRowHeights.empty() && dRowsHidden.empty())
        return saturatingMul(std::int64_t(Rows.size()), mDefaultRowHeight);
    std::int64_t total = 0;
    for (const std::uint32_t id : Rows)
        if (!dRowsHidden.contains(id)) total = saturatingAdd(total, ownHeight(id));
    return total;
}

void DataSource::addToTotal(std::int64_t delta) {
    if (mTotalRowsHeightKnown) mTotalRowsHeight = saturatingAdd(mTotalRowsHeight, delta);
}

void DataSource::set_DefaultRowHeight(std::int64_t h) {
    assertMainThread("DataSource::set_DefaultRowHeight");
    mDefaultRowHeight = h == 0 ? kZeroDefaultRowHeight : h;
    // The rows that show, hidden ones left out: the total is kept by
    // differences, and a hidden row counted here is counted again when it
    // shows.
    mTotalRowsHeight = computeTotalRowsHeight();
    mTotalRowsHeightKnown = true;
}

} // namespace TamrinDataView::Internal
