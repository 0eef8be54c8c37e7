// Cell styles: alignment, vertical alignment, background and text colour,
// font, text size, bold, italic, wrap mode, cell type, help tag and the four
// edges' border styles and colours, by view column. Getters fall back from
// the cell to its column, the grid and a constant; setters store the cell's
// own value and ask for its redraw. Drawing the styles is in render/.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/color.h"
#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

// ===== cell styles

using i64 = DataViewInternals::i64;
using ColorValue = DataViewInternals::ColorValue;

namespace {

// Zero means nothing set for alignment, vertical alignment and text size, and sends the getters on
// to the next level. Colours are compared with kColorUnset instead, a font is unset when its name
// is empty, and a wrap mode of 0 is a real mode.
constexpr i64 kUnset = 0;
constexpr i64 kDefaultAlignment = 1;         // left
constexpr i64 kDefaultVerticalAlignment = 2; // middle
constexpr ColorValue kUnsetBorderColor = 0;  // read as black; the drawing has its own fallback

} // namespace

// The format setters of the data source refuse a row outside its rows (they
// throw), so the engine stops such rows first (rowInTable); the other setters
// ignore them.

// ===== alignment

i64 DataViewInternals::iCellAlignment(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellAlignment");
    // mapColumn rewrites its argument in place, from the view's column index to the data source's.
    // From here on column is the source's index and no longer fits calls that expect a view
    // column.
    mapColumn(column);
    // The getters need no closed check. With no source bound, iDataSource answers a detached one
    // on a closed grid, and on an open grid creates and binds one, so even this read can run the
    // column layout. The local pointer keeps both lookups below on the same source.
    std::shared_ptr<DataSource> source = iDataSource();
    i64 v = source->CellAlignment(row, column);
    // Column answers with a prototype for an index outside the columns, so its result is followed
    // without a range check. A cell at 0 in a column at 3 gives 3; with both at 0 the next line
    // gives 1.
    if (v == kUnset) v = source->Column(column)->Alignment;
    if (v == kUnset) v = kDefaultAlignment;
    return v;
}

void DataViewInternals::set_iCellAlignment(i64 row, i64 column, i64 value) {
    assertMainThread("DataViewInternals::set_iCellAlignment");
    // This check comes before iDataSource, which on a closed grid may answer the detached source;
    // the value would then be stored where the grid does not draw from.
    if (EngineClosed()) return;
    mapColumn(column);
    // The test follows the mapping because the mapped index is the one the source receives.
    if (column < 0) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellAlignment(row, column, value);
    // All cells are marked, so no view column has to be kept for the redraw, unlike in the setters
    // that call iInvalidateCell.
    InvalidateAllCells();
}

// This has one level more than the horizontal alignment: the grid's own setting stands between the
// column and the constant. With the cell and column at 0, a grid value of 3 gives 3 and a grid
// value of 0 gives 2, so the result is never 0.
i64 DataViewInternals::iCellVerticalAlignment(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellVerticalAlignment");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    i64 v = source->CellVerticalAlignment(row, column);
    if (v == kUnset) v = source->Column(column)->VerticalAlignment;
    if (v == kUnset) v = mVerticalAlignment;
    if (v == kUnset) v = kDefaultVerticalAlignment;
    return v;
}

void DataViewInternals::set_iCellVerticalAlignment(i64 row, i64 column, i64 value) {
    assertMainThread("DataViewInternals::set_iCellVerticalAlignment");
    if (EngineClosed()) return;
    mapColumn(column);
    if (column < 0) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    // Zero is passed on like other values; as the getter takes 0 for unset, it makes the cell
    // follow its column again.
    source->set_CellVerticalAlignment(row, column, value);
    InvalidateAllCells();
}

// ===== colours

ColorValue DataViewInternals::iCellBackgroundColor(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBackgroundColor");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    ColorValue v = source->CellBackgroundColor(row, column);
    // The column's colour is asked before the row's, so a coloured column covers the row colour in
    // its cells. RowBGColor is the last level, and its answer is returned unchecked.
    if (v == imvaro::kColorUnset) v = source->Column(column)->BGColor;
    if (v == imvaro::kColorUnset) v = RowBGColor(row);
    return v;
}

void DataViewInternals::set_iCellBackgroundColor(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellBackgroundColor");
    if (EngineClosed()) return;
    // The source stores by its own column index while iInvalidateCell takes the view's, so the
    // view index is saved before mapColumn overwrites it. If view column 2 shows source column 5,
    // the colour is stored at 5 and the redraw is asked for 2.
    const i64 viewColumn = column;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellBackgroundColor(row, column, color);
    iInvalidateCell(row, viewColumn);
}

ColorValue DataViewInternals::iCellTextColor(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellTextColor");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    ColorValue v = source->CellTextColor(row, column);
    if (v == imvaro::kColorUnset) v = source->Column(column)->TextColor;
    // Text has no row level: after the cell and the column comes the grid's text colour.
    if (v == imvaro::kColorUnset) v = iTextColor();
    return v;
}

// Text colour, font, size, bold and italic: the data source's cell-changed
// notification redraws the cell.
void DataViewInternals::set_iCellTextColor(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellTextColor");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellTextColor(row, column, color);
}

// ===== font

QString DataViewInternals::iCellFont(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellFont");
    mapColumn(column);
    // The data source answers the column's font for a cell without one.
    QString v = iDataSource()->CellFont(row, column);
    // An empty name here means that neither the cell nor its column has a font. iTextFont turns an
    // empty grid font into "System", so callers do not get an empty name.
    if (v.isEmpty()) v = iTextFont();
    return v;
}

void DataViewInternals::set_iCellFont(i64 row, i64 column, const QString& name) {
    assertMainThread("DataViewInternals::set_iCellFont");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellFont(row, column, name);
}

i64 DataViewInternals::iCellTextSize(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellTextSize");
    mapColumn(column);
    i64 v = iDataSource()->CellTextSize(row, column); // the column's when the cell has none
    // The grid's size is a double and may have a fraction, while a cell's size is whole, hence the
    // conversion. A grid size of 0.0 is itself unset: iTextSize then answers the system font's
    // size, which is at least 1.
    if (v == kUnset) v = imvaro::toInt64Saturating(iTextSize());
    return v;
}

void DataViewInternals::set_iCellTextSize(i64 row, i64 column, i64 size) {
    assertMainThread("DataViewInternals::set_iCellTextSize");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellTextsize(row, column, size);
}

// A bool has no unset value to fall back from, so the source's answer is returned as it is. The
// grid-wide mTextBold is not mixed in, and a false here says nothing about it.
bool DataViewInternals::iCellBold(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBold");
    mapColumn(column);
    return iDataSource()->CellBold(row, column);
}

void DataViewInternals::set_iCellBold(i64 row, i64 column, bool value) {
    assertMainThread("DataViewInternals::set_iCellBold");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellBold(row, column, value);
}

// As with bold, the grid-wide mTextItalic is not part of this answer.
bool DataViewInternals::iCellItalic(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellItalic");
    mapColumn(column);
    return iDataSource()->CellItalic(row, column);
}

void DataViewInternals::set_iCellItalic(i64 row, i64 column, bool value) {
    assertMainThread("DataViewInternals::set_iCellItalic");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (!rowInTable(*source, row)) return;
    source->set_CellItalic(row, column, value);
}

// ===== wrap mode and type

i64 DataViewInternals::iCellTextWrapMode(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellTextWrapMode");
    mapColumn(column);
    // The drawing's own rule: negative is unset at each level, 0 a mode.
    return get_cellWrap(row, column);
}

void DataViewInternals::set_iCellTextWrapMode(i64 row, i64 column, i64 mode) {
    assertMainThread("DataViewInternals::set_iCellTextWrapMode");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    // The cell's own mode, -1 for none; every negative mode means none.
    const i64 own = source->CellTextWrapMode(row, column);
    // Negative modes are folded to -1 before comparing. With no own mode (-1), a request for -5
    // ends here without a redraw, while a request for 0 goes on, because 0 is a mode of its own
    // and may differ from what the column or grid gives.
    if (own == (mode < 0 ? -1 : mode)) return;
    source->set_CellTextWrapMode(row, column, mode);
    iInvalidateCell(row, viewColumn);
}

i64 DataViewInternals::iCellType(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellType");
    // The mapped index goes into its own variable of type SourceColumn, which effectiveCellType
    // takes, so the view index in column cannot be passed there by mistake.
    const SourceColumn c = toSourceColumn(ViewColumn(column));
    std::shared_ptr<DataSource> source = iDataSource();
    // Outside the columns the prototype answers, as Column does.
    if (c.value < 0 || c.value >= source->ColumnCount()) return source->Column(c.value)->Type;
    return effectiveCellType(*source, row, c);
}

void DataViewInternals::set_iCellType(i64 row, i64 column, i64 type) {
    assertMainThread("DataViewInternals::set_iCellType");
    if (EngineClosed()) return;
    const i64 viewColumn = column;
    mapColumn(column);
    iDataSource()->set_CellType(row, column, type);
    // The redraw is asked for even when the type is unchanged, as there is no comparison with the
    // old one.
    iInvalidateCell(row, viewColumn);
}

// ===== help tag

QString DataViewInternals::iCellHelpTag(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellHelpTag");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    // Both limits are upper ones, and column is already the source's index. In a table without
    // rows, row 0 is greater than -1 and gets an empty tag.
    if (row > source->Count() - 1 || column > source->ColumnCount() - 1) return QString();
    return source->CellHelpTag(row, column);
}

void DataViewInternals::set_iCellHelpTag(i64 row, i64 column, const QString& text) {
    assertMainThread("DataViewInternals::set_iCellHelpTag");
    if (EngineClosed()) return;
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    // With 10 rows the last index is 9, so a tag for row 10 is dropped here.
    if (row > source->Count() - 1) return;
    // The pointer shows the tag of the cell under it; nothing to redraw.
    source->set_CellHelpTag(row, column, text);
}

// ===== borders
// Borders are drawn over the cached rows; the row mark repaints the band.

i64 DataViewInternals::iCellBorderTop(i64 row, i64 column) {
    // A border style belongs to the cell alone: the source's value is returned with no column or
    // grid level tried after it.
    assertMainThread("DataViewInternals::iCellBorderTop");
    mapColumn(column);
    return iDataSource()->CellBorderTop(row, column);
}

i64 DataViewInternals::iCellBorderLeft(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderLeft");
    mapColumn(column);
    return iDataSource()->CellBorderLeft(row, column);
}

i64 DataViewInternals::iCellBorderBottom(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderBottom");
    mapColumn(column);
    return iDataSource()->CellBorderBottom(row, column);
}

i64 DataViewInternals::iCellBorderRight(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderRight");
    mapColumn(column);
    return iDataSource()->CellBorderRight(row, column);
}

void DataViewInternals::set_iCellBorderTop(i64 row, i64 column, i64 style) {
    assertMainThread("DataViewInternals::set_iCellBorderTop");
    if (EngineClosed()) return;
    // The border setters map a copy and leave column as the view index, which iInvalidateCell
    // needs below. Mapping column itself would mark the wrong cell once the view's order differs
    // from the source's.
    i64 c = column;
    mapColumn(c);
    // The row is not tested first, since the source ignores a border for a row it does not have.
    iDataSource()->set_CellBorderTop(row, c, style);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderLeft(i64 row, i64 column, i64 style) {
    assertMainThread("DataViewInternals::set_iCellBorderLeft");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderLeft(row, c, style);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderBottom(i64 row, i64 column, i64 style) {
    assertMainThread("DataViewInternals::set_iCellBorderBottom");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderBottom(row, c, style);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderRight(i64 row, i64 column, i64 style) {
    assertMainThread("DataViewInternals::set_iCellBorderRight");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderRight(row, c, style);
    iInvalidateCell(row, column);
}

ColorValue DataViewInternals::iCellBorderColorTop(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderColorTop");
    mapColumn(column);
    // The last argument is the answer for an edge without a colour. A caller therefore cannot tell
    // such an edge from one whose stored colour is 0.
    return iDataSource()->CellBorderColorTop(row, column, kUnsetBorderColor);
}

ColorValue DataViewInternals::iCellBorderColorLeft(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderColorLeft");
    mapColumn(column);
    return iDataSource()->CellBorderColorLeft(row, column, kUnsetBorderColor);
}

ColorValue DataViewInternals::iCellBorderColorBottom(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderColorBottom");
    mapColumn(column);
    return iDataSource()->CellBorderColorBottom(row, column, kUnsetBorderColor);
}

ColorValue DataViewInternals::iCellBorderColorRight(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellBorderColorRight");
    mapColumn(column);
    return iDataSource()->CellBorderColorRight(row, column, kUnsetBorderColor);
}

void DataViewInternals::set_iCellBorderColorTop(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellBorderColorTop");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    // Only the colour is stored; the edge's style is a separate value and stays as it was.
    iDataSource()->set_CellBorderColorTop(row, c, color);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderColorLeft(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellBorderColorLeft");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderColorLeft(row, c, color);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderColorBottom(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellBorderColorBottom");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderColorBottom(row, c, color);
    iInvalidateCell(row, column);
}

void DataViewInternals::set_iCellBorderColorRight(i64 row, i64 column, ColorValue color) {
    assertMainThread("DataViewInternals::set_iCellBorderColorRight");
    if (EngineClosed()) return;
    i64 c = column;
    mapColumn(c);
    iDataSource()->set_CellBorderColorRight(row, c, color);
    // The mark names this cell only, though its right edge adjoins the next one; the repainted
    // band takes in the whole row.
    iInvalidateCell(row, column);
}

} // namespace TamrinDataView::Internal
