// Where wrapped cell text goes, pure: the frame a wrapped text is laid into
// inside its band (by vertical alignment and padding), the first baseline on
// a printed page, and the letter spacing a character spacing stands for.
// The drawing itself is DataViewInternals_multiline.cpp over
// platform/ui/TextBlock.h.
#pragma once

#include <QFont>
#include <cstdint>

namespace TamrinDataView::Internal::WrapRules {

using i64 = std::int64_t;

// The frame, y down: its top and height. The height is the text's measured
// height cut to the band (less the padding, for top and bottom alignment),
// but never under the cap height + 1, so that one line of capitals has
// room. Top alignment puts its top padding below the
// band's top, bottom alignment its bottom padding above the band's bottom,
// middle (0 and 2) centres it (a frame taller than the band rests on the
// band's bottom); any other code puts it at the bottom of the surface.
struct Frame {
    double top = 0.0;
    double height = 0.0;
};
Frame wrappedFrame(double y, double bandHeight, double capHeight, double measuredHeight,
                   i64 verticalAlignment, i64 padding, double surfaceHeight);

// A printed page's first baseline below the band's top: the ascent and the
// padding for top alignment, the text ending padding above the band's bottom
// for bottom alignment, centred (never above the band) for middle, on the
// band's top edge for any other code.
double printFirstBaseline(double ascent, double bandHeight, double textHeight,
                          i64 verticalAlignment, i64 padding);

// A character spacing (hundredths of the text size) as a letter spacing in
// the text's units.
inline double kernForSpacing(double spacing, double textSize) {
    return spacing / 100.0 * textSize;
}

// The character spacing a painter's font carries: its letter spacing when
// that is absolute (Qt painters have no spacing of their own); 0 unless
// someone set one. A one-line text kerns by spacing / 100 in the painter's
// units, whatever its size.
inline double characterSpacing(const QFont& font) {
    return font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0.0;
}
inline double kernForLineSpacing(double spacing) {
    return spacing / 100.0;
}

} // namespace TamrinDataView::Internal::WrapRules
