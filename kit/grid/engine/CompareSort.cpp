// The comparison sort through the owner's answers (CompareSort.h).
#include "kit/grid/engine/CompareSort.h"

#include "kit/grid/model/Saturating.h"

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

namespace {

i64 signOf(i64 v) {
    return (v > 0) - (v < 0);
}

} // namespace

i64 adjustedCompareResult(i64 direction, i64 result) {
    // -(direction × result), without the product that could overflow.
    return -signOf(direction) * signOf(result);
}

CompareSortCounts compareRowsSort(const CompareSortSteps& steps) {
    CompareSortCounts counts;
    const i64 start = steps.count();
    if (start < 2) return counts;
    const i64 maxExchanges = saturatingMul(start, start - 1) / 2;
    const i64 maxComparisons = saturatingMul(start, start);

    i64 i = 0;
    i64 highest = 0;
    i64 result = 0; // kept between pairs: the owner sees the last adjusted result
    while (i < steps.count() - 1) {
        if (counts.comparisons >= maxComparisons) {
            counts.stoppedAtLimit = true;
            break;
        }
        steps.compare(i, result);
        ++counts.comparisons;
        // The owner may have taken rows away: the pair must still be there.
        if (i + 1 >= steps.count()) break;
        result = adjustedCompareResult(steps.direction(), result);
        if (result <= 0) {
            if (i < highest) {
                i = highest;
            } else {
                ++i;
                highest = i;
            }
            continue;
        }
        if (counts.exchanges >= maxExchanges) {
            counts.stoppedAtLimit = true;
            break;
        }
        steps.swapWithNext(i);
        ++counts.exchanges;
        if (i > 0) --i;
    }
    return counts;
}

} // namespace TamrinDataView::Internal
