// Drop shadows drawn with a painter: a picture's silhouette (its alpha)
// blurred by three box passes, filled with the shadow's colour and drawn
// under the picture at an offset. Qt's graphics effects render widgets off
// screen; this works on pictures alone.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>

class QPainter;

namespace imvaro::ui {

struct DropShadow {
    double dx = 0.0; // in the painter's units, y down
    double dy = 0.0;
    double blur = 0.0; // radius, in the painter's units; 0 a sharp silhouette
    QColor color = Qt::transparent;
    bool visible() const { return color.alpha() > 0; }
};

// The silhouette of picture blurred by a radius in device pixels, in color,
// as a new picture at picture's pixel ratio; it reaches `margin` pixels
// beyond the picture on every side (the picture's (0, 0) lies at
// (margin, margin) in it).
QImage shadowSilhouette(const QImage& picture, double blurPixels, const QColor& color, int* margin);

// Draws the source part of picture into target; when the shadow is
// visible its silhouette goes first, moved by the offset. A null source
// rectangle means the whole picture.
void drawWithShadow(QPainter& painter, const QRectF& target, const QImage& picture,
                    const QRectF& source, const DropShadow& shadow);

} // namespace imvaro::ui
