// The grid's two handles on its open date picker: closing it, and handing it
// a key. Which cell the picker belongs to, its limits and the value it writes
// are the date cells' (DataViewInternals_popupcells.cpp); the picker itself is
// TamrinDatePicker.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/TamrinDatePicker.h"

namespace TamrinDataView::Internal {

// ===== date picker glue

void DataViewInternals::CancelDatePicker() {
    assertMainThread("DataViewInternals::CancelDatePicker");
    // Another grid's open picker is not this grid's to close.
    TamrinDatePicker* picker = TamrinDatePicker::CurrentPicker();
    if (picker && picker->Parent() && picker->Parent() != this) return;
    TamrinDatePicker::Cancel();
}

bool DataViewInternals::DatePickerHandleKeyDown(const QString& key) {
    assertMainThread("DataViewInternals::DatePickerHandleKeyDown");
    TamrinDatePicker* picker = TamrinDatePicker::CurrentPicker();
    if (!picker) {
        // The picker went away without the grid hearing of it: the grid is
        // no longer choosing a date, and the key is its own again.
        inPopup = false;
        dateChooserCell = Pair{};
        return false;
    }
    picker->HandleKeyDown(key);
    return true;
}

} // namespace TamrinDataView::Internal
