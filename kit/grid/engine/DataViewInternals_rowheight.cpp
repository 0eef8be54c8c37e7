// The effective height of a row: from the stored heights for the screen (the
// row raised to its tallest cell), or measured from the cells' text and
// containers for printing. Row tops and the row under a point are with the
// row geometry.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace TamrinDataView::Internal {

// ===== effective row height

namespace {

// Progress bars and pop-up menus are drawn at a fixed height, never measured.
constexpr std::int64_t kControlCellPrintHeight = 15;

} // namespace

DataViewInternals::i64 DataViewInternals::EffectiveRowHeight(i64 row, bool measure,
                                                             const std::vector<i64>& columnList,
                                                             const std::vector<i64>& widthList,
                                                             i64 availableWidth) {
    assertMainThread("DataViewInternals::EffectiveRowHeight");
    if (mEngineClosed) return 0;
    if (!measure) {
        // The painting path: answer from the data source's flags whenever
        // they show that no cell of the row can be taller than the row.
        const std::shared_ptr<DataSource> source = iDataSource();
        if (!source->hasCellHeights() && !source->hasRowHeights())
            return source->DefaultRowHeight();
        i64 height = iRowHeight(row);
        if (!source->hasCellHeights() || !source->RowHasCellHeight(row)) return height;
        const i64 count = iColumnCount();
        for (i64 c = 0; c < count; ++c)
            height = std::max(height, source->CellHeight(row, c));
        return height;
    }

    i64 height = iDataSource()->DefaultRowHeight();
    std::vector<i64> columns = columnList;
    if (columns.empty()) {
        const i64 count = iDataSource()->ColumnCount();
        for (i64 c = 0; c < count; ++c)
            columns.push_back(c);
    }
    const i64 available = availableWidth == -1 ? Width() : availableWidth;
    const std::vector<i64> widths =
        widthList.empty() ? Calculate_ColumnWidths(columns, available) : widthList;
    // A width list shorter than the column list is the caller's mistake; the
    // columns it leaves out are measured as if no width were left for them.
    const auto widthAt = [&widths](std::size_t i) -> i64 {
        return i < widths.size() ? widths[i] : 0;
    };

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const i64 c = columns[i];
        const i64 type = EffectiveCellType(row, SourceColumn(c));
        if (type == CellTypeProgress || type == CellTypePopup) {
            height = std::max(height, kControlCellPrintHeight);
            continue;
        }
        i64 w = widthAt(i);
        const i64 span = iColumnSpan(row, c);
        // The span takes the next entries of the list, whichever columns they are.
        for (i64 k = 1; k < span; ++k) {
            const std::size_t next = i + std::size_t(k);
            if (next >= widths.size()) break;
            w = saturatingAdd(w, widths[next]);
        }

        if (CellContainerRef container = iCellContainer(row, c)) {
            if (!container->HasPrintHeight) continue;
            // Values the container's handlers write into the grid meanwhile
            // start no redraw; the flag is put back whatever they do.
            FlagScope filling(PopulatingContainer);
            container->Row = row;
            container->Column = c;
            raise(events.PopulateCell, container);
            container->Populate();
            container->set_Width(w);
            double printHeight = double(height);
            container->getPrintHeight(printHeight, double(w));
            height = imvaro::toInt64Saturating(std::max(double(height), printHeight));
            continue;
        }

        i64 viewColumn = c;
        mapColumnGet(viewColumn);
        const i64 textWidth = std::max<i64>(0, saturatingSub(w, saturatingMul(2, miCellPadding)));
        height = std::max(height, iCellTextHeight(row, viewColumn, textWidth));
    }
    return height;
}

} // namespace TamrinDataView::Internal
