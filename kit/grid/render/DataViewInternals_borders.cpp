// The grid-line and cell-border pass: the lines around a set of cells whose
// rectangles the caller collected, each cell offered to the owner first
// (GridlinePaint), every shared edge drawn once. Which cells get lines and
// where is the caller's (the layer paint, the column and row pictures); the
// eight steps of a cell are GridLineRules.h, a line _gridlines.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/GridLineRules.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <limits>
#include <vector>

namespace TamrinDataView::Internal {

using GridLines::Edge;

// ===== drawing primitives: the grid-line pass

void DataViewInternals::drawGridLines(QPainter& g, const GridLineRects& rects, i64 lineOffsetX,
                                      i64 eventOffsetX, i64 lineOffsetY, double scale) {
    assertMainThread("DataViewInternals::drawGridLines");
    // The owner's GridlinePaint runs inside the pass; a pass it starts would
    // take over the edge marks this one is still using.
    if (mInGridLinePass) return;
    const FlagScope pass(mInGridLinePass);
    DrawnGridLinesL.clear();
    DrawnGridLinesR.clear();
    DrawnGridLinesT.clear();
    DrawnGridLinesB.clear();

    const std::shared_ptr<DataSource> ds = iDataSource(); // kept: an owner may bind another
    const i64 n = iColumnCount() + 1;
    const i64 width = imvaro::toInt64Saturating(scale);
    GridLines::EdgeMarks marks;
    // Cells mark their neighbours, a row (n) away at most.
    constexpr i64 kFar = std::numeric_limits<i64>::max() / 4;
    if (!rects.empty() && rects.begin()->first > -kFar && rects.rbegin()->first < kFar && n < kFar)
        marks.denseRange(rects.begin()->first - n - 1, rects.rbegin()->first + n + 1, rects.size());
    marks.reserve(rects.size());

    // Strokes that continue one another in one colour are drawn as runs,
    // where a run's fill is exactly its parts' pixels.
    const bool useRuns = !g.testRenderHint(QPainter::Antialiasing) &&
                         g.combinedTransform().type() <= QTransform::TxScale;
    GridLines::StrokeRuns runs;
    const auto drawStroke = [&](const GridLines::Stroke& s) {
        DrawLineNative(g, s.x1, s.y1, s.x2, s.y2, s.color, s.width, s.dotted);
    };

    // One cell: offered to the owner, else its eight steps.
    const auto cellLines = [&](i64 index, const IntRect& rect) {
        const GridLines::CellAt at = GridLines::splitCellIndex(index, n);
        const i64 row = at.row;
        const i64 column = at.column;
        if (events.GridlinePaint) {
            const IntRect cell{rect.Left - eventOffsetX, rect.Top, rect.Width, rect.Height};
            i64 shown = column;
            mapColumnGet(shown);
            runs.flush(drawStroke); // the owner draws over the lines before it
            if (raise(events.GridlinePaint, g, row, shown, cell)) {
                GridLines::markTakenOver(row, column, n, marks);
                return;
            }
        }
        const IntRect lines{rect.Left - lineOffsetX, rect.Top - lineOffsetY, rect.Width,
                            rect.Height};
        const GridLines::GridSettings grid{miGridLinesHorizontal, miGridLinesHorizontalColor,
                                           miGridLinesVertical, miGridLinesVerticalColor};
        const auto style = [&](Edge e) -> i64 {
            switch (e) {
            case Edge::Top:
                return ds->CellBorderTop(row, column);
            case Edge::Left:
                return ds->CellBorderLeft(row, column);
            case Edge::Bottom:
                return ds->CellBorderBottom(row, column);
            case Edge::Right:
                break;
            }
            return ds->CellBorderRight(row, column);
        };
        const auto color = [&](Edge e, ColorValue fallback) -> ColorValue {
            switch (e) {
            case Edge::Top:
                return ds->CellBorderColorTop(row, column, fallback);
            case Edge::Left:
                return ds->CellBorderColorLeft(row, column, fallback);
            case Edge::Bottom:
                return ds->CellBorderColorBottom(row, column, fallback);
            case Edge::Right:
                break;
            }
            return ds->CellBorderColorRight(row, column, fallback);
        };
        GridLines::planCellEdges(row, column, n, lines, grid, marks, style, color,
                                 [&](i64 x1, i64 y1, i64 x2, i64 y2, i64 s, ColorValue c) {
                                     if (!useRuns) {
                                         DrawGridLine(g, x1, y1, x2, y2, s, c, width);
                                         return;
                                     }
                                     for (const GridLines::Stroke& k :
                                          GridLines::decomposeLine(x1, y1, x2, y2, s, c, width))
                                         runs.add(k, drawStroke);
                                 });
    };
    // In cell-index order (rows top down, left to right). The owner's code
    // runs between cells and may change what the caller holds: with a
    // handler the cells are copied first.
    if (events.GridlinePaint) {
        const std::vector<std::pair<i64, IntRect>> cells(rects.begin(), rects.end());
        for (const auto& [index, rect] : cells)
            cellLines(index, rect);
    } else {
        for (const auto& [index, rect] : rects)
            cellLines(index, rect);
    }
    runs.flush(drawStroke);
    marks.toSets();
    DrawnGridLinesT = std::move(marks.top);
    DrawnGridLinesL = std::move(marks.left);
    DrawnGridLinesB = std::move(marks.bottom);
    DrawnGridLinesR = std::move(marks.right);
}

} // namespace TamrinDataView::Internal
