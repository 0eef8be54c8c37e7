// Sorting the rows by one column: a key per row from the column's VarType
// (64-bit integers, doubles, upper-cased texts), the tie-break pass SubSort,
// the direction, and in a hierarchical source the pass that puts every child
// back under its parent. Keys are computed once per row.
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/SortKeys.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

template <typename Key> struct SortEntry {
    Key key;
    std::uint32_t id;
};

// The tie-break pass: every run of equal keys lists its rows highest
// identifier first. With the key order this is a total order, so equal rows
// never trade places between two sorts.
template <typename Key> void SubSort(typename std::vector<SortEntry<Key>>::iterator first,
                                     typename std::vector<SortEntry<Key>>::iterator last) {
    auto byIdentifier = [](const SortEntry<Key>& a, const SortEntry<Key>& b) { return a.id > b.id; };
    while (first != last) {
        auto run = first + 1;
        while (run != last && run->key == first->key)
            ++run;
        if (run - first > 1) std::sort(first, run, byIdentifier);
        first = run;
    }
}

template <typename Key> void sortEntries(std::vector<SortEntry<Key>>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const SortEntry<Key>& a, const SortEntry<Key>& b) { return a.key < b.key; });
    SubSort<Key>(entries.begin(), entries.end());
}

// A key that is not a number comes after every number; such keys tie with
// each other. -0 and 0 are one key.
template <> void sortEntries(std::vector<SortEntry<double>>& entries) {
    const auto numbers = std::partition(entries.begin(), entries.end(),
                                        [](const SortEntry<double>& e) { return !std::isnan(e.key); });
    std::sort(entries.begin(), numbers,
              [](const SortEntry<double>& a, const SortEntry<double>& b) { return a.key < b.key; });
    SubSort<double>(entries.begin(), numbers);
    std::sort(numbers, entries.end(),
              [](const SortEntry<double>& a, const SortEntry<double>& b) { return a.id > b.id; });
}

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
    // The stored value of the row at index i, as CellValue answers it.
    auto valueAt = [&](std::size_t i) -> const Variant* {
        return mcount < 0 ? dCellVals.find(std::uint64_t(Rows[i]) | columnBits) : nullptr;
    };
    auto sortBy = [&](auto keyOfRow) {
        using Key = decltype(keyOfRow(std::size_t(0)));
        std::vector<SortEntry<Key>> entries;
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back(SortEntry<Key>{keyOfRow(i), Rows[i]});
        sortEntries(entries);
        for (std::size_t i = 0; i < count; ++i)
            Rows[i] = entries[i].id;
    };
    switch (keyKindOf(col.VarType)) {
    case KeyKind::Integer:
        sortBy([&](std::size_t i) -> std::int64_t {
            const Variant* v = valueAt(i);
            return v ? v->toInt64().value_or(0) : 0;
        });
        break;
    case KeyKind::Double:
        sortBy([&](std::size_t i) -> double {
            const Variant* v = valueAt(i);
            return v ? v->toDouble().value_or(0.0) : 0.0;
        });
        break;
    case KeyKind::Date:
        // Only a date counts; anything else is the epoch, key 0.
        sortBy([&](std::size_t i) -> double {
            const Variant* v = valueAt(i);
            return v && v->kind() == Variant::Kind::Date ? *v->toDouble() : 0.0;
        });
        break;
    case KeyKind::Color:
        sortBy([&](std::size_t i) -> std::int64_t {
            const Variant* v = valueAt(i);
            if (!v || v->kind() != Variant::Kind::Color) return 0;
            return colorSortKey(imvaro::ColorValue(*v->toInt64()));
        });
        break;
    case KeyKind::Text:
        sortBy([&](std::size_t i) -> QString {
            return CellText(std::int64_t(i), column).toUpper();
        });
        break;
    }
    if (!ascending) std::reverse(Rows.begin(), Rows.end());
    if (iHierarchical && mcount < 0) renestAfterSort();
    rowOrderChangedFrom(0);
    if (lastID != kNoRowID)
        LastIndex = std::find(Rows.begin(), Rows.end(), lastID) - Rows.begin();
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
