// Small types the grid's data model shares with the engine: cell type codes,
// the (row, column) pair, a cell's format dictionary and the forward
// declaration of the cell container control. The data source is DataSource.h.
#pragma once

#include "kit/grid/model/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace TamrinDataView {

// Cell type codes: a cell's own type, or a column's default for its cells.
inline constexpr std::int64_t CellTypeDefault = 0;   // the column's type; plain as a column type
inline constexpr std::int64_t CellTypePlain = 1;     // plain text, overriding the column
inline constexpr std::int64_t CellTypeCheckBox = 2;  // check box; state kept apart from the value
inline constexpr std::int64_t CellTypeEditable = 3;  // text edited in place
inline constexpr std::int64_t CellTypeProgress = 4;  // progress bar, value 0 to 100
inline constexpr std::int64_t CellTypePopup = 5;     // choice from an option list
inline constexpr std::int64_t CellTypeDatePopup = 6; // date with a pop-up calendar
inline constexpr std::int64_t CellTypeRowNumber = 7; // row number (column type only)
inline constexpr std::int64_t CellTypeEditableMasked = 8; // edited in place, drawn masked
inline constexpr std::int64_t CellTypeDateText = 9;       // date shown as text only

// Check-box states of a cell.
inline constexpr std::int64_t CheckStateUnchecked = 0;
inline constexpr std::int64_t CheckStateChecked = 1;
inline constexpr std::int64_t CheckStateMixed = 2;

// A (row, column) pair of 0-based indexes: row in Left, column in Right.
struct Pair {
    std::int64_t Left = -1;
    std::int64_t Right = -1;
    bool operator==(const Pair&) const = default;
};

// The selection lists name a selected row or cell that is gone with -1
// (SelectedRows, SelectedCells); these keep only the ones that are there,
// for callers that take each entry as a position.
inline std::vector<std::int64_t> rowsThatAreThere(std::vector<std::int64_t> rows) {
    std::erase_if(rows, [](std::int64_t row) { return row < 0; });
    return rows;
}
inline std::vector<Pair> cellsThatAreThere(std::vector<Pair> cells) {
    std::erase_if(cells, [](const Pair& p) { return p.Left < 0 || p.Right < 0; });
    return cells;
}

// A cell's format overrides: a few named keys ("Bold", "TextSize", ...) with
// typed values. Keys compare without regard to letter case; the order is the
// order of first insertion, which is the order the XML writer lists them in.
class FormatDictionary {
public:
    using Entry = std::pair<QString, Variant>;

    bool HasKey(const QString& key) const { return find(key) != nullptr; }
    // The value under key, nil when absent.
    Variant Value(const QString& key) const;
    void set_Value(const QString& key, const Variant& value);
    // Answers whether the key was there.
    bool Remove(const QString& key);
    std::int64_t Count() const { return std::int64_t(mEntries.size()); }

    const Variant* find(const QString& key) const;
    std::vector<Entry>::const_iterator begin() const { return mEntries.begin(); }
    std::vector<Entry>::const_iterator end() const { return mEntries.end(); }

private:
    std::vector<Entry> mEntries;
};

using FormatDictionaryRef = std::shared_ptr<FormatDictionary>;

// The control shown inside a cell is the editors' business; the model only
// holds references to it.
class CellContainer;
using CellContainerRef = std::shared_ptr<CellContainer>;

class OptionList;
using OptionListRef = std::shared_ptr<OptionList>;

class ListColumn;
using ListColumnRef = std::shared_ptr<ListColumn>;

} // namespace TamrinDataView
