// The pure rules of the pop-up menu's place and width and of the date
// picker's anchor and start date. No widgets here.
#include "kit/grid/interaction/PopupCellRules.h"

#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

using i64 = std::int64_t;

i64 popupMenuMinimumWidth(i64 cellWidth, double zoom) {
    return imvaro::toInt64Saturating(double(cellWidth - 3) * zoom);
}

QPointF popupMenuLocation(const PopupMenuPlace& p) {
    double x = double(p.cellLeft) * p.zoom - p.scrollX + 2.0;
    if (p.lockedColumn) x += p.scrollX;
    const double y = (double(p.rowTop) * p.zoom - p.scrollY) + double(p.cellHeight) * p.zoom / 2.0 -
                     10.0 + double(p.headingHeight) * p.zoom + double(p.headerOffset);
    return QPointF(x, y);
}

TamrinGeometry::IntRect datePickerAnchor(const TamrinGeometry::IntRect& cell, double zoom) {
    TamrinGeometry::IntRect anchor;
    anchor.Left = imvaro::toInt64Saturating(double(cell.Left + cell.Width) - zoom * 23.0);
    anchor.Top = imvaro::toInt64Saturating(double(cell.Height) * 0.7 + double(cell.Top));
    anchor.Width = 1;
    anchor.Height = cell.Height;
    return anchor;
}

QDateTime datePickerStartDate(const Variant& value, const QDateTime& now) {
    // A date or a number is seconds of the date count; a value that reads as
    // no number (or one past any date) opens on now.
    if (value.isNil()) return now;
    if (const std::optional<double> seconds = value.toDouble())
        if (std::optional<QDateTime> date = dateTimeFrom1904Seconds(*seconds)) return *date;
    return now;
}

} // namespace TamrinDataView::Internal
