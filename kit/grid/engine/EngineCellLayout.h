// The engine's table for the span and overlap passes (SpanMaps.h): its data
// source for cells, columns and spans, its own row geometry for heights and
// tops. Made for one pass and dropped after it; it keeps the data source
// alive meanwhile. Defined in DataViewInternals_spans.cpp.
#pragma once

#include "kit/grid/engine/SpanMaps.h"

#include <memory>

namespace TamrinDataView::Internal {

class DataSource;
class DataViewInternals;

class EngineCellLayout final : public CellLayoutSource {
public:
    explicit EngineCellLayout(DataViewInternals& engine);
    std::int64_t RowCount() override;
    std::int64_t ColumnCount() override;
    bool RowHidden(std::int64_t row) override;
    bool ColumnHidden(std::int64_t column) override;
    std::int64_t ColumnSpan(std::int64_t row, std::int64_t column) override;
    std::int64_t CellHeight(std::int64_t row, std::int64_t column) override;
    std::int64_t RowHeightBase(std::int64_t row) override;
    std::int64_t RowTop(std::int64_t row) override;
    std::vector<Pair> CellsWithColumnSpan() override;
    std::vector<Pair> CellsWithHeights() override;

private:
    DataViewInternals& mEngine;
    std::shared_ptr<DataSource> mSource;
};

} // namespace TamrinDataView::Internal
