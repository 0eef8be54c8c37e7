// Members of later steps that the rendering calls: the grid-line rectangle
// and the heading and group properties (layout and properties) and the
// selection as text (clipboard). Each does the least the rendering
// needs; its own step completes it.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

QString DataViewInternals::SelectionAsText() {
    const std::shared_ptr<DataSource> ds = iDataSource();
    const i64 columns = ds->ColumnCount();
    QStringList lines;
    if (mCellSelectionMode) {
        const std::vector<Pair> cells = ds->SelectedCells();
        if (cells.empty()) return {};
        i64 r0 = cells.front().Left, r1 = r0, c0 = cells.front().Right, c1 = c0;
        for (const Pair& p : cells) {
            r0 = std::min(r0, p.Left);
            r1 = std::max(r1, p.Left);
            c0 = std::min(c0, p.Right);
            c1 = std::max(c1, p.Right);
        }
        for (i64 r = r0; r <= r1; ++r) {
            QStringList parts;
            for (i64 c = c0; c <= c1; ++c)
                parts << (ds->Selected(r, c) ? ds->CellText(r, c) : QString());
            lines << parts.join(QLatin1Char('\t'));
        }
    } else {
        for (i64 r = 0; r < ds->Count(); ++r) {
            if (!ds->Selected(r)) continue;
            QStringList parts;
            for (i64 c = 0; c < columns; ++c)
                parts << ds->CellText(r, c);
            lines << parts.join(QLatin1Char('\t'));
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace TamrinDataView::Internal
