// Native-looking widget pictures: a check box, a pop-up or pull-down arrow,
// a progress bar, a heading section and a sort arrow, drawn by the
// application's QStyle into a new picture, in a given palette and state, at
// a pixel ratio. No widget is made or shown; where a picture goes (a cell,
// a heading) is the caller's.
#pragma once

#include <QImage>
#include <QPalette>
#include <QSize>

namespace imvaro::ui {

// The look to draw in: the palette (a control's own), whether its window
// is active and the widget enabled, and the device pixels per point.
struct WidgetLook {
    QPalette palette;
    bool active = true;
    bool enabled = true;
    double pixelRatio = 1.0;
};

enum class CheckState { Unchecked, Checked, Mixed };

// A progress bar's steps: a fraction is shown to a thousandth.
inline constexpr int kProgressSteps = 1000;
// The fraction as steps, clamped to 0 .. kProgressSteps (NaN: 0).
int progressSteps(double fraction);

// Each answers a new picture of exactly `pixels` (each side at least 1)
// with the look's pixel ratio, transparent where the widget draws nothing.
QImage checkBoxPicture(CheckState state, QSize pixels, const WidgetLook& look);
// The arrows of a pop-up button (up and down) or the down arrow of a
// pull-down, without the button around them, centred in the picture.
QImage popupArrowsPicture(QSize pixels, bool pullDown, const WidgetLook& look);
// A determinate bar at fraction (0 to 1), without its text.
QImage progressBarPicture(double fraction, QSize pixels, const WidgetLook& look);
// A heading section's background and frame, without caption or arrow;
// pressed and hovered go to the style as sunken and mouse-over (the Fusion
// style draws both like a plain section).
QImage headerSectionPicture(QSize pixels, bool pressed, bool hovered, const WidgetLook& look);
// The sort arrow of a heading, pointing down (apexDown) or up.
QImage sortArrowPicture(QSize pixels, bool apexDown, const WidgetLook& look);

} // namespace imvaro::ui
