// Cell values: the display text, the stored value, tags, pictures and option
// lists of cells, by view column. Writing a value is the one place where the
// engine converts by cell type (a pop-up cell stores its option's index, a
// date cell its seconds), and it decides the redraw and the re-sort the data
// source does not trigger. Style attributes are DataViewInternals_cellstyles.cpp's.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/errors.h"

#include <QDateTime>

namespace TamrinDataView::Internal {

// ===== cell values

using i64 = DataViewInternals::i64;

namespace {

bool isNumber(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Single:
    case Variant::Kind::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

QString DataViewInternals::iCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCell");
    if (EngineClosed()) return QString();
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return QString();
    return source.CellText(row, column);
}

void DataViewInternals::set_iCell(i64 row, i64 column, const Variant& value) {
    assertMainThread("DataViewInternals::set_iCell");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return;

    const i64 type = source.CellType(row, column);
    if (type == CellTypePopup) {
        // The cell's own list, or a copy of its column's at the cell's index.
        if (const OptionListRef list = source.CellOptionList(row, column)) {
            if (const QString* text = value.stringValue())
                list->set_StringValue(*text);
            else if (isNumber(value))
                list->Index = value.toInt64().value_or(list->Index);
            // A text naming no option, or a value of another kind, stores the
            // current index again.
            source.set_CellValue(row, column, Variant(std::int64_t(list->Index)));
        }
    } else if (type == CellTypeDatePopup || type == CellTypeDateText) {
        if (value.kind() == Variant::Kind::Date)
            source.set_CellValue(row, column, Variant(value.toDouble().value_or(0.0)));
        else if (value.isNil())
            source.set_CellValue(row, column,
                                 Variant(secondsSince1904(QDateTime::currentDateTime())));
        // Anything else (a number, a text) is not a date: nothing is stored.
    } else {
        source.set_CellValue(row, column, value);
    }

    // Owner code working for the rendering stores silently.
    if (PopulatingContainer) return;
    if (inDepopulate) raise(events.CellTextChange, row, viewColumn);
    if (EngineClosed()) return;
    iInvalidateRow(row);
    // Started once, not restarted: the re-sort follows the first write of a burst.
    if (row == -1 || column == mSortColumn)
        startDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

Variant DataViewInternals::iCellValue(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellValue");
    if (EngineClosed()) return Variant(QString());
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return Variant(QString());
    return source.CellValue(row, column);
}

Variant DataViewInternals::iCellTag(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellTag");
    if (EngineClosed()) return Variant();
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return Variant();
    return source.CellTag(row, column);
}

void DataViewInternals::set_iCellTag(i64 row, i64 column, const Variant& tag) {
    assertMainThread("DataViewInternals::set_iCellTag");
    if (EngineClosed()) return;
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return;
    source.set_CellTag(row, column, tag);
    Invalidate();
}

QImage DataViewInternals::iCellPicture(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellPicture");
    if (EngineClosed()) return QImage();
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return QImage();
    return source.CellPicture(row, column);
}

void DataViewInternals::set_iCellPicture(i64 row, i64 column, const QImage& picture) {
    assertMainThread("DataViewInternals::set_iCellPicture");
    if (EngineClosed()) return;
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return;
    // The same picture object shares its cache key; equal pixels do not.
    if (source.CellPicture(row, column).cacheKey() == picture.cacheKey()) return;
    source.set_CellPicture(row, column, picture);
    iInvalidateCell(row, column);
}

OptionListRef DataViewInternals::iCellOptionList(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellOptionList");
    if (EngineClosed()) return nullptr;
    const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column));
    if (!at) return nullptr;
    column = at->value;
    DataSource& source = *boundSource();
    if (OptionListRef list = source.CellOptionList(row, column)) return list;
    // No list of its own nor in its column: a column's tag may hold the
    // choices; a copy becomes the cell's own.
    OptionListRef model = source.ColumnOptionList(column);
    if (!model) model = source.ColumnTag(column).toObject<OptionList>();
    if (!model) return nullptr;
    source.set_CellOptionList(row, column, model->Clone());
    return source.CellOptionList(row, column);
}

void DataViewInternals::set_iCellOptionList(i64 row, i64 column, const OptionListRef& list) {
    assertMainThread("DataViewInternals::set_iCellOptionList");
    if (EngineClosed()) return;
    mapColumn(column);
    DataSource& source = *boundSource();
    if (row > source.Count() - 1) return;
    if (!list) throw imvaro::NilObjectException("DataViewInternals::set_iCellOptionList: list");
    source.set_CellOptionList(row, column, list->Clone());
    Invalidate();
}

} // namespace TamrinDataView::Internal
