// Containers in cells: laying one over a cell by its locks and the first
// column's indent, taking it away (DepopulateCell, parked out of sight),
// taking every other one away in one pass, one object per class without
// deleting the second, the container under a point, relaying the live one,
// moving a bound one with its cell, and the flags around the owner's events.
#include "kit/grid/interaction/CellContainer.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QPointer>

using namespace enginetest;
using TamrinDataView::CellContainer;
using TamrinDataView::CellContainerRef;

namespace {

// Containers of two classes; each counts its own depopulations.
class RedBox : public CellContainer {
    Q_OBJECT

public:
    Q_INVOKABLE explicit RedBox(QWidget* parent = nullptr)
        : CellContainer(parent) {}
    int depopulated = 0;

protected:
    void Event_DepopulateValues() override { ++depopulated; }
};

class BlueBox : public CellContainer {
    Q_OBJECT

public:
    Q_INVOKABLE explicit BlueBox(QWidget* parent = nullptr)
        : CellContainer(parent) {}
};

class EngineContainers : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        ASSERT_TRUE(settle());
        fill(4, 3);
        grid->mAllowsUnderflow = true;
        grid->set_iColumnWidths(QStringLiteral("50,50,80"));
        grid->events.DepopulateCell = [this](const CellContainerRef& c) {
            log << QStringLiteral("depopulate %1 %2").arg(c->Row).arg(c->Column);
            EXPECT_TRUE(grid->inDepopulate);
            if (onDepopulate) onDepopulate(c);
        };
        grid->events.PopulateCell = [this](const CellContainerRef& c) {
            log << QStringLiteral("populate %1 %2").arg(c->Row).arg(c->Column);
            EXPECT_TRUE(grid->PopulatingContainer);
            return false;
        };
    }
    template <typename Box> std::shared_ptr<Box> box() {
        auto b = std::make_shared<Box>();
        b->resize(30, 10);
        grid->CellContainerClones[b.get()] = b; // as the renderer registers what it draws
        return b;
    }
    QPoint inParent(const CellContainer& c) { return c.pos() + grid->pos(); }
    QStringList log;
    std::function<void(const CellContainerRef&)> onDepopulate;
};

} // namespace

TEST_F(EngineContainers, LaidOverItsCellByItsLocks) {
    auto b = box<RedBox>();
    grid->AdjustContainer(1, 1, b, false, false);
    EXPECT_EQ(b->geometry(), QRect(50, 20, 30, 10)) << "at its own size, top left";
    EXPECT_EQ(b->Row, 1);
    EXPECT_FALSE(b->isVisible()) << "bound, not live";
    EXPECT_EQ(b->parentWidget(), grid);

    struct Case {
        bool lockLeft, lockRight, lockTop, lockBottom;
        QRect expected;
    };
    for (const Case& c : {Case{false, true, true, false, {70, 40, 30, 10}},
                          Case{true, true, true, true, {50, 40, 50, 20}},
                          Case{true, false, false, false, {50, 50, 30, 10}}}) {
        b->LockLeft = c.lockLeft;
        b->mLockRight = c.lockRight;
        b->LockTop = c.lockTop;
        b->mLockBottom = c.lockBottom;
        b->resize(30, 10);              // its own size again: placing it across a cell stretched it
        grid->ActiveContainerCell = {}; // as each pass of AdjustContainers does
        grid->AdjustContainer(2, 1, b, false, true);
        EXPECT_EQ(b->geometry(), c.expected) << c.lockLeft << c.lockRight << c.lockTop;
        grid->AdjustContainer(-1, -1, b, false, false);
    }

    // The first column: the depth's indent, the padding and the disclosure.
    b->LockLeft = b->mLockRight = b->LockTop = b->mLockBottom = true;
    grid->set_iCellPadding(2);
    source()->set_RowDepth(1, 1);
    grid->AdjustContainer(1, 0, b, false, false);
    EXPECT_EQ(b->geometry(), QRect(32, 20, 18, 20));
    // The last column keeps clear of scroll bars that stay.
    grid->set_AutoHideScrollers(false);
    grid->AdjustContainer(1, 2, b, false, false);
    EXPECT_EQ(b->width(), 80 - grid->ScrollbarSpace() - 2);
}

TEST_F(EngineContainers, TakenAwayItLeavesItsCellAndWaitsOutOfSight) {
    auto b = box<RedBox>();
    grid->AdjustContainer(1, 1, b, true, false);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isActiveCell);
    EXPECT_EQ(grid->FocusedCell(), (TamrinDataView::Pair{1, 1}));
    EXPECT_EQ(log, QStringList{"populate 1 1"});
    EXPECT_FALSE(grid->PopulatingContainer);

    log.clear();
    grid->AdjustContainer(1, 1, b, true, false);
    EXPECT_TRUE(log.isEmpty()) << "the same cell again: nothing";

    grid->AdjustContainer(-1, -1, b, false, false);
    EXPECT_EQ(log, QStringList{"depopulate 1 1"});
    EXPECT_EQ(b->depopulated, 1);
    EXPECT_FALSE(grid->inDepopulate);
    EXPECT_EQ(b->Row, -1);
    EXPECT_EQ(b->Column, -1);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isActiveCell);
    EXPECT_EQ(inParent(*b), QPoint(kWindowWidth + 1000, kWindowHeight + 1000));
}

TEST_F(EngineContainers, OnePassTakesEveryOtherContainerAway) {
    auto red = box<RedBox>();
    auto blue = box<BlueBox>();
    grid->AdjustContainer(1, 1, red, false, false);
    grid->AdjustContainer(2, 1, blue, false, false);
    log.clear();
    // A point in no cell: every bound container goes, not only the first.
    EXPECT_EQ(grid->AdjustContainers(-1000, -1000, false, false), nullptr);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(red->Row, -1);
    EXPECT_EQ(blue->Row, -1);

    // A point over a cell with a container makes it live there; a point in
    // the heading takes it away again and answers none.
    source()->set_CellContainer(1, 1, red);
    log.clear();
    EXPECT_EQ(grid->AdjustContainers(60, 25, true, false), red);
    EXPECT_EQ(log, QStringList{"populate 1 1"});
    EXPECT_TRUE(red->isActiveCell);
    log.clear();
    // Clicked again where it is live: laid out afresh.
    EXPECT_EQ(grid->AdjustContainers(60, 25, true, false), red);
    EXPECT_EQ(log, (QStringList{"depopulate 1 1", "populate 1 1"}));
    log.clear();
    EXPECT_EQ(grid->AdjustContainers(60, 25, true, true), red) << "only when moved: nothing";
    EXPECT_TRUE(log.isEmpty());

    grid->miHasHeading = true;
    grid->miHeadingHeight = 20;
    EXPECT_EQ(grid->AdjustContainers(60, 5, true, false), nullptr);
    EXPECT_EQ(red->Row, -1);
}

TEST_F(EngineContainers, ASecondObjectOfAShownClassIsDetachedNotDeleted) {
    auto shown = box<RedBox>();
    source()->Column(2)->CellContainer = shown; // the grid knows whose it is
    auto second = std::make_shared<RedBox>();
    QPointer<CellContainer> guard(second.get());
    grid->set_iCellContainer(2, 0, second);
    EXPECT_EQ(grid->iCellContainer(2, 0), shown) << "the cell gets the one shown";
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->View, nullptr);

    auto other = std::make_shared<BlueBox>();
    grid->set_iCellContainer(2, 1, other);
    EXPECT_EQ(grid->iCellContainer(2, 1), other) << "another class is itself";
    grid->set_iCellContainer(2, 1, nullptr);
    EXPECT_EQ(grid->iCellContainer(2, 1), nullptr);
    EXPECT_EQ(grid->iCellContainer(99, 1), nullptr) << "past the last row";
}

TEST_F(EngineContainers, ABoundContainerFollowsItsCellAndFlagsSurviveNesting) {
    auto red = box<RedBox>();
    auto blue = box<BlueBox>();
    grid->AdjustContainer(1, 1, red, false, false);
    grid->set_iRowHeight(0, 40);
    log.clear();
    grid->AdjustContainer(1, 1, red, false, false);
    EXPECT_EQ(red->geometry().top(), 40) << "moved with its row, no events";
    EXPECT_TRUE(log.isEmpty());

    // Taking another container away inside DepopulateCell leaves this
    // depopulation's flag standing.
    grid->AdjustContainer(2, 1, blue, false, false);
    onDepopulate = [&](const CellContainerRef& c) {
        if (c == red) {
            grid->AdjustContainer(-1, -1, blue, false, false);
            EXPECT_TRUE(grid->inDepopulate);
        }
    };
    grid->AdjustContainer(-1, -1, red, false, false);
    EXPECT_FALSE(grid->inDepopulate);
    EXPECT_EQ(blue->Row, -1);
}

TEST_F(EngineContainers, ContainersLeaveTheGridBeforeItGoes) {
    auto red = box<RedBox>();
    grid->AdjustContainer(1, 1, red, true, false);
    ASSERT_EQ(red->parentWidget(), grid);
    window.reset(); // the grid and its children go; the container is its owner's
    EXPECT_EQ(red->parentWidget(), nullptr);
    EXPECT_FALSE(red->isVisible());
}

TEST_F(EngineContainers, TheRowPassPlacesABoundContainerOverItsResizedCell) {
    fill(2, 3); // rows 0 to 5
    auto red = box<RedBox>();
    red->mLockBottom = true; // as tall as its cell
    auto blue = box<BlueBox>();
    grid->AdjustContainer(4, 1, red, false, false);
    grid->AdjustContainer(1, 1, blue, false, false);
    const QRect blueBefore = blue->geometry();
    grid->set_iRowHeight(4, 60);
    ASSERT_TRUE(settle());
    const DataViewInternals::IntRect cell = grid->Calculate_RectFromCell(4, 1, false, false);
    EXPECT_EQ(red->geometry(), QRect(50, int(cell.Top), 30, 60)) << "over its cell, 60 high";
    EXPECT_EQ(blue->geometry(), blueBefore) << "a container of another row stays";
    EXPECT_TRUE(log.isEmpty()) << "placed again, not populated again";
}

TEST_F(EngineContainers, AResizeTakesTheContainerUnderThePointerOffItsCell) {
    auto red = box<RedBox>();
    grid->AdjustContainer(2, 1, red, false, false);
    source()->set_CellContainer(2, 1, red);
    grid->LastMousingCell = TamrinDataView::Pair{2, 1};
    log.clear();
    grid->Handle_resizing();
    EXPECT_EQ(red->Row, -1);
    EXPECT_EQ(log, QStringList{QStringLiteral("depopulate 2 1")});
}

#include "engine_containerplacement_test.moc"
