// Containers in cells: the pair made once per container (a container of
// another parent keeps its one replacement), the clone's size from the
// cell, its selection, the flags put back when the owner's handler throws,
// a class that cannot be made, and the container's picture in a row.
#include "kit/grid/interaction/CellContainer.h"
#include "platform/core/errors.h"
#include "tests/kit/grid/render/RenderFixture.h"

#include <QLabel>
#include <QPainter>
#include <stdexcept>

namespace rendertest {
namespace {

using TamrinDataView::CellContainer;
using TamrinDataView::CellContainerRef;

// A container with one dark block over its left half.
class BlockContainer : public CellContainer {
    Q_OBJECT

public:
    // Qt can construct an object through its meta-object only by a constructor marked Q_INVOKABLE,
    // which is what lets the grid make a clone of this class.
    Q_INVOKABLE explicit BlockContainer(QWidget* parent = nullptr)
        : CellContainer(parent) {
        block = new QWidget(this);
        // A plain child widget paints no background of its own; with this set it fills itself with
        // the palette's Window colour, black here.
        block->setAutoFillBackground(true);
        QPalette p = block->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 0));
        block->setPalette(p);
        resize(80, 20);
        block->setGeometry(0, 0, 40, 20);
        mLockRight = true;
        mLockBottom = true;
    }
    int populated = 0;
    // What Event_PopulateValues returns; false declines the cell. It belongs to one object, so a
    // test has to set it on the clone, the one that is populated.
    bool answer = true;

protected:
    bool Event_PopulateValues() override {
        ++populated;
        return answer;
    }

public:
    QWidget* block = nullptr;
};

// A subclass without its own meta-object: cloning it would make its base.
class NotInvokable : public BlockContainer {
public:
    using BlockContainer::BlockContainer;
};

// The tests call Render_CellContainer directly, with the row, the cell's size in pixels, the
// selection and the scale, and then look at the grid's maps and the clone; the last two go through
// a whole row.
class ContainerCells : public RenderFixture {
protected:
    QImage canvas() {
        QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    i64 childContainers() const {
        // Direct children alone are counted, so a container nested inside another would not add to
        // the number.
        return i64(
            grid->findChildren<CellContainer*>(QString(), Qt::FindDirectChildrenOnly).size());
    }
};

TEST_F(ContainerCells, ThePairIsMadeOnceAndHidden) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    QImage image = canvas();
    QPainter g(&image);
    grid->Render_CellContainer(g, box.get(), 0, 1, 160, 20, 0, 0, 0, false, 1.0);
    EXPECT_EQ(box->parentWidget(), grid);
    EXPECT_FALSE(box->isVisible());
    ASSERT_EQ(grid->CellContainerClones.count(box.get()), 1u);
    const auto clone = grid->CellContainerClones[box.get()];
    EXPECT_NE(clone.get(), box.get());
    // The clone has to be of the container's own class; one made as the base CellContainer would
    // lack the block.
    EXPECT_EQ(typeid(*clone), typeid(BlockContainer));
    EXPECT_FALSE(clone->isVisible());
    EXPECT_EQ(clone->pos(), QPoint(-10000, -10000));
    EXPECT_EQ(clone->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(clone->View, grid);
    // Another row with the same container must find the existing pair, since the clone is filled
    // anew for whichever cell is drawn.
    grid->Render_CellContainer(g, box.get(), 1, 1, 160, 20, 0, 0, 0, false, 1.0);
    EXPECT_EQ(grid->CellContainerClones.size(), 1u);
    EXPECT_EQ(grid->CellContainerClones[box.get()], clone);
    g.end();
    // The block (black, the clone's left half) is drawn; the rest shows the cell.
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(120, 10), qRgb(255, 255, 255));
}

TEST_F(ContainerCells, AHostsContainerOutlivesTheGrid) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    QImage image = canvas();
    QPainter g(&image);
    grid->Render_CellContainer(g, box.get(), 0, 1, 160, 20, 0, 0, 0, false, 1.0);
    g.end();
    ASSERT_EQ(box->parentWidget(), grid);
    // A QWidget deletes its children, while box is also owned by the shared pointer. If the grid
    // did not release it first, it would be deleted twice.
    window.reset(); // the grid goes; the host's container is handed back
    EXPECT_EQ(box->parentWidget(), nullptr);
}

TEST_F(ContainerCells, AContainerOfAnotherParentKeepsOneReplacement) {
    fill(3, 2);
    show();
    QWidget elsewhere;
    // Owned by elsewhere until the test deletes it; a deleted child leaves its parent's list, so
    // elsewhere does not delete it again.
    auto* box = new BlockContainer(&elsewhere);
    QImage image = canvas();
    QPainter g(&image);
    // So many passes over three rows would make a pair per call or per row show up in the counts
    // below.
    for (int i = 0; i < 10000; ++i)
        grid->Render_CellContainer(g, box, i % 3, 1, 160, 20, 0, 0, 0, false, 1.0);
    EXPECT_EQ(box->parentWidget(), &elsewhere);
    EXPECT_EQ(grid->CellContainerClones.size(), 1u);
    EXPECT_EQ(grid->CellContainerInstances.size(), 1u);
    EXPECT_EQ(childContainers(), 2); // the replacement and the clone
    const CellContainer* live = grid->liveContainerFor(box);
    EXPECT_NE(live, box);
    EXPECT_EQ(live->parentWidget(), grid);
    // When the container goes, its pair goes with it.
    delete box;
    EXPECT_TRUE(grid->CellContainerInstances.empty());
    EXPECT_TRUE(grid->CellContainerClones.empty());
}

TEST_F(ContainerCells, TheCloneTakesTheCellsSizeInPoints) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    // Left unfilled because no pixel of it is read.
    QImage image(700, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    grid->Render_CellContainer(g, box.get(), 0, 1, 300, 44, 0, 0, 0, false, 2.0);
    const auto clone = grid->CellContainerClones[box.get()];
    EXPECT_EQ(clone->width(), 150);
    EXPECT_EQ(clone->height(), 22);
    // One pixel at scale 2 is half a point; the clone's size stops at 1 rather than becoming 0.
    // The clone pointer from before still applies, as the pair is reused.
    grid->Render_CellContainer(g, box.get(), 0, 1, 1, 1, 0, 0, 0, false, 2.0);
    EXPECT_EQ(clone->width(), 1);
    EXPECT_EQ(clone->height(), 1);
}

TEST_F(ContainerCells, TheCloneIsToldItsCellAndSelection) {
    fill(3, 2);
    show();
    // Row 2 is selected in the data source as well as in the call's argument below, so the two
    // agree.
    source()->set_Selected(2, true);
    auto box = std::make_shared<BlockContainer>();
    std::vector<std::pair<i64, bool>> seen;
    // The handler is given the clone, already told its row and selection, and runs while
    // PopulatingContainer is set. The flag must be down again once the call returns.
    grid->events.PopulateCell = [&](const CellContainerRef& c) {
        seen.emplace_back(c->Row, c->SelectedState);
        EXPECT_TRUE(grid->PopulatingContainer);
        EXPECT_FALSE(c->Printing); // printing is set only around the picture
        return true;
    };
    QImage image = canvas();
    QPainter g(&image);
    grid->Render_CellContainer(g, box.get(), 1, 1, 160, 20, 0, 0, 0, false, 1.0);
    grid->Render_CellContainer(g, box.get(), 2, 1, 160, 20, 0, 0, 0, true, 1.0);
    EXPECT_EQ(seen, (std::vector<std::pair<i64, bool>>{{1, false}, {2, true}}));
    EXPECT_FALSE(grid->PopulatingContainer);
    EXPECT_FALSE(grid->CellContainerClones[box.get()]->Printing);
}

TEST_F(ContainerCells, ADeclinedCellShowsNoContainer) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    QImage image = canvas();
    QPainter g(&image);
    // The first call is there to create the clone, so that its answer can be changed before the
    // second.
    grid->Render_CellContainer(g, box.get(), 0, 1, 160, 20, 0, 0, 0, false, 1.0);
    auto clone = std::static_pointer_cast<BlockContainer>(grid->CellContainerClones[box.get()]);
    clone->answer = false;
    // Wipes the block drawn by the first call; black at (20, 10) afterwards could only come from
    // the declined one.
    image.fill(Qt::white);
    grid->Render_CellContainer(g, box.get(), 1, 1, 160, 20, 0, 0, 0, false, 1.0);
    g.end();
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_FALSE(grid->PopulatingContainer);
}

TEST_F(ContainerCells, AThrowingHandlerLeavesNoFlagSet) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    grid->events.PopulateCell = [](const CellContainerRef&) -> bool {
        throw std::runtime_error("owner");
    };
    QImage image = canvas();
    QPainter g(&image);
    EXPECT_THROW(grid->Render_CellContainer(g, box.get(), 0, 1, 160, 20, 0, 0, 0, true, 1.0),
                 std::runtime_error);
    EXPECT_FALSE(grid->PopulatingContainer);
    // The pair is stored before the handler runs, so the clone is found here even though the call
    // threw.
    EXPECT_FALSE(grid->CellContainerClones[box.get()]->Printing);
}

TEST_F(ContainerCells, AClassThatCannotBeMadeThrowsAndStoresNoPair) {
    fill(3, 2);
    show();
    auto box = std::make_shared<NotInvokable>();
    QImage image = canvas();
    QPainter g(&image);
    // NotInvokable has no meta-object of its own, so its meta-object is BlockContainer's and would
    // construct the wrong class. The grid throws instead of pairing the container with that.
    EXPECT_THROW(grid->Render_CellContainer(g, box.get(), 0, 1, 160, 20, 0, 0, 0, false, 1.0),
                 imvaro::NilObjectException);
    EXPECT_TRUE(grid->CellContainerClones.empty());
    // The container was not left as the grid's child, so the shared pointer is still its one
    // owner.
    EXPECT_EQ(box->parentWidget(), nullptr);
}

TEST_F(ContainerCells, AContainerKeepsItsSizeInPointsAtEveryScale) {
    fill(3, 2);
    show();
    settle();
    auto box = std::make_shared<BlockContainer>();
    // With these locks off the clone keeps the container's own 80 by 20 instead of stretching to
    // the cell, and a scale of 2 must not turn that into 160 by 40.
    box->mLockRight = false; // at its own width from the cell's left
    box->mLockBottom = false;
    source()->Column(1)->CellContainer = box;
    probe().mBackingScale = 2.0;
    (void)grid->Render_RowSeg(1, 0, 800, 20, false, 0, 2, 2.0, true);
    const auto clone = grid->CellContainerClones[box.get()];
    EXPECT_EQ(clone->width(), 80);
    EXPECT_EQ(clone->height(), 20);
    // Detached so that the column does not carry the test's container into the fixture's teardown.
    source()->Column(1)->CellContainer = nullptr;
}

TEST_F(ContainerCells, AContainerCellInARow) {
    fill(3, 2);
    show();
    auto box = std::make_shared<BlockContainer>();
    source()->Column(1)->CellContainer = box;
    settle();
    const QImage row = grid->Render_RowSeg(1, 0, 400, 20, false, 0, 2, 1.0, true);
    // colx holds the columns' edges, so colx[1] to colx[2] is column 1. The pixels read lie 10 in
    // from its left, on the block, and three quarters across, beyond it.
    const i64 left = i64(grid->colx[1]);
    // The container stretches over the cell (all four locks): its left half black.
    EXPECT_EQ(row.pixel(int(left) + 10, 10), qRgb(0, 0, 0));
    EXPECT_NE(row.pixel(int(left) + int((grid->colx[2] - grid->colx[1]) * 0.75), 10),
              qRgb(0, 0, 0));
    source()->Column(1)->CellContainer = nullptr;
}

} // namespace
} // namespace rendertest

#include "render_containers_test.moc"
