// The translucent fills of the editor's off-screen pictures: the hint's box,
// the selected list row and the crop overlay. They are blended here rather
// than by QPainter because Qt's raster engine hands any fill of more than
// about a hundred spans to its thread pool, whose locking the
// ThreadSanitizer builds cannot see (the distribution's Qt is not
// instrumented); fills this small gain nothing from it. Text, frames and
// pictures are still drawn by QPainter.
//
// Threads: any; a picture is changed only by the caller's thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

namespace EditorPainting {

// Blends the colour over a premultiplied ARGB picture inside the rectangle
// with corners of that radius (0: square corners). Pixels on the edge are
// covered in part, by 4 × 4 samples each; outside the picture nothing is
// drawn. Pictures of another format are left alone.
void fillRoundedRect(QImage& picture, const QRectF& rect, double radius, const QColor& colour);

} // namespace EditorPainting
