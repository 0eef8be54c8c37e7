// Waiting for a grid to be still: the event loop runs until none of the
// engine's deferred passes (rows, columns, Change, row redraws) waits.
#pragma once

#include "kit/grid/engine/DataViewInternals.h"

#include <QTest>

namespace gridtest {

inline bool deferredPassesIdle(TamrinDataView::Internal::DataViewInternals& grid) {
    for (TimerTMN* t : {grid.AddRowCompleteTimer.get(), grid.AddColumnCompleteTimer.get(),
                        grid.ChangeTimer.get(), grid.RowInvalidateTimer.get()})
        if (t && t->Mode() != TimerTMN::kModeOff) return false;
    return true;
}

inline bool settleGrid(TamrinDataView::Internal::DataViewInternals& grid, int timeoutMs = 5000) {
    return QTest::qWaitFor([&grid] { return deferredPassesIdle(grid); }, timeoutMs);
}

} // namespace gridtest
