// Cells of the data source: values and their column VarType, effective cell
// types, the texts the grid shows (numbers, pop-ups, dates, whole rows,
// columns and tables), the per-cell and per-row attributes, and filling a
// table, a column or a row from tab- and line-separated text.
#include "kit/grid/model/ColumnSpaces.h"
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/NumberFormat.h"

#include <QLocale>
#include <algorithm>

namespace TamrinDataView::Internal {

// ---- Values and types ---------------------------------------------------------------

Variant DataSource::CellValue(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return Variant();
    return dCellVals.valueOr(keyOf(row, column), Variant());
}

// Stores one value, or spreads a text over several cells when an index is negative: fillFromText
// then splits the string and comes back here with real indices. A negative index with any other
// kind of value does nothing. No notification goes out to the attached views from here.
void DataSource::set_CellValue(std::int64_t row, std::int64_t column, const Variant& value) {
    assertMainThread("DataSource::set_CellValue");
    // This has to come before the bounds check below, which would otherwise turn away the -1 that
    // stands for a whole row, column or table.
    if (row < 0 || column < 0) {
        if (value.isString()) fillFromText(row, column, *value.toText());
        return;
    }
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    // Nil is kept as the absence of an entry, so CellValue reads it back as nil. The column's
    // VarType stays as the last non-nil write left it.
    if (value.isNil()) {
        dCellVals.erase(key);
        return;
    }
    // The VarType belongs to the column, not the cell: the latest non-nil value written to any of
    // its rows decides it.
    mColumns->Columns[std::size_t(column)]->VarType = value.VarType();
    dCellVals.set(key, value);
}

// A cell's own type wins over the column's Type. A row that is not stored still gets the column's
// type, so this also answers for rows that hold no data.
std::int64_t DataSource::CellType(std::int64_t row, std::int64_t column) const {
    if (!inColumns(column)) return CellTypeDefault;
    const std::int64_t columnType = mColumns->Columns[std::size_t(column)]->Type;
    if (!isStoredRow(row) || dCellTypes.empty()) return columnType;
    return dCellTypes.valueOr(keyOf(row, column), columnType);
}

// CellType already falls back to the column's Type, so ColumnType is asked only when both the cell
// and the column are at the default.
std::int64_t effectiveCellType(const DataSource& source, std::int64_t row, SourceColumn column) {
    if (column.value < 0 || column.value >= source.ColumnCount()) return CellTypeDefault;
    const std::int64_t own = source.CellType(row, column.value);
    return own != CellTypeDefault ? own : source.ColumnType(column.value);
}

void DataSource::set_CellType(std::int64_t row, std::int64_t column, std::int64_t type) {
    assertMainThread("DataSource::set_CellType");
    if (!isStoredRow(row) || !inColumns(column)) return;
    // The default type means no override, so the cell follows its column again. A cell therefore
    // cannot be held at the default inside a column of another type.
    if (type == CellTypeDefault)
        dCellTypes.erase(keyOf(row, column));
    else
        dCellTypes.set(keyOf(row, column), type);
}

VariantArray DataSource::ColumnData(std::int64_t column) const {
    VariantArray values;
    const std::int64_t count = Count();
    // Only the room is limited by the stored rows; the loop still covers the whole count. With a
    // count of 1000 and 10 stored rows, room is made for 10, and 1000 values come back, the last
    // 990 of them nil.
    values.reserve(std::size_t(std::min<std::int64_t>(count, std::int64_t(Rows.size()))));
    for (std::int64_t row = 0; row < count; ++row)
        values.push_back(CellValue(row, column));
    return values;
}

void DataSource::set_ColumnData(std::int64_t column, const VariantArray& values) {
    assertMainThread("DataSource::set_ColumnData");
    // Another column than an existing one does nothing (and -1 does not
    // become the fill of whole rows).
    if (!inColumns(column)) return;
    // Every row is written: a short array clears the rows it does not reach, and surplus values
    // are ignored. With 5 stored rows and 3 values, rows 3 and 4 become nil.
    const std::int64_t count = Count();
    for (std::int64_t row = 0; row < count; ++row)
        set_CellValue(row, column,
                      std::size_t(row) < values.size() ? values[std::size_t(row)] : Variant());
}

// ---- Texts ----------------------------------------------------------------------------

QString DataSource::CellText(std::int64_t row, std::int64_t column) const {
    // Past the stored rows, so in virtual mode every cell, even a row number.
    if (row < -1 || column < -1 || row >= std::int64_t(Rows.size()) || column >= ColumnCount())
        return QString();
    // Testing the row first is what makes (-1, -1) the whole table: each line is then asked for
    // with column -1 and comes back joined by tabs. Swapping the two tests would put whole columns
    // side by side instead.
    if (row == -1) {
        QStringList lines;
        const std::int64_t count = Count();
        lines.reserve(qsizetype(count));
        for (std::int64_t r = 0; r < count; ++r)
            lines << CellText(r, column);
        return lines.join(u'\n');
    }
    if (column == -1) {
        QStringList parts;
        for (std::int64_t c = 0; c < ColumnCount(); ++c)
            parts << CellText(row, c);
        return parts.join(u'\t');
    }
    const ListColumn& col = *mColumns->Columns[std::size_t(column)];
    // The number is the zero-based source row and needs no stored value. The column's Type
    // decides, so a type set on the single cell has no say here.
    if (col.Type == CellTypeRowNumber) return QString::number(row);
    if (!isStoredRow(row)) return QString();
    const std::int64_t type = CellType(row, column);
    const std::uint64_t key = keyOf(row, column);
    const Variant* value = dCellVals.find(key);

    // Dates come before the format string, so a column's FormatString has no effect on them. A
    // cell without a value shows the epoch date, not an empty text.
    if (type == CellTypeDatePopup || type == CellTypeDateText) {
        // A value that is no number of seconds reads as none: 1 January 1904.
        const double seconds = value ? value->toDouble().value_or(0.0) : 0.0;
        const QDate date = dateTimeFrom1904Seconds(seconds)
                               .value_or(QDateTime(dateEpoch1904(), QTime(0, 0)))
                               .date();
        return QLocale().toString(date, QLocale::ShortFormat);
    }
    if (type == CellTypePopup) {
        // The cell's own list shows its own choice, and the cell's value is not applied to it.
        // Without one, the value picks the entry in the column's list.
        OptionListRef list = dCellOptionLists.valueOr(key, nullptr);
        if (!list && col.OptionList) {
            // The column's list is shared by its cells, so the index goes into a clone; setting it
            // on the original would change the choice for the others.
            list = col.OptionList->Clone();
            // A value that is no whole number reads as none: the list's own choice.
            if (value && !value->isNil())
                if (const std::optional<std::int64_t> index = value->toInt64())
                    list->Index = *index;
        }
        // With neither a cell list nor a column list, the pop-up cell falls through and shows its
        // value like an ordinary one.
        if (list) return list->StringValue();
    }
    // This precedes the formatting so that an empty cell stays empty instead of showing a
    // formatted zero.
    if (!value || value->isNil()) return QString();
    const QString& format = col.FormatString;
    if (!format.isEmpty()) {
        if (const std::optional<double> number = value->toDouble())
            if (const std::optional<QString> text = formatNumber(*number, format)) return *text;
        // In a column with a format, a value that is no number, or that formatNumber turns down,
        // shows as zero in that format. A stored "abc" thus never appears as text there.
        return formatNumber(0.0, format).value_or(QString());
    }
    // Only floating-point kinds take the default format; the others, whole numbers included, use
    // their own text.
    if (value->kind() == Variant::Kind::Double || value->kind() == Variant::Kind::Single)
        return formatNumber(*value->toDouble(), kDefaultFloatFormat)
            .value_or(QStringLiteral("0.0"));
    return value->toText().value_or(QString());
}

// Gives the stored string itself, without building a new text as CellText does. Null means either
// that the cell holds no string or that CellText must be asked. The column must exist, since it is
// used as an index unchecked, and the pointer should not be kept across a change to the cell.
const QString* DataSource::plainCellString(std::int64_t row, std::int64_t column) const {
    // The cases in which CellText above shows something else than the
    // stored text: row numbers, dates, pop-ups, format strings.
    const ListColumn& col = *mColumns->Columns[std::size_t(column)];
    // These tests must stay in step with CellText: a new special display there needs a null here,
    // or the raw string is taken for the shown text. Null is also given where CellText would end
    // up with the stored text, as for a pop-up without a list.
    if (col.Type == CellTypeRowNumber || !col.FormatString.isEmpty()) return nullptr;
    const std::int64_t type = CellType(row, column);
    if (type == CellTypeDatePopup || type == CellTypeDateText || type == CellTypePopup)
        return nullptr;
    const Variant* value = dCellVals.find(keyOf(row, column));
    return value ? value->stringValue() : nullptr;
}

// ---- Filling from text ----------------------------------------------------------------

void DataSource::setCellString(std::int64_t row, std::int64_t column, const QString& text) {
    // Storing a string also makes the column's VarType that of a string.
    set_CellValue(row, column, Variant(text));
}

// The counterpart of CellText's -1 indices: (row, -1) fills a row, (-1, column) a column and (-1,
// -1) the table. Only the table form changes the number of rows and columns.
void DataSource::fillFromText(std::int64_t row, std::int64_t column, const QString& text) {
    // An empty text leaves the cells as they are; it does not clear them.
    if (text.isEmpty()) return;
    if (column == -1 && row >= 0) {
        // One row: the text is split at tabs only; a line end stays in its part.
        const QStringList parts = text.split(u'\t');
        // Surplus parts are dropped and columns without a part keep their value. In a row of three
        // columns, "a\tb" writes columns 0 and 1 and leaves 2 alone.
        for (qsizetype j = 0; j < parts.size() && j < ColumnCount(); ++j)
            setCellString(row, j, parts[j]);
        return;
    }
    // Past this point the row is -1 and the column is -1 or more, so only the column and table
    // fills remain.
    if (row != -1 || column < -1) return;
    QString normalized = text;
    // The pair must be replaced before the single \r; otherwise "a\r\nb" would give three lines
    // with an empty one in the middle.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = normalized.split(u'\n');
    if (column >= 0) {
        // The table does not grow here: lines beyond the stored rows are dropped. A line end at
        // the close of the text counts as one more, empty line, which is written to the next row
        // if there is one.
        for (qsizetype i = 0; i < lines.size() && i < std::int64_t(Rows.size()); ++i)
            setCellString(i, column, lines[i]);
        return;
    }
    // The whole table: columns from the first line (bounded, since the text
    // may come from outside), one stored row per line.
    const std::int64_t columns =
        std::min<std::int64_t>(lines.front().count(u'\t') + 1, kMaxColumnCount);
    // Both sizes must be set before the filling, since set_CellValue ignores cells outside them.
    // For "a\tb\nc\td\te" this makes two columns and two rows, and the "e" is dropped.
    set_ColumnCount(columns);
    set_Count(true, lines.size());
    // The recursion goes one level deep, as a row of 0 or more takes the single-row branch above.
    // An empty line writes nothing to its row.
    for (qsizetype i = 0; i < lines.size(); ++i)
        fillFromText(i, -1, lines[i]);
}

// ---- Cell attributes ------------------------------------------------------------------

std::int64_t DataSource::CellState(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return CheckStateUnchecked;
    return dCellStates.valueOr(keyOf(row, column), CheckStateUnchecked);
}

void DataSource::set_CellState(std::int64_t row, std::int64_t column, std::int64_t state) {
    assertMainThread("DataSource::set_CellState");
    if (!isStoredRow(row) || !inColumns(column)) return;
    // States below CheckStateChecked are not stored and read back as CheckStateUnchecked, whatever
    // the number was. Higher states are kept as given.
    if (state < CheckStateChecked)
        dCellStates.erase(keyOf(row, column));
    else
        dCellStates.set(keyOf(row, column), state);
}

bool DataSource::CellCheck(std::int64_t row, std::int64_t column) const {
    // A stored state above CheckStateChecked counts as not checked here; use CellState to tell it
    // apart.
    return CellState(row, column) == CheckStateChecked;
}

void DataSource::set_CellCheck(std::int64_t row, std::int64_t column, bool checked) {
    set_CellState(row, column, checked ? CheckStateChecked : CheckStateUnchecked);
}

bool DataSource::CellCheckEnabled(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return false;
    // Despite its name the set holds the cells whose check is disabled, so a cell that was never
    // touched is enabled.
    return !dCellChecksEnabled.contains(keyOf(row, column));
}

void DataSource::set_CellCheckEnabled(std::int64_t row, std::int64_t column, bool enabled) {
    assertMainThread("DataSource::set_CellCheckEnabled");
    if (!isStoredRow(row) || !inColumns(column)) return;
    if (enabled)
        dCellChecksEnabled.erase(keyOf(row, column));
    else
        dCellChecksEnabled.insert(keyOf(row, column));
}

CellContainerRef DataSource::CellContainer(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return nullptr;
    // A stored nil hides the column's container for this cell.
    if (const CellContainerRef* own = dCellContainers.find(keyOf(row, column))) return *own;
    return mColumns->Columns[std::size_t(column)]->CellContainer;
}

void DataSource::set_CellContainer(std::int64_t row, std::int64_t column,
                                   CellContainerRef container) {
    assertMainThread("DataSource::set_CellContainer");
    // A null container is stored, not erased, and from then on hides the column's. This setter
    // therefore cannot make the cell follow its column again.
    if (isStoredRow(row) && inColumns(column))
        dCellContainers.set(keyOf(row, column), std::move(container));
}

// The result is the cell's own list if it has one, so changes to it reach the cell. Otherwise it
// is a fresh clone of the column's list on each call, and changes to that are lost unless handed
// to set_CellOptionList.
OptionListRef DataSource::CellOptionList(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return nullptr;
    const std::uint64_t key = keyOf(row, column);
    if (const OptionListRef* own = dCellOptionLists.find(key)) return *own;
    const OptionListRef& shared = mColumns->Columns[std::size_t(column)]->OptionList;
    if (!shared) return nullptr;
    OptionListRef clone = shared->Clone();
    if (const Variant* value = dCellVals.find(key))
        if (const std::optional<std::int64_t> index = value->toInt64(); index && *index >= 0)
            clone->Index = *index;
    return clone;
}

void DataSource::set_CellOptionList(std::int64_t row, std::int64_t column, OptionListRef list) {
    assertMainThread("DataSource::set_CellOptionList");
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    if (list)
        dCellOptionLists.set(key, std::move(list));
    else
        dCellOptionLists.erase(key);
    // The type is set even when a null list has just removed the cell's own: the cell is then a
    // pop-up that draws on the column's list, if there is one.
    dCellTypes.set(key, CellTypePopup);
}

QImage DataSource::CellPicture(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return QImage();
    return dCellPictures.valueOr(keyOf(row, column), QImage());
}

void DataSource::set_CellPicture(std::int64_t row, std::int64_t column, const QImage& picture) {
    assertMainThread("DataSource::set_CellPicture");
    if (!isStoredRow(row) || !inColumns(column)) return;
    // A null picture is the same as none when read, so no entry is kept for it.
    if (picture.isNull())
        dCellPictures.erase(keyOf(row, column));
    else
        dCellPictures.set(keyOf(row, column), picture);
}

Variant DataSource::CellTag(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return Variant();
    return dCellTags.valueOr(keyOf(row, column), Variant());
}

void DataSource::set_CellTag(std::int64_t row, std::int64_t column, const Variant& tag) {
    assertMainThread("DataSource::set_CellTag");
    if (!isStoredRow(row) || !inColumns(column)) return;
    const std::uint64_t key = keyOf(row, column);
    // Removing the tag leaves the cell's type alone, even if an earlier tag had made it a pop-up.
    if (tag.isNil()) {
        dCellTags.erase(key);
        return;
    }
    dCellTags.set(key, tag);
    // A tag that holds an OptionList turns the cell into a pop-up. Only the type changes: the list
    // stays in the tag and is not entered in dCellOptionLists.
    if (tag.toObject<OptionList>()) dCellTypes.set(key, CellTypePopup);
}

QString DataSource::CellHelpTag(std::int64_t row, std::int64_t column) const {
    if (!isStoredRow(row) || !inColumns(column)) return QString();
    return dCellHelpTags.valueOr(keyOf(row, column), QString());
}

void DataSource::set_CellHelpTag(std::int64_t row, std::int64_t column, const QString& text) {
    assertMainThread("DataSource::set_CellHelpTag");
    if (!isStoredRow(row) || !inColumns(column)) return;
    if (text.isEmpty())
        dCellHelpTags.erase(keyOf(row, column));
    else
        dCellHelpTags.set(keyOf(row, column), text);
}

std::int64_t DataSource::CellTextWrapMode(std::int64_t row, std::int64_t column) const {
    // -1 says that the cell has no wrap mode of its own, which is also the answer for a cell
    // outside the table.
    if (!isStoredRow(row) || !inColumns(column)) return -1;
    return dCellTextWrapModes.valueOr(keyOf(row, column), -1);
}

void DataSource::set_CellTextWrapMode(std::int64_t row, std::int64_t column, std::int64_t mode) {
    assertMainThread("DataSource::set_CellTextWrapMode");
    if (!isStoredRow(row) || !inColumns(column)) return;
    // Any negative mode removes the entry, so -5 reads back as -1.
    if (mode < 0)
        dCellTextWrapModes.erase(keyOf(row, column));
    else
        dCellTextWrapModes.set(keyOf(row, column), mode);
}

// ---- Row attributes ------------------------------------------------------------------

QImage DataSource::RowPicture(std::int64_t row) const {
    if (!isStoredRow(row)) return QImage();
    // The key is the entry in Rows, not the row's position, so a picture stays with its entry when
    // the entries change places. The row tags below work the same way.
    return dRowPictures.valueOr(Rows[std::size_t(row)], QImage());
}

void DataSource::set_RowPicture(std::int64_t row, const QImage& picture) {
    assertMainThread("DataSource::set_RowPicture");
    if (!isStoredRow(row)) return;
    if (picture.isNull())
        dRowPictures.erase(Rows[std::size_t(row)]);
    else
        dRowPictures.set(Rows[std::size_t(row)], picture);
}

Variant DataSource::RowTag(std::int64_t row) const {
    if (!isStoredRow(row)) return Variant();
    return dRowTags.valueOr(Rows[std::size_t(row)], Variant());
}

// Unlike set_CellTag, this keeps an entry for nil; RowTag gives nil with or without one.
void DataSource::set_RowTag(std::int64_t row, const Variant& tag) {
    assertMainThread("DataSource::set_RowTag");
    // A nil tag is stored like any other.
    if (isStoredRow(row)) dRowTags.set(Rows[std::size_t(row)], tag);
}

} // namespace TamrinDataView::Internal
