// The colour sort key from hue, saturation and value. The weights overlap
// (4096 to 8192, 1024 to 2048, 256 to 512), so the key is a weighted sum and
// not a strict hue-then-value-then-saturation order.
#include "kit/grid/model/SortKeys.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

namespace {

constexpr double kChannelMax = 255.0;
constexpr double kHueWeight = 4096.0;
constexpr double kValueWeight = 1024.0;
constexpr double kSaturationWeight = 256.0;
constexpr double kHueSectors = 6.0; // red to yellow, to green, ... back to red

} // namespace

HSV hsvOf(imvaro::ColorValue color) {
    const double r = double((color >> 16) & 0xFF);
    const double g = double((color >> 8) & 0xFF);
    const double b = double(color & 0xFF);
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double spread = high - low;
    HSV hsv;
    hsv.value = high / kChannelMax;
    hsv.saturation = high > 0 ? spread / high : 0.0;
    if (spread > 0) {
        double sector = 0;
        if (high == r)
            sector = (g - b) / spread;
        else if (high == g)
            sector = (b - r) / spread + 2.0;
        else
            sector = (r - g) / spread + 4.0;
        if (sector < 0) sector += kHueSectors;
        hsv.hue = sector / kHueSectors;
    }
    return hsv;
}

std::int64_t colorSortKey(const HSV& hsv) {
    return imvaro::toInt64Saturating((hsv.hue + 1) * kHueWeight + (hsv.value + 1) * kValueWeight +
                                     (hsv.saturation + 1) * kSaturationWeight);
}

} // namespace TamrinDataView::Internal
