// Drag over and drop through Qt's drag events on a shown grid: the insertion
// row of a rows drag from a point, rows and cells from a grid of this process,
// the grid's private types refused as grid data from anywhere else (and a
// document with columns never replacing the grid's), file drops reaching the
// owner's DropObject with their action, the owner refusing in DragOver, the
// grid's own drag (DragAccepted first; a move that loses no rows), and cells
// swapped within the grid.
#include "kit/grid/interaction/DropRules.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QUrl>
#include <pugixml.hpp>

namespace {

using namespace inputtest;
using namespace TamrinDataView::Internal;

class Drop : public InputFixture {
protected:
    // A table document of n rows "new<i>" in one column, with or without its
    // columns section, written by a data source of its own.
    static QByteArray rowsPayload(int n, bool withColumns) {
        DataSource other;
        other.AddColumn(QStringLiteral("Only"));
        for (int i = 0; i < n; ++i)
            other.AddRow(QStringList{QStringLiteral("new%1").arg(i)});
        return gridXmlText(*other.toXML({}, withColumns, false, false, false));
    }

    QString text(i64 row, i64 column = 0) { return source()->CellText(row, column); }

    // A drag that a grid of this process started (the shared drag item).
    std::unique_ptr<QMimeData> gridDrag(const QString& type, const QByteArray& payload) {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, payload);
        DataViewInternals::inProgressDragItem = data.get();
        return data;
    }
};

TEST_F(Drop, RowsOfAnotherGridGoInAtTheRowUnderThePointer) {
    open(10, 2);
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(2, false));
    std::vector<i64> dragOverRows;
    grid->events.DragOver = [&](i64 row, i64, const QMimeData*, i64) {
        dragOverRows.push_back(row);
        return false;
    };
    int accepted = 0;
    grid->events.DragAccepted = [&](const QMimeData*, DataViewInternals*, i64, bool&) {
        ++accepted;
        return false;
    };
    source()->set_Selected(7, true);

    ASSERT_TRUE(dragOver(data.get(), cellPoint(5)));
    EXPECT_EQ(dragOverRows.back(), 5);
    EXPECT_EQ(grid->DropInsertionAfterRow, 4);
    EXPECT_EQ(grid->ParentForDrag(), source()->ParentForDropAtRow(5));
    EXPECT_FALSE(grid->DraggingRowsImage.isNull()) << "a placeholder gap";

    ASSERT_TRUE(drop(data.get(), cellPoint(5)));
    ASSERT_EQ(source()->Count(), 12);
    EXPECT_EQ(text(4), QStringLiteral("r4c0"));
    EXPECT_EQ(text(5), QStringLiteral("new0"));
    EXPECT_EQ(text(6), QStringLiteral("new1"));
    EXPECT_EQ(text(7), QStringLiteral("r5c0"));
    EXPECT_TRUE(selectedRows().empty()) << "nothing is selected after a rows drop";
    EXPECT_EQ(accepted, 0) << "not this grid's drag";
    EXPECT_TRUE(grid->DraggingRowsImage.isNull());
    EXPECT_TRUE(DataViewInternals::inProgressDragItem.isNull()) << "the drop ends the drag";
    EXPECT_EQ(grid->ParentForDrag(), -1);
}

TEST_F(Drop, InsertionRowFromThePoint) {
    open(10, 2);
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(1, false));
    struct Case {
        QPoint point;
        i64 afterRow;
        i64 landsAt; // index of the dropped row afterwards
    };
    const Case cases[] = {
        {cellPoint(0), -1, 0},
        {cellPoint(9), 8, 9},
        {QPoint(20, 280), -3, 10}, // below the rows: appended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterRow);
        const i64 before = source()->Count();
        ASSERT_TRUE(dragOver(data.get(), c.point));
        EXPECT_EQ(grid->DropInsertionAfterRow, c.afterRow);
        DataViewInternals::inProgressDragItem = data.get();
        ASSERT_TRUE(drop(data.get(), c.point));
        ASSERT_EQ(source()->Count(), before + 1);
        EXPECT_EQ(text(c.landsAt), QStringLiteral("new0"));
        source()->RemoveRow(c.landsAt);
        DataViewInternals::inProgressDragItem = data.get();
    }
}

// The drop row follows hidden rows after an open folder's block: the rows go
// to the block's end, above the drop row, and every row below them moves.
TEST_F(Drop, RowsThatGoInAboveTheDropRowMoveEveryRowBelowThem) {
    open(0, 1);
    grid->iAddFolder(QStringList{QStringLiteral("F")});
    grid->set_iRowExpanded(0, true);
    grid->iAddChildRow(0, QStringList{QStringLiteral("c1")});
    for (const char* t : {"hidden A", "hidden B", "X"})
        grid->iAddRow(QStringList{QString::fromUtf8(t)});
    source()->set_RowHidden(2, true);
    source()->set_RowHidden(3, true);
    ASSERT_TRUE(settle());
    const i64 h = grid->iRowHeight(4);
    ASSERT_EQ(grid->iRectFromCell(4, 0).Top, 2 * h);

    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(1, false));
    ASSERT_TRUE(dragOver(data.get(), cellPoint(4)));
    EXPECT_EQ(grid->ParentForDrag(), 0);
    ASSERT_TRUE(drop(data.get(), cellPoint(4)));
    ASSERT_TRUE(settle());
    ASSERT_EQ(source()->Count(), 6);
    EXPECT_EQ(text(2), QStringLiteral("new0"));
    EXPECT_EQ(source()->RowParent(2), 0);
    EXPECT_EQ(text(5), QStringLiteral("X"));
    EXPECT_EQ(grid->iRectFromCell(2, 0).Top, 2 * h);
    EXPECT_EQ(grid->iRectFromCell(5, 0).Top, 3 * h);
    EXPECT_EQ(grid->RowFromY(3 * h + h / 2, false), 5);
    EXPECT_EQ(grid->RowFromY(2 * h + h / 2, false), 2);
}

TEST_F(Drop, RowsAnOwnerSendsElsewhereGoUnderThatRowsParent) {
    open(4, 2);
    grid->set_iHierarchical(true);
    source()->set_isFolder(1, true);
    source()->set_RowExpanded(1, true);
    source()->AddChildRow(1, QStringList{QStringLiteral("child")});
    settle();
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(1, false));
    ASSERT_TRUE(dragOver(data.get(), cellPoint(2)));
    ASSERT_EQ(grid->ParentForDrag(), 1) << "the folder is highlighted";
    grid->events.DropRows = [](i64& row, const QMimeData*) {
        row = 0;
        return false;
    };
    ASSERT_TRUE(drop(data.get(), cellPoint(2)));
    EXPECT_EQ(text(0), QStringLiteral("new0")) << "at the top, where the owner sent it";
    EXPECT_EQ(source()->RowParent(0), -1);
}

TEST_F(Drop, PrivateTypesFromElsewhereAreTheOwnersDrop) {
    open(3, 2);
    std::vector<std::pair<const QMimeData*, i64>> drops;
    grid->events.DropObject = [&](const QMimeData* obj, i64 action) {
        drops.push_back({obj, action});
    };
    QMimeData foreign;
    // A table with its own columns, as another process could offer it.
    foreign.setData(kRowsDragType, rowsPayload(5, true));
    ASSERT_TRUE(dragOver(&foreign, cellPoint(1)));
    EXPECT_TRUE(grid->DraggingRowsImage.isNull()) << "no rows feedback for a foreign drag";
    ASSERT_TRUE(drop(&foreign, cellPoint(1)));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, &foreign);
    EXPECT_EQ(source()->Count(), 3) << "nothing inserted";
    EXPECT_EQ(source()->ColumnCount(), 2) << "the grid's columns stay";
    EXPECT_EQ(text(1, 1), QStringLiteral("r1c1"));

    QMimeData cells;
    cells.setData(kCellsDragType, QByteArray("<cels><Cell row=\"0\" column=\"0\"/></cels>"));
    dragOver(&cells, cellPoint(2));
    drop(&cells, cellPoint(2));
    EXPECT_EQ(drops.size(), 2u);
    EXPECT_EQ(text(2), QStringLiteral("r2c0")) << "the target cell is untouched";
}

TEST_F(Drop, AGridsDocumentWithColumnsAddsRowsOnly) {
    open(3, 2);
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(2, true));
    dragOver(data.get(), cellPoint(1));
    drop(data.get(), cellPoint(1));
    EXPECT_EQ(source()->ColumnCount(), 2);
    EXPECT_EQ(source()->Column(0)->Heading, QStringLiteral("C0"));
    EXPECT_EQ(source()->Count(), 5);
    EXPECT_EQ(text(0), QStringLiteral("r0c0"));
    EXPECT_EQ(text(1), QStringLiteral("new0"));
}

TEST_F(Drop, AnOversizedPayloadIsNotRead) {
    open(3, 2);
    QByteArray huge = rowsPayload(1, false);
    huge.append(QByteArray(kMaxDropBytes, ' '));
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, huge);
    dragOver(data.get(), cellPoint(1));
    drop(data.get(), cellPoint(1));
    EXPECT_EQ(source()->Count(), 3);
}

TEST_F(Drop, FilesReachTheOwnerWithTheirAction) {
    batchConfiguration();
    open(0, 2);
    std::vector<i64> actions;
    QList<QUrl> urls;
    grid->events.DropObject = [&](const QMimeData* obj, i64 action) {
        actions.push_back(action);
        urls = obj->urls();
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/folder"))});
    ASSERT_TRUE(dragOver(&files, QPoint(50, 50), Qt::CopyAction | Qt::MoveAction));
    ASSERT_TRUE(drop(&files, QPoint(50, 50), Qt::CopyAction | Qt::MoveAction));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], i64(Qt::CopyAction)) << "a move from outside is taken as a copy";
    EXPECT_EQ(urls.size(), 2u);

    // An owner that refuses in DragOver gets no drop.
    grid->events.DragOver = [](i64, i64, const QMimeData*, i64) { return true; };
    EXPECT_FALSE(dragOver(&files, QPoint(50, 50)));
    EXPECT_FALSE(drop(&files, QPoint(50, 50)));
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(Drop, TheOwnerGetsTheKitsActionCodes) {
    batchConfiguration();
    open(1, 2);
    std::vector<i64> over;
    std::vector<i64> dropped;
    grid->events.DragOver = [&](i64, i64, const QMimeData*, i64 action) {
        over.push_back(action);
        return false;
    };
    grid->events.DropObject = [&](const QMimeData*, i64 action) { dropped.push_back(action); };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
    const struct {
        Qt::DropAction qt;
        i64 code;
    } cases[] = {{Qt::CopyAction, 1}, {Qt::LinkAction, 3}};
    for (const auto& c : cases) {
        over.clear();
        dropped.clear();
        ASSERT_TRUE(dragOver(&files, QPoint(50, 50), c.qt)) << c.code;
        ASSERT_TRUE(drop(&files, QPoint(50, 50), c.qt)) << c.code;
        ASSERT_FALSE(over.empty());
        EXPECT_EQ(over.back(), c.code);
        EXPECT_EQ(dropped, std::vector<i64>{c.code});
    }
    EXPECT_EQ(kitDragAction(Qt::MoveAction), 2);
    EXPECT_EQ(kitDragAction(Qt::IgnoreAction), 0);
}

TEST_F(Drop, TheGridsOwnDragAsksDragAcceptedFirst) {
    open(6, 2);
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, rowsPayload(1, false));
    grid->inProgressDragSource = grid;
    std::vector<std::string> log;
    bool finish = true;
    grid->events.DragAccepted = [&](const QMimeData* obj, DataViewInternals* target, i64 action,
                                    bool& move) {
        log.push_back("DragAccepted");
        EXPECT_EQ(obj, data.get());
        EXPECT_EQ(target, grid);
        EXPECT_EQ(move, action == 2);
        move = false;
        return finish;
    };
    grid->events.CellDropObject = [&](i64, i64, const QMimeData*, i64) {
        log.push_back("CellDropObject");
        return false;
    };
    dragOver(data.get(), cellPoint(2));
    drop(data.get(), cellPoint(2));
    EXPECT_EQ(log, (std::vector<std::string>{"DragAccepted"}));
    EXPECT_EQ(source()->Count(), 6) << "the owner finished the drop";
    EXPECT_TRUE(grid->inProgressDragSource.isNull());

    // Another grid's drag never asks this one.
    log.clear();
    finish = false;
    DataViewInternals::inProgressDragItem = data.get();
    dragOver(data.get(), cellPoint(2));
    drop(data.get(), cellPoint(2));
    EXPECT_EQ(log, (std::vector<std::string>{"CellDropObject"}));
    EXPECT_EQ(source()->Count(), 7);
}

TEST_F(Drop, AMoveWithinTheGridLosesNoRows) {
    open(6, 1);
    // Rows 1 and 2 dragged by this grid, dropped over row 4 as a move.
    source()->set_Selected(1, true);
    source()->set_Selected(2, true);
    const auto carry = [this](std::vector<i64> rows) { // as the drag start notes them
        grid->DragCarriedRowIDs.clear();
        for (const i64 r : rows)
            grid->DragCarriedRowIDs.push_back(std::uint32_t(source()->RowID(r)));
    };
    carry({1, 2});
    auto doc = source()->toXML(std::vector<i64>{1, 2}, false, false, true, false);
    std::unique_ptr<QMimeData> data = gridDrag(kRowsDragType, gridXmlText(*doc));
    grid->inProgressDragSource = grid;
    // A move (action 2) from within the process: Qt reports such a drag with
    // its source, which synthetic events cannot carry, so the hooks are called.
    const QPoint at = cellPoint(4);
    grid->DragOverScrollingLayer(at.x(), at.y(), data.get(), Qt::MoveAction);
    grid->DropObjectScrollingLayer(data.get(), Qt::MoveAction);
    std::vector<QString> texts;
    for (i64 r = 0; r < source()->Count(); ++r)
        texts.push_back(text(r));
    EXPECT_EQ(texts, (std::vector<QString>{"r0c0", "r3c0", "r1c0", "r2c0", "r4c0", "r5c0"}));

    // The same move with a payload that cannot be read: the rows stay.
    source()->set_Selected(0, true);
    carry({0});
    std::unique_ptr<QMimeData> broken = gridDrag(kRowsDragType, QByteArray("<TableData><Row"));
    grid->inProgressDragSource = grid;
    grid->DragOverScrollingLayer(at.x(), at.y(), broken.get(), Qt::MoveAction);
    grid->DropObjectScrollingLayer(broken.get(), Qt::MoveAction);
    EXPECT_EQ(source()->Count(), 6);
    EXPECT_EQ(text(0), QStringLiteral("r0c0"));
    EXPECT_FALSE(source()->RowHidden(0, false));
}

TEST_F(Drop, CellsSwapWithinTheGridAndArriveFromAnother) {
    grid->mCellSelectionMode = true;
    open(4, 3);
    DataSource& ds = *source();
    auto own = ds.toXML(std::vector<Pair>{{0, 0}, {1, 1}});
    std::unique_ptr<QMimeData> data = gridDrag(kCellsDragType, gridXmlText(*own));
    grid->inProgressDragSource = grid;
    dragOver(data.get(), cellPoint(3, 2));
    EXPECT_EQ(grid->FocusedCell(), (Pair{3, 2})) << "the focus ring follows a cell drag";
    drop(data.get(), cellPoint(3, 2));
    EXPECT_EQ(text(3, 2), QStringLiteral("r0c0"));
    EXPECT_EQ(text(0, 0), QStringLiteral("r3c2")) << "the two cells swapped";
    EXPECT_EQ(text(1, 1), QStringLiteral("r1c1")) << "only the first cell moves";
    EXPECT_EQ(grid->FocusedCell(), Pair{});

    // A cell of another grid only arrives; nothing else of this grid changes.
    DataSource other;
    other.AddColumn(QStringLiteral("X"));
    other.AddRow(QStringList{QStringLiteral("theirs")});
    auto theirs = other.toXML(std::vector<Pair>{{0, 0}});
    data = gridDrag(kCellsDragType, gridXmlText(*theirs));
    dragOver(data.get(), cellPoint(2, 1));
    drop(data.get(), cellPoint(2, 1));
    EXPECT_EQ(text(2, 1), QStringLiteral("theirs"));
    EXPECT_EQ(text(0, 0), QStringLiteral("r3c2"));

    // Below the rows nothing is written.
    data = gridDrag(kCellsDragType, gridXmlText(*theirs));
    dragOver(data.get(), QPoint(20, 280));
    drop(data.get(), QPoint(20, 280));
    for (i64 r = 0; r < 4; ++r)
        EXPECT_NE(text(r, 0), QStringLiteral("theirs")) << r;
}

} // namespace
