// The start of a platform drag of the grid's rows or cells: the owner's
// consent (DragRows, DragCells, DragOut), the payload ("rows" table or "cels"
// cell list, the selection as text, the picture), and what happens to the
// dragged rows; the source half of a drop on this grid (DragAccepted). The
// drop itself is DataViewInternals_drop.cpp; the payload's names and bounds
// are DropRules.h.
//
// A move never loses rows: the dragged rows are only hidden while the drag
// runs, and taken out after it, by identifier, when a target took the drag
// as a move. A drag nobody takes shows them again. A drop on this grid moves
// rows itself, so after one nothing more is taken out here.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/DropRules.h"
#include "kit/grid/model/GridXml.h"
#include "kit/grid/output/DragPayload.h"
#include "platform/core/numeric.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>

namespace TamrinDataView::Internal {

// ===== drag start

using i64 = DataViewInternals::i64;

// ===== the drag

bool DataViewInternals::doBeginDragItem(bool dragOut) {
    assertMainThread("DataViewInternals::doBeginDragItem");
    // The press's drags and release end here, whatever follows.
    if (dragTimer) dragTimer->set_Mode(TimerTMN::kModeOff);
    if (EngineClosed() || CurrentDragItem) return false;
    bool move = true;
    if (DraggingRowsImage.isNull()) return false;

    std::shared_ptr<DataSource> source = iDataSource();
    QPointer<QDrag> drag = new QDrag(this);
    auto* item = new GridDragData; // the drag owns it
    drag->setMimeData(item);
    CurrentDragItem = item;

    // The picture in points: its pixels carry the backing scale.
    const double scale = mBackingScale > 0.0 ? mBackingScale : 1.0;
    QPixmap picture = QPixmap::fromImage(DraggingRowsImage);
    picture.setDevicePixelRatio(scale);
    const i64 widthPoints = imvaro::toInt64Saturating(double(DraggingRowsImage.width()) / scale);
    const i64 heightPoints = imvaro::toInt64Saturating(double(DraggingRowsImage.height()) / scale);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(int(widthPoints / 2), int(heightPoints / 2)));

    // The rows carried: the dragged ones with their subtrees, which is what
    // a move takes out of this grid, so that the payload holds every row
    // that leaves (a group dragged by its own row brings its children).
    // None carries every row: the table writer reads no rows as all of them.
    const std::vector<i64> carried =
        mCellSelectionMode ? DraggingRows : source->RowsRemovedWith(DraggingRows);
    // A payload no drop would read (DropRules) is left out; the text still
    // goes. Masked values stay in this process (DragPayload.h).
    const DragDocument payload = dragDocument(*source, mCellSelectionMode, carried);
    if (payload.whole.size() <= kMaxDropBytes)
        item->setGridPayload(mCellSelectionMode ? kCellsDragType : kRowsDragType, payload);
    item->setText(SelectionAsText());

    // Copies: the owner's handlers may change the engine's lists. The rows
    // the payload carries are noted by identifier: they, and no other
    // selected row, are what a move hides and takes out.
    const std::vector<i64> draggingRows = DraggingRows;
    DragCarriedRowIDs.clear();
    if (!mCellSelectionMode)
        for (const i64 row : carried)
            if (const i64 id = source->RowID(row); id != 0)
                DragCarriedRowIDs.push_back(std::uint32_t(id));
    bool result = false;
    if (dragOut) {
        result = raise(events.DragOut, draggingRows, item, move);
    } else if (!mCellSelectionMode) {
        result = raise(events.DragRows, item, source->SelectedRows(false), move);
    } else {
        // The data source's list as it stands: data-source columns.
        result = raise(events.DragCells, item, source->SelectedCells());
        move = false; // a cell drag copies
    }
    if (!result) {
        DragCarriedRowIDs.clear();
        CurrentDragItem = nullptr;
        delete drag.data();
        reset_rowtops(0);
        return false;
    }

    DraggingRows.clear();
    DraggingRowsImage = QImage();
    DragReordering = false;
    // An in-list pick-up shows its rows again in place; a move then hides
    // the carried rows (children before their parents, so each is noted)
    // until the drag has ended.
    std::shared_ptr<DataSource> dragged = iDataSource();
    dragged->CancelRowPickup(true);
    std::vector<std::uint32_t> movedRows;
    std::vector<std::uint32_t> hiddenRows;
    if (move) {
        const std::vector<i64> rows = dragCarriedRows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const auto id = std::uint32_t(dragged->RowID(*it));
            if (id == 0) continue;
            movedRows.push_back(id);
            if (!dragged->RowHidden(*it, false)) {
                dragged->set_RowHidden(*it, true);
                hiddenRows.push_back(id);
            }
        }
    }
    reset_rowtops(0);
    DropInsertionAfterRow = -2;
    InvalidateAllCells();
    Refresh();

    inProgressDragItem = item;
    inProgressDragSource = this;
    mDropLandedHere = false;
    const Qt::DropActions supported = move ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
    const Qt::DropAction preferred = move ? Qt::MoveAction : Qt::CopyAction;
    QPointer<DataViewInternals> self(this);
    Qt::DropAction done = Qt::IgnoreAction;
    RunNestedLoop([&] {
        if (drag) done = execDrag(*drag, supported, preferred);
    });
    if (drag) drag->deleteLater();
    if (!self) return true;

    // Whatever the drag's end, the rows come back where they are still in
    // the grid; then those a target moved away leave it.
    for (const std::uint32_t id : hiddenRows)
        if (const i64 row = dragged->RowByID(id); row >= 0) dragged->set_RowHidden(row, false);
    const bool takeOut = move && !mDropLandedHere && done == Qt::MoveAction;
    mDropLandedHere = false;
    DragCarriedRowIDs.clear();
    if (takeOut)
        for (const std::uint32_t id : movedRows)
            if (const i64 row = dragged->RowByID(id); row >= 0) dragged->RemoveRow(row);
    if (EngineClosed()) return true;
    reset_rowtops(0);
    InvalidateAllCells();
    AdjustScrollingLayerSize();
    return true;
}

std::vector<i64> DataViewInternals::dragCarriedRows() {
    std::shared_ptr<DataSource> source = iDataSource();
    std::vector<i64> rows;
    rows.reserve(DragCarriedRowIDs.size());
    for (const std::uint32_t id : DragCarriedRowIDs)
        if (const i64 row = source->RowByID(id); row >= 0) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

Qt::DropAction DataViewInternals::execDrag(QDrag& drag, Qt::DropActions supported,
                                           Qt::DropAction preferred) {
    return drag.exec(supported, preferred);
}

// ===== the source half of a drop on this grid

bool DataViewInternals::doRaiseDragAccepted(const QMimeData* item, DataViewInternals* target,
                                            i64 action, bool& move) {
    // The drop on this grid moves (or keeps) the rows itself.
    mDropLandedHere = true;
    move = dragMoveFlag(action);
    return raise(events.DragAccepted, item, target, action, move);
}

} // namespace TamrinDataView::Internal
