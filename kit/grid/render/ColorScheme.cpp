// Building the grid's colour scheme from a palette; no widget is touched.
#include "kit/grid/render/ColorScheme.h"

namespace TamrinDataView::Internal::ColorScheme {

Scheme buildScheme(const QPalette& palette, bool withAppearances, bool dark,
                   const std::function<ColorValue(const QColor&)>& convert) {
    using imvaro::ui::systemColor;
    Scheme s;
    // Each background goes through convert once; the live list keeps the unconverted QColor, so
    // the dark alpha below affects only the stored value.
    for (const QColor& c : imvaro::ui::alternatingContentBackgroundColors(palette)) {
        ColorValue v = convert(c);
        if (withAppearances) {
            s.liveAlternatingRows.push_back(c);
            // Replaces the top byte and leaves the three colour bytes alone: 0x001E1E1E becomes
            // 0xF01E1E1E.
            if (dark) v = (v & 0x00FFFFFFu) | (kDarkAlternatingAlpha << 24);
        }
        s.alternatingRows.push_back(v);
    }
    for (const NamedColor& named : kNamedColors)
        s.entries.emplace_back(QString::fromUtf16(named.key),
                               convert(systemColor(palette, named.source)));
    if (withAppearances) {
        s.selectedRow = systemColor(palette, SystemColor::selectedContentBackgroundColor);
        s.selectedRowInactive =
            systemColor(palette, SystemColor::unemphasizedSelectedTextBackgroundColor);
        s.controlBackground = systemColor(palette, SystemColor::controlBackgroundColor);
        // Both branches append the same two keys in the same order, so entries has the same keys
        // with or without appearances and only these two values differ in kind.
        s.entries.emplace_back(QString::fromUtf16(kListHighlightColor.key), imvaro::kColorUnset);
        s.entries.emplace_back(QString::fromUtf16(kHeadingBGColor.key), imvaro::kColorUnset);
    } else {
        for (const NamedColor& named : {kListHighlightColor, kHeadingBGColor})
            s.entries.emplace_back(QString::fromUtf16(named.key),
                                   convert(systemColor(palette, named.source)));
    }
    // front and back are undefined on an empty vector. With a single colour both backgrounds are
    // equal, and in a dark appearance they carry the replaced alpha because they are read after
    // the loop.
    if (!s.alternatingRows.empty()) {
        s.listBackgroundA = s.alternatingRows.front();
        s.listBackgroundB = s.alternatingRows.back();
    }
    return s;
}

} // namespace TamrinDataView::Internal::ColorScheme
