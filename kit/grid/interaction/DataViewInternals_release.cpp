// The release of a press on the scrolling layer: its opening steps (the
// locked columns, the hold timer, the rows the press named found again by
// identifier, the deferred narrowing), then one branch: a column move, a
// double click, a row move, a column resize, a heading click (and sort), or
// the cells (folders and groups, check boxes, pop-up and date cells, focus
// and the edit delay). The arithmetic is ReleaseRules.h; the press is
// _mousedown.cpp and _headingpress.cpp; the drags come before (elsewhere).
//
// Call flow
//   canvas release -> MouseUpScrollingLayer -> opening steps -> narrowing
//   -> commitColumnMove | releaseDoubleClick | commitRowMove
//      | commitColumnResize | releaseHeadingClick | releaseInCells
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/KeyCommands.h"
#include "kit/grid/interaction/ReleaseRules.h"
#include "platform/core/numeric.h"

#include <QGuiApplication>
#include <vector>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

bool rectContains(const IntRect& r, i64 x, i64 y) {
    return x >= r.Left && x < r.Right() && y >= r.Top && y < r.Bottom();
}

} // namespace

// ===== rows named by display index, kept by identifier

void DataViewInternals::notePressRowIDs() {
    std::shared_ptr<DataSource> source = iDataSource();
    const auto note = [&](const Pair& cell, PressRowID& id) {
        id.recorded = cell;
        id.id = DataSource::kNoRowID;
        if (cell.Left >= 0)
            if (const i64 rowID = source->RowID(cell.Left); rowID != 0)
                id.id = std::uint32_t(rowID);
    };
    note(LastClickedCell, LastClickedCellID);
    note(LastClickedCheckbox, LastClickedCheckboxID);
    note(LastClickedDisclosure, LastClickedDisclosureID);
}

void DataViewInternals::resolvePressRowIDs() {
    std::shared_ptr<DataSource> source = iDataSource();
    // A field someone wrote since the press is theirs; one still as the press
    // left it follows its row, and names nothing once the row is gone.
    const auto resolve = [&](Pair& cell, PressRowID& id) {
        if (cell == id.recorded && cell.Left >= 0 && id.id != DataSource::kNoRowID) {
            const i64 row = source->RowByID(id.id);
            if (row < 0)
                cell = Pair{};
            else
                cell.Left = row;
        }
        id.recorded = cell;
    };
    resolve(LastClickedCell, LastClickedCellID);
    resolve(LastClickedCheckbox, LastClickedCheckboxID);
    resolve(LastClickedDisclosure, LastClickedDisclosureID);
}

void DataViewInternals::noteDraggingRowIDs() {
    std::shared_ptr<DataSource> source = iDataSource();
    DraggingRowIDs.clear();
    DraggingRowIDs.reserve(DraggingRows.size());
    for (const i64 row : DraggingRows) {
        const i64 id = source->RowID(row);
        DraggingRowIDs.push_back(id != 0 ? std::uint32_t(id) : DataSource::kNoRowID);
    }
}

std::vector<i64> DataViewInternals::resolvedDraggingRows() {
    std::shared_ptr<DataSource> source = iDataSource();
    std::vector<i64> rows;
    if (DraggingRowIDs.size() == DraggingRows.size()) {
        for (std::size_t i = 0; i < DraggingRows.size(); ++i) {
            const std::uint32_t id = DraggingRowIDs[i];
            const i64 row = id == DataSource::kNoRowID ? DraggingRows[i] : source->RowByID(id);
            if (row >= 0) rows.push_back(row);
        }
        return rows;
    }
    const i64 count = source->Count();
    for (const i64 row : DraggingRows)
        if (row >= 0 && row < count) rows.push_back(row);
    return rows;
}

// ===== the release

void DataViewInternals::MouseUpScrollingLayer(double x, double y) {
    assertMainThread("DataViewInternals::MouseUpScrollingLayer");
    if (EngineClosed() || CurrentDragItem) return; // an item drag runs: not this release's
    DragRowAnimationTimer = false;
    LastDragCell = Pair{};
    const double left = mbounds.left();
    if (LockedColumnCount > 0 && left < 0.0) {
        std::vector<i64> widths;
        for (i64 i = 0, n = lockedColumnsPresent(); i < n; ++i)
            widths.push_back(mColumnWidth(i));
        if (releaseOverLockedColumns(lockedColumnsWidth(widths, LockedColumnCount, mZoom), left, x,
                                     lZoom))
            x += left / mZoom;
    }
    HoldingTimer->set_Mode(TimerTMN::kModeOff);
    resolvePressRowIDs();
    const i64 px = trunc64(x);
    const i64 py = trunc64(y);
    const std::optional<Pair> cell = Find_CellFromXY(px, py, true, false);
    narrowSelectionAtRelease(cell, px, py);

    if (ColumnDraggingIndex > -1) return commitColumnMove();
    if (inDoubleClick) return releaseDoubleClick(cell);
    DidClickInSelection = false;
    if (DragReordering) return commitRowMove(x, y);
    if (ColumnResizingIndex() > -1) return commitColumnResize();
    const HeadingBand band{double(ScrollingLayerWidth()), ScrollPositionY(), lZoom, mZoom,
                           miHeaderOffset};
    if (inReleaseHeadingBand(band, x, y, Calculate_HeadingSpace(false)))
        return releaseHeadingClick(x, y);
    releaseInCells(cell, x, y);
}

Qt::KeyboardModifiers DataViewInternals::releaseModifierKeys() const {
    // The release reads the keys as the event had them, not the live state.
    if (mEventModifiers) return *mEventModifiers;
    return QGuiApplication::keyboardModifiers();
}

void DataViewInternals::narrowSelectionAtRelease(const std::optional<Pair>& cell, i64 x, i64 y) {
    // A plain press on one of several selected items leaves the narrowing to
    // the release, so that a drag or a hold takes them all.
    if (!cell || iSelCount() <= 1 || inDoubleClick) return;
    const Qt::KeyboardModifiers held =
        releaseModifierKeys() &
        (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (held || !DidClickInSelection) return;
    if (!ClickAndHoldRect || !rectContains(*ClickAndHoldRect, x, y)) return;
    const i64 type = iDataSource()->CellType(cell->Left, cell->Right);
    if (type == CellTypePopup || type == CellTypeDatePopup) return;
    if (LastClickedCheckbox != Pair{} || LastClickedDisclosure != Pair{}) return;
    i64 hostColumn = cell->Right;
    mapColumnGet(hostColumn);
    if (mCellSelectionMode && iSelected(cell->Left, hostColumn)) {
        iClearSelections();
        set_iSelected(cell->Left, hostColumn, true);
    } else if (iSelected(cell->Left)) {
        iClearSelections();
        set_iSelected(cell->Left, true);
    }
    set_FocusedCell(*cell);
}

// ===== column move and resize

void DataViewInternals::commitColumnMove() {
    std::shared_ptr<DataSource> source = iDataSource();
    // The sort stays on its column object, wherever the move puts it.
    std::optional<std::uint32_t> sortID;
    if (mSortColumn > -1 && mSortColumn < source->ColumnCount())
        sortID = source->Column(mSortColumn)->ID;
    const i64 from = ColumnDraggingIndex;
    const i64 to = ColumnDragNewIndex;
    source->MoveColumn(from, to);
    raise(events.ColumnReorder, from, to);
    ColumnDragImage = QImage();
    ColumnDraggingIndex = -1;
    ColDragAnimating = false;
    ShouldAutoscroll = false;
    LastHeadingColumnMouseDown = -1;
    DraggingColumnImages.clear();
    if (mSortColumn > -1 && sortID) {
        const i64 n = source->ColumnCount();
        for (i64 i = 0; i < n; ++i)
            if (source->Column(i)->ID == *sortID) {
                mSortColumn = i;
                break;
            }
    }
    FindAllSpannedCells();
    FindAllCellOverlaps();
    Calculate_ColumnWidths();
    RenderedHeading = {};
    InvalidateAllCells();
}

void DataViewInternals::commitColumnResize() {
    std::shared_ptr<DataSource> source = iDataSource();
    DraggingColumnImages.clear();
    const i64 count = iColumnCount();
    const i64 resizing = ColumnResizingIndex();
    // The columns exactly as the user last saw them.
    std::vector<ListColumnRef> snapshot;
    std::vector<double> seen;
    for (i64 i = 0; i < count; ++i) {
        snapshot.push_back(CloneColumn(source->Column(i)));
        seen.push_back(double(snapshot.back()->WidthActual));
    }
    // Replay the last accepted position on the expressions the resize began
    // with; a pixel width of the edge's two columns keeps what the drag gave.
    for (i64 i = 0; i < count && i < i64(DragResizeColumnOrigins.size()); ++i) {
        const QString& origin = DragResizeColumnOrigins[std::size_t(i)];
        const bool share = origin.contains(QLatin1Char('*')) || origin.contains(QLatin1Char('%'));
        if ((i != resizing && i != resizing + 1) || share)
            source->Column(i)->WidthExpression = origin;
    }
    if (ColumnResizeLastAcceptedX >= 0)
        Calculate_ColumnWidthsDrag(resizing, ColumnResizeLastAcceptedX);
    std::vector<double> replayed;
    for (i64 i = 0; i < count && i < source->ColumnCount(); ++i)
        replayed.push_back(double(source->Column(i)->WidthActual));
    if (!replayKeepsLayout(seen, replayed)) {
        // The replay would move what the user did not touch: keep the drag's.
        for (i64 i = 0; i < count && i < source->ColumnCount(); ++i)
            snapshot[std::size_t(i)]->copyDataTo(*source->Column(i));
        Calculate_ColumnWidths();
    }
    DragResizeColumnOrigins.clear();
    gridLineRects = {};
    set_ColumnResizingIndex(-1);
}

// ===== heading click and sort

void DataViewInternals::releaseHeadingClick(double x, double y) {
    ColumnDraggingIndex = -1;
    ColumnDragImage = QImage();
    const i64 col = Calculate_ColumnFromXY(trunc64(x), trunc64(y), false, true);
    if (col < 0) return;
    if (col != LastHeadingColumnMouseDown) {
        // Pressed elsewhere: only the pressed look goes.
        LastHeadingColumnMouseDown = -1;
        RenderedHeading = {};
        Invalidate();
        return;
    }
    LastHeadingColumnMouseDown = -1;
    if (raise(events.SortColumn, col)) return;
    if (!raise(events.HeaderPressed, col)) {
        std::shared_ptr<DataSource> source = iDataSource();
        if (col >= source->ColumnCount() || source->Column(col)->SortDirection == 0) return;
        // The first click sorts in the column's own direction, each further one turns it.
        if (col == mSortColumn) set_mSortDesending(!mSortDesending());
        mSortColumn = col;
        doSort(nullptr);
    }
    RenderedHeading = {};
    Invalidate();
}

// ===== double click

void DataViewInternals::releaseDoubleClick(const std::optional<Pair>& cell) {
    if (PreventDoubleClick) return;
    HoveringTimer->set_Mode(TimerTMN::kModeOff);
    dragTimer->set_Mode(TimerTMN::kModeOff);
    if (!cell) return;
    const i64 row = cell->Left;
    const i64 column = cell->Right;
    i64 hostColumn = column;
    mapColumnGet(hostColumn);
    if (raise(events.DoubleClick, row, hostColumn)) return;
    if (EngineClosed()) return;
    std::shared_ptr<DataSource> source = iDataSource();
    if (mCellSelectionMode) {
        iClearSelections();
        source->set_Selected(row, column, true);
        iInvalidateRow(row);
        doRaiseChangeEvent();
    } else if (source->SelectionCount() != 1) {
        return; // several rows: nothing to edit
    }
    if (LastClickedCell != Pair{} && row > -1 && *cell == LastClickedCell) {
        DidClickInSelection = false;
        if (editingCell() != *cell && startsEditing(source->CellType(row, column)))
            set_editingCell(*cell);
    }
}

// ===== the cells

void DataViewInternals::releaseInCells(const std::optional<Pair>& cell, double x, double y) {
    const i64 px = trunc64(x);
    const i64 py = trunc64(y);
    std::shared_ptr<DataSource> source = iDataSource();

    // A folder's triangle or a group's show/hide text, pressed and released on.
    if (cell && LastClickedDisclosure != Pair{} && LastClickedDisclosure == *cell &&
        (hitTest_Disclosure(*cell, px, py) || hitTest_Group(*cell, px, py)))
        return releaseDisclosure(cell->Left);

    // A check box, pressed and released on.
    if (cell && LastClickedCheckbox != Pair{} && LastClickedCheckbox == *cell &&
        hitTest_Checkbox(*cell, px, py))
        return releaseCheckBox(*cell);

    // A pop-up or date cell, pressed and released on.
    if (cell && LastClickedPopup != Pair{} && LastClickedPopup == *cell) {
        const i64 row = cell->Left;
        i64 hostColumn = cell->Right;
        mapColumnGet(hostColumn);
        const i64 type = source->CellType(row, cell->Right);
        if (type == CellTypePopup) {
            const IntRect r = Calculate_RectFromCell(row, cell->Right, false, false);
            const i64 rowID = source->RowID(row);
            {
                // The cell paints itself open while the menu shows.
                FlagScope open(inPopup, true);
                LastClickedCell = *cell;
                InvalidateRowImmediatly(row);
                RefreshRectScrollingLayer(r.Left, r.Top, r.Width, r.Height);
                iShowPopupMenu(row, hostColumn);
            }
            inPopup = false;
            // The menu ran an event loop: the row may have moved or gone.
            if (const i64 now = rowID != 0 ? source->RowByID(std::uint32_t(rowID)) : row; now >= 0)
                InvalidateRowImmediatly(now);
            LastClickedCell = Pair{};
            LastClickedPopup = Pair{};
            RefreshRectScrollingLayer(r.Left, r.Top, r.Width, r.Height);
            return;
        }
        if (type == CellTypeDatePopup && dateChooserCell == Pair{}) {
            iShowDatePicker(row, hostColumn);
            LastClickedCell = Pair{};
            return;
        }
    }

    // Every other release: the focus, and the edit delay on a text cell.
    dateChooserCell = Pair{};
    if (cell && cell->Left >= 0 && cell->Right >= 0)
        set_FocusedCell(*cell);
    else
        set_FocusedCell(Pair{});
    if (cell && cell->Left >= 0 && cell->Right >= 0 &&
        startsEditing(source->CellType(cell->Left, cell->Right)))
        HoveringTimer->set_Mode(TimerTMN::kModeSingle);
}

void DataViewInternals::clickCellCheckBox(i64 row, i64 column) {
    std::shared_ptr<DataSource> source = iDataSource();
    i64 hostColumn = column;
    mapColumnGet(hostColumn);
    if (source->CellCheckEnabled(row, column))
        set_iCellState(row, hostColumn, true, checkBoxClickState(iCellState(row, hostColumn)));
    raise(events.CellAction, row, hostColumn);
}

void DataViewInternals::releaseCheckBox(const Pair& cell) {
    const i64 rowID = iDataSource()->RowID(cell.Left);
    PreventDoubleClick = true;
    clickCellCheckBox(cell.Left, cell.Right);
    // CellAction may have moved the row.
    const i64 row = rowID != 0 ? iDataSource()->RowByID(std::uint32_t(rowID)) : cell.Left;
    if (row >= 0) InvalidateRowImmediatly(row);
    LastClickedCheckbox = Pair{};
    LastClickedCell = Pair{};
}

void DataViewInternals::releaseDisclosure(i64 row) {
    std::shared_ptr<DataSource> source = iDataSource();
    const double now = Microseconds();
    // A running animation goes on even when this folder has nothing to show.
    const bool running = FolderAnimationpercent > 0.0 && FolderAnimationpercent < 1.0;
    if (running)
        FolderAnimationStartTime =
            reversedFolderAnimationStart(now, FolderAnimationStartTime, mFolderAnimationDuration);
    ChildRowsImage = QImage();
    reset_rowtops(0);
    FolderAnimationTimer = false;

    // ExpandRow and CollapseRow may change the rows: the folder is found
    // again by its identifier, and no animation is set up once it is gone.
    // A folder with nothing to show still runs the animation's frames; only
    // an animation with a picture moves rows.
    const i64 rowID = source->RowID(row);
    const auto refind = [&] { return rowID != 0 ? source->RowByID(std::uint32_t(rowID)) : row; };
    bool gone = false;
    if (source->RowExpanded(row)) {
        iCollapseRow(row);
        FloatingGroupHeading = -1;
        const i64 folder = refind();
        gone = folder < 0;
        if (!gone && !ChildRowsImage.isNull()) {
            FolderAnimationExpanding = false;
            FolderAnimationEndRow = folder + source->DeepChildCount(folder) + 1;
            FolderAnimationStartRow = find_nextVisibleRow(folder, 1) - 1;
        }
    } else {
        doExpandRow(row);
        const i64 folder = refind();
        gone = folder < 0;
        if (!gone) {
            FolderAnimationExpanding = true;
            FolderAnimationEndRow = folder + source->DeepChildCount(folder);
            FolderAnimationStartRow = folder;
        }
    }
    source->CurrentParent = -1;
    HandleTimer_AddRowComplete(AddRowCompleteTimer.get());
    reset_rowtops(0);
    AddRowCompleteTimer->set_Mode(TimerTMN::kModeOff);
    PreventDoubleClick = true;
    LastClickedCell = Pair{};
    if (FolderAnimationpercent == 0.0 || FolderAnimationpercent == 1.0) {
        FolderAnimationpercent = 0.0;
        FolderAnimationStartTime = now;
    }
    // A folder its owner took away meanwhile has no rows to animate: its
    // start and end rows would name other rows. A running animation goes on.
    if (!gone || running) FolderAnimationTimer = true;
    Invalidate();
    LastClickedDisclosure = Pair{};
}

// ===== row move

void DataViewInternals::commitRowMove(double x, double y) {
    std::shared_ptr<DataSource> source = iDataSource();
    DragReordering = false;
    const std::vector<i64> rows = resolvedDraggingRows();
    if (outsideLayer(x, y, double(ScrollingLayerWidth()), double(ScrollingLayerHeight()))) {
        source->RemovePickedUpRows();
    } else if (raise(events.DragReorderRows, rows, DropInsertionAfterRow + 1)) {
        iClearSelections();
    } else if (DropInsertionAfterRow != -2 && LastClickedCell != Pair{}) {
        const i64 newRow = source->InsertPickedUpRowsAt(
            DropInsertionAfterRow + 1, dropUnderParent(x, source->PickedUpGroup()));
        if (newRow >= 0 && iColumnType(0) == CellTypeCheckBox)
            if (const i64 parent = source->RowParent(newRow); parent >= 0)
                Calculate_CheckState(parent, 0);
        if (newRow >= 0 && iRowIsGroup(newRow)) set_iRowExpanded(newRow, ExpandGroupOnDrop);
    }
    // Without an insertion point or a pressed row nothing was put down, and
    // rows the owner moved itself may still be lifted: whatever is still
    // hidden for the move shows again where it is.
    source->CancelRowPickup(false);

    DraggingRows.clear();
    DraggingRowIDs.clear();
    reset_rowtops(0);
    DraggingRowsImage = QImage();
    LastClickedCell = Pair{};
    DropInsertionAfterRow = -2;
    set_ParentForDrag(-1);
    FindAllCellOverlaps();
    FindAllSpannedCells();
    raise(events.Change);
    InvalidateAllCells();
    AdjustScrollingLayerSize();
    Invalidate();
}

} // namespace TamrinDataView::Internal
