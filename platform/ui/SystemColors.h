// The platform's named system colours, answered from a Qt palette: one table
// from each name the kit asks for to the palette group and role that plays
// its part on this platform. Only the colours; what a control makes of them
// (a grid's colour scheme, a canvas border) belongs to the control.
#pragma once

#include <QColor>
#include <QPalette>
#include <vector>

namespace imvaro::ui {

// The names are the platform's own, so a reader of the kit finds them.
enum class SystemColor {
    headerTextColor,
    keyboardFocusIndicatorColor,
    controlTextColor,
    selectedMenuItemTextColor,
    secondarySelectedControlColor,
    selectedControlColor,
    controlLightHighlightColor,
    controlDarkShadowColor,
    controlShadowColor,
    controlBackgroundColor,
    gridColor,
    selectedMenuItemColor,
    headerColor,
    selectedContentBackgroundColor,
    unemphasizedSelectedTextBackgroundColor,
    selectedTextColor,
    windowBackgroundColor,
};

struct PaletteRole {
    QPalette::ColorGroup group = QPalette::Active;
    QPalette::ColorRole role = QPalette::Window;
};

// Where the colour comes from in a palette.
PaletteRole paletteRole(SystemColor color);

// The colour itself, read from the given palette.
QColor systemColor(const QPalette& palette, SystemColor color);

// The alternating row backgrounds of lists, first row first: Base, then
// AlternateBase.
std::vector<QColor> alternatingContentBackgroundColors(const QPalette& palette);

} // namespace imvaro::ui
