// Copying a range of rows, with their geometry, marks and cells, into another
// data source that then shares this one's columns (the engine draws from such
// a copy while a column is being resized).
#include "kit/grid/model/DataSource.h"
#include "platform/core/errors.h"

#include <algorithm>

namespace TamrinDataView::Internal {

void DataSource::copyCellTo(DataSource& target, std::int64_t row, std::int64_t column) const {
    // What a cell carries when it is copied: value (or, without one, its
    // text), tag, own height, type, check mark and formats; in this order.
    Variant value = CellValue(row, column);
    if (value.isNil())
        if (QString text = CellText(row, column); !text.isEmpty()) value = Variant(std::move(text));
    if (!value.isNil()) target.set_CellValue(row, column, value);
    if (const Variant tag = CellTag(row, column); !tag.isNil())
        target.set_CellTag(row, column, tag);
    if (const std::int64_t height = CellHeight(row, column); height != RowHeight(row))
        target.set_CellHeight(row, column, height);
    if (const std::int64_t type = CellType(row, column); type != CellTypeDefault)
        target.set_CellType(row, column, type);
    if (CellCheck(row, column)) target.set_CellCheck(row, column, true);
    if (const FormatDictionaryRef format = CellFormat(row, column))
        target.set_CellFormat(row, column, std::make_shared<FormatDictionary>(*format));
}

void DataSource::CloneToDataSource(DataSource* target, std::int64_t first,
                                   std::int64_t last) const {
    assertMainThread("DataSource::CloneToDataSource");
    if (!target) throw imvaro::NilObjectException("DataSource::CloneToDataSource: target");
    if (target == this) return;
    // The target holds as many stored rows as this source, each under an
    // identifier of its own: rows are copied by index, never by identifier.
    const std::int64_t count = Count();
    if (std::int64_t(target->Rows.size()) != count) target->set_Count(true, count);
    target->iHierarchical = iHierarchical;
    target->mColumns = mColumns;
    // Columns the target adds later must not repeat a shared column's identifier.
    target->NextColumnID = std::max(target->NextColumnID, NextColumnID);
    target->set_DefaultRowHeight(DefaultRowHeight());
    last = std::min(last, count - 1);
    for (std::int64_t row = std::max<std::int64_t>(first, 0); row <= last; ++row) {
        if (!target->isStoredRow(row)) break;
        target->set_RowHeight(row, RowHeight(row));
        target->set_isFolder(row, isFolder(row));
        target->set_isGroup(row, isGroup(row));
        target->set_RowDepth(row, RowDepth(row));
        target->set_RowExpanded(row, RowExpanded(row));
        for (std::int64_t column = 0; column < ColumnCount(); ++column)
            copyCellTo(*target, row, column);
    }
    // Written last: the row heights above move the target's total by
    // differences, but the copy stands in for this source's geometry.
    target->set_TotalRowsHeight(TotalRowsHeight());
}

} // namespace TamrinDataView::Internal
