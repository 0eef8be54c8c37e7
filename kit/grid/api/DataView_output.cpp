// The public control's remaining properties (those that do more than
// forward) and its editing, clipboard, printing, PDF and XML methods, each
// over the engine's operation with an i in front. Rows are in
// DataView_rows.cpp, cells in _cells.cpp, events in _events.cpp.
#include "kit/grid/api/DataView.h"

#include <QCoreApplication>

namespace TamrinDataView {

using i64 = DataView::i64;

// ===== properties: the rest

QString DataView::kHide(const QString& /*language*/) {
    return QCoreApplication::translate("DataView", "Hide", "DataView.kHide");
}

QString DataView::kShow(const QString& /*language*/) {
    return QCoreApplication::translate("DataView", "Show", "DataView.kShow");
}

QString DataView::GroupHideText() const {
    return miGroupHideText.isEmpty() ? kHide() : miGroupHideText;
}

QString DataView::GroupShowText() const {
    return miGroupShowText.isEmpty() ? kShow() : miGroupShowText;
}

// A window's layout assigns these before the control opens; they only mean
// something for an open control's rows.
void DataView::set_ListIndex(i64 v) {
    if (isOpen) set_iListIndex(v);
}

void DataView::set_ScrollPosition(i64 v) {
    if (isOpen) set_iScrollPosition(v);
}

void DataView::set_SortedColumn(i64 v) {
    if (isOpen) set_iSortColumn(v);
}

// ===== editing, clipboard and output

void DataView::EditCell(i64 row, i64 column) {
    iEditCell(row, column);
}

void DataView::FocusCell(i64 row, i64 column) {
    iFocusCell(row, column);
}

void DataView::NavigateToNextCell(i64 columnStep, i64 rowStep, bool tabbing, double duration) {
    iNavigateToNextCell(columnStep, rowStep, tabbing, duration);
}

CellContainerRef DataView::ActivateCell(i64 row, i64 column, bool keepFocus) {
    return iActivateCell(row, column, keepFocus);
}

void DataView::ShowPopupMenu(i64 row, i64 column) {
    iShowPopupMenu(row, column);
}

void DataView::ShowDatePicker(i64 row, i64 column) {
    iShowDatePicker(row, column);
}

void DataView::Copy() {
    iCopy();
}

void DataView::Cut() {
    iCut();
}

void DataView::Paste() {
    iPaste();
}

i64 DataView::printHeight(bool exposeAllText, const std::vector<i64>& columns, i64 width) {
    return iPrintHeight(exposeAllText, columns, width);
}

double DataView::PrintPage(QPainter& g, double startRow, const std::vector<i64>& columns,
                           const std::vector<i64>& widths, bool printHeading, bool drawBackground,
                           bool exposeAllText, i64 offsetX, i64 offsetY, i64 width, i64 height,
                           double scale, i64 originX, i64 originY) {
    return iPrintPage(g, startRow, columns, widths, printHeading, drawBackground, exposeAllText,
                      offsetX, offsetY, width, height, scale, originX, originY);
}

bool DataView::SaveAsPDF(const imvaro::FolderItem& file, std::shared_ptr<PDF_Info_TMN> info) {
    return iSaveAsPDF(file, std::move(info));
}

std::unique_ptr<pugi::xml_document> DataView::toXML(const std::vector<i64>& rows, bool withColumns,
                                                    bool withParents, bool withPictures) {
    return Internal::DataViewInternals::toXML(rows, withColumns, withParents, withPictures);
}

void DataView::fromXML(const pugi::xml_document& document, i64 row) {
    Internal::DataViewInternals::fromXML(document, row);
}

} // namespace TamrinDataView
