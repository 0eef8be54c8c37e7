// The engine's colour scheme: rebuilding it from the control's palette and
// applying it (canvas background, scroll bars, text font, grid-line colours),
// the reaction to a palette change. The scheme's keys are ColorScheme.h; the grid-line
// colour properties are _gridlines.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/ColorScheme.h"
#include "platform/ui/SystemColors.h"

#include <QWindow>

namespace TamrinDataView::Internal {

namespace {
// What the scroll bars take when the scheme has no entry for them.
constexpr imvaro::ColorValue kDefaultScrollerBorder = 0x00000000u;
constexpr imvaro::ColorValue kDefaultScrollerFill = 0x00666666u;
} // namespace

// ===== colour scheme

void DataViewInternals::UpdateSystemColors() {
    assertMainThread("DataViewInternals::UpdateSystemColors");
    SystemColorsDict = {};
    PopupArrowsImage = QImage();
    PopupCalImage = QImage();
    popupMenuIMG = QImage();
    CHeckBoxImageValid = false;
    // Without a native window the palette may still change on the way to
    // one (a parent's style); the rebuild then waits for the window.
    if (!TrueWindowOrNilHandle()) return;

    const ColorScheme::Scheme scheme = ColorScheme::buildScheme(
        palette(), isMojave, isDarkMode, [this](const QColor& c) { return colorFromNSColor(c); });
    SystemAlternatingRowsColors = scheme.alternatingRows;
    mojaveAlternatingContentColor = scheme.liveAlternatingRows;
    for (const auto& [key, value] : scheme.entries)
        SystemColorsDict.insert(key, value);
    if (isMojave) {
        MojaveSelectedRowColor = scheme.selectedRow;
        MojaveSelectedRowColorDisabled = scheme.selectedRowInactive;
        mojaveControlBackgroundColor = scheme.controlBackground;
    }
    if (isMojave || hasVibrancy) set_BackgroundColor(imvaro::kColorUnset);

    set_iTextFont(SystemFont());
    set_ScrollbarBorderColor(SystemColor(QStringLiteral("ScrollerBorder"), kDefaultScrollerBorder));
    set_ScrollbarColor(SystemColor(QStringLiteral("ScrollerFill"), kDefaultScrollerFill));
    miListBackgroundColorASYS = scheme.listBackgroundA;
    miListBackgroundColorBSYS = scheme.listBackgroundB;

    QWidget* window = TrueWindowOrNil();
    if (!window || !window->windowHandle()) return;
    if (isMojave) {
        set_BackgroundColor(imvaro::kColorUnset);
    } else {
        const ColorValue windowBack = colorFromNSColor(imvaro::ui::systemColor(
            window->palette(), imvaro::ui::SystemColor::windowBackgroundColor));
        set_BackgroundColor(SystemColor(QStringLiteral("BackColor"), windowBack));
    }
    const ColorValue grid = SystemColor(QStringLiteral("GridColor"), BorderColor);
    set_iGridLinesVerticalColor(grid);
    set_iGridLinesHorizontalColor(grid);
}

void DataViewInternals::doRaiseThemechanged() {
    assertMainThread("DataViewInternals::doRaiseThemechanged");
    UpdateSystemColors();
    UpdateBorderColor();
    raise(events.ThemeChanged);
    iRedraw();
}

void DataViewInternals::ThemeChanged() {
    if (mEngineClosed) return;
    doRaiseThemechanged();
}

DataViewInternals::ColorValue DataViewInternals::HighlightedTextColor() {
    assertMainThread("DataViewInternals::HighlightedTextColor");
    const QColor c = imvaro::ui::systemColor(palette(), imvaro::ui::SystemColor::selectedTextColor);
    return imvaro::fromQColor(c) & 0x00FFFFFFu; // opaque, whatever the palette's alpha
}

DataViewInternals::ColorValue DataViewInternals::SystemColor(const QString& key,
                                                             ColorValue fallback) const {
    return SystemColorsDict.value(key, fallback);
}

} // namespace TamrinDataView::Internal
