// Colour values of the kit and the application: 32 bits written &hAARRGGBB,
// where the alpha byte counts transparency (0 opaque, 255 fully transparent).
// The all-ones value means "unset": inherit, or use the live system colour.
#pragma once

#include <QColor>
#include <cstdint>

namespace imvaro {

using ColorValue = std::uint32_t;
inline constexpr ColorValue kColorUnset = 0xFFFFFFFFu;

inline QColor toQColor(ColorValue c) {
    return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF),
                  255 - int((c >> 24) & 0xFF));
}

inline ColorValue fromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return (ColorValue(255 - rgb.alpha()) << 24) | (ColorValue(rgb.red()) << 16) |
           (ColorValue(rgb.green()) << 8) | ColorValue(rgb.blue());
}

// Whether the colour, seen over white (a translucent one lets the white
// through), is light: its grey at least the middle.
inline bool lightOverWhite(ColorValue c) {
    const QColor q = toQColor(c);
    const double a = q.alphaF();
    const auto over = [a](int channel) {
        return int(double(channel) * a + 255.0 * (1.0 - a)); // within 0 to 255
    };
    constexpr int kMidGrey = 128;
    return qGray(over(q.red()), over(q.green()), over(q.blue())) >= kMidGrey;
}

} // namespace imvaro
