// Readable GoogleTest output for geometry values.
#pragma once

#include "kit/foundation/TamrinGeometry.h"

#include <ostream>

namespace TamrinGeometry {
// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the rectangle types.
inline void PrintTo(const DoubleRect& r, std::ostream* os) {
    *os << "(" << r.left() << ", " << r.top() << ", " << r.width() << ", " << r.height();
    // Shown only when set, so rectangles differing in rotation alone print differently.
    if (r.Rotation() != 0) *os << ", rot " << r.Rotation();
    *os << ")";
}
inline void PrintTo(const IntRect& r, std::ostream* os) {
    *os << "IntRect(" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << ")";
}
} // namespace TamrinGeometry
