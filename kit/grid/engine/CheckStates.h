// The summary of several check boxes as one state, pure: a folder row's box
// over its children and a heading's check-all box over its column's rows.
// Each unchecked box counts -1, each checked +1, a mixed one (or any other
// stored value) 0; the sum of n boxes is n when all are checked and -n when
// none is.
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <cstdint>

namespace TamrinDataView::Internal {

constexpr std::int64_t checkStateTally(std::int64_t state) {
    if (state == CheckStateUnchecked) return -1;
    if (state == CheckStateChecked) return 1;
    return 0;
}

// No boxes at all sum up as unchecked.
constexpr std::int64_t checkStateFromTally(std::int64_t tally, std::int64_t n) {
    if (n > 0 && tally == n) return CheckStateChecked;
    if (n == 0 || tally == -n) return CheckStateUnchecked;
    return CheckStateMixed;
}

} // namespace TamrinDataView::Internal
