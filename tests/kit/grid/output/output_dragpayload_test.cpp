// The grid data of a drag: what the drag item shows other programs holds no
// masked value, while a drop on a grid of this process reads the whole
// document, so a move or a cell swap keeps masked values.
#include "kit/grid/interaction/DropRules.h"
#include "kit/grid/output/DragPayload.h"
#include "tests/kit/grid/interaction/PointerFixture.h"

#include <QDrag>

namespace {

using namespace inputtest;
using namespace TamrinDataView::Internal;

// Each drag test puts its checks and the drop into probe->run, which receives the QDrag while
// doBeginDragItem is under way, and then reads the grid's cells once that call has returned.
class DragPayload : public PointerFixture {
protected:
    // Three columns; (1, 1) masked with "secret", column 2 a masked column.
    void openMasked() {
        open(4, 3);
        source()->set_CellType(1, 1, TamrinDataView::CellTypeEditableMasked);
        source()->set_CellValue(1, 1, TamrinDataView::Variant("secret"));
        // Masks by column type, so cell (1, 2) keeps its filled-in "r1c2" and covers a different
        // route to masking than the cell type set on (1, 1).
        source()->set_ColumnType(2, TamrinDataView::CellTypeEditableMasked);
        grid->DraggingRowsImage = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
        grid->DraggingRowsImage.fill(Qt::gray);
    }
    QString text(i64 row, i64 column) { return source()->CellText(row, column); }
};

TEST_F(DragPayload, RowsShowNoMaskedValueAndAMoveKeepsThem) {
    openMasked();
    source()->set_Selected(1, true);
    grid->DraggingRows = {1};
    // The handler leaves the mime data untouched, so the checks below see only what the grid
    // itself put there.
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    probe->run = [&](QDrag& drag) {
        const QMimeData* data = drag.mimeData();
        const QByteArray shown = data->data(kRowsDragType);
        // An unmasked value has to be present, or the checks for absent text would also pass on an
        // empty document.
        EXPECT_TRUE(shown.contains("r1c0")) << shown.constData();
        EXPECT_FALSE(shown.contains("secret")) << shown.constData();
        EXPECT_FALSE(shown.contains("r1c2")) << "a masked column";
        EXPECT_FALSE(data->text().contains(QStringLiteral("secret")));
        const QByteArray whole = GridDragData::gridPayload(*data, kRowsDragType);
        EXPECT_TRUE(whole.contains("secret") && whole.contains("r1c2"));
        // The drop back on the grid, a move below row 3.
        const QPoint at = cellPoint(3);
        // The drop call carries no position, so this drag-over has to come first to give the
        // target; its false answer does not stop the drop.
        EXPECT_FALSE(probe->DragOverScrollingLayer(at.x(), at.y(), data, Qt::MoveAction));
        probe->DropObjectScrollingLayer(data, Qt::MoveAction);
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    ASSERT_EQ(source()->Count(), 4);
    // Dropped at row 3, row 1 goes in before it: the order 0, 1, 2, 3 becomes 0, 2, 1, 3, so the
    // moved row is now at index 2.
    EXPECT_EQ(text(2, 0), QStringLiteral("r1c0"));
    EXPECT_EQ(text(2, 1), QStringLiteral("secret"));
    EXPECT_EQ(text(2, 2), QStringLiteral("r1c2"));
}

TEST_F(DragPayload, CellsShowNoMaskedValueAndASwapKeepsThem) {
    grid->mCellSelectionMode = true;
    openMasked();
    source()->set_Selected(1, 1, true);
    grid->events.DragCells = [](QMimeData*, const std::vector<Pair>&) { return true; };
    probe->run = [&](QDrag& drag) {
        const QMimeData* data = drag.mimeData();
        const QByteArray shown = data->data(kCellsDragType);
        // The cell's element is still in the shown document; only its value is left out.
        EXPECT_TRUE(shown.contains("<Cell")) << shown.constData();
        EXPECT_FALSE(shown.contains("secret")) << shown.constData();
        EXPECT_TRUE(GridDragData::gridPayload(*data, kCellsDragType).contains("secret"));
        const QPoint at = cellPoint(3, 0);
        EXPECT_FALSE(probe->DragOverScrollingLayer(at.x(), at.y(), data, Qt::CopyAction));
        probe->DropObjectScrollingLayer(data, Qt::CopyAction);
        return Qt::CopyAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    // Cells (1, 1) and (3, 0) trade values, although the action is a copy.
    EXPECT_EQ(text(3, 0), QStringLiteral("secret")) << "the masked value arrived";
    EXPECT_EQ(text(1, 1), QStringLiteral("r3c0")) << "and the two swapped";
}

// A plain QMimeData has no separate whole document, so gridPayload falls back to its ordinary
// data.
TEST_F(DragPayload, AnyOtherItemOffersItsOwnData) {
    QMimeData foreign;
    foreign.setData(kRowsDragType, QByteArray("<TableData/>"));
    EXPECT_EQ(GridDragData::gridPayload(foreign, kRowsDragType), QByteArray("<TableData/>"));
    GridDragData own;
    own.setGridPayload(kCellsDragType, DragDocument{"whole", "shown", {}});
    EXPECT_EQ(own.data(kCellsDragType), QByteArray("shown"));
    EXPECT_EQ(GridDragData::gridPayload(own, kCellsDragType), QByteArray("whole"));
    // A payload set for cells does not answer a request for rows: the result is empty, neither
    // "whole" nor "shown".
    EXPECT_EQ(GridDragData::gridPayload(own, kRowsDragType), QByteArray());
}

} // namespace
