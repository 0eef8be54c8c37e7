// Row structure: adding, inserting, removing and clearing rows, the row count
// and unhiding, each handed to the data source and followed by the upkeep it
// does not trigger (the data source notifies nothing here): the row tops are
// forgotten from the first row that moves and the row completion is
// restarted. Cell values are written in DataViewInternals_cellvalues.cpp.
// Bad parents and tag lists are the data source's to refuse; its exception
// reaches the caller before any upkeep runs.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/model/Saturating.h"

namespace TamrinDataView::Internal {

// ===== row structure

using i64 = DataViewInternals::i64;

namespace {

// Rows inserted or removed above an open editor move its row: the editor
// goes with it, as it does across a sort. Only an editor that is open and
// has noted its row's identifier (an edit being opened follows its row
// itself; a virtual count has no identifiers).
void followOpenEditor(DataViewInternals& engine) {
    if (engine.meditingCell.Left < 0 || !engine.Edit || engine.Edit->isHidden()) return;
    if (engine.LastEditingRow == 0 || engine.LastEditingRow == DataViewInternals::kNoEditingRow)
        return;
    engine.followEditedRow();
}

// After rows came or went from row on: the row pass is asked for, the tops
// below row are forgotten, and an open editor goes with its row.
void rowsMovedFrom(DataViewInternals& engine, i64 row) {
    engine.restartDeferredPass(*engine.AddRowCompleteTimer, engine.AddRowCompletePass);
    engine.reset_rowtops(row);
    followOpenEditor(engine);
}

} // namespace

// ===== adding

void DataViewInternals::iAddRow() {
    assertMainThread("DataViewInternals::iAddRow");
    if (EngineClosed()) return;
    boundSource()->AddRow();
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::iAddRow(const QString& text) {
    assertMainThread("DataViewInternals::iAddRow");
    if (EngineClosed()) return;
    boundSource()->AddRow(text);
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::iAddRow(const QStringList& texts) {
    assertMainThread("DataViewInternals::iAddRow");
    if (EngineClosed()) return;
    iAddRow();
    // LastIndex is read for every cell: an owner event raised by a write may
    // add rows of its own.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (EngineClosed()) return;
        set_iCell(boundSource()->LastIndex, i64(i), Variant(texts[i]));
    }
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::iAddRow(const VariantArray& values) {
    assertMainThread("DataViewInternals::iAddRow");
    if (EngineClosed()) return;
    iAddRow();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (EngineClosed()) return;
        set_iCell(boundSource()->LastIndex, i64(i), values[i]);
    }
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::iAddRows(const QStringList& texts, const VariantArray& values) {
    assertMainThread("DataViewInternals::iAddRows");
    if (EngineClosed()) return;
    boundSource()->AddRows(texts, values);
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

void DataViewInternals::iAddChildRow(i64 parent, const QStringList& texts) {
    assertMainThread("DataViewInternals::iAddChildRow");
    // The data source refuses a parent outside the rows.
    if (EngineClosed() || !tableRow(parent)) return;
    boundSource()->AddChildRow(parent, valuesBySourceColumn(DataSource::AddedTextValues(texts)));
    rowsMovedFrom(*this, parent);
}

void DataViewInternals::iAddChildRow(i64 parent, const QString& text) {
    assertMainThread("DataViewInternals::iAddChildRow");
    // The data source refuses a parent outside the rows.
    if (EngineClosed() || !tableRow(parent)) return;
    boundSource()->AddChildRow(parent, valuesBySourceColumn(VariantArray{Variant(text)}));
    rowsMovedFrom(*this, parent);
}

void DataViewInternals::iAddChildRow(i64 parent, const VariantArray& values) {
    assertMainThread("DataViewInternals::iAddChildRow");
    // The data source refuses a parent outside the rows.
    if (EngineClosed() || !tableRow(parent)) return;
    boundSource()->AddChildRow(parent, valuesBySourceColumn(values));
    rowsMovedFrom(*this, parent);
}

void DataViewInternals::iAddFolder(const QStringList& texts) {
    assertMainThread("DataViewInternals::iAddFolder");
    if (EngineClosed()) return;
    iAddRow(texts);
    if (EngineClosed()) return;
    set_iRowIsFolder(boundSource()->LastIndex, true);
    set_iHierarchical(true);
    // While a folder is being expanded, the expansion completes the rows it
    // added itself. Otherwise the pass is restarted like any other, within
    // its bound, so a stream of folders cannot starve it either.
    if (boundSource()->CurrentParent == -1)
        restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

// ===== inserting

void DataViewInternals::iInsertRow(i64 row, const QStringList& texts, i64 depth) {
    assertMainThread("DataViewInternals::iInsertRow");
    // Past the last row the data source appends; a negative row is no place.
    if (EngineClosed() || row < 0) return;
    boundSource()->InsertRow(row, valuesBySourceColumn(DataSource::TextValues(texts)), depth);
    rowsMovedFrom(*this, row);
}

void DataViewInternals::iInsertRow(i64 row, const QString& text, i64 depth) {
    assertMainThread("DataViewInternals::iInsertRow");
    if (EngineClosed()) return;
    iInsertRow(row, QStringList{text}, depth);
}

void DataViewInternals::iInsertRow(i64 row, const VariantArray& values, i64 depth) {
    assertMainThread("DataViewInternals::iInsertRow");
    if (EngineClosed() || row < 0) return;
    boundSource()->InsertRow(row, valuesBySourceColumn(values), depth);
    rowsMovedFrom(*this, row);
}

void DataViewInternals::iInsertRows(i64 row, const QStringList& texts, const VariantArray& values) {
    assertMainThread("DataViewInternals::iInsertRows");
    // The places are before a row or after the last one.
    if (EngineClosed() || (!tableRow(row) && row != iListCount())) return;
    boundSource()->InsertRows(row, texts, values);
    rowsMovedFrom(*this, row);
}

void DataViewInternals::iInsertFolder(i64 row, const QString& text, i64 depth) {
    assertMainThread("DataViewInternals::iInsertFolder");
    // As iInsertRow: nothing is inserted, so no row becomes the folder.
    if (EngineClosed() || row < 0) return;
    iInsertRow(row, QStringList{text}, depth);
    // The row the data source inserted last is the new one.
    boundSource()->set_isFolder(iLastIndex(), true);
    set_iHierarchical(true);
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    reset_rowtops(row);
}

// ===== removing

void DataViewInternals::iRemoveRow(i64 row) {
    assertMainThread("DataViewInternals::iRemoveRow");
    if (EngineClosed()) return;
    // Kept alive whatever the owner's events do to the engine's data source.
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;
    // Read before the row goes: whether check boxes need their aggregates
    // again, and the parent whose box the removal changes.
    i64 parent = -1;
    bool hasCheckColumn = false;
    for (i64 c = 0; c < source.ColumnCount(); ++c) {
        if (source.ColumnType(c) != CellTypeCheckBox) continue;
        hasCheckColumn = true;
        if (source.RowDepth(row) > 0) parent = source.RowParent(row);
        break;
    }
    // A negative row is no row. One at or past the end is the data source's
    // to ignore, and the upkeep runs all the same.
    if (row < 0) return;
    if (FocusedCell().Left == row) set_FocusedCell(Pair{});
    source.RemoveRow(row);
    rowsMovedFrom(*this, row);
    // A row past the cell key's half has no overlaps, and its key would name
    // another row's cells.
    if (cellKeyHoldsRow(row))
        for (i64 c = 0, n = iColumnCount(); c < n; ++c)
            Clear_OverlapsForCell(row, c);
    if (hasCheckColumn) {
        for (i64 c = 0; c < source.ColumnCount(); ++c) {
            if (source.Column(c)->Type != CellTypeCheckBox) continue;
            // Both take the column as callers see it.
            i64 view = c;
            mapColumnGet(view);
            if (parent > -1)
                Calculate_CheckState(parent, view);
            else
                calculate_columnCheckAllState(view);
        }
    }
    gridLineRects = {};
    InvalidateAllCells();
}

void DataViewInternals::iDeleteAllRows() {
    assertMainThread("DataViewInternals::iDeleteAllRows");
    if (EngineClosed()) return;
    AdjustContainers(-1000, -1000, false, false);
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;
    source.DeleteAllRows();
    // With a virtual count the rows are still there, all shown at the default
    // height, but the data source has set the total to 0; the layer would
    // shrink to nothing under them.
    if (source.Count() > 0)
        source.set_TotalRowsHeight(saturatingMul(source.Count(), source.DefaultRowHeight()));
    set_editingCell(Pair{});
    InvalidateAllCells();
    LastClickedCell = Pair{};
    set_FocusedCell(Pair{});
    OverlappedCells = {};
    OverlappingCells = {};
    OverlappedRows = {};
    set_iHierarchical(false);
    reset_rowtops(0);
    AdjustScrollingLayerSize();
    for (i64 c = 0; c < source.ColumnCount(); ++c) {
        if (!source.Column(c)->HasCheckAllCheckBox) continue;
        i64 view = c; // the column as callers see it
        mapColumnGet(view);
        calculate_columnCheckAllState(view);
    }
}

// ===== count, last index, unhiding

i64 DataViewInternals::iListCount() {
    const DataSource* source = boundSource();
    return source ? source->Count() : 0;
}

void DataViewInternals::set_iListCount(i64 n) {
    assertMainThread("DataViewInternals::set_iListCount");
    if (EngineClosed()) return;
    // The data source reports the change (HandeDataSource_CountChanged).
    boundSource()->set_Count(true, n);
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
}

i64 DataViewInternals::iLastIndex() {
    const DataSource* source = boundSource();
    return source ? source->LastIndex : 0;
}

void DataViewInternals::iUnhideAllRows() {
    assertMainThread("DataViewInternals::iUnhideAllRows");
    if (EngineClosed()) return;
    boundSource()->UnhideAllRows();
    restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    reset_rowtops(0);
}

std::shared_ptr<DataSource> DataViewInternals::MakeNewDataSource() {
    return std::make_shared<DataSource>();
}

} // namespace TamrinDataView::Internal
