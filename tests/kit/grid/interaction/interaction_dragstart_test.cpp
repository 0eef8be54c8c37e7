// The start of a platform drag: the owner's consent, the "rows" and "cels"
// payloads and the text, the picture in points, what happens to the dragged
// rows (hidden while the drag runs; taken out only after a move that a
// target took; shown again when nobody took it), a drop back on the grid,
// and a second drag while one runs. Qt's drag loop is replaced by the test.
#include "kit/grid/interaction/DropRules.h"
#include "kit/grid/output/DragPayload.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <algorithm>
#include <functional>
#include <pugixml.hpp>
#include <string>

namespace {

using namespace inputtest;
using namespace TamrinDataView::Internal;

// The engine with its drag loop replaced: `run` plays the user's part.
class DragProbe : public InputProbe {
public:
    using InputProbe::InputProbe;
    using InputProbe::mBackingScale;
    std::function<Qt::DropAction(QDrag&, Qt::DropActions)> run;
    int runs = 0;

protected:
    Qt::DropAction execDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction) override {
        ++runs;
        return run ? run(drag, supported) : Qt::IgnoreAction;
    }
};

class DragStart : public InputFixture {
protected:
    DragProbe* makeGrid(QWidget& parent) override {
        probe = place<DragProbe>(parent);
        return probe;
    }
    // The dragged rows as the hold would leave them: picture and rows.
    void pickUp(std::vector<i64> rows) {
        for (i64 r : rows)
            source()->set_Selected(r, true);
        grid->DraggingRows = rows;
        grid->DraggingRowsImage = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
        grid->DraggingRowsImage.fill(Qt::gray);
    }
    QString text(i64 row, i64 column = 0) { return source()->CellText(row, column); }
    // An expanded group row at the end, over its children.
    void addGroup(const QString& label, const QStringList& children) {
        grid->iAddRow(QStringList{label});
        const i64 row = source()->Count() - 1;
        grid->set_iRowIsGroup(row, true);
        grid->set_iRowExpanded(row, true);
        for (const QString& child : children)
            grid->iAddChildRow(row, child);
    }
    // A press on a group row away from its triangle and its label, then a
    // movement out of the hold area.
    void pressAndDragGroup(i64 row) {
        const QPoint at = cellPoint(row) + QPoint(kWindowWidth / 3, 0);
        press(at);
        dragTo(at + QPoint(0, 6));
    }
    // A second grid beside this one, on the same clock, with one text column.
    DragProbe* addOtherGrid() {
        auto* second = new DragProbe(window.get());
        steppedTime.attach(*second);
        second->setGeometry(0, kEditHeight, kWindowWidth / 2, kWindowHeight);
        second->iDataSource()->AddColumn(QStringLiteral("C0"));
        return second;
    }
    // Each row as "text<parent text>" with "~" when hidden and, with
    // depths, "/depth" when its depth is not 0.
    static std::string tree(DataViewInternals& g, bool depths = false) {
        const std::shared_ptr<DataSource> ds = g.iDataSource();
        std::string out;
        for (i64 r = 0; r < ds->Count(); ++r) {
            if (!out.empty()) out += ' ';
            out += ds->CellText(r, 0).toStdString();
            if (const i64 p = ds->RowParent(r); p >= 0) {
                out += '<';
                out += ds->CellText(p, 0).toStdString();
                out += '>';
            }
            if (ds->RowHidden(r, false)) out += "~";
            if (const i64 d = ds->RowDepth(r); depths && d != 0) {
                out += '/';
                out += std::to_string(d);
            }
        }
        return out;
    }
    static pugi::xml_node root(const QMimeData& data, const QString& type, pugi::xml_document& d) {
        EXPECT_EQ(parseGridXml(data.data(type), d), XmlReadStatus::Read);
        return d.document_element();
    }

    DragProbe* probe = nullptr;
};

TEST_F(DragStart, WithoutTheOwnersConsentNoDragStarts) {
    open(5, 2);
    pickUp({1});
    EXPECT_FALSE(grid->doBeginDragItem(false));
    EXPECT_EQ(probe->runs, 0);
    EXPECT_EQ(source()->Count(), 5);
    EXPECT_FALSE(grid->CurrentDragItem);
    EXPECT_FALSE(grid->DraggingRowsImage.isNull()) << "the caller's state is untouched";
    grid->DraggingRowsImage = QImage();
    EXPECT_FALSE(grid->doBeginDragItem(false)) << "no picture, no drag";
}

// No rows to carry: the "rows" table holds every row, as the table writer
// reads a list of none; masked values (a masked column, and a masked cell
// in another) are left out of every form other programs read, and kept in
// the whole document that stays in this process. Nobody takes it: nothing
// moves.
TEST_F(DragStart, ARowsDragWithoutRowsCarriesEveryRowMasked) {
    open(5, 2);
    source()->set_ColumnType(1, 8);
    source()->set_CellType(2, 0, 8);
    pickUp({});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        const QMimeData& data = *drag.mimeData();
        pugi::xml_document d;
        const pugi::xml_node rows = root(data, kRowsDragType, d).child("Rows");
        EXPECT_EQ(std::distance(rows.children("Row").begin(), rows.children("Row").end()), 5);
        EXPECT_FALSE(data.formats().isEmpty());
        for (const QString& format : data.formats()) {
            SCOPED_TRACE(format.toStdString());
            const QByteArray bytes = data.data(format);
            for (i64 r = 0; r < 5; ++r)
                EXPECT_FALSE(bytes.contains(QStringLiteral("r%1c1").arg(r).toUtf8())) << r;
            EXPECT_FALSE(bytes.contains("r2c0"));
        }
        EXPECT_TRUE(data.data(kRowsDragType).contains("r3c0")) << "the rest travels";
        const QByteArray whole = GridDragData::gridPayload(data, kRowsDragType);
        EXPECT_TRUE(whole.contains("r4c1") && whole.contains("r2c0"));
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(probe->runs, 1);
    EXPECT_EQ(tree(*grid), "r0c0 r1c0 r2c0 r3c0 r4c0") << "an empty list moves nothing";
}

TEST_F(DragStart, TheRowsPayloadTextAndPicture) {
    open(5, 2);
    pickUp({1, 3});
    probe->mBackingScale = 2.0;
    std::vector<i64> offered;
    grid->events.DragRows = [&](QMimeData*, const std::vector<i64>& rows, bool&) {
        offered = rows;
        return true;
    };
    probe->run = [&](QDrag& drag, Qt::DropActions supported) {
        EXPECT_EQ(supported, Qt::CopyAction | Qt::MoveAction);
        const QMimeData& data = *drag.mimeData();
        EXPECT_EQ(DataViewInternals::inProgressDragItem.data(), &data);
        EXPECT_EQ(grid->inProgressDragSource.data(), grid);
        EXPECT_EQ(drag.parent(), grid);
        EXPECT_FALSE(data.hasFormat(kCellsDragType));
        pugi::xml_document d;
        const pugi::xml_node table = root(data, kRowsDragType, d);
        EXPECT_STREQ(table.name(), "TableData");
        EXPECT_FALSE(table.child("Columns")) << "no columns section";
        const pugi::xml_node rows = table.child("Rows");
        EXPECT_EQ(std::distance(rows.children("Row").begin(), rows.children("Row").end()), 2);
        EXPECT_EQ(data.text(), QStringLiteral("r1c0\tr1c1\r\nr3c0\tr3c1"));
        EXPECT_EQ(drag.pixmap().deviceIndependentSize(), QSizeF(20, 10)) << "in points";
        EXPECT_EQ(drag.hotSpot(), QPoint(10, 5));
        EXPECT_TRUE(source()->RowHidden(1, false)) << "the rows leave the grid's view";
        return Qt::IgnoreAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(offered, (std::vector<i64>{1, 3}));
    EXPECT_TRUE(grid->DraggingRows.empty());
    EXPECT_TRUE(grid->DraggingRowsImage.isNull());
}

TEST_F(DragStart, ADragNobodyTakesRemovesNothing) {
    open(5, 2);
    pickUp({1, 3});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    probe->run = [](QDrag&, Qt::DropActions) { return Qt::IgnoreAction; };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(source()->Count(), 5);
    for (i64 r = 0; r < 5; ++r) {
        EXPECT_FALSE(source()->RowHidden(r, false)) << r;
        EXPECT_EQ(text(r), QStringLiteral("r%1c0").arg(r));
    }
}

TEST_F(DragStart, AMoveATargetTookTakesTheRowsOutByIdentifier) {
    open(5, 2);
    pickUp({1, 3});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    probe->run = [&](QDrag&, Qt::DropActions) {
        // Meanwhile a row is added above the dragged ones.
        grid->iInsertRow(0, QStringList{QStringLiteral("first")}, 0);
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    ASSERT_EQ(source()->Count(), 4);
    const QStringList expected{QStringLiteral("first"), QStringLiteral("r0c0"),
                               QStringLiteral("r2c0"), QStringLiteral("r4c0")};
    for (i64 r = 0; r < 4; ++r)
        EXPECT_EQ(text(r), expected[r]);
}

TEST_F(DragStart, TheOwnerKeepsTheRowsWithTheMoveFlagOff) {
    open(5, 2);
    pickUp({2});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool& move) {
        move = false;
        return true;
    };
    probe->run = [&](QDrag&, Qt::DropActions supported) {
        EXPECT_EQ(supported, Qt::DropActions(Qt::CopyAction)) << "a copy only";
        EXPECT_FALSE(source()->RowHidden(2, false));
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(source()->Count(), 5);
}

// The owner's DragCells gets the data source's list as it is, columns by
// position in the data source also with columns by insertion order and moved.
TEST_F(DragStart, ACellDragCarriesTheCellListAndCopies) {
    grid->mCellSelectionMode = true;
    open(4, 3);
    source()->MoveColumn(2, 0); // positions: c2, c0, c1
    grid->iAccessColumnsByInsertionOrder = true;
    source()->set_Selected(1, 2, true); // r1c1
    source()->set_Selected(2, 1, true); // r2c0
    grid->DraggingRowsImage = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    std::vector<Pair> offered;
    grid->events.DragCells = [&](QMimeData*, const std::vector<Pair>& cells) {
        offered = cells;
        return true;
    };
    probe->run = [&](QDrag& drag, Qt::DropActions supported) {
        EXPECT_EQ(supported, Qt::DropActions(Qt::CopyAction));
        pugi::xml_document d;
        const pugi::xml_node cels = root(*drag.mimeData(), kCellsDragType, d);
        EXPECT_STREQ(cels.name(), "cels");
        EXPECT_EQ(std::distance(cels.children("Cell").begin(), cels.children("Cell").end()), 2);
        EXPECT_TRUE(drag.mimeData()->text().contains(QStringLiteral("r1c1")));
        return Qt::MoveAction;
    };
    const std::vector<Pair> listed = source()->SelectedCells();
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(offered, listed);
    std::vector<Pair> sorted = offered;
    std::sort(sorted.begin(), sorted.end(),
              [](const Pair& a, const Pair& b) { return a.Left < b.Left; });
    EXPECT_EQ(sorted, (std::vector<Pair>{{1, 2}, {2, 1}})) << "data-source columns";
    EXPECT_EQ(source()->Count(), 4) << "a cell drag never removes rows";
}

// A selected cell of a row taken out after a move is offered to the owner
// as listed (row -1), but neither carried nor in the text.
TEST_F(DragStart, ACellDragCarriesOnlyTheSelectedCellsThatAreThere) {
    grid->mCellSelectionMode = true;
    open(4, 3);
    source()->set_Selected(1, 2, true);
    source()->set_Selected(1, true);
    source()->pickUpSelectedRows();
    source()->RemovePickedUpRows();
    grid->reset_rowtops(0);
    source()->set_Selected(2, 0, true); // r3c0
    grid->DraggingRowsImage = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    std::vector<Pair> offered;
    grid->events.DragCells = [&](QMimeData*, const std::vector<Pair>& cells) {
        offered = cells;
        return true;
    };
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        pugi::xml_document d;
        std::vector<Pair> carried;
        for (const pugi::xml_node cell : root(*drag.mimeData(), kCellsDragType, d).children("Cell"))
            carried.push_back(
                Pair{cell.attribute("row").as_llong(-9), cell.attribute("column").as_llong(-9)});
        EXPECT_EQ(carried, (std::vector<Pair>{{2, 0}}));
        EXPECT_EQ(drag.mimeData()->text(), QStringLiteral("r3c0"));
        return Qt::CopyAction;
    };
    const std::vector<Pair> listed = source()->SelectedCells();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(probe->runs, 1);
    EXPECT_EQ(offered, listed) << "the list as it is, the gone cell with row -1";
}

TEST_F(DragStart, ADropBackOnTheGridMovesTheRowsOnce) {
    open(5, 1);
    pickUp({0});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        // The drop as the canvas hands it on, a move.
        const QMimeData* data = drag.mimeData();
        const QPoint at = cellPoint(3);
        EXPECT_FALSE(probe->DragOverScrollingLayer(at.x(), at.y(), data, Qt::MoveAction));
        probe->DropObjectScrollingLayer(data, Qt::MoveAction);
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    ASSERT_EQ(source()->Count(), 5) << "moved, not lost and not doubled";
    QStringList order;
    for (i64 r = 0; r < 5; ++r)
        order << text(r);
    EXPECT_EQ(order.join(u' '), QStringLiteral("r1c0 r2c0 r0c0 r3c0 r4c0"))
        << "in before the row under the pointer, where the user aimed";
}

TEST_F(DragStart, NoSecondDragWhileOneRuns) {
    open(3, 1);
    pickUp({1});
    int asked = 0;
    grid->events.DragRows = [&](QMimeData*, const std::vector<i64>&, bool&) {
        ++asked;
        return true;
    };
    probe->run = [&](QDrag&, Qt::DropActions) {
        grid->DraggingRowsImage = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        EXPECT_FALSE(grid->doBeginDragItem(false));
        return Qt::IgnoreAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(asked, 1);
}

TEST_F(DragStart, ADragOutOfAnInListMovePutsThePickedUpRowsBack) {
    open(4, 1);
    pickUp({2});
    source()->pickUpSelectedRows(); // the in-list move hid them
    std::vector<i64> offered;
    grid->events.DragOut = [&](const std::vector<i64>& rows, QMimeData*, bool&) {
        offered = rows;
        return true;
    };
    probe->run = [](QDrag&, Qt::DropActions) { return Qt::IgnoreAction; };
    EXPECT_TRUE(grid->doBeginDragItem(true));
    EXPECT_EQ(offered, (std::vector<i64>{2}));
    EXPECT_EQ(source()->Count(), 4);
    EXPECT_FALSE(source()->RowHidden(2, false));
}

} // namespace

// Rows 1 and 2 selected, the group row 5 (children at 6 and 7) dragged alone:
// only what the payload carries leaves the grid or moves.
class GroupDrag : public DragStart {
protected:
    void openWithGroup() {
        open(5, 1);
        grid->iAddRow(QStringList{QStringLiteral("g")});
        grid->set_iRowIsGroup(5, true);
        grid->iAddChildRow(5, QStringLiteral("g.a"));
        grid->iAddChildRow(5, QStringLiteral("g.b"));
        grid->set_iRowExpanded(5, false); // the drag picks a group up collapsed
        settle();
        source()->set_Selected(1, true);
        source()->set_Selected(2, true);
        grid->DraggingRows = {5};
        grid->DraggingRowsImage = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
        grid->DraggingRowsImage.fill(Qt::gray);
        grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    }
    std::string order() {
        QStringList texts;
        for (i64 r = 0; r < source()->Count(); ++r)
            texts << text(r);
        return texts.join(u' ').toStdString();
    }
};

TEST_F(GroupDrag, AMoveToAnotherGridTakesOutTheDraggedGroupOnly) {
    openWithGroup();
    probe->run = [&](QDrag&, Qt::DropActions) {
        EXPECT_FALSE(source()->RowHidden(1, false)) << "a selected row nobody dragged";
        EXPECT_FALSE(source()->RowHidden(2, false));
        EXPECT_TRUE(source()->RowHidden(5, false));
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(order(), "r0c0 r1c0 r2c0 r3c0 r4c0");
    for (i64 r = 0; r < source()->Count(); ++r)
        EXPECT_FALSE(source()->RowHidden(r, false)) << r;
}

TEST_F(GroupDrag, AMoveWithinTheGridMovesTheDraggedGroupOnce) {
    openWithGroup();
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        const QMimeData* data = drag.mimeData();
        const QPoint at = cellPoint(1);
        EXPECT_FALSE(probe->DragOverScrollingLayer(at.x(), at.y(), data, Qt::MoveAction));
        probe->DropObjectScrollingLayer(data, Qt::MoveAction);
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(order(), "r0c0 g r1c0 r2c0 r3c0 r4c0")
        << "the group in before the row under the pointer, once; the selection stays";
}

TEST_F(GroupDrag, AnOwnerThatTakesTheDropMovesTheDraggedGroupOnly) {
    openWithGroup();
    grid->events.DragAccepted = [](const QMimeData*, DataViewInternals*, i64, bool&) {
        return true;
    };
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        probe->DropObjectScrollingLayer(drag.mimeData(), Qt::MoveAction);
        return Qt::MoveAction;
    };
    EXPECT_TRUE(grid->doBeginDragItem(false));
    EXPECT_EQ(order(), "r0c0 r1c0 r2c0 r3c0 r4c0");
}

namespace {

// Rows r0, r1, then an expanded group G over g.a and g.b (children persist),
// pressed and dragged by its own row; a second grid beside it with row x0.
// Whatever the drag does with the rows, it does with the whole group.
class GroupDragByItsRow : public DragStart {
protected:
    void SetUp() override {
        DragStart::SetUp();
        other = addOtherGrid();
        other->iAddRow(QStringList{QStringLiteral("x0")});
        other->set_iChildrenPersist(true);
        grid->set_iChildrenPersist(true);
        grid->mEnableDrag = true;
        open(2, 1);
        addGroup(QStringLiteral("G"), {QStringLiteral("g.a"), QStringLiteral("g.b")});
        settle();
        gridtest::settleGrid(*other);
        grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
    }
    // The first row of a grid, in its content coordinates.
    static QPoint firstRow(DataViewInternals& g) {
        return QPoint(5, int(g.RowTop(0) + g.Calculate_HeadingSpace(false) + 2));
    }
    void pressAndDragTheGroup() { pressAndDragGroup(2); }

    DragProbe* other = nullptr;
};

struct GroupDragCase {
    const char* what;
    bool toOther;
    Qt::DropAction action;
    const char* source;
    const char* target;
};

void PrintTo(const GroupDragCase& c, std::ostream* os) {
    *os << c.what;
}

class GroupDragEnds : public GroupDragByItsRow,
                      public ::testing::WithParamInterface<GroupDragCase> {};

TEST_P(GroupDragEnds, TheGroupTravelsWithItsChildrenAndTheirTree) {
    const GroupDragCase& c = GetParam();
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        DragProbe& at = c.toOther ? *other : *probe;
        const QPoint p = firstRow(at);
        EXPECT_FALSE(at.DragOverScrollingLayer(p.x(), p.y(), drag.mimeData(), c.action));
        at.DropObjectScrollingLayer(drag.mimeData(), c.action);
        return c.action;
    };
    pressAndDragTheGroup();
    EXPECT_EQ(probe->runs, 1);
    EXPECT_EQ(tree(*grid), c.source);
    if (!c.toOther) return;
    EXPECT_EQ(tree(*other), c.target);
    EXPECT_TRUE(other->iDataSource()->isGroup(0));
    EXPECT_EQ(other->iDataSource()->RowDepth(1), 0) << "a group's children sit at depth 0";
}

INSTANTIATE_TEST_SUITE_P(
    , GroupDragEnds,
    ::testing::Values(GroupDragCase{"MovedToAnotherGrid", true, Qt::MoveAction, "r0c0 r1c0",
                                    "G g.a<G>~ g.b<G>~ x0"},
                      GroupDragCase{"CopiedToAnotherGrid", true, Qt::CopyAction,
                                    "r0c0 r1c0 G g.a<G>~ g.b<G>~", "G g.a<G>~ g.b<G>~ x0"},
                      GroupDragCase{"MovedWithinTheGrid", false, Qt::MoveAction,
                                    "G g.a<G>~ g.b<G>~ r0c0 r1c0", ""}),
    [](const ::testing::TestParamInfo<GroupDragCase>& info) { return info.param.what; });

TEST_F(GroupDragByItsRow, WhatOtherProgramsReadOfTheDragNamesNoParents) {
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        pugi::xml_document d;
        const pugi::xml_node table = root(*drag.mimeData(), kRowsDragType, d);
        std::vector<std::string> rows;
        for (const pugi::xml_node row : table.child("Rows").children("Row")) {
            EXPECT_FALSE(row.attribute("Parent")) << "the shown form stays flat";
            rows.push_back(row.child("Cell").child("Value").child_value("String"));
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"G", "g.a", "g.b"}));
        return Qt::IgnoreAction;
    };
    pressAndDragTheGroup();
    EXPECT_EQ(probe->runs, 1);
}

} // namespace

namespace {

// A sorted grid: M, N, then the group A over a1 and a2 (groups sort after
// plain rows). The owner adds a row when a group collapses and sorts again,
// so the pick-up's collapse moves the group one down: the row first pressed
// is N's place by then.
TEST_F(DragStart, AGroupPickedUpInASortedGridIsTheGroupWhereverTheCollapseMovedIt) {
    grid->set_iChildrenPersist(true);
    grid->mEnableDragReorder = true;
    open(0, 1);
    addGroup(QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")});
    grid->iAddRow(QStringList{QStringLiteral("N")});
    grid->iAddRow(QStringList{QStringLiteral("M")});
    grid->set_iSortColumn(0);
    grid->iSort();
    settle();
    ASSERT_EQ(text(2), QStringLiteral("A"));
    grid->events.CollapseRow = [&](i64) {
        grid->iAddRow(QStringList{QStringLiteral("B")});
        grid->iSort();
    };
    pressAndDragGroup(2);
    ASSERT_EQ(text(2), QStringLiteral("N")) << "the collapse moved the group";
    const std::shared_ptr<DataSource> ds = source();
    EXPECT_TRUE(ds->PickedUpGroup());
    for (i64 r = 0; r < ds->Count(); ++r) {
        const bool lifted = text(r) == QStringLiteral("A") || text(r).startsWith(u'a');
        EXPECT_EQ(ds->RowHidden(r, false), lifted) << text(r).toStdString();
    }
    std::vector<QString> dragged;
    for (const i64 r : grid->DraggingRows)
        dragged.push_back(text(r));
    EXPECT_EQ(dragged, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("a1"),
                                             QStringLiteral("a2")}));
}

} // namespace

namespace {

// Columns A, B, C (insertion numbers 0, 1, 2) shown in an order of each
// grid's own; a row dragged from one grid to the other keeps every value in
// its column, whatever either grid shows first.
struct ColumnOrders {
    i64 sourceFrom, sourceTo; // a column move in the dragging grid
    i64 targetFrom, targetTo; // and in the receiving one
};

void PrintTo(const ColumnOrders& c, std::ostream* os) {
    *os << c.sourceFrom << ">" << c.sourceTo << " into " << c.targetFrom << ">" << c.targetTo;
}

class DragBetweenColumnOrders : public DragStart,
                                public ::testing::WithParamInterface<ColumnOrders> {};

TEST_P(DragBetweenColumnOrders, RowsDraggedBetweenGridsKeepTheirValuesInTheirColumns) {
    const ColumnOrders& c = GetParam();
    auto* other = new DragProbe(window.get());
    steppedTime.attach(*other);
    other->setGeometry(0, kEditHeight, kWindowWidth / 2, kWindowHeight);
    const std::shared_ptr<DataSource> to = other->iDataSource();
    for (const char* heading : {"A", "B", "C"})
        to->AddColumn(QString::fromLatin1(heading));
    other->iAddRow(QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    to->MoveColumn(c.targetFrom, c.targetTo);
    open(0, 3);
    grid->iAddRow(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    source()->MoveColumn(c.sourceFrom, c.sourceTo);
    settle();
    gridtest::settleGrid(*other);
    pickUp({0});
    grid->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool& move) {
        move = false;
        return true;
    };
    probe->run = [&](QDrag& drag, Qt::DropActions) {
        const QPoint p(5, int(other->RowTop(0) + other->Calculate_HeadingSpace(false) + 2));
        EXPECT_FALSE(other->DragOverScrollingLayer(p.x(), p.y(), drag.mimeData(), Qt::CopyAction));
        other->DropObjectScrollingLayer(drag.mimeData(), Qt::CopyAction);
        return Qt::CopyAction;
    };
    ASSERT_TRUE(grid->doBeginDragItem(false));
    ASSERT_EQ(to->Count(), 2);
    for (i64 k = 0; k < 3; ++k) {
        const i64 at = to->ColumnMap()[std::size_t(k)];
        EXPECT_EQ(to->CellText(0, at), QStringLiteral("abc").mid(k, 1)) << "column " << k;
        EXPECT_EQ(to->CellText(1, at), QStringLiteral("xyz").mid(k, 1)) << "column " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(, DragBetweenColumnOrders,
                         ::testing::Values(ColumnOrders{0, 0, 0, 0}, ColumnOrders{2, 0, 0, 0},
                                           ColumnOrders{0, 0, 0, 2}, ColumnOrders{2, 0, 1, 2},
                                           ColumnOrders{0, 2, 2, 0}));

} // namespace

namespace {

// Two grids side by side, both with multiple selection and drags on and
// persisting children: this one and `other`, one text column each. Rows go
// from one to the other by a real pick-up: a press held until the hold
// timer fires, and the platform drag it starts played as a drag over the
// other grid and a drop there.
class TreeDrops : public DragStart {
protected:
    void SetUp() override {
        DragStart::SetUp();
        other = addOtherGrid();
        for (DragProbe* g : {probe, other}) {
            g->set_iChildrenPersist(true);
            g->mSelectionType = 1;
            g->mEnableDrag = true;
            g->events.DragRows = [](QMimeData*, const std::vector<i64>&, bool&) { return true; };
        }
        open(0, 1);
    }
    // A folder with its children at the end, open when asked.
    static void addFolder(DataViewInternals& g, const QString& name, const QStringList& children,
                          bool open) {
        g.iAddFolder({name});
        const i64 row = g.iDataSource()->Count() - 1;
        for (const QString& child : children)
            g.iAddChildRow(row, child);
        if (open) g.set_iRowExpanded(row, true);
    }
    static void addGroupTo(DataViewInternals& g, const QString& label,
                           const QStringList& children) {
        g.iAddRow(QStringList{label});
        const i64 row = g.iDataSource()->Count() - 1;
        g.set_iRowIsGroup(row, true);
        g.set_iRowExpanded(row, true);
        for (const QString& child : children)
            g.iAddChildRow(row, child);
    }
    // A point on a row away from its disclosure triangle and group texts;
    // a row of -1 is below the last row.
    static QPoint rowPoint(DataViewInternals& g, i64 row, int x = kWindowWidth / 3 + 5) {
        const i64 n = g.iDataSource()->Count();
        const i64 top = row >= 0 ? g.RowTop(row) + g.iRowHeight(row) / 2
                                 : g.RowTop(n - 1) + g.iRowHeight(n - 1) + 10;
        return QPoint(x, int(top + g.Calculate_HeadingSpace(false)));
    }
    static void mouse(QWidget& g, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), g.mapToGlobal(QPointF(p)), Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&g, &e);
    }
    // Holds a press on row `row` of `from` until the rows are picked up (a
    // group row: moves it); the
    // drag goes over row `over` of `to` (-1: below its rows), where `hovering`
    // looks at the grid, and drops there with `action`.
    void holdAndDrop(DragProbe& from, i64 row, DragProbe& to, i64 over,
                     Qt::DropAction action = Qt::CopyAction,
                     const std::function<void()>& hovering = {}) {
        settle();
        gridtest::settleGrid(*other);
        const int runs = from.runs;
        from.run = [&](QDrag& drag, Qt::DropActions) {
            const QPoint p = rowPoint(to, over, 5);
            EXPECT_FALSE(to.DragOverScrollingLayer(p.x(), p.y(), drag.mimeData(), action));
            if (hovering) hovering();
            to.DropObjectScrollingLayer(drag.mimeData(), action);
            return action;
        };
        const QPoint at = rowPoint(from, row);
        mouse(from, QEvent::MouseButtonPress, at, Qt::LeftButton);
        if (from.iRowIsGroup(row)) {
            // A group row is picked up by the first movement of its press.
            QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 6)),
                             from.mapToGlobal(QPointF(at + QPoint(0, 6))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&from, &move);
            if (from.dragTimer->Mode() != TimerTMN::kModeOff)
                from.dragTimerRun(from.dragTimer.get());
        } else {
            steppedTime.advance(double(from.HoldingTimer->Period()) + 50.0);
        }
        mouse(from, QEvent::MouseButtonRelease, at, Qt::NoButton);
        from.run = nullptr;
        EXPECT_EQ(from.runs, runs + 1) << "the hold picked the rows up";
        settle();
        gridtest::settleGrid(*other);
    }

    DragProbe* other = nullptr;
};

// Folder b with child b1 dropped below the only row of a grid without
// folders: the grid is a tree from then on, for removal, cut and sorting.
struct AfterATreeArrived {
    const char* what;
    std::function<void(DataViewInternals&)> step;
    const char* tree;
};

void PrintTo(const AfterATreeArrived& c, std::ostream* os) {
    *os << c.what;
}

class ATreeDroppedIntoAFlatGrid : public TreeDrops,
                                  public ::testing::WithParamInterface<AfterATreeArrived> {};

TEST_P(ATreeDroppedIntoAFlatGrid, StaysATree) {
    addFolder(*grid, QStringLiteral("b"), {QStringLiteral("b1")}, true);
    other->iAddRow(QStringList{QStringLiteral("x")});
    ASSERT_FALSE(other->iHierarchical());
    holdAndDrop(*probe, 0, *other, -1);
    ASSERT_EQ(tree(*other, true), "x b b1<b>~/1");
    EXPECT_TRUE(other->iHierarchical());
    GetParam().step(*other);
    settle();
    gridtest::settleGrid(*other);
    EXPECT_EQ(tree(*other, true), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    , ATreeDroppedIntoAFlatGrid,
    ::testing::Values(AfterATreeArrived{"RemoveRow", [](DataViewInternals& g) { g.iRemoveRow(1); },
                                        "x"},
                      AfterATreeArrived{"Cut",
                                        [](DataViewInternals& g) {
                                            g.set_iSelected(1, true);
                                            g.iCut();
                                            EXPECT_EQ(QGuiApplication::clipboard()->text(),
                                                      QStringLiteral("b\r\nb1"));
                                        },
                                        "x"},
                      AfterATreeArrived{"SortAscending",
                                        [](DataViewInternals& g) {
                                            g.set_iSortColumn(0);
                                            g.iSort();
                                        },
                                        "b b1<b>~/1 x"}),
    [](const ::testing::TestParamInfo<AfterATreeArrived>& info) { return info.param.what; });

// Open folder f with f1 and f2, then the open group G over g1. A group row
// is never a child: read or dropped inside f's block it goes after the
// block, which stays whole, and keeps depth -1 over children at depth 0,
// also when it is moved again later.
TEST_F(TreeDrops, AGroupReadInsideAFoldersChildrenGoesAfterTheFolder) {
    addFolder(*grid, QStringLiteral("f"), {QStringLiteral("f1"), QStringLiteral("f2")}, true);
    addGroup(QStringLiteral("G"), {QStringLiteral("g1")});
    settle();
    const std::unique_ptr<pugi::xml_document> document = grid->toXML({3}, false, false, false);
    grid->fromXML(*document, 2);
    EXPECT_EQ(tree(*grid, true), "f f1<f>/1 f2<f>/1 G/-1 G/-1 g1<G>");
}

// The sorted grid's group G over b and c takes a row a dropped over c where
// it lands, unsorted: the drop sorts nothing. The grid's next row pass sorts
// it in among G's children; the pick-up of G, which closes it, runs one, so
// the drag of G carries its children sorted.
TEST_F(TreeDrops, RowsDroppedIntoASortedGridAreSortedInByItsNextRowPass) {
    addGroup(QStringLiteral("G"), {QStringLiteral("b"), QStringLiteral("c")});
    grid->set_iSortColumn(0);
    grid->iSort();
    for (const char* t : {"x", "a"})
        other->iAddRow(QStringList{QString::fromUtf8(t)});
    holdAndDrop(*other, 1, *probe, 2, Qt::MoveAction);
    EXPECT_EQ(tree(*grid, true), "G/-1 b<G> a<G> c<G>");
    holdAndDrop(*probe, 0, *other, -1);
    EXPECT_EQ(tree(*grid, true), "G/-1 a<G>~ b<G>~ c<G>~");
    EXPECT_EQ(tree(*other, true), "x G/-1 a<G>~ b<G>~ c<G>~");
}

// The highlight over f's child shows where the group lands: no folder.
TEST_F(TreeDrops, AGroupDroppedOnAFoldersChildGoesAfterTheFolderAndStaysAGroup) {
    addFolder(*grid, QStringLiteral("f"), {QStringLiteral("f1"), QStringLiteral("f2")}, true);
    addGroup(QStringLiteral("G"), {QStringLiteral("g1")});
    addGroupTo(*other, QStringLiteral("H"), {QStringLiteral("h1")});
    holdAndDrop(*other, 0, *probe, 2, Qt::CopyAction,
                [&] { EXPECT_EQ(grid->ParentForDrag(), -1) << "no folder is highlighted"; });
    EXPECT_EQ(tree(*grid, true), "f f1<f>/1 f2<f>/1 H/-1 h1<H>~ G/-1 g1<G>");
    // Moved again, to the top of its grid: still a group over its child.
    holdAndDrop(*probe, 3, *probe, 0, Qt::MoveAction);
    EXPECT_EQ(tree(*grid, true), "H/-1 h1<H>~ f f1<f>/1 f2<f>/1 G/-1 g1<G>");
}

// Open folder f with f1, then the top-level row x: a row dragged over x is
// shown going into f (f1 is the row above the insertion point), and it
// lands there, as f's last child.
TEST_F(TreeDrops, ADropLandsUnderTheParentItsHighlightShowed) {
    addFolder(*grid, QStringLiteral("f"), {QStringLiteral("f1")}, true);
    grid->iAddRow(QStringList{QStringLiteral("x")});
    other->iAddRow(QStringList{QStringLiteral("a")});
    holdAndDrop(*other, 0, *probe, 2, Qt::CopyAction,
                [&] { EXPECT_EQ(grid->ParentForDrag(), 0) << "f is highlighted"; });
    EXPECT_EQ(tree(*grid, true), "f f1<f>/1 a<f>/1 x");
}

} // namespace
