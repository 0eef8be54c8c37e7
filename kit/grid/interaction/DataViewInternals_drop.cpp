// Drag over and drop on the scrolling layer: the cell under the pointer, the
// owner's DragOver, the insertion gap and drop parent of a rows drag, the
// focus ring of a cell drag; the drop of this grid's own drag (DragAccepted),
// the owner's CellDropObject, rows and cells read from a grid's payload, and
// every other drop handed to the owner's DropObject. The rules (payload kind,
// insertion row, limits) are DropRules.h; the drag itself starts elsewhere.
//
// Safety: "rows" and "cels" are names any process can put data under. They
// are read as grid data only for a drag of a grid of this process
// (isGridDragItem); from anywhere else the drop is the owner's, like a file
// drop. A payload is bounded before it is parsed, read without its "Columns"
// section (a dropped document never replaces the grid's columns), and the
// rows of this grid's own move leave only once their copy is in.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/DropRules.h"
#include "kit/grid/output/DragPayload.h"
#include "platform/core/numeric.h"

#include <QMimeData>
#include <algorithm>
#include <pugixml.hpp>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

// The payload under a private type, when it is within the drop bounds (the
// whole document of a grid's own drag item, masked values included).
std::optional<QByteArray> boundedPayload(const QMimeData& item, const QString& type) {
    QByteArray bytes = GridDragData::gridPayload(item, type);
    if (bytes.size() > kMaxDropBytes) return std::nullopt;
    return bytes;
}

} // namespace

// ===== drag over

bool DataViewInternals::DragOverScrollingLayer(double x, double y, const QMimeData* obj,
                                               i64 action) {
    assertMainThread("DataViewInternals::DragOverScrollingLayer");
    if (EngineClosed()) return true;
    action = kitDragAction(action); // the canvas reports Qt's value
    const std::optional<Pair> cell =
        Find_CellFromXY(imvaro::toInt64Saturating(x), imvaro::toInt64Saturating(y), true, false);
    LastDragOverCell = cell.value_or(Pair{-1, -1});
    const i64 row = LastDragOverCell.Left;
    i64 column = LastDragOverCell.Right;
    mapColumnGet(column);
    if (raise(events.DragOver, row, column, obj, action)) {
        set_ParentForDrag(-1);
        set_FocusedCell(Pair{});
        return true;
    }
    if (!obj) return false;
    const DropPayload payload = classifyDrop(obj->hasFormat(kRowsDragType),
                                             obj->hasFormat(kCellsDragType), isGridDragItem(obj));
    if (payload == DropPayload::Rows) {
        std::shared_ptr<DataSource> source = iDataSource();
        DropInsertionAfterRow = dropInsertionAfterRow(source->Count(), row);
        set_ParentForDrag(dropParentAt(row, *obj));
        if (DraggingRowsImage.isNull()) {
            // A placeholder gap of one default row for a drag from another grid.
            const i64 height = std::max<i64>(1, imvaro::toInt64Saturating(iDefaultRowHeight()));
            DraggingRowsImage =
                QImage(1, int(std::min<i64>(height, 1 << 20)), QImage::Format_ARGB32_Premultiplied);
            DraggingRowsImage.fill(Qt::transparent);
            DraggingRowsImageSpace = height;
            DraggingRows.push_back(0);
        }
        if (ParentForDrag() >= 0) InvalidateRowImmediatly(ParentForDrag());
        Refresh();
        return false;
    }
    if (payload == DropPayload::Cells) {
        iClearSelections();
        set_FocusedCell(LastDragOverCell);
        return false;
    }
    return false;
}

// ===== drop

void DataViewInternals::DropObjectScrollingLayer(const QMimeData* obj, i64 action) {
    assertMainThread("DataViewInternals::DropObjectScrollingLayer");
    if (EngineClosed() || !obj) return;
    action = kitDragAction(action); // the canvas reports Qt's value
    set_FocusedCell(Pair{});
    // A drop that no drag-over announced goes to no cell.
    const Pair target = LastDragOverCell;

    // This grid's own drag: its owner may finish the drop.
    const bool own = inProgressDragSource && inProgressDragItem && inProgressDragItem.data() == obj;
    bool move = false;
    if (own) {
        const bool done = doRaiseDragAccepted(obj, this, action, move);
        if (done) {
            inProgressDragItem = nullptr;
            inProgressDragSource = nullptr;
            if (move) takeOutDraggedRows();
            return;
        }
    }
    // The classification needs the drag's identity, which the clearing ends.
    const DropPayload payload = classifyDrop(obj->hasFormat(kRowsDragType),
                                             obj->hasFormat(kCellsDragType), isGridDragItem(obj));
    inProgressDragItem = nullptr;
    inProgressDragSource = nullptr;

    i64 column = target.Right;
    mapColumnGet(column);
    if (raise(events.CellDropObject, target.Left, column, obj, action)) {
        if (own && move) takeOutDraggedRows();
        return;
    }

    std::shared_ptr<DataSource> source = iDataSource();
    switch (payload) {
    case DropPayload::Rows: {
        i64 row = target.Left;
        DraggingRows.clear();
        DraggingRowsImage = QImage();
        if (raise(events.DropRows, row, obj)) {
            set_ParentForDrag(-1);
            if (own && move) takeOutDraggedRows();
            AdjustScrollingLayerSize();
            return;
        }
        // A move within this grid: the carried rows are removed only once
        // their copy is in. A drop into one of them (or below one of them)
        // would go with them: refused.
        const bool moving = own && move;
        // Where the highlight said, for the row the drop goes to (the
        // owner's DropRows may have moved it).
        const i64 dropParent = dropParentAt(row, *obj);
        if (moving) {
            const std::vector<i64> carried = dragCarriedRows();
            // Up the ancestors, at most one step per row (whatever the links).
            i64 steps = source->Count();
            for (i64 parent = dropParent; parent >= 0 && steps-- > 0;
                 parent = source->RowParent(parent)) {
                if (std::binary_search(carried.begin(), carried.end(), parent)) {
                    set_ParentForDrag(-1);
                    Invalidate();
                    return;
                }
            }
        }
        pugi::xml_document document;
        XmlReadStatus status = XmlReadStatus::TooLarge;
        const XmlLimits limits = dropXmlLimits();
        const i64 countBefore = source->Count();
        if (const std::optional<QByteArray> bytes = boundedPayload(*obj, kRowsDragType)) {
            status = parseGridXml(*bytes, document, limits);
            // A grid of this process wrote the cells in its own column
            // order: they go to the columns of the same insertion number.
            if (const auto numbers = GridDragData::gridColumnNumbers(*obj);
                numbers && status == XmlReadStatus::Read)
                placeCellsByColumnNumber(document.document_element(), *numbers, *source);
            if (status == XmlReadStatus::Read) {
                // Under that parent, at the drop row when it is inside
                // the parent's block, else at the block's end.
                if (dropParent > -1) source->CurrentParent = dropParent;
                status = source->fromXML(document, row, XmlReadMode::RowsOnly, limits);
            }
        }
        source->CurrentParent = -1;
        // The rows may have gone in above the drop row (at the end of the
        // parent's block, or before a group's block): the tops change from
        // the first of them on.
        i64 changedFrom = row;
        if (const i64 added = source->Count() - countBefore; added > 0)
            changedFrom = std::min(changedFrom < 0 ? countBefore : changedFrom,
                                   source->LastIndex - added + 1);
        if (moving && status == XmlReadStatus::Read) {
            // By identifier: the copy's rows went in between them.
            source->RemoveRows(dragCarriedRows());
            DragCarriedRowIDs.clear();
        }
        InvalidateAllCells();
        reset_rowtops(moving ? 0 : changedFrom);
        Invalidate();
        set_ParentForDrag(-1);
        AdjustScrollingLayerSize();
        return;
    }

    case DropPayload::Cells: {
        i64 row = target.Left;
        i64 cellColumn = column;
        if (raise(events.DropCells, row, cellColumn, obj)) {
            AdjustScrollingLayerSize();
            return;
        }
        mapColumn(cellColumn);
        if (row < 0) return;
        pugi::xml_document document;
        const std::optional<QByteArray> bytes = boundedPayload(*obj, kCellsDragType);
        const bool read =
            bytes && parseGridXml(*bytes, document, dropXmlLimits()) == XmlReadStatus::Read;
        const pugi::xml_node root = document.document_element();
        const pugi::xml_node cell = read && QLatin1String(root.name()) == kCellsDragType
                                        ? root.child("Cell")
                                        : pugi::xml_node();
        if (cell) {
            // The target's content goes back to the dragged cell, so that
            // the two swap; a cell of another grid only arrives (its place
            // names a cell of that grid, which this one cannot reach).
            pugi::xml_document scratch;
            const pugi::xml_node old = source->CellToXML(scratch, row, cellColumn, false);
            source->CellFromXML(cell, row, cellColumn);
            if (own) {
                const std::optional<i64> r = xmlWholeNumber(
                    QString::fromUtf8(cell.attribute("row").value()), 0, source->Count() - 1);
                const std::optional<i64> c =
                    xmlWholeNumber(QString::fromUtf8(cell.attribute("column").value()), 0,
                                   source->ColumnCount() - 1);
                if (r && c) source->CellFromXML(old, *r, *c);
            }
        }
        InvalidateAllCells();
        Invalidate();
        AdjustScrollingLayerSize();
        return;
    }

    case DropPayload::Foreign:
        raise(events.DropObject, obj, action);
        AdjustScrollingLayerSize();
        return;
    }
}

i64 DataViewInternals::dropParentAt(i64 dropRow, const QMimeData& item) {
    // A group row lands at the top level, and the rows with it. Rows reach
    // a drop only from a grid's own drag item, which knows.
    if (GridDragData::gridHoldsGroup(item, kRowsDragType).value_or(false)) return -1;
    const std::shared_ptr<DataSource> source = iDataSource();
    return source->ParentForDropAtRow(dropInsertionAfterRow(source->Count(), dropRow) + 1);
}

void DataViewInternals::takeOutDraggedRows() {
    std::shared_ptr<DataSource> source = iDataSource();
    source->RemoveRows(dragCarriedRows());
    DragCarriedRowIDs.clear();
    reset_rowtops(0);
    InvalidateAllCells();
    AdjustScrollingLayerSize();
}

} // namespace TamrinDataView::Internal
