// The engine's cell key: a display row index and a data-source column packed
// into one signed 64-bit number, the row in the low 32 bits and the column in
// the high 32, the key of the engine's span, overlap, grid-line and
// cell-height maps. It names positions, not identities, so it is valid only
// for the current row and column order; the data model's cell key
// (identifiers) is another thing.
#pragma once

#include <cstdint>
#include <limits>

namespace TamrinDataView::Internal {

// Each half keeps the low 32 bits of its argument: -1 gives all ones, and a
// row of 2^32 + 7 the same key as row 7.
constexpr std::int64_t engineCellKey(std::int64_t row, std::int64_t column) {
    return std::int64_t((std::uint64_t(row) & 0xFFFFFFFFu) |
                        ((std::uint64_t(column) & 0xFFFFFFFFu) << 32));
}

// The row's own key: a row outside the 32-bit half would share the key of
// another row.
constexpr bool cellKeyHoldsRow(std::int64_t row) {
    return row >= std::numeric_limits<std::int32_t>::min() &&
           row <= std::numeric_limits<std::int32_t>::max();
}

// The halves read back as signed 32-bit numbers, so -1 comes back as -1.
constexpr std::int64_t cellKeyRow(std::int64_t key) {
    return std::int32_t(std::uint32_t(std::uint64_t(key) & 0xFFFFFFFFu));
}
constexpr std::int64_t cellKeyColumn(std::int64_t key) {
    return std::int32_t(std::uint32_t(std::uint64_t(key) >> 32));
}

} // namespace TamrinDataView::Internal
