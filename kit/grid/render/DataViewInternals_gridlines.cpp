// Grid lines, one at a time: whether a paint needs the grid-line pass, a
// line style turned into its strokes, a stroke drawn, and the grid-wide
// line styles and colours. The pass over the cells is _borders.cpp; the
// style rules are GridLineRules.h, stroking platform/ui/LineStroke.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/GridLineRules.h"
#include "platform/ui/LineStroke.h"

#include <QPainter>

namespace TamrinDataView::Internal {

// ===== drawing primitives: grid lines, borders, column feedback, the static heading

// ===== drawing primitives: grid lines

bool DataViewInternals::GridlinePaintRequired() {
    if (mGridlinePaintEnabled) return true;
    if (miGridLinesHorizontal > GridLines::kNoLine) return true;
    if (miGridLinesVertical > GridLines::kNoLine) return true;
    return iDataSource()->HasCellBorders();
}

void DataViewInternals::DrawGridLine(QPainter& g, i64 x1, i64 y1, i64 x2, i64 y2, i64 style,
                                     ColorValue color, i64 width) {
    for (const GridLines::Stroke& s : GridLines::decomposeLine(x1, y1, x2, y2, style, color, width))
        DrawLineNative(g, s.x1, s.y1, s.x2, s.y2, s.color, s.width, s.dotted);
}

void DataViewInternals::DrawLineNative(QPainter& g, i64 x1, i64 y1, i64 x2, i64 y2,
                                       ColorValue color, i64 width, bool dotted) {
    if (!g.isActive()) return;
    std::optional<double> phase;
    if (dotted) phase = double(GridLines::dashPhase(x1, y1, x2, mbounds.left(), mbounds.top()));
    imvaro::ui::strokeSegment(g, double(x1), double(y1), double(x2), double(y2),
                              imvaro::toQColor(color), double(width), phase);
}

void DataViewInternals::set_iGridLinesHorizontal(i64 style) {
    assertMainThread("DataViewInternals::set_iGridLinesHorizontal");
    miGridLinesHorizontal = style;
    Invalidate();
}

void DataViewInternals::set_iGridLinesVertical(i64 style) {
    assertMainThread("DataViewInternals::set_iGridLinesVertical");
    miGridLinesVertical = style;
    Invalidate();
}

void DataViewInternals::set_iGridLinesHorizontalColor(ColorValue color) {
    assertMainThread("DataViewInternals::set_iGridLinesHorizontalColor");
    miGridLinesHorizontalColor = color;
    Invalidate();
}

void DataViewInternals::set_iGridLinesVerticalColor(ColorValue color) {
    assertMainThread("DataViewInternals::set_iGridLinesVerticalColor");
    miGridLinesVerticalColor = color;
    Invalidate();
}

} // namespace TamrinDataView::Internal
