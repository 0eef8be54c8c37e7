// The engine's column set and width properties (column count, prototype,
// the ColumnWidths text, default width and minimum) and its column layout:
// reading the columns, laying them out and fitting them with
// ColumnWidthRules, and publishing the widths, left edges and layer width.
// Rectangles and hit tests built on the layout are _layoutgeometry.cpp, the
// user's resizing _columnresize.cpp.
#include "kit/grid/engine/ColumnWidthRules.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

namespace rules = ColumnWidthRules;

namespace {
// The one-point border a bordered canvas draws on each side.
constexpr double kBorderWidthBothSides = 2.0;
} // namespace

// ===== column widths

DataViewInternals::i64 DataViewInternals::iColumnCount() {
    assertMainThread("DataViewInternals::iColumnCount");
    return iDataSource()->ColumnCount();
}

void DataViewInternals::set_iColumnCount(i64 count) {
    assertMainThread("DataViewInternals::set_iColumnCount");
    iDataSource()->set_ColumnCount(count);
    // The column pass the data source's notification started lays out again;
    // until then a query finds the count changed and recomputes.
    CachedColumnWidths.clear();
    RenderedHeading = {};
    Invalidate();
}

ListColumnRef DataViewInternals::iColumnDefaults() {
    assertMainThread("DataViewInternals::iColumnDefaults");
    if (!miColumnDefaults) miColumnDefaults = std::make_shared<ListColumn>();
    return miColumnDefaults;
}

void DataViewInternals::set_iColumnDefaults(ListColumnRef prototype) {
    assertMainThread("DataViewInternals::set_iColumnDefaults");
    miColumnDefaults = std::move(prototype);
}

QString DataViewInternals::iColumnWidths() {
    assertMainThread("DataViewInternals::iColumnWidths");
    const std::shared_ptr<DataSource> source = iDataSource();
    QStringList texts;
    for (const ListColumnRef& column : source->Columns())
        texts.push_back(column->WidthExpression);
    if (iAccessColumnsByInsertionOrder)
        texts = rules::displayToInsertionOrder(texts, source->ColumnMap());
    return texts.join(u',');
}

void DataViewInternals::set_iColumnWidths(const QString& text) {
    assertMainThread("DataViewInternals::set_iColumnWidths");
    inspectorColumnWidths = text;
    const std::shared_ptr<DataSource> source = iDataSource();
    QStringList parts = rules::splitColumnWidthsText(text);
    if (iAccessColumnsByInsertionOrder) {
        // Parts name columns by insertion number; without one per column
        // there is no telling which is which.
        if (parts.size() != source->ColumnCount()) return;
        parts = rules::insertionToDisplayOrder(parts, source->ColumnMap());
    }
    if (parts.size() > source->ColumnCount()) source->set_ColumnCount(parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const ListColumnRef column = source->Column(i);
        const QString& part = parts[i];
        column->WidthExpression = part;
        column->Hidden = part == u"0";
        column->MinWidthExpression = rules::loweredMinimum(column->MinWidthExpression, part);
    }
    Calculate_ColumnWidths();
    AdjustScrollingLayerSize();
    RenderedHeading = {};
    ScrollerBounds = Calculate_ScrollerBounds();
    iRerender();
}

QString DataViewInternals::iDefaultColumnWidth() {
    assertMainThread("DataViewInternals::iDefaultColumnWidth");
    return iColumnDefaults()->WidthExpression;
}

void DataViewInternals::set_iDefaultColumnWidth(const QString& expression) {
    assertMainThread("DataViewInternals::set_iDefaultColumnWidth");
    iColumnDefaults()->WidthExpression = expression;
    // Before open the stored properties arrive one by one; a ColumnWidths
    // text given earlier says more about the columns than this default.
    if (isOpen || !inspectorColumnWidths.isEmpty()) return;
    for (const ListColumnRef& column : iDataSource()->Columns())
        column->WidthExpression = expression;
}

QString DataViewInternals::iDefaultMinColumnWidth() {
    assertMainThread("DataViewInternals::iDefaultMinColumnWidth");
    return iColumnDefaults()->MinWidthExpression;
}

void DataViewInternals::set_iDefaultMinColumnWidth(const QString& expression) {
    assertMainThread("DataViewInternals::set_iDefaultMinColumnWidth");
    iColumnDefaults()->MinWidthExpression = expression;
    if (isOpen) return;
    for (const ListColumnRef& column : iDataSource()->Columns())
        column->MinWidthExpression = expression;
}

double DataViewInternals::ColumnLayoutAvailableWidth() {
    double available = double(Width());
    if (!AutoHideScrollers() && VScrollerIsVisible()) available -= double(ScrollbarSpace());
    if (Bordered()) available -= kBorderWidthBothSides;
    return available;
}

double DataViewInternals::Calculate_ColumnMinWidth(i64 column, i64 available) {
    assertMainThread("DataViewInternals::Calculate_ColumnMinWidth");
    const std::shared_ptr<DataSource> source = iDataSource();
    const ListColumnRef c = source->Column(column);
    if (c->Hidden) return 0.0;
    const double minimum = rules::minimumWidth(c->MinWidthExpression, double(available));
    // Outside the columns Column answers the shared prototype, which every
    // new column copies: it is not written.
    if (column >= 0 && column < source->ColumnCount())
        c->MinWidthActual = imvaro::toInt64Saturating(minimum);
    return minimum;
}

double DataViewInternals::Calculate_ColumnMaxWidth(i64 column, i64 available) {
    assertMainThread("DataViewInternals::Calculate_ColumnMaxWidth");
    const std::shared_ptr<DataSource> source = iDataSource();
    const ListColumnRef c = source->Column(column);
    if (c->Hidden) return 0.0;
    if (c->MaxWidthExpression.isEmpty()) return rules::kMaxColumnWidth;
    const double maximum = rules::maximumWidth(c->MaxWidthExpression, double(available));
    if (column >= 0 && column < source->ColumnCount())
        c->MaxWidthActual = imvaro::toInt64Saturating(maximum);
    return maximum;
}

double DataViewInternals::ColumnFitAvailableWidth() {
    double available = double(Width());
    if (mZoomScalesColumnWidths && Zoom() > 0.0) available /= Zoom();
    if (!AutoHideScrollers() && VScrollerIsVisible()) available -= double(ScrollbarSpace());
    // The border comes off as in the layout: fitted to 2 points more, a
    // bordered grid would always scroll those 2 points sideways.
    if (Bordered()) available -= kBorderWidthBothSides;
    return available;
}

void DataViewInternals::Calculate_ColumnWidthsReduction(std::vector<double>& widths) {
    assertMainThread("DataViewInternals::Calculate_ColumnWidthsReduction");
    const std::shared_ptr<DataSource> source = iDataSource();
    const double available = ColumnFitAvailableWidth();

    const std::vector<ListColumnRef> columns = source->Columns();
    std::vector<rules::ReductionColumn> facts;
    facts.reserve(columns.size());
    // The column's own hidden flag: with access by insertion order the view
    // column of the same number may be another one.
    for (const ListColumnRef& c : columns)
        facts.push_back({c->AutoResizable, c->Hidden});
    const i64 availableWhole = imvaro::toInt64Saturating(available);
    rules::reduceColumnWidths(
        widths, facts, available,
        {mColumnResizingMode, mAllowsOverflow, mAllowsUnderflow, ColumnResizingIndex() != -1},
        [&](std::size_t i) { return Calculate_ColumnMinWidth(i64(i), availableWhole); });
}

std::vector<DataViewInternals::i64>& DataViewInternals::Calculate_ColumnWidths() {
    assertMainThread("DataViewInternals::Calculate_ColumnWidths");
    const std::shared_ptr<DataSource> source = iDataSource();
    // Copies of the references: nothing below may run owner code, but the
    // layer-size change at the end reaches the engine's own handlers.
    const std::vector<ListColumnRef> columns = source->Columns();
    const double available = ColumnLayoutAvailableWidth();

    std::vector<rules::ColumnInput> inputs;
    inputs.reserve(columns.size());
    for (const ListColumnRef& c : columns)
        inputs.push_back({c->WidthExpression, c->MinWidthExpression, c->Hidden});
    rules::ResolvedColumns resolved = rules::resolveColumnWidths(inputs, available);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i]->Hidden)
            columns[i]->MinWidthActual = imvaro::toInt64Saturating(resolved.minimums[i]);

    Calculate_ColumnWidthsReduction(resolved.widths);
    CachedColumnWidths = rules::wholePointWidths(resolved.widths);

    // Everything is published before the layer width changes, so whatever
    // that change reaches reads the new layout.
    const rules::ScaledLayout scaled =
        rules::scaleColumns(CachedColumnWidths, lZoom * mBackingScale);
    ScaledColumnWidths = scaled.widths;
    colx = scaled.lefts;
    i64 left = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ListColumn& c = *columns[i];
        c.WidthActual = CachedColumnWidths[i];
        c.WidthScaled = imvaro::toInt64Saturating(ScaledColumnWidths[i]);
        c.LeftScaled = imvaro::toInt64Saturating(colx[i]);
        c.LeftActual = left;
        left += CachedColumnWidths[i];
    }

    const double layerWidth = rules::scrollingLayerWidth(resolved.widths, available, Zoom());
    if (double(ScrollingLayerWidth()) != layerWidth) {
        set_ScrollingLayerWidth(imvaro::toInt64Saturating(layerWidth));
        ScrollerBounds = Calculate_ScrollerBounds();
    }
    return CachedColumnWidths;
}

std::vector<DataViewInternals::i64>
DataViewInternals::Calculate_ColumnWidths(const std::vector<i64>& columnList, i64 availableWidth) {
    assertMainThread("DataViewInternals::Calculate_ColumnWidths");
    const std::shared_ptr<DataSource> source = iDataSource();
    std::vector<QString> expressions;
    expressions.reserve(columnList.size());
    for (i64 column : columnList)
        expressions.push_back(source->Column(column)->WidthExpression);
    return rules::widthsForTotal(expressions, availableWidth);
}

} // namespace TamrinDataView::Internal
