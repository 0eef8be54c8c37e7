// The grid's colour scheme as a pure computation: which system colour each
// key of the scheme takes, and the scheme built from a palette for a system
// with or without appearances, light or dark. The engine applies it
// (DataViewInternals_colorscheme.cpp); the table from system colours to
// palette roles is platform/ui/SystemColors.h.
#pragma once

#include "platform/core/color.h"
#include "platform/ui/SystemColors.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace TamrinDataView::Internal::ColorScheme {

using imvaro::ColorValue;
using imvaro::ui::SystemColor;

// The alpha byte the alternating row colours get in a dark appearance: the
// window behind shows through them.
inline constexpr ColorValue kDarkAlternatingAlpha = 240;

struct NamedColor {
    const char16_t* key;
    SystemColor source;
};

// The keys every rebuild stores from a system colour, in the order it stores them.
inline constexpr std::array<NamedColor, 14> kNamedColors{{
    {u"HeadingTextColor", SystemColor::headerTextColor},
    {u"FocusColor", SystemColor::keyboardFocusIndicatorColor},
    {u"TextColor", SystemColor::controlTextColor},
    {u"ListHighlightedTextColor", SystemColor::selectedMenuItemTextColor},
    {u"ListDisabledHighlightColor", SystemColor::secondarySelectedControlColor},
    {u"HeadingSelectedBGColor", SystemColor::selectedControlColor},
    {u"HeadingSelectedTextColor", SystemColor::headerTextColor},
    {u"popupMenuColor", SystemColor::controlTextColor},
    {u"ScrollerBorder", SystemColor::controlLightHighlightColor},
    {u"ScrollerFill", SystemColor::controlDarkShadowColor},
    {u"LightBezel", SystemColor::controlLightHighlightColor},
    {u"DarkBezel", SystemColor::controlShadowColor},
    {u"BackColor", SystemColor::controlBackgroundColor},
    {u"GridColor", SystemColor::gridColor},
}};

// With appearances these two are stored unset: the painters use the live
// colours (selection) or the platform's own heading drawing instead.
inline constexpr NamedColor kListHighlightColor{u"ListHighlightColor",
                                                SystemColor::selectedMenuItemColor};
inline constexpr NamedColor kHeadingBGColor{u"HeadingBGColor", SystemColor::headerColor};

struct Scheme {
    std::vector<std::pair<QString, ColorValue>> entries; // in the order a rebuild stores them
    std::vector<ColorValue> alternatingRows;             // first row first
    // The live colours, only with appearances.
    std::vector<QColor> liveAlternatingRows;
    QColor selectedRow;
    QColor selectedRowInactive;
    QColor controlBackground;
    // The system list backgrounds: the first and the last alternating colour,
    // unset when there are none.
    ColorValue listBackgroundA = imvaro::kColorUnset;
    ColorValue listBackgroundB = imvaro::kColorUnset;
};

// convert turns a palette colour into a colour value (the canvas's
// conversion, so an invalid colour gives its transparent black).
Scheme buildScheme(const QPalette& palette, bool withAppearances, bool dark,
                   const std::function<ColorValue(const QColor&)>& convert);

} // namespace TamrinDataView::Internal::ColorScheme
