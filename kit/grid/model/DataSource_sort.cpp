// Sorting the rows by one column: a key per row from the column's VarType
// (64-bit integers, doubles, upper-cased texts), the tie-break pass SubSort,
// the direction, and in a hierarchical source the pass that puts every child
// back under its parent. Keys are computed once per row; numbers are sorted
// as order-preserving 64-bit words by radix, texts by their code units in
// chunks of three (so a million file names with a common prefix still sort
// in well under a second).
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/SortKeys.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace TamrinDataView::Internal {

namespace {

// Rows ahead of the one being read whose cell slot is fetched in advance.
constexpr std::size_t kPrefetchDistance = 16;
// A number column's keys come from one pass over the cell store while it
// holds at most this many cells per row and the row identifiers stay below
// this many per row (identifiers are handed out in turn); else from a lookup
// per row.
constexpr std::size_t kScanCellsPerRow = 64;
constexpr std::size_t kScanIdentifiersPerRow = 4;

// ---- Numeric keys ------------------------------------------------------------------

// A number's key as an unsigned word that orders like the number: integers
// by their sign-flipped bits, doubles by their IEEE bits folded so negatives
// come first. -0 is 0; every not-a-number is one key above all numbers.
constexpr std::uint64_t kSignBit = std::uint64_t(1) << 63;
std::uint64_t orderedKey(std::int64_t value) {
    return std::uint64_t(value) ^ kSignBit;
}
std::uint64_t orderedKey(double value) {
    if (std::isnan(value)) return ~std::uint64_t(0);
    if (value == 0) value = 0; // -0
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    return bits & kSignBit ? ~bits : bits | kSignBit;
}

struct NumberEntry {
    std::uint64_t key;
    std::uint32_t id;
};

// The tie-break pass: every run of equal keys lists its rows highest
// identifier first. With the key order this is a total order, so equal rows
// never trade places between two sorts.
void SubSort(std::vector<NumberEntry>& entries) {
    const auto byIdentifier = [](const NumberEntry& a, const NumberEntry& b) {
        return a.id > b.id;
    };
    for (auto first = entries.begin(); first != entries.end();) {
        auto run = first + 1;
        while (run != entries.end() && run->key == first->key)
            ++run;
        if (run - first > 1) std::sort(first, run, byIdentifier);
        first = run;
    }
}

// Least significant digit first, eleven bits a pass (the counts stay in the
// first-level cache); a pass in which every key has the same digit is skipped.
// The counts of every digit come from one read of the entries.
void radixSort(std::vector<NumberEntry>& entries) {
    constexpr int kDigitBits = 11;
    constexpr int kPasses = (64 + kDigitBits - 1) / kDigitBits;
    constexpr std::size_t kBuckets = std::size_t(1) << kDigitBits;
    std::vector<std::uint32_t> counts(kBuckets * kPasses, 0);
    for (const NumberEntry& e : entries)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[std::size_t(pass) * kBuckets +
                     ((e.key >> (pass * kDigitBits)) & (kBuckets - 1))];
    std::vector<NumberEntry> scratch(entries.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        const int shift = pass * kDigitBits;
        const auto first = counts.begin() + std::ptrdiff_t(pass) * std::ptrdiff_t(kBuckets);
        const auto last = first + std::ptrdiff_t(kBuckets);
        if (std::find(first, last, std::uint32_t(entries.size())) != last) continue;
        std::uint32_t sum = 0;
        for (auto count = first; count != last; ++count)
            sum += std::exchange(*count, sum);
        std::uint32_t* const offsets = &*first;
        for (const NumberEntry& e : entries)
            scratch[offsets[(e.key >> shift) & (kBuckets - 1)]++] = e;
        entries.swap(scratch);
    }
}

// ---- Text keys ---------------------------------------------------------------------

// Upper-cased keys live in one array of code units; each entry names its
// slice. A chunk packs three code units (each plus one, 0 past the end) into
// one word that orders like the text: the shorter of two equal beginnings first.
struct TextEntry {
    std::uint64_t chunk;
    std::size_t offset;
    std::uint32_t length;
    std::uint32_t id;
};
constexpr int kUnitsPerChunk = 3;
constexpr int kBitsPerUnit = 17;
constexpr std::uint64_t kLastUnitMask = (std::uint64_t(1) << kBitsPerUnit) - 1;
// Below this a range is sorted by whole comparisons rather than by chunks.
constexpr std::size_t kSmallRange = 24;

class TextSorter {
public:
    explicit TextSorter(const std::vector<char16_t>& units)
        : mUnits(units) {}

    void sort(std::vector<TextEntry>& entries) const {
        struct Range {
            std::size_t begin, end, depth;
        };
        std::vector<Range> pending{{0, entries.size(), 0}};
        const auto byChunk = [](const TextEntry& a, const TextEntry& b) {
            return a.chunk < b.chunk;
        };
        while (!pending.empty()) {
            const Range range = pending.back();
            pending.pop_back();
            const auto first = entries.begin() + std::ptrdiff_t(range.begin);
            const auto last = entries.begin() + std::ptrdiff_t(range.end);
            if (range.end - range.begin < kSmallRange) {
                std::sort(first, last, [&](const TextEntry& a, const TextEntry& b) {
                    const int order = compareFrom(a, b, range.depth);
                    return order != 0 ? order < 0 : a.id > b.id;
                });
                continue;
            }
            bool allEqual = true;
            for (auto it = first; it != last; ++it) {
                it->chunk = chunkAt(*it, range.depth);
                allEqual = allEqual && it->chunk == first->chunk;
            }
            if (!allEqual) std::sort(first, last, byChunk);
            for (auto run = first; run != last;) {
                auto end = run + 1;
                while (end != last && end->chunk == run->chunk)
                    ++end;
                if (end - run > 1) {
                    if ((run->chunk & kLastUnitMask) == 0)
                        // The texts ended inside this chunk: they are equal.
                        std::sort(run, end, [](const TextEntry& a, const TextEntry& b) {
                            return a.id > b.id;
                        });
                    else
                        pending.push_back({std::size_t(run - entries.begin()),
                                           std::size_t(end - entries.begin()),
                                           range.depth + kUnitsPerChunk});
                }
                run = end;
            }
        }
    }

private:
    std::uint64_t chunkAt(const TextEntry& e, std::size_t depth) const {
        std::uint64_t chunk = 0;
        for (int k = 0; k < kUnitsPerChunk; ++k) {
            const std::size_t at = depth + std::size_t(k);
            chunk = chunk << kBitsPerUnit |
                    (at < e.length ? std::uint64_t(mUnits[e.offset + at]) + 1 : 0);
        }
        return chunk;
    }
    int compareFrom(const TextEntry& a, const TextEntry& b, std::size_t depth) const {
        const std::size_t common = std::min(a.length, b.length);
        for (std::size_t at = depth; at < common; ++at) {
            const char16_t x = mUnits[a.offset + at], y = mUnits[b.offset + at];
            if (x != y) return x < y ? -1 : 1;
        }
        return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
    }

    const std::vector<char16_t>& mUnits;
};

enum class KeyKind { Integer, Double, Date, Color, Text };

KeyKind keyKindOf(std::int64_t varType) {
    switch (varType) {
    case Variant::kTypeInt32:
    case Variant::kTypeInt64:
        return KeyKind::Integer;
    case Variant::kTypeSingle:
    case Variant::kTypeDouble:
    case Variant::kTypeCurrency:
        return KeyKind::Double;
    case Variant::kTypeDate:
        return KeyKind::Date;
    case Variant::kTypeColor:
        return KeyKind::Color;
    default:
        return KeyKind::Text;
    }
}

} // namespace

void DataSource::SortByColumn(std::int64_t column, bool ascending) {
    assertMainThread("DataSource::SortByColumn");
    const std::uint32_t lastID =
        LastIndex >= 0 && inRows(LastIndex) ? Rows[std::size_t(LastIndex)] : kNoRowID;
    if (!inColumns(column)) return;
    const std::size_t count = Rows.size();
    const ListColumn& col = *mColumns->Columns[std::size_t(column)];
    const std::uint64_t columnBits = std::uint64_t(col.ID) << 32;
    const bool stored = mcount < 0;
    // The stored value of the row at index i, as CellValue answers it.
    auto valueAt = [&](std::size_t i) -> const Variant* {
        if (i + kPrefetchDistance < count)
            dCellVals.prefetch(std::uint64_t(Rows[i + kPrefetchDistance]) | columnBits);
        return stored ? dCellVals.find(std::uint64_t(Rows[i]) | columnBits) : nullptr;
    };
    const KeyKind kind = keyKindOf(col.VarType);
    if (kind == KeyKind::Text) {
        std::vector<char16_t> units;
        std::vector<TextEntry> entries;
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t offset = units.size();
            if (i + kPrefetchDistance < count && stored)
                dCellVals.prefetch(std::uint64_t(Rows[i + kPrefetchDistance]) | columnBits);
            // A plain ASCII text is upper-cased in place; everything else
            // goes through the cell's shown text and Qt's full case mapping.
            const QString* plain = stored ? plainCellString(std::int64_t(i), column) : nullptr;
            bool done = false;
            if (plain) {
                done = true;
                for (const QChar c : *plain) {
                    char16_t u = c.unicode();
                    if (u >= 0x80) {
                        done = false;
                        break;
                    }
                    if (u >= u'a' && u <= u'z') u = char16_t(u - (u'a' - u'A'));
                    units.push_back(u);
                }
            }
            if (!done) {
                units.resize(offset);
                const QString upper =
                    (plain ? *plain : CellText(std::int64_t(i), column)).toUpper();
                units.insert(units.end(), upper.utf16(), upper.utf16() + upper.size());
            }
            entries.push_back({0, offset, std::uint32_t(units.size() - offset), Rows[i]});
        }
        TextSorter(units).sort(entries);
        for (std::size_t i = 0; i < count; ++i)
            Rows[i] = entries[i].id;
    } else {
        // The key of a stored value, or of none (a cell never set).
        const auto keyOf = [kind](const Variant* v) -> std::uint64_t {
            switch (kind) {
            case KeyKind::Integer:
                return orderedKey(v ? v->toInt64().value_or(0) : std::int64_t(0));
            case KeyKind::Double:
                return orderedKey(v ? v->toDouble().value_or(0.0) : 0.0);
            case KeyKind::Date:
                // Only a date counts; anything else is the epoch, key 0.
                return orderedKey(v && v->kind() == Variant::Kind::Date ? *v->toDouble() : 0.0);
            case KeyKind::Color:
                return orderedKey(v && v->kind() == Variant::Kind::Color
                                      ? colorSortKey(imvaro::ColorValue(*v->toInt64()))
                                      : std::int64_t(0));
            case KeyKind::Text:
                break;
            }
            return 0;
        };
        std::vector<NumberEntry> entries;
        entries.reserve(count);
        std::uint32_t maxID = 0;
        for (const std::uint32_t id : Rows)
            maxID = std::max(maxID, id);
        if (stored && dCellVals.size() <= kScanCellsPerRow * count &&
            std::size_t(maxID) <= kScanIdentifiersPerRow * count) {
            // One pass over the cell store in its own order, no hash lookup
            // per row (whose cache misses cost more than the sort itself).
            // The order the entries come in does not matter: key and then
            // identifier order them completely. Two bits per identifier say
            // which rows are listed and which have a value, and stay in cache.
            std::vector<std::uint64_t> listed(std::size_t(maxID) / 64 + 1, 0);
            std::vector<std::uint64_t> valued(listed.size(), 0);
            const auto bit = [](std::uint32_t id) { return std::uint64_t(1) << (id % 64); };
            for (const std::uint32_t id : Rows)
                listed[id / 64] |= bit(id);
            constexpr std::uint64_t kColumnMask = ~std::uint64_t(0xFFFFFFFFu);
            for (const auto cell : dCellVals) {
                if ((cell.key & kColumnMask) != columnBits) continue;
                const std::uint32_t id = std::uint32_t(cell.key);
                if (id > maxID || !(listed[id / 64] & bit(id))) continue;
                valued[id / 64] |= bit(id);
                entries.push_back({keyOf(&cell.value), id});
            }
            const std::uint64_t none = keyOf(nullptr);
            for (const std::uint32_t id : Rows)
                if (!(valued[id / 64] & bit(id))) entries.push_back({none, id});
        }
        // The per-row lookups, also should the pass not have found one entry
        // per listed row.
        if (entries.size() != count) {
            entries.clear();
            for (std::size_t i = 0; i < count; ++i)
                entries.push_back({keyOf(valueAt(i)), Rows[i]});
        }
        radixSort(entries);
        SubSort(entries);
        for (std::size_t i = 0; i < count; ++i)
            Rows[i] = entries[i].id;
    }
    if (!ascending) std::reverse(Rows.begin(), Rows.end());
    if (iHierarchical && stored) renestAfterSort();
    rowOrderChangedFrom(0);
    if (lastID != kNoRowID) LastIndex = std::find(Rows.begin(), Rows.end(), lastID) - Rows.begin();
}

void DataSource::renestAfterSort() {
    // Every child goes directly under its parent, its own children under it,
    // keeping the sort's order among siblings: a pre-order walk of the tree
    // with children in sorted order. Top-level rows at depth 0 come first,
    // then the other top-level rows (group rows sit at depth -1). A row whose
    // parent is not in Rows counts as top-level, and rows caught in a loop of
    // parent records come last, so no row is ever lost.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    const std::size_t count = Rows.size();
    if (count < 2) return;
    FlatMap<std::uint32_t, std::uint32_t> parentIndex;
    for (std::size_t i = 0; i < count; ++i)
        if (dRowChildren.contains(Rows[i])) parentIndex.set(Rows[i], std::uint32_t(i));
    std::vector<std::uint32_t> parentOf(count, kNone);
    std::vector<std::uint32_t> firstChild(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t* parentID = dRowParents.find(Rows[i]);
        if (!parentID) continue;
        const std::uint32_t* at = parentIndex.find(*parentID);
        if (!at || *at == i) continue;
        parentOf[i] = *at;
        ++firstChild[*at + 1];
    }
    for (std::size_t i = 0; i < count; ++i)
        firstChild[i + 1] += firstChild[i];
    std::vector<std::uint32_t> children(firstChild[count]);
    std::vector<std::uint32_t> filled(firstChild.begin(), firstChild.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        if (parentOf[i] != kNone) children[filled[parentOf[i]]++] = std::uint32_t(i);

    std::vector<std::uint32_t> order;
    order.reserve(count);
    std::vector<bool> placed(count, false);
    std::vector<std::uint32_t> stack;
    auto walk = [&](std::uint32_t root) {
        stack.push_back(root);
        while (!stack.empty()) {
            const std::uint32_t node = stack.back();
            stack.pop_back();
            if (placed[node]) continue;
            placed[node] = true;
            order.push_back(Rows[node]);
            for (std::uint32_t k = firstChild[node + 1]; k-- > firstChild[node];)
                if (!placed[children[k]]) stack.push_back(children[k]);
        }
    };
    for (const bool depthZero : {true, false})
        for (std::size_t i = 0; i < count; ++i)
            if (parentOf[i] == kNone && (dRowDepths.valueOr(Rows[i], 0) == 0) == depthZero)
                walk(std::uint32_t(i));
    for (std::size_t i = 0; i < count; ++i)
        if (!placed[i]) walk(std::uint32_t(i));
    Rows.swap(order);
}

} // namespace TamrinDataView::Internal
