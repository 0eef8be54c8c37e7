// Conversions from doubles to whole numbers that never invoke undefined
// behaviour: NaN gives 0, infinities and out-of-range values saturate, the
// rest truncate toward zero, which is the rounding every rule here is
// written for (1001 × 0.5 gives 500).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace imvaro {

template <typename Int> constexpr Int saturatingTrunc(double value) {
    static_assert(std::numeric_limits<Int>::is_integer, "saturatingTrunc: integer target");
    if (std::isnan(value)) return 0;
    // The bounds as doubles: max() of a 64-bit type rounds up to 2^63, so
    // compare with >= to stay out of the range the cast cannot hold.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo) return std::numeric_limits<Int>::min();
    if (value >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

inline int toIntSaturating(double value) {
    return saturatingTrunc<int>(value);
}
inline std::int64_t toInt64Saturating(double value) {
    return saturatingTrunc<std::int64_t>(value);
}

// Nearest whole number, halves away from zero, saturating.
inline int roundToIntSaturating(double value) {
    return std::isnan(value) ? 0 : saturatingTrunc<int>(std::round(value));
}

} // namespace imvaro
