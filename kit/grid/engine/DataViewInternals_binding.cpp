// The engine's data source binding and the grid-wide settings with fixed side
// effects: the data source itself, the default row height, cell padding, the
// coloured heading shading, automatic check boxes and the hovered heading
// column. The column layout these call is DataViewInternals_columnwidths.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

namespace {
// What a default row height below one point becomes.
constexpr double kMinimalRowHeightReplacement = 18.0;
} // namespace

// ===== data source binding

std::shared_ptr<DataSource> DataViewInternals::iDataSource() {
    assertMainThread("DataViewInternals::iDataSource");
    if (mDataSource) return mDataSource;
    if (mEngineClosed) {
        // A closed grid binds nothing (a bound source would notify it and
        // restart its passes); callers still get a source to read from.
        if (!mDetachedDataSource) mDetachedDataSource = std::make_shared<DataSource>();
        return mDetachedDataSource;
    }
    set_iDataSource(std::make_shared<DataSource>());
    return mDataSource;
}

void DataViewInternals::set_iDataSource(std::shared_ptr<DataSource> source) {
    assertMainThread("DataViewInternals::set_iDataSource");
    if (mEngineClosed && source) return;
    if (mDataSource) mDataSource->removeHost(this);
    mDataSource = std::move(source);
    if (!mDataSource) return;
    mDataSource->AddHost(this);
    AdjustScrollingLayerSize();
    Calculate_ColumnWidths();
}

double DataViewInternals::iDefaultRowHeight() {
    assertMainThread("DataViewInternals::iDefaultRowHeight");
    return double(iDataSource()->DefaultRowHeight());
}

void DataViewInternals::set_iDefaultRowHeight(double value) {
    assertMainThread("DataViewInternals::set_iDefaultRowHeight");
    const std::shared_ptr<DataSource> source = iDataSource();
    // Compared before the value is adjusted: 0.5 on a height of 18 still
    // runs every step below although 18 is stored again.
    if (value == double(source->DefaultRowHeight())) return;
    if (!(value >= 1.0)) value = kMinimalRowHeightReplacement;
    source->set_DefaultRowHeight(imvaro::toInt64Saturating(value));
    reset_rowtops(0);
    AdjustScrollingLayerSize();
    RowPictureCache.clear();
    update();
}

DataViewInternals::i64 DataViewInternals::iCellPadding() const {
    assertMainThread("DataViewInternals::iCellPadding");
    return miCellPadding;
}

void DataViewInternals::set_iCellPadding(i64 value) {
    assertMainThread("DataViewInternals::set_iCellPadding");
    miCellPadding = value;
    RenderedHeading = {};
    InvalidateAllCells();
}

bool DataViewInternals::iColorIzedHeader() const {
    assertMainThread("DataViewInternals::iColorIzedHeader");
    return mColorIzedHeader;
}

void DataViewInternals::set_iColorIzedHeader(bool value) {
    assertMainThread("DataViewInternals::set_iColorIzedHeader");
    RenderedHeading = {};
    mColorIzedHeader = value;
    Invalidate();
}

bool DataViewInternals::iAutomaticCheckBoxes() {
    assertMainThread("DataViewInternals::iAutomaticCheckBoxes");
    return iDataSource()->AutomaticCheckboxes;
}

void DataViewInternals::set_iAutomaticCheckBoxes(bool value) {
    assertMainThread("DataViewInternals::set_iAutomaticCheckBoxes");
    iDataSource()->AutomaticCheckboxes = value;
}

DataViewInternals::i64 DataViewInternals::HeaderHoverColumn() const {
    assertMainThread("DataViewInternals::HeaderHoverColumn");
    return mHeaderHoverColumn;
}

void DataViewInternals::set_HeaderHoverColumn(i64 column) {
    assertMainThread("DataViewInternals::set_HeaderHoverColumn");
    mHeaderHoverColumn = column;
}

} // namespace TamrinDataView::Internal
