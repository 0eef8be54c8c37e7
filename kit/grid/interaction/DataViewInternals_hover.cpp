// The pointer without a button: the cell under it (the owner's enter, move
// and exit), its help tag, group rows redrawn for their hover text, the
// hovered heading column and the resize cursor; the pointer leaving the
// control; the wheel (containers kept through a burst, snapping to row
// tops); and the context menus of the heading and of cells. The drags are
// _drags.cpp; the snap rule is DragRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/DragRules.h"
#include "platform/core/numeric.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

// A resizable edge of the heading takes this many points on each side.
constexpr double kEdgeTolerance = 3.0;

} // namespace

// ===== hover

bool DataViewInternals::MouseMoveScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseMoveScrollingLayer");
    if (EngineClosed()) return false;
    const double left = mbounds.left();
    // When the view is scrolled right, a point over the locked columns is moved into their own
    // coordinates. With both zooms 1, left -200 and 80 of locked width, x 250 gives 50, which is
    // within 80, so x becomes 50 and the lookups below find the locked column.
    if (LockedColumnCount > 0 && left < 0.0) {
        const i64 locked = lockedColumnsZoomedWidth();
        if (double(locked) >= left / lZoom + x) x = left / mZoom + x;
    }
    const std::optional<Pair> cell = Find_CellFromXY(trunc64(x), trunc64(y), true, false);
    const i64 newRow = cell ? cell->Left : -1;
    const i64 oldRow = MousingCell != Pair{} ? MousingCell.Left : -1;
    // Only a change of row repaints here, so moving along one group row costs nothing.
    if (newRow != oldRow) {
        // A group row shows its hide/show text only under the pointer.
        if (newRow >= 0 && iRowIsGroup(newRow)) iInvalidateRow(newRow);
        if (oldRow >= 0 && iRowIsGroup(oldRow)) {
            if (MousingCell != Pair{} && iCellContainer(MousingCell.Left, MousingCell.Right))
                AdjustContainers(-100, -100, false, false);
            iInvalidateRow(oldRow);
        }
    }
    if (!cell && MousingCell != Pair{}) {
        // The cell is copied before the owner's handler runs, and the engine is tested again
        // afterwards, because a handler may close the grid. LastMousingCell is emptied further
        // down, so this exit is not raised a second time.
        const Pair gone = MousingCell;
        raise(events.CellMouseExit, gone.Left, gone.Right);
        if (EngineClosed()) return false;
    }
    MousingCell = cell.value_or(Pair{});
    // No cell counts as hovered while a pop-up is open. LastMousingCell is emptied with it, so the
    // first move over a cell after the pop-up closes raises CellMouseEnter again.
    if (inPopup) MousingCell = Pair{};

    // The heading stays at the top of the view while y counts from the top of the content, so the
    // band is placed from the scroll position.
    const double bandTop = ScrollPositionY() / lZoom;
    const double headingBottom = bandTop + double(Calculate_HeadingSpace(true)) / lZoom;
    const bool inBand = mColumnsResizable && x >= 0.0 &&
                        x < double(ScrollingLayerWidth()) + kEdgeTolerance &&
                        y > bandTop + double(miHeaderOffset) * mZoom && y < headingBottom;
    if (!inBand) {
        set_HeaderHoverColumn(-1);
        set_MouseCursor(std::nullopt);
    } else {
        const i64 n = iColumnCount();
        i64 edge = 0;
        for (i64 i = 0; i < n; ++i) {
            // Each column whose left edge lies before x overwrites the one before it, and the last
            // call stands. With widths 50, 70 and 60, x 130 passes 0, 50 and 120 and ends on
            // column 2.
            if (x > double(edge)) set_HeaderHoverColumn(i);
            edge += mColumnWidth(i);
        }
        const std::shared_ptr<DataSource> ds = iDataSource();
        i64 right = 0;
        // This loop tests the inner edges only; the right edge of the last column is tested after
        // it. Dividing by the zoom keeps the grip the same size on screen: at zoom 2 an edge at
        // 100 takes x between 98.5 and 101.5.
        for (i64 i = 0; i + 1 < n; ++i) {
            right += mColumnWidth(i);
            if (double(right) - kEdgeTolerance / lZoom < x &&
                x < double(right) + kEdgeTolerance / lZoom) {
                const ListColumnRef column = ds->Column(i);
                if (column && column->UserResizable && !column->Hidden)
                    set_MouseCursor(QCursor(Qt::SplitHCursor));
                else
                    set_MouseCursor(std::nullopt);
                // Near an inner edge the move ends here, resizable or not, so no cell event is
                // raised and LastMousingCell keeps its value for a later move.
                return true;
            }
        }
        bool lastEdge = false;
        if (n > 0) {
            right += mColumnWidth(n - 1);
            const ListColumnRef column = ds->Column(n - 1);
            lastEdge = double(right) - kEdgeTolerance < x && x < double(right) + kEdgeTolerance &&
                       column && column->UserResizable;
        }
        if (lastEdge)
            set_MouseCursor(QCursor(Qt::SplitHCursor));
        else
            set_MouseCursor(std::nullopt);
    }

    // A cell found here is covered by the heading. Row -1 with the column kept makes it differ
    // from the last cell, so the block below raises the exit for that one, skips the enter and
    // empties MousingCell.
    if (y < headingBottom && MousingCell != Pair{}) MousingCell = Pair{-1, MousingCell.Right};
    if (MousingCell == Pair{}) {
        LastMousingCell = MousingCell;
        return false;
    }
    // The owner's events take the mapped column; MousingCell keeps the unmapped one, which the
    // rectangle and the help tag are looked up with.
    i64 column = MousingCell.Right;
    mapColumnGet(column);
    const Pair last = LastMousingCell;
    if ((last == Pair{} || last.Right >= 0) && last != MousingCell) {
        // Entering another cell ends the rest that would have opened the editor in the one just
        // left.
        HoveringTimer->set_Mode(TimerTMN::kModeOff);
        if (last != Pair{}) {
            i64 lastColumn = last.Right;
            mapColumnGet(lastColumn);
            raise(events.CellMouseExit, last.Left, lastColumn);
            if (EngineClosed()) return false;
        }
        // The old tag goes before the new cell is announced, and the new one is read only after
        // CellMouseEnter, so text the owner sets in that handler is already seen.
        SetHelpTag(QString());
        if (MousingCell.Left >= 0) {
            const Pair entered = MousingCell;
            raise(events.CellMouseEnter, entered.Left, column);
            if (EngineClosed()) return false;
            SetHelpTag(iDataSource()->CellHelpTag(entered.Left, entered.Right));
        } else {
            MousingCell = Pair{};
        }
    }
    LastMousingCell = MousingCell;
    if (MousingCell != Pair{}) {
        const Pair at = MousingCell;
        // The owner gets the point relative to the cell: with the cell at 120, 40, a pointer at
        // 133, 45 is reported as 13, 5.
        const IntRect rect = Calculate_RectFromCell(at.Left, at.Right, false, false);
        raise(events.CellMouseMove, at.Left, column, trunc64(x - double(rect.Left)),
              trunc64(y - double(rect.Top)));
    }
    return false;
}

void DataViewInternals::MouseExit() {
    assertMainThread("DataViewInternals::MouseExit");
    if (MousingCell != Pair{}) {
        const Pair gone = MousingCell;
        raise(events.CellMouseExit, gone.Left, gone.Right);
        // The cell is emptied before its repaint is asked for, so that it is no longer the hovered
        // one when drawn.
        MousingCell = Pair{};
        if (!EngineClosed()) iInvalidateCell(gone.Left, gone.Right);
    }
    raise(events.MouseExit);
    if (EngineClosed()) return;
    set_MouseCursor(std::nullopt);
    set_HeaderHoverColumn(-1);
    MousingCell = Pair{};
    // Without this, a pointer coming back to the same cell would look as if it had never left, and
    // neither CellMouseEnter nor the help tag would follow.
    LastMousingCell = Pair{};
    SetHelpTag(QString());
}

// ===== wheel

bool DataViewInternals::MouseWheelOverlayLayer(i64 x, i64 y, i64 /*deltaX*/, i64 /*deltaY*/) {
    if (EngineClosed()) return false;
    // The burst's first event places the containers for the pointer; its
    // second takes every live one off its cell while the burst scrolls.
    if (DuringScroll == 1)
        AdjustContainers(x, y, false, false);
    else if (DuringScroll == 2)
        AdjustContainers(-1000, -1000, false, false);
    return false;
}

bool DataViewInternals::MouseWheelScrollingLayer(double x, double y, double& deltaX,
                                                 double& deltaY) {
    assertMainThread("DataViewInternals::MouseWheelScrollingLayer");
    // The owner sees the wheel first, and true from its handler ends the event before any
    // snapping.
    if (raise(events.MouseWheel, trunc64(x), trunc64(y), trunc64(deltaX), trunc64(deltaY)))
        return true;
    if (EngineClosed() || !iSnapToRowTops) return false;
    if (!DragRules::snapsVertically(deltaX, deltaY)) {
        // deltaY is the caller's variable, so clearing it drops the vertical part of a wheel turn
        // that does not snap vertically and leaves deltaX as it was.
        deltaY = 0.0;
        return false;
    }
    const DragRules::SnapProbe probe = DragRules::snapProbe(ScrollPositionY() / lZoom, deltaY);
    // The probe gives a position and whether to go one row further: row 7 with next set gives 8. A
    // result of -1 is raised to row 0.
    const i64 target = std::max<i64>(0, RowFromY(probe.y, false) + (probe.next ? 1 : 0));
    const double rowTop = double(RowTop(target));
    const IntRect& area = mScrollerBounds();
    // The rectangle has the size of the view, its top at the row's top and its left at the present
    // scroll position, so only the vertical place is meant to change. Everything is divided by the
    // zoom to match RowTop.
    ScrollToRect(trunc64(ScrollPositionX() / lZoom + double(area.Left) / lZoom),
                 trunc64(double(area.Top) / lZoom + rowTop), trunc64(double(area.Width) / lZoom),
                 trunc64(double(area.Height) / lZoom), 0.0);
    return true;
}

// ===== context menus

void DataViewInternals::contextMenuEvent(QContextMenuEvent* e) {
    // A menu over a resting pointer must not open the editor under it.
    if (HoveringTimer) HoveringTimer->set_Mode(TimerTMN::kModeOff);
    TamrinScrollingCanvas::contextMenuEvent(e);
}

bool DataViewInternals::ConstructContextualMenuScrollingLayer(QMenu& base, i64 x, i64 y) {
    assertMainThread("DataViewInternals::ConstructContextualMenuScrollingLayer");
    if (EngineClosed()) return false;
    HoveringTimer->set_Mode(TimerTMN::kModeOff);
    const double left = mbounds.left();
    if (LockedColumnCount > 0 && left < 0.0) {
        const i64 locked = lockedColumnsZoomedWidth();
        // As in the press, one extra point counts as locked: with zoom 1, left -200 and 80 of
        // locked width, x 281 still becomes 81.
        if (double(locked) / lZoom + 1.0 >= left / lZoom + double(x)) {
            DragInLockedCol = true;
            x = trunc64(left / mZoom + double(x));
        }
    }
    CMCell = Find_CellFromXY(x, y, true, false).value_or(Pair{-1, -1});
    // The identifier is kept beside the index because rows can move while the menu is open. 0
    // stands for no row and makes the action skip the lookup.
    CMCellRowID = CMCell.Left >= 0 ? iDataSource()->RowID(CMCell.Left) : 0;
    i64 column = CMCell.Right;
    mapColumnGet(column);
    const double bandTop = ScrollPositionY() / lZoom;
    const bool inBand =
        miHasHeading && 0 < x && double(x) < double(ScrollingLayerWidth()) + 3.0 &&
        double(y) > bandTop + double(miHeaderOffset) / lZoom &&
        double(y) < bandTop + double(iHeadingHeight()) + double(miHeaderOffset) / lZoom;
    if (inBand) {
        // The flag outlives this call: the action reads it to send the choice to the heading's
        // event or to the cell's.
        ContextualMenuInHeader = true;
        return raise(events.HeadingConstructContextualMenu, base, column, x, y);
    }
    // Cleared before the return for a point without a row, so an earlier heading menu leaves no
    // trace.
    ContextualMenuInHeader = false;
    if (CMCell.Left < 0) return false;
    const Pair cell = CMCell;
    const IntRect rect = Calculate_RectFromCell(cell.Left, cell.Right, false, false);
    return raise(events.CellConstructContextualMenu, base, cell.Left, column, x - rect.Left,
                 y - rect.Top);
}

bool DataViewInternals::ContextualMenuActionScrollingLayer(QAction* hitItem) {
    assertMainThread("DataViewInternals::ContextualMenuActionScrollingLayer");
    if (EngineClosed()) return false;
    i64 column = CMCell.Right;
    mapColumnGet(column);
    // A heading choice needs no row, so it leaves before the row is looked up.
    if (ContextualMenuInHeader) return raise(events.HeadingContextualMenuAction, hitItem, column);
    i64 row = CMCell.Left;
    // The menu ran its own loop: the row may have moved or gone meanwhile.
    if (CMCellRowID != 0) {
        // If the clicked row was 4 with identifier 17 and a sort moved it to 9, the lookup gives 9
        // and the owner's event names that row. A row that is gone gives a negative index and no
        // event is raised.
        row = iDataSource()->RowByID(std::uint32_t(CMCellRowID));
        if (row < 0) return false;
        CMCell.Left = row;
    }
    return raise(events.CellContextualMenuAction, hitItem, row, column);
}

} // namespace TamrinDataView::Internal
