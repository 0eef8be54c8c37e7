// What the data model tests share: a host that records notifications, a
// look inside the data source's private stores, and small tables to start from.
#pragma once

#include "kit/grid/model/DataSource.h"

#include <QString>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Failures show texts as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace TamrinDataView::Internal {

// Reaches what the public interface does not show (identifier counter, row
// order, store sizes) and what subsystem tests need to set up by hand.
struct DataSourceInspector {
    static void setLastID(DataSource& ds, std::uint32_t id) { ds.LastID = id; }
    static std::uint32_t lastID(const DataSource& ds) { return ds.LastID; }
    static bool rolledOver(const DataSource& ds) { return ds.IDsRolledOver; }
    static const std::vector<std::uint32_t>& rows(const DataSource& ds) { return ds.Rows; }
    // Puts the rows into a new order as a sort would.
    static void reorder(DataSource& ds, std::vector<std::uint32_t> order) {
        ds.Rows = std::move(order);
        ds.rowOrderChangedFrom(0);
    }
    static bool setParent(DataSource& ds, std::int64_t child, std::int64_t parent) {
        return ds.SetParent(child, parent);
    }
    static void removeFromParent(DataSource& ds, std::int64_t child) { ds.RemoveFromParent(child); }
    static void removeRowByID(DataSource& ds, std::int64_t id) { ds.RemoveRowByID(id); }
    static TamrinDataView::Internal::FlatSet<std::uint32_t>& rowsHiddenForDrag(DataSource& ds) {
        return ds.RowsHiddenForDrag;
    }
    static std::size_t cellValueCount(const DataSource& ds) { return ds.dCellVals.size(); }
    static std::size_t rowsHiddenCount(const DataSource& ds) { return ds.dRowsHidden.size(); }
    static std::size_t cellFormatCount(const DataSource& ds) { return ds.dCellFormats.size(); }
    static std::size_t cellBorderCount(const DataSource& ds) {
        return ds.dCellBordersTop.size() + ds.dCellBordersLeft.size() +
               ds.dCellBordersBottom.size() + ds.dCellBordersRight.size() +
               ds.dCellBorderColorsTop.size() + ds.dCellBorderColorsLeft.size() +
               ds.dCellBorderColorsBottom.size() + ds.dCellBorderColorsRight.size();
    }
    static bool rowHasParentEntry(const DataSource& ds, std::uint32_t id) {
        return ds.dRowParents.contains(id);
    }
    static std::int64_t nextColumnID(const DataSource& ds) { return ds.NextColumnID; }
    // The sizes of every store a row's removal clears, and of the hierarchy's.
    static std::vector<std::size_t> purgedStoreSizes(const DataSource& ds) {
        return {ds.dCellFormats.size(),
                ds.dCellBorderColorsBottom.size(),
                ds.dCellBorderColorsTop.size(),
                ds.dCellBorderColorsLeft.size(),
                ds.dCellBorderColorsRight.size(),
                ds.dCellBordersBottom.size(),
                ds.dCellBordersTop.size(),
                ds.dCellBordersLeft.size(),
                ds.dCellBordersRight.size(),
                ds.dCellStates.size(),
                ds.dCellTags.size(),
                ds.dCellPictures.size(),
                ds.dCellHelpTags.size(),
                ds.dCellTypes.size(),
                ds.dCellVals.size(),
                ds.dCellHeights.size(),
                ds.dSelectedCells.size(),
                ds.dRowTags.size(),
                ds.dRowPictures.size(),
                ds.dSelectedRows.size(),
                ds.dFolderRows.size(),
                ds.dShowHideRows.size(),
                ds.dRowsWithCellHeight.size(),
                ds.dRowHeights.size(),
                ds.dRowParents.size(),
                ds.dRowDepths.size(),
                ds.dRowChildren.size(),
                ds.dRowsHidden.size()};
    }
    // The views the source notifies, as it holds them: weakly.
    static const std::vector<DataSourceHost::WeakRef>& hostViews(const DataSource& ds) {
        return ds.HostViews;
    }
};

} // namespace TamrinDataView::Internal

namespace modeltest {

using TamrinDataView::Variant;
using TamrinDataView::VariantArray;
using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataSourceHost;
using TamrinDataView::Internal::DataSourceInspector;

// Records every notification as one line of text.
class FakeHost : public DataSourceHost {
public:
    std::vector<std::string> log;

    void HandeDataSource_CellChanged(std::int64_t row, std::int64_t column, bool scroll) override {
        log.push_back("cell " + std::to_string(row) + " " + std::to_string(column) +
                      (scroll ? " scroll" : ""));
    }
    void HandeDataSource_ColumnAdded(std::int64_t column) override {
        log.push_back("column " + std::to_string(column));
    }
    void HandeDataSource_CountChanged() override { log.push_back("count"); }
    void HandeDataSource_DataChanged() override { log.push_back("data"); }
    void HandeDataSource_RowChanged(std::int64_t row, bool scroll) override {
        log.push_back("row " + std::to_string(row) + (scroll ? " scroll" : ""));
    }
};

// columns columns headed "c0", "c1", ...; rows rows whose cell (r, c) holds "r.c".
inline void fillTable(DataSource& ds, int columns, int rows) {
    for (int c = 0; c < columns; ++c)
        ds.AddColumn(QStringLiteral("c%1").arg(c));
    for (int r = 0; r < rows; ++r) {
        VariantArray values;
        for (int c = 0; c < columns; ++c)
            values.emplace_back(QStringLiteral("%1.%2").arg(r).arg(c));
        ds.AddRow(values);
    }
}

// Appends rows to column 0 from an outline, one line a row, each two spaces
// of indent one level below the line above it that has one less:
//   {"p", "  a", "    a1", "  b", "z"}   is p > a > a1, p > b, and z at the top.
// A line ending in " +" is expanded as soon as it is added, before its
// children (children that do not persist are removed on every expansion).
inline void addOutline(DataSource& ds, std::initializer_list<std::string_view> lines) {
    std::vector<std::int64_t> parents; // the last row of each depth so far
    for (std::string_view line : lines) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t depth = indent / 2;
        const bool expand = line.size() >= 2 && line.substr(line.size() - 2) == " +";
        const std::string_view name = line.substr(indent, line.size() - indent - (expand ? 2 : 0));
        const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
        parents.resize(depth);
        if (depth == 0)
            ds.AddRow(text);
        else
            ds.AddChildRow(parents.back(), Variant(text));
        // In outline order every new row lands at the end of the table.
        const std::int64_t row = ds.Count() - 1;
        if (expand) ds.set_RowExpanded(row, true);
        parents.push_back(row);
    }
}

// The texts of column 0, top to bottom: a readable picture of the row order.
inline std::vector<std::string> firstColumn(const DataSource& ds) {
    std::vector<std::string> texts;
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        texts.push_back(ds.CellText(r, 0).toStdString());
    return texts;
}

// Whether each row is hidden, top to bottom.
inline std::vector<bool> hiddenFlags(const DataSource& ds) {
    std::vector<bool> flags;
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        flags.push_back(ds.RowHidden(r, false));
    return flags;
}

inline std::uint32_t idAt(const DataSource& ds, std::int64_t row) {
    return std::uint32_t(ds.RowID(row));
}

} // namespace modeltest
