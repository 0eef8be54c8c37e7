// Widget pictures through QStyle's primitives and controls, with no widget.
#include "platform/ui/WidgetPictures.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace imvaro::ui {

namespace {

// New pictures stay within what a QImage and a painter handle well.
constexpr int kMaxSide = 32000;

// Asked for anew at each use, so a style set on the application later applies from the next
// picture on. The application owns the style; callers must not delete or keep it.
QStyle* appStyle() {
    return QApplication::style();
}

QImage blank(QSize pixels, double ratio) {
    // Sides are clamped one by one: 0 x 40000 becomes 1 x 32000.
    const int w = std::clamp(pixels.width(), 1, kMaxSide);
    const int h = std::clamp(pixels.height(), 1, kMaxSide);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    // A new QImage's pixels are uninitialised, and the style's drawing blends over what is there.
    image.fill(Qt::transparent);
    // A ratio that is zero, negative, infinite or NaN becomes 1, since prepare divides by it.
    image.setDevicePixelRatio(ratio > 0.0 && std::isfinite(ratio) ? ratio : 1.0);
    return image;
}

// The option's palette, state and rectangle (the whole picture, in points).
void prepare(QStyleOption& option, const QImage& image, const WidgetLook& look) {
    option.palette = look.palette;
    // Disabled wins over active: a disabled widget in an active window takes the Disabled colours.
    option.palette.setCurrentColorGroup(!look.enabled ? QPalette::Disabled
                                        : look.active ? QPalette::Active
                                                      : QPalette::Inactive);
    option.state = QStyle::State_None;
    if (look.enabled) option.state |= QStyle::State_Enabled;
    if (look.active) option.state |= QStyle::State_Active;
    const double r = image.devicePixelRatio();
    // The painter scales by the pixel ratio, so the rectangle must be in points: 33 pixels at
    // ratio 2 give 16. Rounding down keeps it inside the picture, and the minimum of 1 keeps it
    // from being empty.
    option.rect = QRect(0, 0, std::max(1, int(std::floor(double(image.width()) / r))),
                        std::max(1, int(std::floor(double(image.height()) / r))));
    option.direction = Qt::LeftToRight;
}

// The shared path of the pictures below: make a blank image, open a painter on it and let draw
// fill in an option through prepare and call the style. draw runs before this returns, so the
// callers' lambdas may capture by reference.
template <typename Draw> QImage paint(QSize pixels, const WidgetLook& look, Draw&& draw) {
    QImage image = blank(pixels, look.pixelRatio);
    // A null image cannot be painted on; without a style the blank picture is returned.
    if (image.isNull() || !appStyle()) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p, image);
    return image;
}

} // namespace

int progressSteps(double fraction) {
    if (!(fraction > 0.0)) return 0; // also NaN
    if (fraction >= 1.0) return kProgressSteps;
    // Rounds to the nearest step: 0.0004 gives 0, while 0.9996 already gives the full 1000.
    return std::clamp(int(std::lround(fraction * double(kProgressSteps))), 0, kProgressSteps);
}

QImage checkBoxPicture(CheckState state, QSize pixels, const WidgetLook& look) {
    return paint(pixels, look, [&](QPainter& p, const QImage& image) {
        QStyleOptionButton option;
        prepare(option, image, look);
        // Added after prepare, which resets the state; exactly one of the three flags is set.
        switch (state) {
        case CheckState::Checked:
            option.state |= QStyle::State_On;
            break;
        case CheckState::Mixed:
            option.state |= QStyle::State_NoChange;
            break;
        case CheckState::Unchecked:
            option.state |= QStyle::State_Off;
            break;
        }
        appStyle()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, nullptr);
    });
}

QImage popupArrowsPicture(QSize pixels, bool pullDown, const WidgetLook& look) {
    return paint(pixels, look, [&](QPainter& p, const QImage& image) {
        QStyleOption option;
        prepare(option, image, look);
        // A copy, because option.rect is overwritten for each arrow.
        const QRect all = option.rect;
        if (pullDown) {
            appStyle()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, nullptr);
            return;
        }
        // Up above down, each in its half, as a pop-up button shows them.
        const int half = std::max(1, all.height() / 2);
        option.rect = QRect(all.left(), all.top(), all.width(), half);
        appStyle()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &p, nullptr);
        // QRect's bottom() is the last row inside, hence the + 1. At height 15 each half is 7: up
        // takes rows 0 to 6, down 8 to 14, and row 7 stays free. At height 1 both share the one
        // row.
        option.rect = QRect(all.left(), all.bottom() + 1 - half, all.width(), half);
        appStyle()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, nullptr);
    });
}

QImage progressBarPicture(double fraction, QSize pixels, const WidgetLook& look) {
    return paint(pixels, look, [&](QPainter& p, const QImage& image) {
        QStyleOptionProgressBar option;
        prepare(option, image, look);
        option.state |= QStyle::State_Horizontal;
        option.minimum = 0;
        // A maximum above the minimum keeps the bar determinate; Qt takes 0 and 0 as a busy
        // indicator.
        option.maximum = kProgressSteps;
        option.progress = progressSteps(fraction);
        option.textVisible = false;
        appStyle()->drawControl(QStyle::CE_ProgressBar, &option, &p, nullptr);
    });
}

QImage headerSectionPicture(QSize pixels, bool pressed, bool hovered, const WidgetLook& look) {
    return paint(pixels, look, [&](QPainter& p, const QImage& image) {
        QStyleOptionHeader option;
        prepare(option, image, look);
        option.state |=
            QStyle::State_Horizontal | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        if (hovered) option.state |= QStyle::State_MouseOver;
        option.orientation = Qt::Horizontal;
        // Tells the style that the section has no neighbours.
        option.position = QStyleOptionHeader::OnlyOneSection;
        appStyle()->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
    });
}

QImage sortArrowPicture(QSize pixels, bool apexDown, const WidgetLook& look) {
    return paint(pixels, look, [&](QPainter& p, const QImage& image) {
        QStyleOptionHeader option;
        prepare(option, image, look);
        option.orientation = Qt::Horizontal;
        // Qt's styles point SortDown's apex down and SortUp's up.
        option.sortIndicator = apexDown ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        // Only the arrow is asked for, with no section behind it, so the picture can be laid over
        // a heading.
        appStyle()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &p, nullptr);
    });
}

} // namespace imvaro::ui
