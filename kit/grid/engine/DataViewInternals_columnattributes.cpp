// Column attributes and headings: alignment and its offset, the column's
// values, format string, hidden, option list, user resizing, sort direction,
// a cell's column span, tag, type, the header type, heading texts, pressing a
// heading and sorting. The data source notifies none of these, so each
// setter asks for its own redraw. Column structure is in
// DataViewInternals_columns.cpp.
//
// A column outside the columns reaches no setter's write: the data source
// answers its shared prototype for such an index, and a write there would
// give every later column that value (born hidden, say).
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

// ===== column attributes and headings

using i64 = DataViewInternals::i64;

namespace {

constexpr i64 kEveryColumn = -1;
constexpr i64 kHeaderTypeNotSorting = 1;
constexpr i64 kNotSorting = 0;
constexpr i64 kAscending = 1;

} // namespace

// ===== alignment, format

i64 DataViewInternals::iColumnAlignment(i64 column) {
    assertMainThread("DataViewInternals::iColumnAlignment");
    mapColumn(column);
    return iDataSource()->ColumnAlignment(column);
}

void DataViewInternals::set_iColumnAlignment(i64 column, i64 value) {
    assertMainThread("DataViewInternals::set_iColumnAlignment");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    const ListColumnRef target = source->Column(column);
    target->Alignment = value;
    target->HeadingAlignment = value;
    RenderedHeading = {};
    InvalidateAllCells();
}

i64 DataViewInternals::iColumnAlignmentOffset(i64 column) {
    assertMainThread("DataViewInternals::iColumnAlignmentOffset");
    mapColumn(column);
    return iDataSource()->ColumnAlignmentOffset(column);
}

void DataViewInternals::set_iColumnAlignmentOffset(i64 column, i64 value) {
    assertMainThread("DataViewInternals::set_iColumnAlignmentOffset");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    source->set_ColumnAlignmentOffset(column, value);
    RenderedHeading = {};
    InvalidateAllCells();
}

QString DataViewInternals::iColumnFormatString(i64 column) {
    assertMainThread("DataViewInternals::iColumnFormatString");
    mapColumn(column);
    return iDataSource()->ColumnFormatString(column);
}

void DataViewInternals::set_iColumnFormatString(i64 column, const QString& format) {
    assertMainThread("DataViewInternals::set_iColumnFormatString");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    source->set_ColumnFormatString(column, format);
    InvalidateAllCells();
}

// ===== values, option list, tag, type

VariantArray DataViewInternals::iColumnData(i64 column) {
    assertMainThread("DataViewInternals::iColumnData");
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    if (!at) return {};
    return iDataSource()->ColumnData(at->value);
}

void DataViewInternals::set_iColumnData(i64 column, const VariantArray& values) {
    assertMainThread("DataViewInternals::set_iColumnData");
    if (EngineClosed()) return;
    mapColumn(column);
    iDataSource()->set_ColumnData(column, values); // another index than a column's does nothing
}

OptionListRef DataViewInternals::iColumnOptionList(i64 column) {
    assertMainThread("DataViewInternals::iColumnOptionList");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return nullptr;
    return source->ColumnOptionList(column);
}

void DataViewInternals::set_iColumnOptionList(i64 column, const OptionListRef& list) {
    assertMainThread("DataViewInternals::set_iColumnOptionList");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    source->set_ColumnOptionList(column, list);
}

Variant DataViewInternals::iColumnTag(i64 column) {
    assertMainThread("DataViewInternals::iColumnTag");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return Variant();
    return source->ColumnTag(column);
}

void DataViewInternals::set_iColumnTag(i64 column, const Variant& tag) {
    assertMainThread("DataViewInternals::set_iColumnTag");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    source->set_ColumnTag(column, tag);
}

i64 DataViewInternals::iColumnType(i64 column) {
    assertMainThread("DataViewInternals::iColumnType");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return 0;
    return source->ColumnType(column);
}

void DataViewInternals::set_iColumnType(i64 column, i64 type) {
    assertMainThread("DataViewInternals::set_iColumnType");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    source->set_ColumnType(column, type);
    InvalidateAllCells();
}

// ===== hidden, resizable, sort direction, header type

bool DataViewInternals::iColumnHidden(i64 column) {
    assertMainThread("DataViewInternals::iColumnHidden");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return false;
    return source->Column(column)->Hidden;
}

void DataViewInternals::set_iColumnHidden(i64 column, bool hidden) {
    assertMainThread("DataViewInternals::set_iColumnHidden");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    RenderedHeading = {};
    source->Column(column)->Hidden = hidden;
    // The widths go first, so the scroll-bar area (right of the locked
    // columns) is taken from the new layout.
    CachedColumnWidths.clear();
    ScrollerBounds = Calculate_ScrollerBounds();
    InvalidateAllCells();
    Invalidate();
}

bool DataViewInternals::iColumnResizable(i64 column) {
    assertMainThread("DataViewInternals::iColumnResizable");
    // Outside the columns Column answers the prototype, not a column.
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    return at && iDataSource()->Column(at->value)->UserResizable;
}

void DataViewInternals::set_iColumnResizable(i64 column, bool resizable) {
    assertMainThread("DataViewInternals::set_iColumnResizable");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (column == kEveryColumn) {
        for (const ListColumnRef& c : source->Columns())
            c->UserResizable = resizable;
    } else {
        mapColumn(column);
        if (!columnInTable(*source, column)) return;
        source->Column(column)->UserResizable = resizable;
    }
    RenderedHeading = {};
    Invalidate();
}

i64 DataViewInternals::iColumnSortDirection(i64 column) {
    assertMainThread("DataViewInternals::iColumnSortDirection");
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    return at ? iDataSource()->Column(at->value)->SortDirection : kNotSorting;
}

void DataViewInternals::set_iColumnSortDirection(i64 column, i64 direction) {
    assertMainThread("DataViewInternals::set_iColumnSortDirection");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (column == kEveryColumn) {
        for (const ListColumnRef& c : source->Columns())
            c->SortDirection = direction;
        return;
    }
    mapColumn(column);
    if (!columnInTable(*source, column)) return;
    // No redraw: the direction shows at the next sort.
    source->Column(column)->SortDirection = direction;
}

void DataViewInternals::set_iHeaderType(i64 column, i64 type) {
    assertMainThread("DataViewInternals::set_iHeaderType");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // The header type is kept only as its effect on the sort direction.
    const auto apply = [type](ListColumn& c) {
        if (type == kHeaderTypeNotSorting)
            c.SortDirection = kNotSorting;
        else if (c.SortDirection == kNotSorting)
            c.SortDirection = kAscending; // a column that sorts keeps its direction
    };
    if (column == kEveryColumn) {
        for (const ListColumnRef& c : source->Columns())
            apply(*c);
    } else {
        mapColumn(column);
        if (!columnInTable(*source, column)) return;
        apply(*source->Column(column));
    }
    RenderedHeading = {};
    Invalidate();
}

// ===== a cell's column span

i64 DataViewInternals::iColumnSpan(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iColumnSpan");
    mapColumn(column);
    return iDataSource()->ColumnSpan(row, column);
}

void DataViewInternals::set_iColumnSpan(i64 row, i64 column, i64 span) {
    assertMainThread("DataViewInternals::set_iColumnSpan");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->ColumnSpan(row, column) == span) return;
    source->set_ColumnSpan(row, column, span);
    FindSpannedCellsForCell(row, column);
    FindOverlapsForCell(row, column);
    iInvalidateRow(row);
    gridLineRects = {};
}

// ===== headings, pressing a heading, sorting

QString DataViewInternals::iHeading(i64 column) {
    assertMainThread("DataViewInternals::iHeading");
    mapColumn(column);
    return iDataSource()->ColumnHeading(column);
}

void DataViewInternals::set_iHeading(i64 column, const QString& text) {
    assertMainThread("DataViewInternals::set_iHeading");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (column == kEveryColumn) {
        // Display order from the first column, untranslated; parts beyond the
        // last column have no column to go to.
        const QStringList parts = text.split(QChar(u'\t'));
        const i64 n = std::min<i64>(parts.size(), source->ColumnCount());
        for (i64 i = 0; i < n; ++i)
            source->set_ColumnHeading(i, parts[qsizetype(i)]);
    } else {
        mapColumn(column);
        if (!columnInTable(*source, column)) return;
        source->set_ColumnHeading(column, text);
    }
    HeadingWasSet = true;
    RenderedHeading = {};
    Invalidate();
}

void DataViewInternals::iPressHeader(i64 column) {
    assertMainThread("DataViewInternals::iPressHeader");
    if (EngineClosed()) return;
    // The owner's events speak of view columns, as the public grid does.
    if (raise(events.HeaderPressed, column)) return;
    if (EngineClosed()) return;
    // Translated after the handler, which may have changed the columns.
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!columnInTable(*source, column)) return;
    if (source->Column(column)->SortDirection == kNotSorting) return;
    // Sorted in the column's present direction; the direction is not turned.
    mSortColumn = column;
    doSort(nullptr);
    RenderedHeading = {};
    Invalidate();
}

void DataViewInternals::iSort() {
    assertMainThread("DataViewInternals::iSort");
    if (EngineClosed()) return;
    doSort(nullptr);
}

} // namespace TamrinDataView::Internal
