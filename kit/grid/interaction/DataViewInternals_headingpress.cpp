// The press in the heading band: a column's right edge starts a resize, the
// check-all box of a check-box column sets every row's box, and anything else
// presses the column's heading (which the drag may move and the release
// sorts). The arithmetic is ReleaseRules.h; the press's common steps are
// _mousedown.cpp, the release _release.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/ReleaseRules.h"
#include "platform/core/numeric.h"

#include <vector>

namespace TamrinDataView::Internal {

// ===== heading press, release and commits

using i64 = DataViewInternals::i64;

bool DataViewInternals::MouseDownInHeading(double x, double y) {
    assertMainThread("DataViewInternals::MouseDownInHeading");
    if (EngineClosed()) return false;
    AdjustContainers(-1000, -1000, false, false);

    std::shared_ptr<DataSource> source = iDataSource();
    const i64 n = source->ColumnCount();
    std::vector<i64> widths;
    widths.reserve(std::size_t(n));
    for (i64 i = 0; i < n; ++i)
        widths.push_back(mColumnWidth(i));

    // ----- the right edge of a column: a resize
    if (mColumnsResizable) {
        if (const std::optional<i64> edge = resizeEdgeColumn(widths, x, lZoom)) {
            const i64 c = *edge;
            const ListColumnRef column = source->Column(c);
            if (!column->UserResizable || column->WidthExpression == QStringLiteral("0"))
                return false;
            // A hidden first column has its right edge at 0.
            if (c == 0 && column->Hidden) return false;
            set_ColumnResizingIndex(c);
            PreventDoubleClick = true;
            // While the edge moves every column keeps a fixed width; the
            // release puts the expressions back from what they were.
            DragResizeColumnOrigins.clear();
            const i64 count = iColumnCount();
            for (i64 k = 0; k < count; ++k) {
                const ListColumnRef each = source->Column(k);
                DragResizeColumnOrigins.push_back(each->WidthExpression);
                each->WidthExpression = QString::number(mColumnWidth(k));
            }
            ColumnResizeLastAcceptedX = -1;
            return true;
        }
    }

    const i64 column = Calculate_ColumnFromXY(trunc64(x), trunc64(y), false, true);
    RenderedHeading = {};
    Invalidate();
    if (column < 0 || column >= iColumnCount()) return true; // nothing pressed

    // ----- the check-all box
    const ListColumnRef pressed = source->Column(column);
    if (source->ColumnType(column) == CellTypeCheckBox && pressed->HasCheckAllCheckBox) {
        i64 hostColumn = column;
        mapColumnGet(hostColumn);
        if (inCheckAllBox(x, columnLeftEdge(widths, column), miCellPadding)) {
            set_iColumnCheckAllState(hostColumn,
                                     checkAllClickState(iColumnCheckAllState(hostColumn)));
            const i64 state = iColumnCheckAllState(hostColumn);
            // The owner may change anything from CellAction: the count is
            // read again each round. The changed rows are marked for the
            // deferred redraw, asked for once; past what the row cache can
            // hold, every row picture is dropped at once instead.
            i64 changed = 0;
            for (i64 r = 0; r < iListCount(); ++r) {
                if (source->CellState(r, column) == state) continue;
                source->set_CellState(r, column, state);
                raise(events.CellAction, r, hostColumn);
                if (changed++ < CacheRowCount) InvalidRows.insert(r);
            }
            if (changed > CacheRowCount) InvalidateAllCells();
            if (changed > 0) restartDeferredPass(*RowInvalidateTimer, RowInvalidatePass);
            PreventDoubleClick = true;
            return false;
        }
    }

    // ----- the column's heading
    set_editingCell(Pair{});
    LastClickedCell = Pair{};
    PreventDoubleClick = true;
    inDoubleClick = false;
    LastHeadingColumnMouseDown = column;
    ColumnDraggingOffset = trunc64(x - double(columnLeftEdge(widths, column)));
    return true;
}

} // namespace TamrinDataView::Internal
