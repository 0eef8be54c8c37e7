// Two small drawings several pictures share: the locked columns' edge (the
// child rows, the locked rows, the static heading and the resize feedback)
// and a frame drawn inside a rectangle (the focus ring, on the layer and on
// the overlay).
#pragma once

#include "platform/core/color.h"
#include "platform/ui/LineStroke.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <optional>

namespace TamrinDataView::Internal {

// The locked columns' edge: a grey line on the last column of the locked
// part, then a faint black one right of it.
inline constexpr imvaro::ColorValue kLockedEdgeInner = 0x44666666u;
inline constexpr imvaro::ColorValue kLockedEdgeOuter = 0xEE000000u;

// The grey line alone, on the last pixel column of a picture edge pixels
// wide; the faint one lies outside such a picture.
inline void fillLockedEdgeInner(QPainter& g, int edge, int top, int height) {
    g.fillRect(QRect(edge - 1, top, 1, height), imvaro::toQColor(kLockedEdgeInner));
}

// The edge filled into a picture: edge is the locked part's width in
// pixels; the lines cover rows top to top + height - 1.
inline void fillLockedEdge(QPainter& g, int edge, int top, int height) {
    fillLockedEdgeInner(g, edge, top, height);
    g.fillRect(QRect(edge, top, 1, height), imvaro::toQColor(kLockedEdgeOuter));
}

// The edge stroked in g's units from top to bottom, both ends included.
inline void strokeLockedEdge(QPainter& g, double edge, double top, double bottom) {
    imvaro::ui::strokeSegment(g, edge - 1.0, top, edge - 1.0, bottom,
                              imvaro::toQColor(kLockedEdgeInner), 1.0, std::nullopt);
    imvaro::ui::strokeSegment(g, edge, top, edge, bottom, imvaro::toQColor(kLockedEdgeOuter), 1.0,
                              std::nullopt);
}

// A frame of the given width inside the rectangle, as the kit's DrawRect
// draws one: the frame stays on the rectangle's own pixels, so it never
// spills into a neighbouring cell. An empty rectangle draws nothing.
inline void frameInside(QPainter& g, const QRectF& r, double width, const QColor& color) {
    if (!(r.width() > 0.0) || !(r.height() > 0.0)) return;
    const double w = std::min({width, r.width() / 2.0, r.height() / 2.0});
    g.fillRect(QRectF(r.left(), r.top(), r.width(), w), color);
    g.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), color);
    g.fillRect(QRectF(r.left(), r.top() + w, w, r.height() - 2.0 * w), color);
    g.fillRect(QRectF(r.right() - w, r.top() + w, w, r.height() - 2.0 * w), color);
}

} // namespace TamrinDataView::Internal
