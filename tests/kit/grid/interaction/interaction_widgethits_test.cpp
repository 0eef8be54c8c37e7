// The engine's widget hit tests: which cells they apply to, what they
// remember of a hit or a miss, and that a test of the wrong kind of cell
// leaves the remembered cell alone; isChild; the hit tracker's decision and
// a press on a container's cell reaching the container's control (the
// grid's own when the container wants no events).
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/HitTracker.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QImage>
#include <QLineEdit>

namespace {

using namespace inputtest;

// Fixture for the hit tests: the grid has no heading, four rows and three columns of 80 each, so
// the tests can derive expected positions from a cell's rectangle. A test that changes cell types,
// padding or rows calls settle() before it reads a rectangle, since the arithmetic below rests on
// the finished layout.
class EngineWidgetHits : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        grid->miHasHeading = false;
        grid->mAllowsUnderflow = true;
        grid->mAllowsOverflow = true;
        open(4, 3);
        grid->set_iColumnWidths(QStringLiteral("80,80,80"));
        settle();
    }
    using IntRect = TamrinGeometry::IntRect;
    // The rectangle leaves out the heading: the tests that send real mouse presses add
    // Calculate_HeadingSpace to its Top to get a point in the widget.
    IntRect cellRect(i64 row, i64 column) {
        return grid->Calculate_RectFromCell(row, column, false, false);
    }
};

TEST_F(EngineWidgetHits, CheckboxHitsOnlyOnItsBoxAndRemembersTheCell) {
    grid->set_iCellType(1, 1, 2);
    grid->set_iCellType(2, 1, 2);
    grid->set_iCellPadding(4);
    settle();
    const IntRect r = cellRect(1, 1);
    // The box starts 4 (the padding set above) plus 2 from the cell's left edge and is 18 high,
    // centred in the row: in a row 22 high it would begin 2 below the top.
    const i64 left = r.Left + 4 + 2;
    const i64 top = r.Top + (r.Height - 18) / 2;
    // The right edge counts as part of the box: left + 18 hits, while left + 19 below misses.
    EXPECT_TRUE(grid->hitTest_Checkbox(Pair{1, 1}, left + 18, top + 9));
    EXPECT_EQ(grid->LastClickedCheckbox, (Pair{1, 1}));
    // This has to follow a hit: only with a cell already remembered can the next line show that a
    // cell of another kind leaves the memory untouched, unlike a miss on a real check box.
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 0}, left, top)) << "not a check box";
    EXPECT_EQ(grid->LastClickedCheckbox, (Pair{1, 1})) << "the wrong kind leaves it";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 1}, left + 19, top + 9));
    EXPECT_EQ(grid->LastClickedCheckbox, Pair{}) << "a miss clears it";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{}, 0, 0)) << "no cell";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{99, 1}, 0, 0)) << "past the rows";
}

TEST_F(EngineWidgetHits, CheckboxInAHierarchicalFirstColumnWithAPicture) {
    grid->set_iCellType(1, 0, 2);
    grid->set_iCellPadding(4);
    grid->set_iHierarchical(true);
    grid->set_iRowDepth(1, 2);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    grid->set_iRowPicture(1, picture);
    settle();
    const IntRect r = cellRect(1, 0);
    // What stands before the box adds up: padding 4, the fixed 2, 30 for depth 2 at 15 a level,
    // another 15, and the row's height for the picture, not the picture's own 16 pixels. In a row
    // 20 high that makes 71 from the cell's left edge. The first pixel hits and the one before it
    // misses.
    const i64 left = r.Left + 4 + 2 + 30 + 15 + r.Height;
    const i64 top = r.Top + (r.Height - 18) / 2;
    EXPECT_TRUE(grid->hitTest_Checkbox(Pair{1, 0}, left, top));
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 0}, left - 1, top));
}

TEST_F(EngineWidgetHits, DisclosureAndGroupShareTheRememberedCell) {
    grid->set_iRowIsFolder(0, true);
    grid->set_iRowIsGroup(2, true);
    settle();
    const IntRect r = cellRect(0, 0);
    // Without a recorded rectangle the test works from the row's depth, 15 a level, plus the cell
    // padding.
    const i64 left = grid->iRowDepth(0) * 15 + grid->miCellPadding;
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{0, 1}, left, r.Top)) << "column 1, no row numbers";
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{1, 0}, left, r.Top)) << "not a folder";
    // The far corner still hits: 12 to the right of the start and the full row height down, both
    // inclusive.
    EXPECT_TRUE(grid->hitTest_Disclosure(Pair{0, 0}, left + 12, r.Top + r.Height));
    EXPECT_EQ(grid->LastClickedDisclosure, (Pair{0, 0}));

    // A rectangle the renderer recorded wins over the computed one.
    grid->DisclosureHitRects[0] = TamrinGeometry::DoubleRect(200.0, 0.0, 5.0, 1.0);
    // The recorded rectangle runs from 200 to 205 and its right edge still hits. The computed
    // position, which hit a moment ago, now misses, and that miss clears the remembered cell.
    EXPECT_TRUE(grid->hitTest_Disclosure(Pair{0, 0}, 205, r.Top + 1));
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{0, 0}, left, r.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});

    // The group's label spans 100 to 140, both taken from these two fields, so 140 hits and 141
    // misses. A hit is stored in LastClickedDisclosure, the field the disclosure test uses, so
    // each kind of hit overwrites the other's.
    grid->GroupHideShowLeft = 100;
    grid->GroupHideShowWidth = 40;
    const IntRect g = cellRect(2, 0);
    EXPECT_FALSE(grid->hitTest_Group(Pair{1, 0}, 110, g.Top)) << "not a group";
    EXPECT_TRUE(grid->hitTest_Group(Pair{2, 0}, 140, g.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, (Pair{2, 0}));
    EXPECT_FALSE(grid->hitTest_Group(Pair{2, 0}, 141, g.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});
}

TEST_F(EngineWidgetHits, IsChildWalksTheParents) {
    // Two levels are needed: deeper has inner as its parent, so a check of the direct parent alone
    // would fail for it. Both widgets are deleted with the grid through Qt's parent ownership.
    auto* inner = new QWidget(grid);
    auto* deeper = new QWidget(inner);
    EXPECT_TRUE(grid->isChild(inner));
    EXPECT_TRUE(grid->isChild(deeper));
    EXPECT_FALSE(grid->isChild(grid)) << "not its own child";
    EXPECT_FALSE(grid->isChild(edit)) << "a sibling";
    EXPECT_FALSE(grid->isChild(nullptr));
}

TEST(HitRoute, WhoGetsAPointerEvent) {
    using TamrinDataView::Internal::HitRoute;
    using TamrinDataView::Internal::HitSituation;
    using TamrinDataView::Internal::PointerEventKind;
    using K = PointerEventKind;
    struct Case {
        const char* what;
        HitSituation s;
        HitRoute route;
    };
    // The flags are filled in by position. As the rows show, after the kind they say: event
    // already seen, bars drawn by the grid, a bar being dragged, pointer on a bar, dragging across
    // cells. All are of one type, so reordering the members of HitSituation would still compile
    // and change what every row tests.
    const Case cases[] = {
        {"a gesture is the tracker's",
         {K::Gesture, false, true, true, true, true},
         HitRoute::Tracker},
        {"a move passes on", {K::Other, false, false, false, false, false}, HitRoute::PassOn},
        {"a press goes to the container",
         {K::Press, false, true, false, false, false},
         HitRoute::Container},
        {"a release too", {K::Release, false, false, false, false, false}, HitRoute::Container},
        {"the same event again", {K::Press, true, false, false, false, false}, HitRoute::Grid},
        {"on a drawn scroll bar", {K::Press, false, true, false, true, false}, HitRoute::Grid},
        {"a bar being dragged", {K::DoubleClick, false, true, true, false, false}, HitRoute::Grid},
        {"native bars skip the test",
         {K::Press, false, false, true, true, false},
         HitRoute::Container},
        {"dragging across cells", {K::Press, false, false, false, false, true}, HitRoute::Grid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitRoute(c.s), c.route) << c.what;
}

TEST_F(EngineWidgetHits, APressOnAContainersCellReachesItsControl) {
    auto container = std::make_shared<TamrinDataView::CellContainer>();
    // The container is the parent of the field and deletes it; the shared pointer keeps the
    // container alive for the test as well as for the grid.
    auto* field = new QLineEdit(container.get());
    field->setGeometry(0, 0, 60, 16);
    grid->set_iCellContainer(1, 1, container);
    settle();
    const IntRect r = cellRect(1, 1);
    // The point lies 10 right of and 5 below the cell's corner, well inside the 60 by 16 field.
    const QPoint p(int(r.Left + 10), int(grid->Calculate_HeadingSpace(false) + r.Top + 5));
    ASSERT_TRUE(grid->hitTrackingView);
    press(p);
    EXPECT_TRUE(field->hasFocus()) << "the left press focuses the control it landed on";
    EXPECT_EQ(grid->hitTrackingView->target(), field);
    release(p);
    EXPECT_EQ(grid->hitTrackingView->target(), nullptr) << "kept until the release";

    // While the pointer is dragged across cells the grid keeps the press.
    grid->setFocus();
    // A valid LastDragCell stands in for a drag in progress. The focus was moved to the grid just
    // before, or the field would still hold it from the first press and the check below would
    // fail.
    grid->LastDragCell = Pair{0, 0};
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), grid->mapToGlobal(QPointF(p)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // An event built by hand has timestamp 0 until one is set. A repeated event is also routed to
    // the grid, so this press must count as a new one for the result to come from the drag.
    e.setTimestamp(12345);
    QCoreApplication::sendEvent(grid, &e);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(grid->hitTrackingView->target(), nullptr);
    grid->LastDragCell = Pair{};
}

// A container that wants no events is only its picture: a press on its
// cell stays the grid's, which selects the row; no control inside gets it.
TEST_F(EngineWidgetHits, APressOnAContainerThatWantsNoEventsIsTheGrids) {
    auto container = std::make_shared<TamrinDataView::CellContainer>();
    container->WantsEvents = false;
    auto* field = new QLineEdit(container.get());
    field->setGeometry(0, 0, 60, 16);
    grid->set_iCellContainer(1, 1, container);
    settle();
    const IntRect r = cellRect(1, 1);
    const QPoint p(int(r.Left + 10), int(grid->Calculate_HeadingSpace(false) + r.Top + 5));
    ASSERT_TRUE(grid->hitTrackingView);
    press(p);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(grid->hitTrackingView->target(), nullptr);
    release(p);
    // Row 1 is the row of the pressed cell, so the press went through the grid's normal selection.
    EXPECT_TRUE(source()->Selected(1)) << "the grid's own press";
    EXPECT_TRUE(grid->hasFocus());
}

} // namespace
