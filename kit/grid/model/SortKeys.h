// Sort keys of the data source's column sort that are computations of their
// own: the key of a colour. The sort itself is DataSource_sort.cpp.
#pragma once

#include "platform/core/color.h"

#include <cstdint>

namespace TamrinDataView::Internal {

// Hue, saturation and value of a colour, each from 0 to 1, worked out from
// its 8-bit channels (alpha ignored). Greys have hue 0 (QColor would report
// -1 there, which would put them below every colour).
struct HSV {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};
HSV hsvOf(imvaro::ColorValue color);

// (hue + 1) x 4096 + (value + 1) x 1024 + (saturation + 1) x 256, truncated:
// hue weighs most, then value, then saturation. Black gives 5376.
std::int64_t colorSortKey(const HSV& hsv);
inline std::int64_t colorSortKey(imvaro::ColorValue color) {
    return colorSortKey(hsvOf(color));
}

} // namespace TamrinDataView::Internal
