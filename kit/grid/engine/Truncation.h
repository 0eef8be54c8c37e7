// The engine's truncation of a computed length or position to whole points:
// toward zero, saturating at the ends of the 64-bit range (imvaro's
// toInt64Saturating under the short name the layout code reads).
#pragma once

#include "platform/core/numeric.h"

#include <cstdint>

namespace TamrinDataView::Internal {

inline std::int64_t trunc64(double v) {
    return imvaro::toInt64Saturating(v);
}

} // namespace TamrinDataView::Internal
