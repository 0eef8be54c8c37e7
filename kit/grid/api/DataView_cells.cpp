// The public control's cell, column, selection and appearance methods, each
// a name over the engine's operation of the same name with an i in front
// (the engine checks the thread, the bounds and a closed grid). The rows are
// in DataView_rows.cpp, the events and overrides in DataView_events.cpp.
#include "kit/grid/api/DataView.h"

namespace TamrinDataView {

using i64 = DataView::i64;
using ColorValue = DataView::ColorValue;

namespace {

// The canvas reads a negative duration as its own default scroll duration.
constexpr double kDefaultScrollDuration = -1.0;

} // namespace

// ===== cells: contents, style, borders

QString DataView::Cell(i64 row, i64 column) {
    // The i is what keeps this from calling itself: DataView derives from the engine, and a plain
    // Cell(row, column) here would find this same method and recurse without end, though it would
    // compile. The same holds for the other forwarders that share their engine operation's name.
    return iCell(row, column);
}

// In the setters the i goes after set_, so the engine's counterpart is set_iCell. The value is a
// Variant although Cell hands back a QString; a caller that needs a Variant when reading uses
// CellValue.
void DataView::set_Cell(i64 row, i64 column, const Variant& value) {
    set_iCell(row, column, value);
}

Variant DataView::CellValue(i64 row, i64 column) {
    return iCellValue(row, column);
}

Variant DataView::CellTag(i64 row, i64 column) {
    return iCellTag(row, column);
}

void DataView::set_CellTag(i64 row, i64 column, const Variant& tag) {
    set_iCellTag(row, column, tag);
}

QString DataView::CellHelpTag(i64 row, i64 column) {
    return iCellHelpTag(row, column);
}

void DataView::set_CellHelpTag(i64 row, i64 column, const QString& text) {
    set_iCellHelpTag(row, column, text);
}

i64 DataView::CellType(i64 row, i64 column) {
    return iCellType(row, column);
}

// The type is a plain integer and is not compared with any list of known types here, so a number
// the engine has no meaning for is passed on like any other.
void DataView::set_CellType(i64 row, i64 column, i64 type) {
    set_iCellType(row, column, type);
}

i64 DataView::CellState(i64 row, i64 column) {
    return iCellState(row, column);
}

void DataView::set_CellState(i64 row, i64 column, i64 state) {
    // The engine's setter takes a flag between the column and the state. It is fixed at true here,
    // so owners have no way to pass false through this method. The flag must stay third: a bool
    // and an i64 convert into each other silently, and swapping the two would still compile.
    set_iCellState(row, column, true, state);
}

bool DataView::CellCheck(i64 row, i64 column) {
    return iCellCheck(row, column);
}

void DataView::set_CellCheck(i64 row, i64 column, bool checked) {
    set_iCellCheck(row, column, checked);
}

bool DataView::CellCheckEnabled(i64 row, i64 column) {
    return iCellCheckEnabled(row, column);
}

void DataView::set_CellCheckEnabled(i64 row, i64 column, bool enabled) {
    set_iCellCheckEnabled(row, column, enabled);
}

// The image comes back by value, and QImage copies its pixels on the first write. Painting on the
// result therefore leaves the cell's picture as it was; a changed image has to be handed back
// through set_CellPicture.
QImage DataView::CellPicture(i64 row, i64 column) {
    return iCellPicture(row, column);
}

void DataView::set_CellPicture(i64 row, i64 column, const QImage& picture) {
    set_iCellPicture(row, column, picture);
}

OptionListRef DataView::CellOptionList(i64 row, i64 column) {
    return iCellOptionList(row, column);
}

void DataView::set_CellOptionList(i64 row, i64 column, const OptionListRef& list) {
    set_iCellOptionList(row, column, list);
}

CellContainerRef DataView::CellContainer(i64 row, i64 column) {
    return iCellContainer(row, column);
}

void DataView::set_CellContainer(i64 row, i64 column, const CellContainerRef& container) {
    set_iCellContainer(row, column, container);
}

i64 DataView::CellAlignment(i64 row, i64 column) {
    return iCellAlignment(row, column);
}

void DataView::set_CellAlignment(i64 row, i64 column, i64 value) {
    set_iCellAlignment(row, column, value);
}

i64 DataView::CellVerticalAlignment(i64 row, i64 column) {
    return iCellVerticalAlignment(row, column);
}

void DataView::set_CellVerticalAlignment(i64 row, i64 column, i64 value) {
    set_iCellVerticalAlignment(row, column, value);
}

ColorValue DataView::CellBackgroundColor(i64 row, i64 column) {
    return iCellBackgroundColor(row, column);
}

void DataView::set_CellBackgroundColor(i64 row, i64 column, ColorValue color) {
    set_iCellBackgroundColor(row, column, color);
}

ColorValue DataView::CellTextColor(i64 row, i64 column) {
    return iCellTextColor(row, column);
}

void DataView::set_CellTextColor(i64 row, i64 column, ColorValue color) {
    set_iCellTextColor(row, column, color);
}

bool DataView::CellBold(i64 row, i64 column) {
    return iCellBold(row, column);
}

void DataView::set_CellBold(i64 row, i64 column, bool value) {
    set_iCellBold(row, column, value);
}

bool DataView::CellItalic(i64 row, i64 column) {
    return iCellItalic(row, column);
}

void DataView::set_CellItalic(i64 row, i64 column, bool value) {
    set_iCellItalic(row, column, value);
}

QString DataView::CellFont(i64 row, i64 column) {
    return iCellFont(row, column);
}

// Only the font's name is passed. Size, bold and italic have setters of their own, so replacing a
// cell's whole font takes up to four calls.
void DataView::set_CellFont(i64 row, i64 column, const QString& name) {
    set_iCellFont(row, column, name);
}

i64 DataView::CellTextSize(i64 row, i64 column) {
    return iCellTextSize(row, column);
}

void DataView::set_CellTextSize(i64 row, i64 column, i64 size) {
    set_iCellTextSize(row, column, size);
}

i64 DataView::CellTextWrapMode(i64 row, i64 column) {
    return iCellTextWrapMode(row, column);
}

void DataView::set_CellTextWrapMode(i64 row, i64 column, i64 mode) {
    set_iCellTextWrapMode(row, column, mode);
}

i64 DataView::CellBorderTop(i64 row, i64 column) {
    return iCellBorderTop(row, column);
}

// Each side is set separately, and its color goes through another method. A full frame in one
// style and color therefore takes eight calls: four for the styles and four for the colors.
void DataView::set_CellBorderTop(i64 row, i64 column, i64 style) {
    set_iCellBorderTop(row, column, style);
}

i64 DataView::CellBorderLeft(i64 row, i64 column) {
    return iCellBorderLeft(row, column);
}

void DataView::set_CellBorderLeft(i64 row, i64 column, i64 style) {
    set_iCellBorderLeft(row, column, style);
}

i64 DataView::CellBorderBottom(i64 row, i64 column) {
    return iCellBorderBottom(row, column);
}

void DataView::set_CellBorderBottom(i64 row, i64 column, i64 style) {
    set_iCellBorderBottom(row, column, style);
}

i64 DataView::CellBorderRight(i64 row, i64 column) {
    return iCellBorderRight(row, column);
}

void DataView::set_CellBorderRight(i64 row, i64 column, i64 style) {
    set_iCellBorderRight(row, column, style);
}

ColorValue DataView::CellBorderColorTop(i64 row, i64 column) {
    return iCellBorderColorTop(row, column);
}

void DataView::set_CellBorderColorTop(i64 row, i64 column, ColorValue color) {
    set_iCellBorderColorTop(row, column, color);
}

ColorValue DataView::CellBorderColorLeft(i64 row, i64 column) {
    return iCellBorderColorLeft(row, column);
}

void DataView::set_CellBorderColorLeft(i64 row, i64 column, ColorValue color) {
    set_iCellBorderColorLeft(row, column, color);
}

ColorValue DataView::CellBorderColorBottom(i64 row, i64 column) {
    return iCellBorderColorBottom(row, column);
}

void DataView::set_CellBorderColorBottom(i64 row, i64 column, ColorValue color) {
    set_iCellBorderColorBottom(row, column, color);
}

ColorValue DataView::CellBorderColorRight(i64 row, i64 column) {
    return iCellBorderColorRight(row, column);
}

void DataView::set_CellBorderColorRight(i64 row, i64 column, ColorValue color) {
    set_iCellBorderColorRight(row, column, color);
}

// It takes no row or column, so it cannot be limited to one cell. To change a single cell's
// borders, use the four side setters.
void DataView::ClearBorders() {
    iClearBorders();
}

// ===== cells: size, spans, geometry and redraw

i64 DataView::CellHeight(i64 row, i64 column) {
    return iCellHeight(row, column);
}

// The animate flag comes before the height, unlike the other cell setters, where the value follows
// the column directly. Swapped arguments still compile: set_CellHeight(2, 1, 40, true) means
// animate = true and height = 1, because 40 converts to true and true converts to 1.
void DataView::set_CellHeight(i64 row, i64 column, bool animate, i64 height) {
    set_iCellHeight(row, column, animate, height);
}

bool DataView::HasCellHeights() {
    return iHasCellHeights();
}

// The width is the caller's and is passed on as given. The column's current width is not looked up
// here, so a caller who wants the height at that width has to supply it.
i64 DataView::CellTextHeight(i64 row, i64 column, i64 width) {
    return iCellTextHeight(row, column, width);
}

i64 DataView::ColumnSpan(i64 row, i64 column) {
    return iColumnSpan(row, column);
}

void DataView::set_ColumnSpan(i64 row, i64 column, i64 columns) {
    set_iColumnSpan(row, column, columns);
}

DataView::IntRect DataView::RectFromCell(i64 row, i64 column) {
    return iRectFromCell(row, column);
}

DataView::IntRect DataView::ViewRectFromCell(i64 row, i64 column) {
    return iViewRectFromCell(row, column);
}

void DataView::InvalidateCell(i64 row, i64 column) {
    iInvalidateCell(row, column);
}

QImage DataView::RenderCell(i64 row, i64 column, bool flag) {
    return iRenderCell(row, column, flag);
}

// ===== columns and column attributes

void DataView::AddColumn(const ListColumnRef& column, i64 index) {
    iAddColumn(column, index);
}

// Both arguments are strings, heading first and field name second. The compiler cannot notice if
// they are exchanged.
void DataView::AddColumn(const QString& heading, const QString& fieldName) {
    iAddColumn(heading, fieldName);
}

// The width is a string and comes first, so adding it to a two-string call moves the others along:
// ("Name", "name") becomes ("80", "Name", "name"). Appending it at the end would compile and make
// the heading the width.
void DataView::AddColumn(const QString& width, const QString& heading, const QString& fieldName) {
    iAddColumn(width, heading, fieldName);
}

// The index comes first here, but last in the AddColumn overload that takes a column object.
void DataView::InsertColumn(i64 index, const QString& heading) {
    iInsertColumn(index, heading);
}

void DataView::RemoveColumn(i64 index) {
    iRemoveColumn(index);
}

ListColumnRef DataView::Column(i64 index) {
    return iColumn(index);
}

void DataView::set_Column(i64 index, const ListColumnRef& column) {
    set_iColumn(index, column);
}

// A name that matches no column is not handled here; whatever the engine returns for it reaches
// the caller, who must test the result before using it as an index.
i64 DataView::ColumnByFieldName(const QString& name) {
    return iColumnByFieldName(name);
}

i64 DataView::ColumnByTitle(const QString& heading) {
    return iColumnByTitle(heading);
}

i64 DataView::ColumnFromXY(i64 x, i64 y, bool fromView) {
    return iColumnFromXY(x, y, fromView);
}

QString DataView::Heading(i64 index) {
    return iHeading(index);
}

void DataView::set_Heading(i64 index, const QString& text) {
    set_iHeading(index, text);
}

void DataView::set_HeaderType(i64 index, i64 type) {
    set_iHeaderType(index, type);
}

void DataView::PressHeader(i64 index) {
    iPressHeader(index);
}

void DataView::LockColumns(i64 count) {
    iLockColumns(count);
}

// This one departs from the naming pattern: the engine's operation is Calculate_ColumnWidths, with
// no i. The caller's vector is const and stays unchanged; the widths come back in a new vector.
std::vector<i64> DataView::ColumnWidthsForWidth(const std::vector<i64>& columns, i64 width) {
    return Calculate_ColumnWidths(columns, width);
}

i64 DataView::ColumnAlignment(i64 index) {
    return iColumnAlignment(index);
}

void DataView::set_ColumnAlignment(i64 index, i64 value) {
    set_iColumnAlignment(index, value);
}

i64 DataView::ColumnAlignmentOffset(i64 index) {
    return iColumnAlignmentOffset(index);
}

void DataView::set_ColumnAlignmentOffset(i64 index, i64 value) {
    set_iColumnAlignmentOffset(index, value);
}

bool DataView::ColumnCheckAll(i64 index) {
    return iColumnCheckAll(index);
}

void DataView::set_ColumnCheckAll(i64 index, bool value) {
    set_iColumnCheckAll(index, value);
}

// The engine calls this a state, and the result is an i64 where ColumnCheckAll gives a bool. Keep
// the integer type when changing this, since a bool would fold all nonzero states into one.
i64 DataView::ColumnCheckAllChecked(i64 index) {
    return iColumnCheckAllState(index);
}

VariantArray DataView::ColumnData(i64 index) {
    return iColumnData(index);
}

// The array's length is not compared with the number of rows here, so a shorter or longer array
// goes to the engine as it is.
void DataView::set_ColumnData(i64 index, const VariantArray& values) {
    set_iColumnData(index, values);
}

QString DataView::ColumnFormatString(i64 index) {
    return iColumnFormatString(index);
}

void DataView::set_ColumnFormatString(i64 index, const QString& format) {
    set_iColumnFormatString(index, format);
}

bool DataView::ColumnHidden(i64 index) {
    return iColumnHidden(index);
}

void DataView::set_ColumnHidden(i64 index, bool hidden) {
    set_iColumnHidden(index, hidden);
}

OptionListRef DataView::ColumnOptionList(i64 index) {
    return iColumnOptionList(index);
}

void DataView::set_ColumnOptionList(i64 index, const OptionListRef& list) {
    set_iColumnOptionList(index, list);
}

bool DataView::ColumnResizable(i64 index) {
    return iColumnResizable(index);
}

void DataView::set_ColumnResizable(i64 index, bool resizable) {
    set_iColumnResizable(index, resizable);
}

i64 DataView::ColumnSortDirection(i64 index) {
    return iColumnSortDirection(index);
}

void DataView::set_ColumnSortDirection(i64 index, i64 direction) {
    set_iColumnSortDirection(index, direction);
}

Variant DataView::ColumnTag(i64 index) {
    return iColumnTag(index);
}

void DataView::set_ColumnTag(i64 index, const Variant& tag) {
    set_iColumnTag(index, tag);
}

i64 DataView::ColumnType(i64 index) {
    return iColumnType(index);
}

void DataView::set_ColumnType(i64 index, i64 type) {
    set_iColumnType(index, type);
}

// ===== selection and sorting

bool DataView::Selected(i64 row) {
    return iSelected(row);
}

void DataView::set_Selected(i64 row, bool selected) {
    set_iSelected(row, selected);
}

// The number of arguments alone picks between the row and the cell form. Since a bool converts to
// i64, Selected(3, true) compiles and asks about row 3, column 1.
bool DataView::Selected(i64 row, i64 column) {
    return iSelected(row, column);
}

// Three arguments address a cell and two address a row: set_Selected(3, 1, true) is the cell at
// row 3, column 1, while set_Selected(3, true) is the whole row 3. Dropping the column by mistake
// therefore still compiles.
void DataView::set_Selected(i64 row, i64 column, bool selected) {
    set_iSelected(row, column, selected);
}

bool DataView::Selectable(i64 row) {
    return iSelectable(row);
}

void DataView::set_Selectable(i64 row, bool selectable) {
    set_iSelectable(row, selectable);
}

bool DataView::Selectable(i64 row, i64 column) {
    return iSelectable(row, column);
}

void DataView::set_Selectable(i64 row, i64 column, bool selectable) {
    set_iSelectable(row, column, selectable);
}

void DataView::SelectAll() {
    iSelectAll();
}

void DataView::ClearSelections() {
    iClearSelections();
}

i64 DataView::SelCount() {
    return iSelCount();
}

// The vector is returned by value, so it is a snapshot: it does not follow later selection
// changes, and editing it does not alter the selection.
std::vector<i64> DataView::SelectedRows() {
    return iSelectedRows();
}

std::vector<Pair> DataView::SelectedCells() {
    return iSelectedCells();
}

void DataView::ScrollCellIntoView(i64 row, i64 column) {
    // The owner gives no duration, so the negative marker is passed. A 0.0 here would not do the
    // same, because only a negative value stands for the canvas's default.
    iScrollCellIntoView(row, column, kDefaultScrollDuration);
}

// No column or direction is given, so whatever decides the order must already be held by the
// engine when this is called.
void DataView::Sort() {
    iSort();
}

// ===== appearance

void DataView::Redraw() {
    iRedraw();
}

void DataView::CopySystemColors() {
    iCopySystemColors();
}

void DataView::EnableVibrantHeader() {
    iEnableVibrantHeader();
}

} // namespace TamrinDataView
