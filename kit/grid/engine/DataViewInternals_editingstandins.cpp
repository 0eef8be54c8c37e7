// Members of the editing step that the edited cell, the containers and the
// focus property call today; each does the least they need, and the editing
// step completes it.
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

// ===== stand-ins for later steps: cell focus and edit entry

void DataViewInternals::iFocusCell(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iFocusCell");
    i64 c = column;
    mapColumn(c);
    // A cell outside the table leaves none focused (the data source's rule).
    set_FocusedCell(Pair{row, c});
}

} // namespace TamrinDataView::Internal
