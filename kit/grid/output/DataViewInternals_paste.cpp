// The engine's paste: the clipboard's text written from the selection's
// anchor on, each field converted by its cell's type or its column's value
// type. Selection text and copy are in _selectiontext.cpp; the rules are
// ClipboardRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/output/ClipboardRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

void DataViewInternals::iPaste() {
    assertMainThread("DataViewInternals::iPaste");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    pasteText(data && data->hasText() ? data->text() : QString());
}

void DataViewInternals::pasteField(i64 row, ViewColumn at, const QString& field) {
    const i64 column = at.value;
    const i64 type = iCellType(row, column);
    // The selection text gives a masked cell an empty field: that field says
    // nothing of the value, so it leaves the value as it is (a cut and its
    // paste lose nothing).
    if (type == CellTypeEditableMasked && field.isEmpty()) return;
    if (type == CellTypeDatePopup) {
        if (const std::optional<double> seconds = sqlDateSeconds(field))
            set_iCell(row, column, Variant::fromDate(*seconds));
        else
            set_iCell(row, column, Variant(field)); // a date cell keeps its date
        return;
    }
    if (type == CellTypeCheckBox) {
        const CheckBoxField box = checkBoxField(field);
        set_iCell(row, column, Variant(box.text));
        if (box.state) set_iCellState(row, column, true, *box.state);
        return;
    }
    if (type == CellTypePopup) {
        set_iCell(row, column, Variant(field));
        return;
    }
    const ListColumnRef col = iColumn(column);
    switch (col ? col->VarType : -1) {
    case Variant::kTypeInt32:
    case Variant::kTypeInt64:
    case Variant::kTypeSingle:
    case Variant::kTypeDouble:
    case Variant::kTypeCurrency:
        set_iCell(row, column, Variant(pasteNumber(field)));
        break;
    case Variant::kTypeDate:
        if (const std::optional<double> seconds = sqlDateSeconds(field))
            set_iCell(row, column, Variant::fromDate(*seconds));
        else
            set_iCell(row, column, Variant(field));
        break;
    case Variant::kTypeBoolean:
        set_iCell(row, column, Variant(pasteBoolean(field)));
        break;
    default:
        set_iCell(row, column, Variant(field));
        break;
    }
}

void DataViewInternals::pasteText(const QString& text) {
    assertMainThread("DataViewInternals::pasteText");
    if (EngineClosed()) return;
    const std::vector<QStringList> lines = clipboardLines(text);
    if (lines.empty()) return;
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;

    std::vector<Pair> cells;
    std::vector<i64> rows;
    if (mCellSelectionMode) {
        // The fields are in the order the columns are shown, as the
        // selection text lists them: the anchor and the walk are positions.
        // A selected cell or row that is gone is no place to paste.
        cells = cellsThatAreThere(iSelectedCells());
    } else {
        rows = rowsThatAreThere(iSelectedRows());
    }
    const PasteAnchor anchor =
        pasteAnchor(mCellSelectionMode, cells, rows, source.Count(), source.ColumnCount());

    std::vector<Pair> written;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (EngineClosed()) return;
        const i64 row = anchor.row + i64(i);
        if (row < 0) continue;
        if (row > source.Count() - 1) {
            if (anchor.confined) continue;
            // Further past the end only when a handler removed rows: the
            // rest of the block has nowhere to go.
            if (row != source.Count()) break;
            iAddRow();
            if (row > source.Count() - 1) break;
        }
        const QStringList& fields = lines[i];
        for (qsizetype j = 0; j < fields.size(); ++j) {
            const SourceColumn at(anchor.column + i64(j));
            if (at.value < 0 || at.value > source.ColumnCount() - 1) continue;
            // A CellTextChange handler may have removed rows meanwhile.
            if (row > source.Count() - 1) break;
            // What the writes, the selection and the owner's event take.
            const ViewColumn column = toViewColumn(at);
            if (anchor.confined &&
                !(mCellSelectionMode ? iSelected(row, column.value) : iSelected(row)))
                continue;
            pasteField(row, column, fields[j]);
            written.push_back(Pair{row, column.value});
            raise(events.CellTextChange, row, column.value);
            if (EngineClosed()) return;
            iInvalidateRow(row);
        }
        if (row <= source.Count() - 1) iInvalidateRow(row);
    }

    if (written.empty()) return;
    iClearSelections();
    i64 lastRow = -1;
    for (const Pair& p : written) {
        if (p.Left > source.Count() - 1) continue;
        if (mCellSelectionMode) {
            set_iSelected(p.Left, p.Right, true);
        } else if (p.Left != lastRow) {
            set_iSelected(p.Left, true);
            lastRow = p.Left;
        }
    }
}

} // namespace TamrinDataView::Internal
