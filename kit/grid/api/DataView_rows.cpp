// The public control's row methods: adding, inserting and removing rows,
// their attributes, locating and redrawing them, and the hierarchy. Each is
// a name over the engine's operation of the same name with an i in front;
// the engine checks the thread, the bounds and a closed grid. Cells and
// columns are in DataView_cells.cpp.
#include "kit/grid/api/DataView.h"

namespace TamrinDataView {

using i64 = DataView::i64;

// ===== rows: adding, inserting and removing

void DataView::AddRow(const QStringList& texts) {
    iAddRow(texts);
}

void DataView::AddRow(const VariantArray& values) {
    iAddRow(values);
}

void DataView::AddRows(const QStringList& texts, const VariantArray& values) {
    iAddRows(texts, values);
}

void DataView::InsertRow(i64 row, const QStringList& texts, i64 depth) {
    iInsertRow(row, texts, depth);
}

void DataView::InsertRow(i64 row, const QString& text, i64 depth) {
    iInsertRow(row, text, depth);
}

void DataView::InsertRow(i64 row, const VariantArray& values, i64 depth) {
    iInsertRow(row, values, depth);
}

void DataView::InsertRows(i64 row, const QStringList& texts, const VariantArray& values) {
    iInsertRows(row, texts, values);
}

void DataView::RemoveRow(i64 row) {
    iRemoveRow(row);
}

void DataView::DeleteAllRows() {
    iDeleteAllRows();
}

i64 DataView::ListCount() {
    return iListCount();
}

void DataView::set_ListCount(i64 count) {
    set_iListCount(count);
}

QString DataView::List(i64 row) {
    return Cell(row, 0);
}

void DataView::set_List(i64 row, const QString& text) {
    set_Cell(row, 0, Variant(text));
}

// ===== rows: attributes

i64 DataView::RowHeight(i64 row) {
    return iRowHeight(row);
}

void DataView::set_RowHeight(i64 row, i64 height) {
    set_iRowHeight(row, height);
}

bool DataView::RowHidden(i64 row) {
    return iRowHidden(row);
}

void DataView::set_RowHidden(i64 row, bool hidden) {
    set_iRowHidden(row, hidden);
}

void DataView::UnhideAllRows() {
    iUnhideAllRows();
}

QImage DataView::RowPicture(i64 row) {
    return iRowPicture(row);
}

void DataView::set_RowPicture(i64 row, const QImage& picture) {
    set_iRowPicture(row, picture);
}

Variant DataView::RowTag(i64 row) {
    return iRowTag(row);
}

void DataView::set_RowTag(i64 row, const Variant& tag) {
    set_iRowTag(row, tag);
}

i64 DataView::RowSpan(i64 row, i64 column) {
    return iRowSpan(row, column);
}

void DataView::set_RowSpan(i64 row, i64 column, i64 rows) {
    set_iRowSpan(row, column, rows);
}

// ===== rows: locating and redrawing

i64 DataView::RowFromXY(i64 x, i64 y, bool fromView) {
    return iRowFromXY(x, y, fromView);
}

bool DataView::RowIsVisible(i64 row) {
    return iRowIsVisible(row);
}

void DataView::ScrollRowIntoView(i64 row) {
    iScrollRowIntoView(row);
}

void DataView::InvalidateRow(i64 row) {
    iInvalidateRow(row);
}

// ===== rows: hierarchy

void DataView::AddChildRow(i64 parent, const QStringList& texts) {
    iAddChildRow(parent, texts);
}

void DataView::AddChildRow(i64 parent, const VariantArray& values) {
    iAddChildRow(parent, values);
}

void DataView::AddFolder(const QStringList& texts) {
    iAddFolder(texts);
}

void DataView::InsertFolder(i64 row, const QString& text, i64 depth) {
    iInsertFolder(row, text, depth);
}

void DataView::AddGroup(const QString& text, bool expanded, const Variant& tag, bool suppressText) {
    // LastIndex is read again at each step: an override of one of these
    // methods may add rows of its own.
    AddFolder(QStringList{text});
    set_RowIsGroup(LastIndex(), true);
    set_GroupSuppressShowHideText(LastIndex(), suppressText);
    if (!tag.isNil()) set_RowTag(LastIndex(), tag);
    // Not expanded asks for no collapse: the group keeps the state that
    // marking it a group gave it.
    if (expanded) set_RowExpanded(LastIndex(), true);
}

bool DataView::RowIsFolder(i64 row) {
    return iRowIsFolder(row);
}

void DataView::set_RowIsFolder(i64 row, bool folder) {
    set_iRowIsFolder(row, folder);
}

bool DataView::RowIsGroup(i64 row) {
    return iRowIsGroup(row);
}

void DataView::set_RowIsGroup(i64 row, bool group) {
    set_iRowIsGroup(row, group);
}

i64 DataView::RowDepth(i64 row) {
    return iRowDepth(row);
}

void DataView::set_RowDepth(i64 row, i64 depth) {
    set_iRowDepth(row, depth);
}

bool DataView::RowExpanded(i64 row) {
    return iRowExpanded(row);
}

void DataView::set_RowExpanded(i64 row, bool expanded) {
    set_iRowExpanded(row, expanded);
}

bool DataView::Expanded(i64 row) {
    return RowExpanded(row);
}

void DataView::set_Expanded(i64 row, bool expanded) {
    set_RowExpanded(row, expanded);
}

void DataView::CollapseRow(i64 row) {
    iCollapseRow(row);
}

bool DataView::GroupSuppressShowHideText(i64 row) {
    return iGroupSuppressShowHideText(row);
}

void DataView::set_GroupSuppressShowHideText(i64 row, bool suppress) {
    set_iGroupSuppressShowHideText(row, suppress);
}

} // namespace TamrinDataView
