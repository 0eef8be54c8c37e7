// Straight strokes on a painter as the kit's drawing expects them: y down,
// whole-unit coordinates standing for pixel centres, square ends at the end
// pixels, an even dash pattern anchored where the caller says. Nothing here
// knows what the lines are for; grid lines and their styles are the grid's.
#pragma once

#include <QColor>
#include <optional>

class QPainter;

namespace imvaro::ui {

// A segment from (x1, y1) to (x2, y2) in the painter's units, the units
// standing for pixel centres (a line at y 10 covers the row of pixels 10 to
// 11). Lines along an axis cover both end units and are filled exactly, so
// neighbouring segments meet without a gap or a half-covered pixel: `width`
// units across, centred on the line (an even width takes the extra unit on
// the smaller side). A width that is not above 0 is one device pixel wide
// (a cosmetic pen). Other slants are stroked with flat caps.
//
// dashPhase: dashed, `width` x 2 units on and `width` x 2 units off, the
// first unit `dashPhase` units into that pattern. A colour with alpha 0
// leaves no mark. The painter's pen, brush and hints are put back.
void strokeSegment(QPainter& painter, double x1, double y1, double x2, double y2,
                   const QColor& color, double width, std::optional<double> dashPhase);

} // namespace imvaro::ui
