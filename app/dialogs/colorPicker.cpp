// The colour swatch: painting, the setter's event, and the chooser on click.
#include "app/dialogs/colorPicker.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Corner arcs 10 by 10, so radius 5.
constexpr double kCornerRadius = 5.0;
// The outline: black, about 40 % transparent.
constexpr imvaro::ColorValue kOutlineColour = 0x66000000u;

} // namespace

colorPicker::colorPicker(QWidget* parent)
    : QWidget(parent) {}

void colorPicker::set_mcolor(imvaro::ColorValue value) {
    mmcolor = value;
    if (events.Changed) events.Changed(mcolor());
    update();
}

void colorPicker::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(g);
}

void colorPicker::Event_Paint(QPainter& g) {
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, width(), height());
    g.setPen(Qt::NoPen);
    g.setBrush(imvaro::toQColor(mcolor()));
    g.drawRoundedRect(whole, kCornerRadius, kCornerRadius);
    // A one-point outline inside the swatch's edge.
    g.setPen(QPen(imvaro::toQColor(kOutlineColour), 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void colorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    Event_MouseDown();
    event->accept();
}

bool colorPicker::Event_MouseDown() {
    const QColor chosen =
        QColorDialog::getColor(imvaro::toQColor(mcolor()), this, QStringLiteral("Select a color"));
    if (chosen.isValid()) set_mcolor(imvaro::fromQColor(chosen));
    // The control does not take the mouse for a drag or a mouse-up.
    return false;
}
