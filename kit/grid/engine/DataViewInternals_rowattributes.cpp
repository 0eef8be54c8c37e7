// Row attributes: depth, hidden, folder and group marks, the row picture, a
// cell's row span, the row tag, whether children persist, a group row's
// show/hide text, clearing every border, and the row background colour with
// its alternation over the shown rows. The data source keeps the attributes
// and notifies nothing, so each setter asks for its own redraw, re-layout or
// row completion here. Folder expansion and the cell heights are in
// DataViewInternals_cellheights.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/model/Saturating.h"

#include <algorithm>

namespace TamrinDataView::Internal {

// ===== row attributes

using i64 = DataViewInternals::i64;
using ColorValue = DataViewInternals::ColorValue;

// ===== depth and visibility

i64 DataViewInternals::iRowDepth(i64 row) {
    assertMainThread("DataViewInternals::iRowDepth");
    std::shared_ptr<DataSource> source = iDataSource();
    if (row < 0 || row > source->Count() - 1) return -1;
    return source->RowDepth(row);
}

void DataViewInternals::set_iRowDepth(i64 row, i64 depth) {
    assertMainThread("DataViewInternals::set_iRowDepth");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->RowDepth(row) == depth) return;
    source->set_RowDepth(row, depth);
    iInvalidateRow(row);
}

bool DataViewInternals::iRowHidden(i64 row) {
    assertMainThread("DataViewInternals::iRowHidden");
    // The model's true leaves out the rows hidden only for a drag.
    return iDataSource()->RowHidden(row, true);
}

void DataViewInternals::set_iRowHidden(i64 row, bool hidden) {
    assertMainThread("DataViewInternals::set_iRowHidden");
    if (EngineClosed()) return;
    iDataSource()->set_RowHidden(row, hidden);
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    reset_rowtops(row);
}

// ===== folders and groups

bool DataViewInternals::iRowIsFolder(i64 row) {
    assertMainThread("DataViewInternals::iRowIsFolder");
    return iDataSource()->isFolder(row);
}

void DataViewInternals::set_iRowIsFolder(i64 row, bool value) {
    assertMainThread("DataViewInternals::set_iRowIsFolder");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    source->set_isFolder(row, value);
    // Even for false: a grid that has folder marks at all is a tree.
    if (!iHierarchical()) set_iHierarchical(true);
    // The row's cached picture has or lacks a disclosure triangle.
    iInvalidateRow(row);
    // While a folder expands, its expansion completes the rows itself.
    if (source->CurrentParent == -1) restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

bool DataViewInternals::iRowIsGroup(i64 row) {
    assertMainThread("DataViewInternals::iRowIsGroup");
    return iDataSource()->isGroup(row);
}

void DataViewInternals::set_iRowIsGroup(i64 row, bool value) {
    assertMainThread("DataViewInternals::set_iRowIsGroup");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // The heading is the first column as the owner numbers it, where AddGroup
    // writes the label; a masked column shown in front keeps its type.
    source->set_isGroup(row, value, toSourceColumn(ViewColumn(0)));
    set_iHierarchical(true);
    if (source->CurrentParent == -1) restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    // A group heading is drawn as a row of its own kind; its cached picture goes.
    iInvalidateRow(row);
    Invalidate();
}

bool DataViewInternals::iGroupSuppressShowHideText(i64 row) {
    assertMainThread("DataViewInternals::iGroupSuppressShowHideText");
    return iDataSource()->GroupSuppressShowHideText(row);
}

void DataViewInternals::set_iGroupSuppressShowHideText(i64 row, bool value) {
    assertMainThread("DataViewInternals::set_iGroupSuppressShowHideText");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    source->set_GroupSuppressShowHideText(row, value);
    if (source->CurrentParent == -1) restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    iInvalidateRow(row); // the label is part of the row's picture
    Invalidate();
}

bool DataViewInternals::iChildrenPersist() {
    assertMainThread("DataViewInternals::iChildrenPersist");
    return iDataSource()->ChildrenPersist;
}

void DataViewInternals::set_iChildrenPersist(bool value) {
    assertMainThread("DataViewInternals::set_iChildrenPersist");
    if (EngineClosed()) return;
    iDataSource()->ChildrenPersist = value;
}

// ===== picture, tag, span, borders

QImage DataViewInternals::iRowPicture(i64 row) {
    assertMainThread("DataViewInternals::iRowPicture");
    return iDataSource()->RowPicture(row);
}

void DataViewInternals::set_iRowPicture(i64 row, const QImage& picture) {
    assertMainThread("DataViewInternals::set_iRowPicture");
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    // The same picture object shares its cache key; equal pixels do not.
    if (source->RowPicture(row).cacheKey() == picture.cacheKey()) return;
    source->set_RowPicture(row, picture);
    iInvalidateRow(row);
}

Variant DataViewInternals::iRowTag(i64 row) {
    assertMainThread("DataViewInternals::iRowTag");
    return iDataSource()->RowTag(row);
}

void DataViewInternals::set_iRowTag(i64 row, const Variant& tag) {
    assertMainThread("DataViewInternals::set_iRowTag");
    if (EngineClosed()) return;
    iDataSource()->set_RowTag(row, tag);
}

i64 DataViewInternals::iRowSpan(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iRowSpan");
    const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column));
    if (!at) return 1;
    return iDataSource()->RowSpan(row, at->value);
}

void DataViewInternals::set_iRowSpan(i64 row, i64 column, i64 span) {
    assertMainThread("DataViewInternals::set_iRowSpan");
    if (EngineClosed()) return;
    const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column));
    if (!at) return;
    column = at->value;
    std::shared_ptr<DataSource> source = iDataSource();
    if (source->RowSpan(row, column) == span) return;
    source->set_RowSpan(row, column, span);
    // The cell's row and the rows it covers now or covered before, one more
    // below for its bottom edge; never further than the last row, whatever
    // the span says.
    const i64 last = std::min(source->Count() - 1, saturatingAdd(row, std::max<i64>(span, 0)));
    for (i64 r = row; r <= last; ++r)
        iInvalidateRow(r);
    FindSpannedCellsForCell(row, column);
    FindOverlapsForCell(row, column);
    Clear_CachedRow(row);
    gridLineRects = {};
}

void DataViewInternals::iClearBorders() {
    assertMainThread("DataViewInternals::iClearBorders");
    if (EngineClosed()) return;
    iDataSource()->ClearBorders();
    // Borders are drawn over the cached rows when the layer is painted.
    Invalidate();
}

// ===== the row background

ColorValue DataViewInternals::RowBGColor(i64 row) {
    assertMainThread("DataViewInternals::RowBGColor");
    const ColorValue a = iListBackgroundColorA();
    if (!iUsesAlternatingRowColors || row < 0) return a;
    const ColorValue b = iListBackgroundColorB();
    const std::shared_ptr<DataSource> source = iDataSource();
    if (!source->hasHiddenRows()) return row % 2 == 0 ? a : b;

    // With hidden rows only the shown ones alternate: one flag per row, true
    // for colour B, extended from its last entry as rows are asked for.
    std::vector<bool>& s = RowBGSequence;
    if (row < i64(s.size())) return s[std::size_t(row)] ? b : a;
    const i64 count = source->Count();
    if (row > count - 1) {
        // Past the end the turn goes on from the last row, the first row
        // after it taking the other colour.
        const bool lastIsB = count == 0 || RowBGColor(count - 1) == b;
        const i64 k = row - count - 1;
        if (k % 2 == 0) return lastIsB ? b : a;
        return lastIsB ? a : b;
    }
    // The last cached flag is worked out again, the ones before it stay.
    const i64 start = std::max<i64>(0, i64(s.size()) - 1);
    s.resize(std::size_t(count), false);
    if (s.empty()) return a;
    bool flag = s[std::size_t(start)];
    for (i64 i = start; i < i64(s.size()); ++i) {
        if (iRowIsGroup(i)) {
            flag = true; // the first row after a group heading takes B
            continue;
        }
        s[std::size_t(i)] = flag;
        if (!iRowHidden(i)) flag = !flag;
    }
    return s[std::size_t(row)] ? b : a;
}

} // namespace TamrinDataView::Internal
