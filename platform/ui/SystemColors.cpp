// The table from system colour names to palette roles. Inactive-group roles
// stand for the colours the platform shows for a selection without focus.
#include "platform/ui/SystemColors.h"

namespace imvaro::ui {

PaletteRole paletteRole(SystemColor color) {
    using G = QPalette::ColorGroup;
    using R = QPalette::ColorRole;
    switch (color) {
    case SystemColor::headerTextColor:
        return {G::Active, R::ButtonText};
    case SystemColor::keyboardFocusIndicatorColor:
        return {G::Active, R::Highlight};
    case SystemColor::controlTextColor:
        return {G::Active, R::Text};
    case SystemColor::selectedMenuItemTextColor:
        return {G::Active, R::HighlightedText};
    case SystemColor::secondarySelectedControlColor:
        return {G::Inactive, R::Highlight};
    case SystemColor::selectedControlColor:
        return {G::Active, R::Highlight};
    case SystemColor::controlLightHighlightColor:
        return {G::Active, R::Light};
    case SystemColor::controlDarkShadowColor:
        return {G::Active, R::Shadow};
    case SystemColor::controlShadowColor:
        return {G::Active, R::Dark};
    case SystemColor::controlBackgroundColor:
        return {G::Active, R::Base};
    case SystemColor::gridColor:
        return {G::Active, R::Mid};
    case SystemColor::selectedMenuItemColor:
        return {G::Active, R::Highlight};
    case SystemColor::headerColor:
        return {G::Active, R::Button};
    case SystemColor::selectedContentBackgroundColor:
        return {G::Active, R::Highlight};
    case SystemColor::unemphasizedSelectedTextBackgroundColor:
        return {G::Inactive, R::Highlight};
    case SystemColor::selectedTextColor:
        return {G::Active, R::HighlightedText};
    case SystemColor::windowBackgroundColor:
        return {G::Active, R::Window};
    }
    return {};
}

namespace {

// Many styles (Fusion among them) give the inactive group the active
// highlight, so a selection without focus would look focused, and carry the
// ordinary text colour on a strong fill. Such a palette gets a neutral fill
// instead: the base with a little of the text colour in it, light grey on a
// light palette and dark grey on a dark one.
constexpr double kUnemphasizedTextShare = 0.15;

QColor unemphasizedSelection(const QPalette& palette) {
    const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
    if (inactive != active) return inactive;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const auto mix = [](int b, int t) { return int(b + (t - b) * kUnemphasizedTextShare + 0.5); };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()),
                  mix(base.blue(), text.blue()));
}

} // namespace

QColor systemColor(const QPalette& palette, SystemColor color) {
    if (color == SystemColor::secondarySelectedControlColor ||
        color == SystemColor::unemphasizedSelectedTextBackgroundColor)
        return unemphasizedSelection(palette);
    const PaletteRole where = paletteRole(color);
    return palette.color(where.group, where.role);
}

std::vector<QColor> alternatingContentBackgroundColors(const QPalette& palette) {
    return {palette.color(QPalette::Active, QPalette::Base),
            palette.color(QPalette::Active, QPalette::AlternateBase)};
}

} // namespace imvaro::ui
