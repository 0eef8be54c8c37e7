// Cell formats (alignment, colours, bold, italic, font, text size) with their
// fall-backs to the column, and cell borders (a style and a colour per edge).
// Formats notify the views of the cell; borders notify nobody.
#include "kit/grid/model/DataSource.h"

#include <stdexcept>

namespace TamrinDataView::Internal {

namespace {

// Stores cell looks in sparse maps keyed by cell: one dictionary per formatted cell, addressed by
// the key names below, and a separate map per edge for border styles and colours. Single-format
// setters go through setFormatKey, which creates the dictionary on demand and drops it once empty;
// getters read through formatValue and, for bold, italic, font and text size, fall back to the
// column's descriptor. Border accessors are thin wrappers that pick the edge's map and leave range
// checks and the removal of unset values to four shared helpers. A missing entry means unset
// throughout, which keeps the maps small.
const QString kAlignment = QStringLiteral("Alignment");
const QString kBackgroundColor = QStringLiteral("BackgroundColor");
const QString kBold = QStringLiteral("Bold");
const QString kFont = QStringLiteral("Font");
const QString kItalic = QStringLiteral("Italic");
const QString kTextColor = QStringLiteral("TextColor");
const QString kTextSize = QStringLiteral("TextSize");
const QString kVerticalAlignment = QStringLiteral("VerticalAlignment");

// A value that does not convert to a number reads as kColorUnset, the same answer as no colour at
// all.
imvaro::ColorValue colorOf(const Variant& value) {
    // A colour stored through =CellFormat may arrive as a plain number.
    return imvaro::ColorValue(value.toInt64().value_or(std::int64_t(imvaro::kColorUnset)));
}

} // namespace

// ---- Formats ------------------------------------------------------------------------

const Variant* DataSource::formatValue(std::int64_t row, std::int64_t column,
                                       const QString& key) const {
    // The key is built without a range check, so callers test row and column first. Null covers a
    // cell without a dictionary, a null dictionary and a missing key alike; otherwise the pointer
    // leads into the dictionary, so use it before the cell's formats change.
    const FormatDictionaryRef* format = dCellFormats.find(keyOf(row, column));
    return format && *format ? (*format)->find(key) : nullptr;
}

// With store false the key is removed instead of written, which is how a setter returns a cell to
// its inherited or neutral look. A row outside the table throws even for a removal, while a column
// outside it is ignored.
void DataSource::setFormatKey(std::int64_t row, std::int64_t column, const QString& key,
                              const Variant& value, bool store) {
    assertMainThread("DataSource::set_CellFormat key");
    if (!inRows(row)) throw std::out_of_range("DataSource: format setter row is outside the rows");
    if (!inColumns(column)) return;
    const std::uint64_t cell = keyOf(row, column);
    // Indexing adds an entry when the cell has none, even for a removal; the count test further
    // down takes that empty entry out again.
    FormatDictionaryRef& format = dCellFormats[cell];
    if (!format) format = std::make_shared<FormatDictionary>();
    if (store)
        format->set_Value(key, value);
    else
        format->Remove(key);
    // Keeps the rule that a cell cleared key by key has no entry, so CellFormat gives null for it
    // again. The format reference must not be used after this erase.
    if (format->Count() == 0) dCellFormats.erase(cell);
    // Raised on each call that gets this far, also when the stored value did not change.
    RaiseCellChanged(row, column, false);
}

// Zero means no alignment of the cell's own. The column's Alignment is not consulted here, so a
// caller wanting it has to ask ColumnAlignment.
std::int64_t DataSource::CellAlignment(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return 0;
    const Variant* value = formatValue(row, column, kAlignment);
    return value ? value->toInt64().value_or(0) : 0;
}

// Zero and negative values remove the key, so 0 reads back after either.
void DataSource::set_CellAlignment(std::int64_t row, std::int64_t column, std::int64_t value) {
    setFormatKey(row, column, kAlignment, Variant(value), value > 0);
}

// Without a stored colour the answer is kColorUnset; there is no column colour to fall back to.
imvaro::ColorValue DataSource::CellBackgroundColor(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return imvaro::kColorUnset;
    const Variant* value = formatValue(row, column, kBackgroundColor);
    return value ? colorOf(*value) : imvaro::kColorUnset;
}

void DataSource::set_CellBackgroundColor(std::int64_t row, std::int64_t column,
                                         imvaro::ColorValue value) {
    // Colours have no inherit value here: even all ones is stored.
    setFormatKey(row, column, kBackgroundColor, Variant::fromColor(value), true);
}

// A stored value wins over the column even when it is false, which can arrive in a dictionary
// given to set_CellFormat. Only a missing key lets the column's TextBold through.
bool DataSource::CellBold(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return false;
    const Variant* value = formatValue(row, column, kBold);
    return value ? value->toBool() : mColumns->Columns[std::size_t(column)]->TextBold;
}

// False removes the key and does not store a false, so a cell in a column with TextBold set reads
// as bold again after set_CellBold(false).
void DataSource::set_CellBold(std::int64_t row, std::int64_t column, bool value) {
    setFormatKey(row, column, kBold, Variant(true), value);
}

// Outside the table the result is an empty string; inside it a cell without its own font takes the
// column's TextFont.
QString DataSource::CellFont(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return QString();
    const Variant* value = formatValue(row, column, kFont);
    return value ? value->toString() : mColumns->Columns[std::size_t(column)]->TextFont;
}

// An empty name removes the key, giving the cell back to the column's font.
void DataSource::set_CellFont(std::int64_t row, std::int64_t column, const QString& value) {
    setFormatKey(row, column, kFont, Variant(value), !value.isEmpty());
}

bool DataSource::CellItalic(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return false;
    const Variant* value = formatValue(row, column, kItalic);
    return value ? value->toBool() : mColumns->Columns[std::size_t(column)]->TextItalic;
}

// Works like bold: true is the only value written here, and false hands the decision back to the
// column's TextItalic.
void DataSource::set_CellItalic(std::int64_t row, std::int64_t column, bool value) {
    setFormatKey(row, column, kItalic, Variant(true), value);
}

imvaro::ColorValue DataSource::CellTextColor(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return imvaro::kColorUnset;
    const Variant* value = formatValue(row, column, kTextColor);
    return value ? colorOf(*value) : imvaro::kColorUnset;
}

// The key is written for any colour, so this setter cannot remove it; set_CellFormat with null
// drops it along with the cell's other formats.
void DataSource::set_CellTextColor(std::int64_t row, std::int64_t column,
                                   imvaro::ColorValue value) {
    setFormatKey(row, column, kTextColor, Variant::fromColor(value), true);
}

// The column's TextSize applies only when the key is missing. A stored value that is not a number
// gives 0 and does not fall back.
std::int64_t DataSource::CellTextSize(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return 0;
    const Variant* value = formatValue(row, column, kTextSize);
    return value ? value->toInt64().value_or(0) : mColumns->Columns[std::size_t(column)]->TextSize;
}

// A size of 12 is stored, while 0 or less removes the key and the column's TextSize shows again.
void DataSource::set_CellTextsize(std::int64_t row, std::int64_t column, std::int64_t value) {
    setFormatKey(row, column, kTextSize, Variant(value), value > 0);
}

std::int64_t DataSource::CellVerticalAlignment(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return 0;
    const Variant* value = formatValue(row, column, kVerticalAlignment);
    return value ? value->toInt64().value_or(0) : 0;
}

void DataSource::set_CellVerticalAlignment(std::int64_t row, std::int64_t column,
                                           std::int64_t value) {
    setFormatKey(row, column, kVerticalAlignment, Variant(value), value > 0);
}

// Returns the stored dictionary itself, so edits to it change the cell without a notification.
// Copy it before giving it to another cell, as copyCellTo does, or both will share later changes.
FormatDictionaryRef DataSource::CellFormat(std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return nullptr;
    return dCellFormats.valueOr(keyOf(row, column), nullptr);
}

// Replaces the whole dictionary and keeps the caller's object, not a copy. Null removes the cell's
// formats, a row or column outside the table is ignored, and no RaiseCellChanged follows, unlike
// in setFormatKey.
void DataSource::set_CellFormat(std::int64_t row, std::int64_t column, FormatDictionaryRef format) {
    assertMainThread("DataSource::set_CellFormat");
    if (!inRows(row) || !inColumns(column)) return;
    if (format)
        dCellFormats.set(keyOf(row, column), std::move(format));
    else
        dCellFormats.erase(keyOf(row, column));
}

// ---- Borders ------------------------------------------------------------------------

std::int64_t DataSource::borderStyle(const FlatMap<std::uint64_t, std::int64_t>& store,
                                     std::int64_t row, std::int64_t column) const {
    if (!inRows(row) || !inColumns(column)) return 0;
    return store.valueOr(keyOf(row, column), 0);
}

// Only styles above zero are kept. HasCellBorders relies on this, since it looks at whether the
// maps are empty and not at their values.
void DataSource::setBorderStyle(FlatMap<std::uint64_t, std::int64_t>& store, std::int64_t row,
                                std::int64_t column, std::int64_t style) {
    assertMainThread("DataSource::set_CellBorder");
    // A cell outside the table has no edges to style.
    if (!inRows(row) || !inColumns(column)) return;
    if (style > 0)
        store.set(keyOf(row, column), style);
    else
        store.erase(keyOf(row, column));
}

// The caller supplies the colour for an edge without one, and gets the same fallback for a cell
// outside the table.
imvaro::ColorValue DataSource::borderColor(const FlatMap<std::uint64_t, imvaro::ColorValue>& store,
                                           std::int64_t row, std::int64_t column,
                                           imvaro::ColorValue fallback) const {
    if (!inRows(row) || !inColumns(column)) return fallback;
    return store.valueOr(keyOf(row, column), fallback);
}

// kColorUnset erases the entry, so the reader's fallback applies again. The colour is independent
// of the style: it may be set on an edge without a style and stays when the style is removed.
void DataSource::setBorderColor(FlatMap<std::uint64_t, imvaro::ColorValue>& store, std::int64_t row,
                                std::int64_t column, imvaro::ColorValue color) {
    assertMainThread("DataSource::set_CellBorderColor");
    if (!inRows(row) || !inColumns(column)) return;
    if (color == imvaro::kColorUnset)
        store.erase(keyOf(row, column));
    else
        store.set(keyOf(row, column), color);
}

// Each edge belongs to its own cell: the bottom of one cell and the top of the cell below are
// separate entries, and setting one does not change the other.
std::int64_t DataSource::CellBorderTop(std::int64_t row, std::int64_t column) const {
    return borderStyle(dCellBordersTop, row, column);
}
void DataSource::set_CellBorderTop(std::int64_t row, std::int64_t column, std::int64_t style) {
    setBorderStyle(dCellBordersTop, row, column, style);
}
std::int64_t DataSource::CellBorderLeft(std::int64_t row, std::int64_t column) const {
    return borderStyle(dCellBordersLeft, row, column);
}
void DataSource::set_CellBorderLeft(std::int64_t row, std::int64_t column, std::int64_t style) {
    setBorderStyle(dCellBordersLeft, row, column, style);
}
std::int64_t DataSource::CellBorderBottom(std::int64_t row, std::int64_t column) const {
    return borderStyle(dCellBordersBottom, row, column);
}
void DataSource::set_CellBorderBottom(std::int64_t row, std::int64_t column, std::int64_t style) {
    setBorderStyle(dCellBordersBottom, row, column, style);
}
std::int64_t DataSource::CellBorderRight(std::int64_t row, std::int64_t column) const {
    return borderStyle(dCellBordersRight, row, column);
}
void DataSource::set_CellBorderRight(std::int64_t row, std::int64_t column, std::int64_t style) {
    setBorderStyle(dCellBordersRight, row, column, style);
}

imvaro::ColorValue DataSource::CellBorderColorTop(std::int64_t row, std::int64_t column,
                                                  imvaro::ColorValue fallback) const {
    return borderColor(dCellBorderColorsTop, row, column, fallback);
}
void DataSource::set_CellBorderColorTop(std::int64_t row, std::int64_t column,
                                        imvaro::ColorValue color) {
    setBorderColor(dCellBorderColorsTop, row, column, color);
}
imvaro::ColorValue DataSource::CellBorderColorLeft(std::int64_t row, std::int64_t column,
                                                   imvaro::ColorValue fallback) const {
    return borderColor(dCellBorderColorsLeft, row, column, fallback);
}
void DataSource::set_CellBorderColorLeft(std::int64_t row, std::int64_t column,
                                         imvaro::ColorValue color) {
    setBorderColor(dCellBorderColorsLeft, row, column, color);
}
imvaro::ColorValue DataSource::CellBorderColorBottom(std::int64_t row, std::int64_t column,
                                                     imvaro::ColorValue fallback) const {
    return borderColor(dCellBorderColorsBottom, row, column, fallback);
}
void DataSource::set_CellBorderColorBottom(std::int64_t row, std::int64_t column,
                                           imvaro::ColorValue color) {
    setBorderColor(dCellBorderColorsBottom, row, column, color);
}
imvaro::ColorValue DataSource::CellBorderColorRight(std::int64_t row, std::int64_t column,
                                                    imvaro::ColorValue fallback) const {
    return borderColor(dCellBorderColorsRight, row, column, fallback);
}
void DataSource::set_CellBorderColorRight(std::int64_t row, std::int64_t column,
                                          imvaro::ColorValue color) {
    setBorderColor(dCellBorderColorsRight, row, column, color);
}

// Empties styles and colours together, so an edge styled afterwards does not pick up an old
// colour.
void DataSource::ClearBorders() {
    assertMainThread("DataSource::ClearBorders");
    dCellBorderColorsBottom.clear();
    dCellBorderColorsLeft.clear();
    dCellBorderColorsRight.clear();
    dCellBorderColorsTop.clear();
    dCellBordersBottom.clear();
    dCellBordersLeft.clear();
    dCellBordersRight.clear();
    dCellBordersTop.clear();
}

// A quick test for the whole table that visits no cells. Colours do not count: a table with edge
// colours but no styles answers false.
bool DataSource::HasCellBorders() const {
    return !dCellBordersLeft.empty() || !dCellBordersRight.empty() || !dCellBordersTop.empty() ||
           !dCellBordersBottom.empty();
}

} // namespace TamrinDataView::Internal
