// The engine's side of the user dragging a heading's right edge: which
// column is being resized, and each drag step, which rewrites the width
// expressions in their own kind (ColumnWidthRules::dragColumnEdge) and
// undoes a step that would move another column. The pointer drives it
// (interaction/); the layout reads the expressions back.
#include "kit/grid/engine/ColumnWidthRules.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TamrinDataView::Internal {

namespace rules = ColumnWidthRules;
using i64 = DataViewInternals::i64;

namespace {

// Another column may move by this many points in a step, not more.
constexpr double kMovementAllowed = 1.0;

} // namespace

// ===== interactive column resizing

void DataViewInternals::set_ColumnResizingIndex(i64 column) {
    assertMainThread("DataViewInternals::set_ColumnResizingIndex");
    // No temporary data source, whatever UseTempDataSourceForColumnResize
    // says: every step redraws only the rows in view, from the real source,
    // so a copy would save nothing, and anything written into one during the
    // drag would be lost with it.
    mColumnResizingIndex = column;
}

void DataViewInternals::Calculate_ColumnWidthsDrag(i64 column, i64 x) {
    assertMainThread("DataViewInternals::Calculate_ColumnWidthsDrag");
    if (EngineClosed()) return;
    const std::shared_ptr<DataSource> source = iDataSource();
    const std::vector<ListColumnRef> columns = source->Columns();
    const i64 count = i64(columns.size());
    if (column < 0 || column >= count) return;

    // What an undone step puts back: the expressions (the only thing a step
    // writes) and where every column stood.
    std::vector<QString> expressions;
    std::vector<i64> widthsBefore;
    std::vector<bool> hidden;
    expressions.reserve(columns.size());
    widthsBefore.reserve(columns.size());
    hidden.reserve(columns.size());
    for (const ListColumnRef& c : columns) {
        expressions.push_back(c->WidthExpression);
        widthsBefore.push_back(c->WidthActual);
        hidden.push_back(c->Hidden);
    }
    const auto restore = [&] {
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i]->WidthExpression = expressions[i];
    };

    const double available = ColumnFitAvailableWidth();
    const i64 availableWhole = trunc64(available);
    rules::EdgeDrag drag;
    drag.expressions = expressions;
    drag.hidden = hidden;
    drag.widths = ColumnWidths();
    drag.column = column;
    drag.x = x;
    drag.userMode = mColumnUserResizingMode;
    // Percentages are read back against the layout's width, so they are
    // written against it too (not the zoomed width of the drag).
    drag.percentBase = ColumnLayoutAvailableWidth();
    drag.minimum = Calculate_ColumnMinWidth(column, availableWhole);
    drag.maximum = Calculate_ColumnMaxWidth(column, availableWhole);
    i64 next = column;
    for (i64 i = column + 1; i < count; ++i)
        if (!hidden[std::size_t(i)]) {
            next = i;
            break;
        }
    if (next != column && mColumnUserResizingMode == 0) {
        drag.nextMinimum = Calculate_ColumnMinWidth(next, availableWhole);
        drag.nextMaximum = Calculate_ColumnMaxWidth(next, availableWhole);
    }
    const rules::EdgeDragResult result = rules::dragColumnEdge(drag);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->WidthExpression = result.expressions[i];

    const auto redraw = [this] {
        Calculate_ColumnWidths();
        RenderedHeading = {};
        InvalidateAllCells();
        Invalidate();
    };
    if (result.next < 0) {
        // The last visible column: nothing else can move.
        redraw();
        ColumnResizeLastAcceptedX = x;
        return;
    }

    CachedColumnWidths.clear();
    Calculate_ColumnWidths();
    const i64 acceptedBefore = ColumnResizeLastAcceptedX;
    ColumnResizeLastAcceptedX = x;
    if (!mAllowsUnderflow && mColumnResizingMode != 0 && mColumnUserResizingMode == 1) {
        // The columns would no longer fill the view.
        const i64 total =
            std::accumulate(CachedColumnWidths.begin(), CachedColumnWidths.end(), i64(0));
        if (available / (lZoom > 0.0 ? lZoom : 1.0) > double(total)) {
            restore();
            Calculate_ColumnWidths();
        }
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i64(i) == column || i64(i) == result.next || columns[i]->Hidden) continue;
        if (std::abs(double(widthsBefore[i] - columns[i]->WidthActual)) > kMovementAllowed) {
            restore();
            ColumnResizeLastAcceptedX = acceptedBefore;
            break;
        }
    }
    redraw();
    i64 viewColumn = column;
    mapColumnGet(viewColumn);
    raise(events.ColumnResize, viewColumn);
}

} // namespace TamrinDataView::Internal
