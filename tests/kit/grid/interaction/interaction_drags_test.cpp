// The drag of a press: the column reorder's target and sliding places, the
// owner refusing a column drag or a place, the in-list row drag's insertion
// point, drop parent and strip (outside the layer and back), rows handed to
// a platform drag that lands nowhere, the drag selection of rows and of
// cells, the owner's cell drag, edge scrolling, and the drop marks a rows
// drag leaves behind when it goes elsewhere.
#include "kit/grid/interaction/DropRules.h"
#include "tests/kit/grid/interaction/PointerFixture.h"

#include <QDragLeaveEvent>
#include <array>
#include <set>
#include <tuple>

namespace {

using namespace inputtest;
using TamrinDataView::Internal::kRowsDragType;

// Base of the column, row, selection and edge tests. A test either sets the state a press would
// leave and goes on with dragAt, or sends a whole press, drag and release.
class Drags : public PointerFixture {
protected:
    // Three columns 100 wide with a heading; column 0's heading pressed 30
    // points from its left edge, as the heading press leaves it.
    void threeColumns() {
        grid->miHasHeading = true;
        grid->iAllowColumnReorder = true;
        grid->mAllowsUnderflow = true; // the columns keep their widths
        grid->mAllowsOverflow = true;
        open(10, 3);
        // Equal widths keep the arithmetic plain: left edges at 0, 100 and 200, middles at 50, 150
        // and 250.
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        settle();
        // These two fields stand in for the heading press. With an offset of 30 the picture's left
        // edge is the pointer's x less 30, so x 80 puts it at 50.
        grid->LastHeadingColumnMouseDown = 0;
        grid->ColumnDraggingOffset = 30;
        // The question is recorded before the answer is given, so refused places are listed too.
        // Returning true refuses.
        grid->events.ColumnDragTo = [this](i64 column, i64 position) {
            asked.push_back({column, position});
            return refusePosition;
        };
    }
    std::vector<Pair> asked; // ColumnDragTo (column, position)
    bool refusePosition = false;
};

// The target is the first column whose middle is not left of the picture's left edge. A middle
// exactly at the edge still counts, which is why x 80 and x 81 give different columns.
TEST_F(Drags, AColumnDragTargetsTheFirstColumnWhoseMiddleIsPastThePicturesEdge) {
    threeColumns();
    dragAt({35, 10});
    ASSERT_EQ(grid->ColumnDraggingIndex, 0) << "the first movement starts the drag";
    EXPECT_FALSE(grid->ColumnDragImage.isNull());
    // The list is indexed by column, not by place: each entry is the left edge that column is
    // heading for.
    EXPECT_EQ(grid->ColumnDragNewPositions, (std::vector<i64>{0, 100, 200}));
    EXPECT_EQ(grid->ColumnDragCurrentPos, grid->ColumnDragNewPositions);
    EXPECT_TRUE(grid->ShouldAutoscroll);

    dragAt({80, 10}); // edge 50: column 0's own middle
    // The column's own place is its target from the start, so the owner is not asked about it.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(grid->ColumnDragNewIndex, 0);
    dragAt({81, 10}); // edge 51: column 1's middle at 150
    EXPECT_EQ(asked, (std::vector<Pair>{{0, 1}}));
    EXPECT_EQ(grid->ColumnDragNewIndex, 1);
    // Column 0 now heads for 100 and column 1 for 0, having swapped places; column 2 keeps 200.
    EXPECT_EQ(grid->ColumnDragNewPositions, (std::vector<i64>{100, 0, 200}));
    EXPECT_TRUE(grid->ColDragAnimating);
    dragAt({900, 10});
    EXPECT_EQ(grid->ColumnDragNewIndex, 2) << "past the last column: the last index";

    // A refused place is asked again at the next movement that points there.
    asked.clear();
    // The target is still 2 here, so pointing at place 0 is a change and is asked about, although
    // it is where the column came from. The edges are 10 and 11, both before the middle at 50.
    refusePosition = true;
    dragAt({40, 10});
    dragAt({41, 10});
    EXPECT_EQ(asked, (std::vector<Pair>{{0, 0}, {0, 0}}));
    // A refusal leaves the last accepted target standing; the column does not fall back to its own
    // place.
    EXPECT_EQ(grid->ColumnDragNewIndex, 2);
}

TEST_F(Drags, ARefusedColumnDragIsAskedAgainAndMovesNothing) {
    threeColumns();
    int asked = 0;
    bool refuse = true;
    // This count hides the fixture's list of the same name. Both variables are captured by
    // reference, so clearing refuse later changes the answer of the handler already installed.
    grid->events.ColumnDrag = [&](i64 column) {
        EXPECT_EQ(column, 0);
        ++asked;
        return refuse;
    };
    dragAt({35, 10});
    dragAt({36, 10});
    // Two movements, two questions: a refusal is not remembered, and the press stays able to start
    // the drag.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(grid->ColumnDraggingIndex, -1);
    EXPECT_TRUE(grid->ColumnDragImage.isNull());
    refuse = false;
    dragAt({37, 10});
    EXPECT_EQ(grid->ColumnDraggingIndex, 0);
}

TEST_F(Drags, AMovementAtThePositionAlreadyHandledDoesNothing) {
    threeColumns();
    // Takes back the heading press from threeColumns(), so that the movements below start no
    // column drag.
    grid->LastHeadingColumnMouseDown = -1;
    grid->HoldingTimer->set_Mode(TimerTMN::kModeSingle);
    // The position last handled, set by hand; the first movement repeats it exactly, the second
    // differs by one point in x.
    grid->dragx = 50;
    grid->DragY = 60;
    dragAt({50, 60});
    EXPECT_NE(grid->HoldingTimer->Mode(), TimerTMN::kModeOff) << "a still pointer keeps the hold";
    dragAt({51, 60});
    // One point of real movement is enough to end the hold and to keep the press from counting
    // towards a double click.
    EXPECT_EQ(grid->HoldingTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_TRUE(grid->PreventDoubleClick);
}

// ---- rows dragged within the list

class RowDrag : public Drags {
protected:
    // Ten rows 20 high, row 9 lifted (not hidden: only the geometry matters).
    void lifted() {
        grid->mEnableDragReorder = true;
        open(10, 2);
        // The last row is the one lifted, so the tests can aim at the rows above it.
        grid->DraggingRows = {9};
        grid->DraggingRowsImage = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
        grid->DraggingRowsImage.fill(Qt::gray);
        grid->DragReorderYOffset = 0;
        // Values of the insertion point: -2 is none, -1 is above the first row, and n from 0 up is
        // after row n.
        grid->DropInsertionAfterRow = -2;
    }
    // The y of a point dy below a row's top, with the heading space added because RowTop does not
    // count it.
    double rowY(i64 row, double dy) {
        return double(grid->RowTop(row) + grid->Calculate_HeadingSpace(false)) + dy;
    }
};

TEST_F(RowDrag, TheInsertionPointFollowsTheTopOfTheRows) {
    lifted();
    const i64 h = grid->iRowHeight(5);
    struct Case {
        double dy;
        i64 after;
    };
    // With rows 20 high the offsets are 2, 9, 11 and 18: the upper half of row 5 gives the place
    // after row 4, the lower half the place after row 5.
    for (const Case c : {Case{2, 4}, Case{double(h) / 2 - 1, 4}, Case{double(h) / 2 + 1, 5},
                         Case{double(h) - 2, 5}}) {
        dragAt({100, rowY(5, c.dy)});
        EXPECT_EQ(grid->DropInsertionAfterRow, c.after) << c.dy;
    }
    // The pointer inside, the top of the rows above the first row.
    grid->DragReorderYOffset = 10;
    // The pointer is 5 into row 0 but the rows' top is 10 higher, at -5. The top decides, not the
    // pointer.
    dragAt({100, rowY(0, 5)});
    EXPECT_EQ(grid->DropInsertionAfterRow, -1) << "above the first row";
    EXPECT_EQ(grid->lasttopofdrag, 0);
    EXPECT_GT(grid->lastheightofdrag, 0);
}

TEST_F(RowDrag, OutsideTheLayerThereIsNoInsertionPointNoStripAndTheParentStaysOutside) {
    lifted();
    dragAt({100, rowY(3, 15)});
    EXPECT_EQ(grid->DropInsertionAfterRow, 3);
    // Beyond the left side, the right side and the top, one after the other without coming back in
    // between.
    for (const QPointF outside :
         {QPointF(-30, rowY(3, 5)), QPointF(5000, rowY(3, 5)), QPointF(100, -40)}) {
        dragAt(outside);
        EXPECT_TRUE(grid->DragIsOut);
        EXPECT_EQ(grid->DropInsertionAfterRow, -2);
        // The parent has its own outside value: -2 is outside, while -1 means the top level.
        EXPECT_EQ(grid->ParentForDrag(), -2) << "not the drop parent of a row -1";
        EXPECT_EQ(grid->lasttopofdrag, 0);
        EXPECT_EQ(grid->lastheightofdrag, 0);
    }
    // Back inside: the gap opens where the pointer is, without a slide.
    dragAt({100, rowY(6, 15)});
    EXPECT_FALSE(grid->DragIsOut);
    EXPECT_EQ(grid->DropInsertionAfterRow, 6);
    // A percent of 1 with an offset of 0 is a finished slide. Coming from outside there is no
    // earlier gap to slide from.
    EXPECT_EQ(grid->DragRowAnimationPercent, 1.0);
    EXPECT_EQ(grid->DragRowAnimationOffset, 0.0);
    EXPECT_EQ(grid->ParentForDrag(), -1);
    // This step starts from a gap already open after row 6, so it has a direction: -1 for up.
    dragAt({100, rowY(2, 15)});
    EXPECT_EQ(grid->DragRowAnimationOffset, -1.0) << "moved up: the gap slides";
}

TEST_F(RowDrag, NearTheLeftEdgeTheRowsGoToTheTopLevel) {
    lifted();
    // Row 2 is a folder holding rows 3 and 4.
    source()->set_RowParent(3, 2);
    source()->set_RowParent(4, 2);
    ASSERT_EQ(source()->RowParent(4), 2);
    // The place after row 3 lies between the folder's two children, so row 4, the row below the
    // gap, gives the parent.
    dragAt({100, rowY(3, 15)});
    EXPECT_EQ(grid->DropInsertionAfterRow, 3);
    EXPECT_EQ(grid->ParentForDrag(), source()->ParentForDropAtRow(4));
    EXPECT_EQ(grid->ParentForDrag(), 2);
    // Same height, but x is 15. The top level cannot begin between rows 3 and 4, so the place
    // moves down past the folder's last child, row 4.
    dragAt({15, rowY(3, 15)});
    EXPECT_EQ(grid->DropInsertionAfterRow, 4) << "below the folder's last child";
    EXPECT_EQ(grid->ParentForDrag(), -1);
}

TEST_F(RowDrag, RowsCarriedOutAndDroppedNowhereAllComeBack) {
    grid->mEnableDrag = true;
    lifted();
    for (i64 r : {2, 4, 5})
        source()->set_Selected(r, true);
    // Hides the three rows as an in-list drag would, so the end of the test can tell that they
    // were shown again. DraggingRows must name the same rows, replacing the row 9 that lifted()
    // put there.
    source()->pickUpSelectedRows();
    grid->DraggingRows = {2, 4, 5};
    bool consented = false;
    grid->events.DragOut = [&](const std::vector<i64>& rows, QMimeData*, bool& move) {
        EXPECT_EQ(rows, (std::vector<i64>{2, 4, 5}));
        consented = true;
        move = true;
        return true;
    };
    probe->run = [](QDrag&) { return Qt::IgnoreAction; };
    // The drag is first inside the list; the next movement, above the layer, hands the rows to the
    // platform drag.
    dragAt({100, rowY(3, 15)});
    dragAt({100, -40});
    EXPECT_TRUE(consented);
    EXPECT_EQ(probe->drags, 1);
    EXPECT_TRUE(grid->DraggingRows.empty()) << "the platform drag ended the in-list drag";
    ASSERT_EQ(source()->Count(), 10);
    // Texts and visibility are both checked: the owner allowed a move, yet with no taker the rows
    // must keep their order and none may stay hidden.
    for (i64 r = 0; r < 10; ++r) {
        EXPECT_EQ(source()->CellText(r, 0), QStringLiteral("r%1c0").arg(r));
        EXPECT_FALSE(source()->RowHidden(r, false)) << r;
    }
}

TEST_F(RowDrag, WithoutTheOwnersConsentTheDragStaysInTheList) {
    grid->mEnableDrag = true;
    lifted();
    // Drags out are enabled but no DragOut handler is set, which counts as no consent. The rows
    // stay held, without an insertion point while outside.
    dragAt({100, -40});
    EXPECT_EQ(probe->drags, 0);
    EXPECT_EQ(grid->DraggingRows, (std::vector<i64>{9}));
    EXPECT_EQ(grid->DropInsertionAfterRow, -2);
}

// ---- drag selection

TEST_F(Drags, RowDragSelectionFollowsThePointerFromTheAnchor) {
    batchConfiguration();
    open(10, 2);
    source()->set_Selected(9, true); // selected before the press: outside the range
    // Control is held, yet the drag still replaces the selection with the rows from the anchor to
    // the pointer, so row 9 drops out.
    press(cellPoint(3), Qt::ControlModifier);
    ASSERT_EQ(grid->LastClickedCell, (Pair{3, 0}));
    dragTo(cellPoint(7));
    EXPECT_EQ(selectedRows(), (std::set<i64>{3, 4, 5, 6, 7}));
    settle();
    // Reset after settling, so that it counts the next step alone, which deselects rows 6 and 7
    // together.
    changes = 0;
    dragTo(cellPoint(5));
    EXPECT_EQ(selectedRows(), (std::set<i64>{3, 4, 5}));
    settle();
    EXPECT_EQ(changes, 1) << "the requests of one step give one Change";
    const QPoint within = cellPoint(5) + QPoint(20, 2);
    dragTo(within);
    EXPECT_EQ(selectedRows(), (std::set<i64>{3, 4, 5}));
    EXPECT_EQ(grid->LastDragCell.Left, 5);
    // A row selected meanwhile (by the owner, say) is outside the range too.
    source()->set_Selected(9, true);
    dragTo(cellPoint(4));
    EXPECT_EQ(selectedRows(), (std::set<i64>{3, 4}));
    release(within);
}

TEST_F(Drags, CellDragSelectionIsTheRectangleFromTheAnchor) {
    grid->mSelectionType = 1;
    grid->mCellSelectionMode = true;
    open(8, 5);
    source()->set_Selected(7, 4, true);
    press(cellPoint(2, 1));
    dragTo(cellPoint(4, 3));
    // The set needs an order for Pair. It also merges duplicates, so its size counts distinct
    // cells: 3 rows by 3 columns.
    std::set<Pair, bool (*)(const Pair&, const Pair&)> cells([](const Pair& a, const Pair& b) {
        return std::tie(a.Left, a.Right) < std::tie(b.Left, b.Right);
    });
    for (const Pair& c : source()->SelectedCells())
        cells.insert(c);
    EXPECT_EQ(cells.size(), 9u);
    for (i64 r = 2; r <= 4; ++r)
        for (i64 c = 1; c <= 3; ++c)
            EXPECT_TRUE(source()->Selected(r, c)) << r << "," << c;
    EXPECT_FALSE(source()->Selected(7, 4));
    EXPECT_EQ(grid->FocusedCell(), (Pair{4, 3}));
    // Returning to the anchor does not shrink the rectangle to one cell; the nine cells stay.
    dragTo(cellPoint(2, 1));
    EXPECT_EQ(source()->SelectedCells().size(), 9u) << "back on the anchor: unchanged";
    release(cellPoint(2, 1));
}

TEST_F(Drags, SingleSelectionDragSelectsNothing) {
    grid->mSelectionType = 0;
    open(10, 2);
    press(cellPoint(2));
    dragTo(cellPoint(6));
    // Row 2 comes from the press itself; the drag neither extends nor moves it.
    EXPECT_EQ(selectedRows(), (std::set<i64>{2}));
    release(cellPoint(6));
}

TEST_F(Drags, APressTheOwnerTookReportsEveryMovementRelativeToItsCell) {
    open(10, 3);
    // Returning true takes the press, so the movements go to CellMouseDrag and no drag selection
    // begins.
    grid->events.CellClick = [](i64, i64, i64, i64) { return true; };
    std::vector<std::array<i64, 4>> seen;
    grid->events.CellMouseDrag = [&](i64 r, i64 c, i64 x, i64 y) { seen.push_back({r, c, x, y}); };
    press(cellPoint(2, 1));
    const auto rect = grid->Calculate_RectFromCell(2, 1, false, false);
    dragTo(QPoint(int(rect.Left) - 40, int(rect.Top) + 300));
    ASSERT_EQ(seen.size(), 1u);
    // The cell stays the pressed one although the pointer has left it, so x can be negative. The
    // heading space is taken off y before the cell's top is subtracted.
    EXPECT_EQ(seen[0], (std::array<i64, 4>{2, 1, -40, 300 - grid->Calculate_HeadingSpace(false)}));
    EXPECT_TRUE(grid->LastDragCell == Pair{});
    EXPECT_EQ(selectedRows(), (std::set<i64>{}));
    release(QPoint(0, 0));
}

TEST_F(Drags, EdgeScrolling) {
    threeColumns();
    dragAt({35, 10});
    ASSERT_EQ(grid->ColumnDraggingIndex, 0);
    // A true result holds the scrolling back; false, as beyond the left side below, lets it go on.
    EXPECT_TRUE(probe->EdgeScroll(100, -5)) << "a column drag never scrolls vertically";
    EXPECT_TRUE(probe->EdgeScroll(100, grid->height() + 5));
    EXPECT_FALSE(probe->EdgeScroll(-5, 100));
    grid->ColumnDraggingIndex = -1;
    grid->ShouldAutoscroll = false; // as a resize leaves it
    EXPECT_TRUE(probe->EdgeScroll(100, -5));
    grid->DraggingRowsImage = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    probe->EdgeScroll(grid->width() + 3, 100);
    EXPECT_TRUE(grid->DraggingRowsImage.isNull()) << "beyond a side: rendered again outside";
}

// ---- a rows drag over the grid that leaves without a drop

TEST_F(Drags, LeavingWithoutADropClearsTheDropMarks) {
    open(10, 2);
    QMimeData data;
    data.setData(kRowsDragType, QByteArray("<TableData/>"));
    DataViewInternals::inProgressDragItem = &data; // a grid's drag of this process
    // Row 4 becomes a child of row 3, so the gap between rows 4 and 5 has a parent to mark and the
    // test can see that mark cleared.
    source()->set_RowParent(4, 3);
    ASSERT_TRUE(dragOver(&data, cellPoint(5)));
    ASSERT_EQ(grid->DropInsertionAfterRow, 4);
    // No press came before this: the hover itself filled the dragged rows and the picture, so
    // leaving has to empty them.
    ASSERT_EQ(grid->DraggingRows, (std::vector<i64>{0}));
    ASSERT_FALSE(grid->DraggingRowsImage.isNull());
    ASSERT_EQ(grid->ParentForDrag(), 3);

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(grid, &leave);
    EXPECT_EQ(grid->DropInsertionAfterRow, -2);
    EXPECT_EQ(grid->ParentForDrag(), -1);
    EXPECT_TRUE(grid->DraggingRows.empty());
    EXPECT_TRUE(grid->DraggingRowsImage.isNull());
    EXPECT_EQ(grid->DraggingRowsImageSpace, 0);

    // A later press and drag selects; nothing left over is dragged.
    batchConfiguration();
    // Dragged rows left over from the hover would make this press carry them instead of selecting.
    press(cellPoint(1));
    dragTo(cellPoint(3));
    EXPECT_EQ(selectedRows(), (std::set<i64>{1, 2, 3}));
    release(cellPoint(3));
}

} // namespace

namespace {

using namespace inputtest;

class PickUp : public PointerFixture {};

// Unlike the RowDrag tests, this one lifts the rows by a real press and movements, and ends with a
// real drop.
TEST_F(PickUp, LiftedRowsLeaveTheListAndTheirGapOpensWhereTheyWouldLand) {
    batchConfiguration();
    grid->mEnableDragReorder = true;
    open(12, 2);
    grid->set_iSelected(3, true);
    grid->set_iSelected(4, true);
    settle();
    const i64 h = grid->iRowHeight(5);
    press(cellPoint(3));
    // Six steps of 12 points each, 72 in all; the release below is at the last of these points.
    for (int i = 1; i <= 6; ++i)
        dragTo(cellPoint(3) + QPoint(10, i * 12));
    ASSERT_TRUE(grid->DragReordering);
    // Rows 3 and 4 take no height while lifted, so row 5 begins where row 3 did.
    EXPECT_EQ(grid->RowTop(5), 3 * h) << "the rows below close up";
    EXPECT_EQ(grid->DraggingRowsImageSpace, 2 * h) << "the gap is the two rows'";
    EXPECT_FALSE(grid->DraggingRowsImage.isNull());
    release(cellPoint(3) + QPoint(10, 72));
    settle();
    std::vector<QString> order;
    for (i64 r = 0; r < source()->Count(); ++r)
        order.push_back(source()->CellText(r, 0));
    EXPECT_EQ(order[3], "r5c0") << "moved down";
    // Row 11 is the last; its top is at 11 heights only if the eleven rows above it all have their
    // height back.
    EXPECT_EQ(grid->RowTop(11), 11 * h) << "every row shown again";
}

} // namespace
