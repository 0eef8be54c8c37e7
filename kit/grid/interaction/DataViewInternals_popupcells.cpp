// Pop-up and date cells: the menu of a pop-up cell's options and the index it
// writes back, the date picker opened under a date cell and the date it
// writes back. Rows are followed by identifier across the menu's loop and the
// picker's later answer. The places are PopupCellRules.h; the picker is
// TamrinDatePicker.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/GridSelection.h"
#include "kit/grid/interaction/PopupCellRules.h"
#include "kit/grid/interaction/TamrinDatePicker.h"
#include "kit/grid/model/OptionList.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace TamrinDataView::Internal {

// ===== pop-up and date cells

using i64 = DataViewInternals::i64;

namespace {

std::uint32_t idOfRow(const DataSource& source, i64 row) {
    return row >= 0 && row < source.Count() ? std::uint32_t(source.RowID(row)) : 0u;
}

// 0 (rows without identifiers): the index is all there is.
i64 rowOfID(const DataSource& source, std::uint32_t id, i64 fallback) {
    if (id == 0u) return fallback < source.Count() ? fallback : -1;
    return source.RowByID(id);
}

} // namespace

// ===== the pop-up menu

void DataViewInternals::iShowPopupMenu(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iShowPopupMenu");
    if (EngineClosed()) return;
    const i64 hostColumn = column;
    i64 M = column;
    mapColumn(M);
    const std::shared_ptr<DataSource> source = iDataSource();
    if (!cellInTable(*source, row, M) || source->CellType(row, M) != CellTypePopup) return;
    const IntRect r = Calculate_RectFromCell(row, M, false, false);
    const OptionListRef list = source->CellOptionList(row, M);
    if (!list) return;

    // A child of the grid for its palette and font; held by QPointer, since
    // whatever runs in the menu's loop may delete the grid and so the menu.
    QPointer<QMenu> menu = new QMenu(list->StringValue(), this);
    menu->setMinimumWidth(int(std::min<i64>(popupMenuMinimumWidth(r.Width, lZoom), 1 << 20)));
    QAction* checked = nullptr;
    const VariantArray options = list->Options ? *list->Options : VariantArray{};
    for (std::size_t i = 0; i < options.size(); ++i) {
        QAction* item = menu->addAction(options[i].toString());
        item->setCheckable(true);
        if (i64(i) == list->Index) {
            item->setChecked(true);
            checked = item;
        }
    }
    PopupMenuPlace place;
    place.cellLeft = r.Left;
    place.rowTop = RowTop(row);
    place.cellHeight = source->CellHeight(row, M);
    place.headingHeight = iHeadingHeight();
    place.headerOffset = miHeaderOffset;
    place.zoom = lZoom;
    place.scrollX = ScrollPositionX();
    place.scrollY = ScrollPositionY();
    place.lockedColumn = hostColumn < LockedColumnCount;
    const QPoint global = mapToGlobal(popupMenuLocation(place).toPoint());

    const std::uint32_t id = idOfRow(*source, row);
    QPointer<DataViewInternals> self(this);
    i64 chosen = -1;
    RunNestedLoop([&] {
        QAction* hit =
            PopupMenuRunner ? PopupMenuRunner(*menu, global, checked) : menu->exec(global, checked);
        if (menu && hit) chosen = menu->actions().indexOf(hit);
    });
    if (!self) return;
    if (menu) menu->deleteLater();
    if (chosen < 0 || EngineClosed() || iDataSource() != source) return;

    // The loop ran timers and posts: the row is found again by identifier.
    row = rowOfID(*source, id, row);
    if (!cellInTable(*source, row, M) || source->CellType(row, M) != CellTypePopup) return;
    list->Index = chosen;
    iInvalidateCell(row, M);
    if (raise(events.CellPopupMenuAction, list, row, hostColumn)) return;
    if (EngineClosed()) return;
    row = rowOfID(*source, id, row);
    if (!cellInTable(*source, row, M)) return;
    source->set_CellValue(row, M, Variant(std::int32_t(chosen)));
    raise(events.CellTextChange, row, hostColumn);
    if (EngineClosed()) return;
    doRaiseChangeEvent();
    row = rowOfID(*source, id, row);
    if (row < 0) return;
    raise(events.CellAction, row, hostColumn);
}

// ===== the date picker

void DataViewInternals::iShowDatePicker(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iShowDatePicker");
    if (EngineClosed()) return;
    const i64 hostColumn = column;
    i64 M = column;
    mapColumn(M);
    const std::shared_ptr<DataSource> source = iDataSource();
    if (!cellInTable(*source, row, M)) return;
    // One picker at a time: an older one's later answer is ignored.
    if (TamrinDatePicker::CurrentPicker()) CancelDatePicker();
    const IntRect r = Calculate_RectFromCell(row, M, false, false);

    LastClickedCell = Pair{row, M};
    dateChooserCell = Pair{row, M};
    dateChooserRowID = idOfRow(*source, row);
    inPopup = true;
    InvalidateRowImmediatly(row);
    RefreshRectScrollingLayer(r.Left, r.Top, r.Width, r.Height);

    QDateTime minimum;
    QDateTime maximum;
    bool flag = false;
    raise(events.prepareDatePicker, row, hostColumn, minimum, maximum, flag);
    if (EngineClosed()) return;
    // The owner's handler may have moved or removed the row.
    row = rowOfID(*source, dateChooserRowID, row);
    if (!cellInTable(*source, row, M) || dateChooserCell == Pair{}) {
        inPopup = false;
        dateChooserCell = Pair{};
        return;
    }
    dateChooserCell = Pair{row, M};
    const IntRect v = TranslateRectToView(Calculate_RectFromCell(row, M, false, false));
    const QDateTime start =
        datePickerStartDate(source->CellValue(row, M), QDateTime::currentDateTime());
    const IntRect anchor = datePickerAnchor(v, Zoom());

    const std::uint64_t generation = ++DatePickerGeneration;
    QPointer<DataViewInternals> self(this);
    auto answer = [self, generation](QWidget* control, std::optional<QDateTime> date) {
        if (!self || self->DatePickerGeneration != generation) return;
        self->Handle_DateSelection(control, std::move(date));
    };
    const auto limit = [](const QDateTime& d) {
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    };
    TamrinDatePicker::SelectDate(start, answer, this, anchor.Left, anchor.Top, anchor.Width,
                                 anchor.Height, limit(minimum), limit(maximum), flag);
}

void DataViewInternals::Handle_DateSelection(QWidget* /*control*/, std::optional<QDateTime> date) {
    assertMainThread("DataViewInternals::Handle_DateSelection");
    inPopup = false;
    const Pair cell = dateChooserCell;
    const std::uint32_t id = dateChooserRowID;
    dateChooserCell = Pair{};
    if (cell == Pair{} || !mDataSource || !date || !date->isValid() || EngineClosed()) return;
    const std::shared_ptr<DataSource> source = iDataSource();
    const i64 row = rowOfID(*source, id, cell.Left);
    if (!cellInTable(*source, row, cell.Right)) return;
    // Done before the events, so that a picker an owner opens in them keeps
    // its own cell.
    LastClickedPopup = Pair{};
    source->set_CellValue(row, cell.Right, Variant::fromDate(secondsSince1904(*date)));
    iInvalidateCell(row, cell.Right);
    i64 hostColumn = cell.Right;
    mapColumnGet(hostColumn);
    raise(events.CellAction, row, hostColumn);
    if (EngineClosed()) return;
    const i64 now = rowOfID(*source, id, row);
    if (now >= 0) raise(events.CellTextChange, now, hostColumn);
    if (EngineClosed()) return;
    doRaiseChangeEvent();
}

} // namespace TamrinDataView::Internal
