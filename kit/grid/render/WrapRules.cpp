// The frame and first baseline of wrapped cell text.
#include "kit/grid/render/WrapRules.h"

#include <algorithm>

namespace TamrinDataView::Internal::WrapRules {

namespace {
enum Vertical : i64 { kMiddle0 = 0, kTop = 1, kMiddle = 2, kBottom = 3 };
} // namespace

Frame wrappedFrame(double y, double bandHeight, double capHeight, double measuredHeight,
                   i64 verticalAlignment, i64 padding, double surfaceHeight) {
    // Padding at the top or the bottom takes its room from the band, so the
    // last line that fits ends inside the band.
    const bool padded = verticalAlignment == kTop || verticalAlignment == kBottom;
    const double room = padded ? std::max(0.0, bandHeight - double(padding)) : bandHeight;
    const double fh = std::max(1.0 + capHeight, std::min(room, measuredHeight));
    switch (verticalAlignment) {
    case kTop:
        return {y + double(padding), fh};
    case kMiddle0:
    case kMiddle:
        return {y + bandHeight - (bandHeight - std::min(bandHeight, fh)) / 2.0 - fh, fh};
    case kBottom:
        return {y + bandHeight - double(padding) - fh, fh};
    default:
        return {surfaceHeight - fh, fh};
    }
}

double printFirstBaseline(double ascent, double bandHeight, double textHeight,
                          i64 verticalAlignment, i64 padding) {
    switch (verticalAlignment) {
    case kTop:
        return ascent + double(padding);
    case kMiddle0:
    case kMiddle:
        return std::max(ascent, ascent + bandHeight / 2.0 - textHeight / 2.0);
    case kBottom:
        return ascent + (bandHeight - textHeight) - double(padding);
    default:
        return 0.0;
    }
}

} // namespace TamrinDataView::Internal::WrapRules
