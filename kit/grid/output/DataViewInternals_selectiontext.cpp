// The engine's selection as text, copy and cut: the one exchange format of
// the grid (fields by TAB, lines by CR LF). Paste is in _paste.cpp; the
// field and line rules are ClipboardRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/model/OptionList.h"
#include "kit/grid/output/ClipboardRules.h"
#include "kit/grid/output/DragPayload.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace TamrinDataView::Internal {

// ===== clipboard, printing, PDF and XML

using i64 = DataViewInternals::i64;

namespace {
// Fields of a line, and lines, of the selection text.
constexpr QLatin1Char kFieldSeparator('\t');
constexpr QLatin1String kLineEnd("\r\n");

// A masked cell that shows something. Its text never goes to the
// clipboard, so a cut must not take it away.
bool holdsMaskedValue(const DataSource& source, i64 row, SourceColumn column) {
    if (!isMaskedCell(source, row, column)) return false;
    if (!source.CellText(row, column.value).isEmpty()) return true;
    const Variant value = source.CellValue(row, column.value);
    return !value.isNil() && !value.toString().isEmpty();
}

bool rowHoldsMaskedValue(const DataSource& source, i64 row) {
    for (i64 c = 0, n = source.ColumnCount(); c < n; ++c)
        if (holdsMaskedValue(source, row, SourceColumn(c))) return true;
    return false;
}
} // namespace

QString DataViewInternals::selectionField(i64 row, SourceColumn column, bool rowMode) {
    return selectionField(*iDataSource(), row, column, rowMode);
}

QString DataViewInternals::selectionField(DataSource& source, i64 row, SourceColumn at,
                                          bool rowMode) {
    const i64 column = at.value;
    switch (effectiveCellType(source, row, at)) {
    case CellTypeDatePopup:
        return sqlDateText(source.CellValue(row, column).toDouble().value_or(0.0));
    case CellTypeCheckBox:
        return source.CellText(row, column) + QLatin1Char(':') +
               QString::number(source.CellState(row, column));
    case CellTypeEditableMasked:
        // What is masked on screen never leaves the grid in the clear (and
        // so a cut leaves it where it is).
        return {};
    case CellTypePopup:
        if (rowMode) {
            if (const OptionListRef list = source.CellOptionList(row, column))
                return list->StringValue();
        }
        return source.CellText(row, column);
    default:
        break;
    }
    if (rowMode) {
        const Variant value = source.CellValue(row, column);
        if (!value.isNil()) return value.toString();
    }
    return source.CellText(row, column);
}

QString DataViewInternals::SelectionAsText() {
    assertMainThread("DataViewInternals::SelectionAsText");
    if (EngineClosed()) return {};
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;
    const i64 columns = source.ColumnCount();
    QString out;
    if (mCellSelectionMode) {
        // A selected cell that is gone is no part of the box.
        const std::vector<Pair> cells = cellsThatAreThere(source.SelectedCells());
        if (cells.empty()) return {};
        i64 top = source.Count() - 1, left = columns - 1, bottom = 0, right = 0;
        for (const Pair& p : cells) {
            bottom = std::max(bottom, p.Left);
            top = std::min(top, p.Left);
            right = std::max(right, p.Right);
            left = std::min(left, p.Right);
        }
        for (i64 r = top; r <= bottom; ++r) {
            if (r > top) out += kLineEnd;
            for (i64 c = left; c <= right; ++c) {
                if (c > left) out += kFieldSeparator;
                if (source.Selected(r, c)) out += selectionField(source, r, SourceColumn(c), false);
            }
        }
        return out;
    }
    // A selected row that is gone gives no line.
    return rowLines(source, rowsThatAreThere(source.SelectedRows(false)));
}

QString DataViewInternals::rowLines(DataSource& source, const std::vector<i64>& rows) {
    const i64 columns = source.ColumnCount();
    QString out;
    bool first = true;
    for (const i64 r : rows) {
        if (!first) out += kLineEnd;
        first = false;
        for (i64 c = 0; c < columns; ++c) {
            if (c > 0) out += kFieldSeparator;
            out += selectionField(source, r, SourceColumn(c), true);
        }
    }
    return out;
}

namespace {
void putOnClipboard(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("text/tab-separated-values"), text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}
} // namespace

void DataViewInternals::iCopy() {
    assertMainThread("DataViewInternals::iCopy");
    putOnClipboard(SelectionAsText());
}

void DataViewInternals::iCut() {
    assertMainThread("DataViewInternals::iCut");
    if (EngineClosed()) return;
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;
    // A cut removes exactly the rows whose text it puts on the clipboard. A
    // row's removal takes its subtree, so a row goes only when every row of
    // its subtree is on the clipboard and none holds a masked value (which
    // is not on the clipboard and could not be pasted back).
    std::vector<i64> doomed;
    if (mCellSelectionMode) {
        const QString text = SelectionAsText();
        if (text.isEmpty()) return;
        putOnClipboard(text);
        const i64 columns = source.ColumnCount();
        std::vector<Pair> cells = source.SelectedCells();
        std::sort(cells.begin(), cells.end(), [](const Pair& a, const Pair& b) {
            return a.Left != b.Left ? a.Left < b.Left : a.Right < b.Right;
        });
        // Rows whose every cell is on the clipboard, with no masked value.
        std::vector<i64> whole;
        for (std::size_t i = 0; i < cells.size();) {
            const i64 row = cells[i].Left;
            i64 inRow = 0;
            bool keepsMasked = false;
            for (; i < cells.size() && cells[i].Left == row; ++i, ++inRow) {
                // A masked value is not on the clipboard: it stays.
                if (holdsMaskedValue(source, row, SourceColumn(cells[i].Right)))
                    keepsMasked = true;
                else
                    source.set_CellValue(row, cells[i].Right, Variant(QString()));
            }
            if (columns > 0 && inRow >= columns && !keepsMasked) whole.push_back(row);
        }
        for (const i64 row : whole) {
            const std::vector<i64> taken = source.RowsRemovedWith({row});
            if (std::all_of(taken.begin(), taken.end(), [&](i64 r) {
                    return std::binary_search(whole.begin(), whole.end(), r);
                }))
                doomed.push_back(row);
        }
    } else {
        std::vector<i64> cut;
        for (const i64 row : source.SelectedRows(false)) {
            const std::vector<i64> taken = source.RowsRemovedWith({row});
            if (std::none_of(taken.begin(), taken.end(),
                             [&](i64 r) { return rowHoldsMaskedValue(source, r); }))
                cut.insert(cut.end(), taken.begin(), taken.end());
        }
        std::sort(cut.begin(), cut.end());
        cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
        if (cut.empty()) return;
        // An empty text cuts nothing, as an empty selection does.
        const QString text = rowLines(source, cut);
        if (text.isEmpty()) return;
        putOnClipboard(text);
        doomed = std::move(cut);
    }
    if (!doomed.empty()) {
        const i64 first = *std::min_element(doomed.begin(), doomed.end());
        const Pair focused = FocusedCell();
        if (std::find(doomed.begin(), doomed.end(), focused.Left) != doomed.end())
            set_FocusedCell(Pair{});
        // One removal: row by row from the last it would cost a shift of the
        // rows below for every removed row.
        source.RemoveRows(doomed);
        reset_rowtops(first);
        restartDeferredPass(*AddRowCompleteTimer, AddRowCompletePass);
    }
    InvalidateAllCells();
}

} // namespace TamrinDataView::Internal
