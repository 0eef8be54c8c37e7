// The rendering's arithmetic, pure: opacity tables of the dragged pictures,
// colours from hue, saturation and value brought into range, the heading's
// shading bands, the sort and disclosure triangles, the folded values of
// the focus ring and of a group title, the folder animation's reach, and the
// bound of the locked-column cache. The engine's renderers apply them;
// nothing here knows a widget.
#pragma once

#include "platform/core/color.h"

#include <QImage>
#include <QPolygonF>
#include <array>
#include <cstdint>

namespace TamrinDataView::Internal::RenderRules {

using i64 = std::int64_t;
using ColorValue = imvaro::ColorValue;

// ----- opacity
// A transfer table over mask values (0 opaque .. 255 transparent), as the
// kit's masks count them.
using MaskTable = std::array<std::uint8_t, 256>;
// Dragged rows keep three quarters of their opacity: i + (255 - i) / 4.
const MaskTable& draggedRowsMask();
// A dragged column keeps four fifths: i + (255 - i) / 5.
const MaskTable& draggedColumnMask();
// Every pixel's opacity through the table (a premultiplied picture keeps its
// colours); fully transparent pixels stay so.
void applyMask(QImage& picture, const MaskTable& table);

// A premultiplied picture with no translucent pixel is given the opaque
// 32-bit format, its bytes unchanged (copied first when another holder
// shares them): it draws the same, but as a copy of its rows instead of a
// blend, a few times faster. Answers whether it did.
bool markOpaque(QImage& picture);

// ----- colours
struct Hsv {
    double h = 0.0; // 0 .. 1 (0 for a grey)
    double s = 0.0;
    double v = 0.0;
};
Hsv hsvOf(ColorValue color);
// The colour of (h, s, v) with the given alpha byte (0 opaque, 255 clear):
// saturation and value are clamped to 0 .. 1, the hue wraps, the alpha byte
// is clamped to 0 .. 255 (a band's 350 is fully transparent), NaN counts 0.
ColorValue mhsv(double h, double s, double v, double alpha);

// The focus ring's value: folded about 0.5 and squeezed into 0.5 .. 0.85.
double focusRingValue(double v);
// A group title's value: a quarter brighter, never past white.
double groupTitleValue(double v);

// ----- heading shading (a height of 0 or 1 divides nothing by zero: a
// band's fraction is 0 then)
// The sort column's band at line i of a cell of height h: from 0.1 darker
// than v at the top to 0.1 lighter at the bottom.
double sortBandValue(double v, i64 i, i64 h);
// The lower band's alpha byte at line i (from a = trunc(0.3 h) down).
double lowerBandAlpha(i64 i, i64 h, i64 a);
// The upper band's alpha byte at line c (from c0 = trunc(0.5 h) up).
double upperBandAlpha(i64 c, i64 c0);

// ----- shapes
// The sort triangle for unit u (5 points in device pixels), relative to its
// origin, y down: apex down when ascending, up when descending.
QPolygonF sortTriangle(double u, bool descending);
// The disclosure triangle pointing right around (0, 0), in points.
QPolygonF disclosureTriangle();
// Its rotation (radians): 1.57 open, 0 closed; while the row's folder
// animates, 1.62 x p opening, 1.62 x (1 - p) closing.
double disclosureRotation(bool expanded, bool animating, bool expanding, double percent);

// ----- the folder animation
// How far below the paint area (layer points) rows can be pulled up into
// it while a folder opens: the part of the children not yet shown.
double expandingReach(double maxPixels, double shownPixels, double backingScale, double zoom);
// How far above the area rows can be pushed down into it while it closes.
double collapsingReach(double pictureHeight, double percent, double backingScale, double zoom);

// ----- the locked-column cache: about five control heights of rows.
double lockedCacheLimit(double controlHeight, double defaultRowHeight, double zoom);

} // namespace TamrinDataView::Internal::RenderRules
