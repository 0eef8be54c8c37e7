// The stepper arrows: a rounded bezel split in two, a triangle in each half,
// the pressed half shaded while the button is down.
#include "app/dialogs/UpDownArrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Corner radius of the bezel, and the triangle's half width and height, in
// points; sized for the 13 × 23 arrows of the resize sheet.
constexpr double kBezelRadius = 3.0;
constexpr double kArrowHalfWidth = 3.0;
constexpr double kArrowHeight = 3.5;

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

UpDownArrows::Half UpDownArrows::halfAt(double y) const {
    if (y < 0 || y >= height()) return Half::None;
    return y < height() / 2.0 ? Half::Upper : Half::Lower;
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // Half a pixel in on each side, so the one-pixel outline lies wholly inside the widget: 13 ×
    // 23 gives edges at 0.5, 12.5 and 22.5.
    const QRectF bezel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double middle = height() / 2.0;

    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(colours.color(QPalette::Button));
    painter.drawRoundedRect(bezel, kBezelRadius, kBezelRadius);
    if (mPressed != Half::None) {
        // The half's rectangle is cut with the rounded outline, as its square corners would
        // otherwise shade outside the bezel.
        QPainterPath pressed;
        pressed.addRoundedRect(bezel, kBezelRadius, kBezelRadius);
        const QRectF half = mPressed == Half::Upper ? QRectF(0, 0, width(), middle)
                                                    : QRectF(0, middle, width(), height() - middle);
        QPainterPath halfPath;
        halfPath.addRect(half);
        painter.fillPath(pressed.intersected(halfPath), colours.color(QPalette::Midlight).darker());
    }
    // Drawn after the shading, which would otherwise cover part of the dividing line.
    painter.drawLine(QPointF(bezel.left(), middle), QPointF(bezel.right(), middle));

    const double centreX = width() / 2.0;
    // At height 23 the centres are 5.75 and 17.25, so the upper triangle runs from its tip at 4 to
    // its base at 7.5, the lower one from its base at 15.5 to its tip at 19.
    const double upperCentre = middle / 2.0;
    const double lowerCentre = middle + (height() - middle) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(isEnabled() ? QPalette::ButtonText : QPalette::Mid));
    const QPointF up[] = {{centreX, upperCentre - kArrowHeight / 2},
                          {centreX - kArrowHalfWidth, upperCentre + kArrowHeight / 2},
                          {centreX + kArrowHalfWidth, upperCentre + kArrowHeight / 2}};
    const QPointF down[] = {{centreX, lowerCentre + kArrowHeight / 2},
                            {centreX - kArrowHalfWidth, lowerCentre - kArrowHeight / 2},
                            {centreX + kArrowHalfWidth, lowerCentre - kArrowHeight / 2}};
    painter.drawPolygon(up, 3);
    painter.drawPolygon(down, 3);
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The half is set before the handler runs. One press raises one event; holding the button does
    // not repeat it.
    mPressed = halfAt(event->position().y());
    update();
    if (mPressed == Half::Upper && events.Up)
        events.Up();
    else if (mPressed == Half::Lower && events.Down)
        events.Down();
}

// The step was already raised by the press, so this only removes the shading. Qt sends the release
// to the widget that took the press, even when the pointer has since moved off it.
void UpDownArrows::mouseReleaseEvent(QMouseEvent* event) {
    mPressed = Half::None;
    update();
    QWidget::mouseReleaseEvent(event);
}
