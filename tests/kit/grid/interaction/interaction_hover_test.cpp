// The pointer without a button, the wheel and the context menus: the
// owner's enter, move and exit in order, the help tag as plain text, the
// heading's resize cursor, the pointer leaving the control; snapping wheel
// steps to row tops; the heading and cell menus, their actions for the row
// the menu was built on (moved or gone meanwhile), and the hover timer
// stopped by a contextual press and a menu.
#include "tests/kit/grid/interaction/PointerFixture.h"

#include <QMenu>

namespace {

using namespace inputtest;

// Pointer positions, wheel steps and menu requests go to the grid's handlers, and the tests read
// back the owner's callbacks, the tool tip, the cursor, the scroll position and the hover timer.
// Hover and the menu tests built on it use columns 100 points wide under a heading, while the
// wheel tests use plain rows 20 high. A menu takes two calls in order: constructing it fixes the
// cell, and the action is then reported for that cell's row, wherever it has moved.
class Hover : public PointerFixture {
protected:
    void withHeading(i64 rows, i64 columns) {
        grid->miHasHeading = true;
        grid->mAllowsUnderflow = true;
        grid->mAllowsOverflow = true;
        open(rows, columns);
        // Puts the right edges at 100, 200 and 300, which the cursor cases count on.
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        settle();
    }
    // Taken from the grid's own measure, so the tests don't depend on the heading's height; needs
    // an opened grid.
    double headingY() { return double(grid->Calculate_HeadingSpace(false)) / 2.0; }
};

TEST_F(Hover, MovingBetweenCellsRaisesExitEnterAndMoveInOrder) {
    withHeading(10, 3);
    logHover();
    moveAt(inCell(2, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"Enter(2,1)", "Move(2,1)"}));
    log.clear();
    moveAt(inCell(2, 1, 20, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"Move(2,1)"})) << "within a cell: only Move";
    log.clear();
    moveAt(inCell(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"Exit(2,1)", "Enter(2,2)", "Move(2,2)"}));
    log.clear();
    moveAt({60, headingY()});
    EXPECT_EQ(log, (std::vector<std::string>{"Exit(2,2)"})) << "into the heading: no Enter";
    // Only gives the pointer a cell to leave; the log is cleared after it.
    moveAt(inCell(4, 0));
    log.clear();
    moveAt({double(grid->ScrollingLayerWidth()) + 50, inCell(4, 0).y()});
    EXPECT_EQ(log, (std::vector<std::string>{"Exit(4,0)"})) << "off every cell, once";
    log.clear();
    // The pointer was already off every cell, so there is nothing left to exit.
    moveAt({double(grid->ScrollingLayerWidth()) + 60, inCell(4, 0).y()});
    EXPECT_TRUE(log.empty());
}

TEST_F(Hover, TheMoveReportsThePointInTheCellAndStopsTheHoverTimer) {
    withHeading(10, 3);
    std::vector<std::array<i64, 4>> moves;
    grid->events.CellMouseMove = [&](i64 r, i64 c, i64 x, i64 y) { moves.push_back({r, c, x, y}); };
    moveAt(inCell(3, 2, 7.9, 4.2));
    // Started by hand after the first move, so that the next two moves show which of them stops
    // it.
    grid->HoveringTimer->set_Mode(TimerTMN::kModeSingle);
    moveAt(inCell(3, 2, 9, 5));
    EXPECT_NE(grid->HoveringTimer->Mode(), TimerTMN::kModeOff) << "the same cell";
    moveAt(inCell(4, 2));
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff) << "another cell";
    ASSERT_EQ(moves.size(), 3u);
    // The position is cut to whole points, not rounded: 7.9 becomes 7.
    EXPECT_EQ(moves[0], (std::array<i64, 4>{3, 2, 7, 4}));
}

TEST_F(Hover, HelpTagsArePlainTextAndGoWithTheCell) {
    withHeading(10, 3);
    source()->set_CellHelpTag(1, 1, QStringLiteral("<b>size</b> & more"));
    moveAt(inCell(1, 1));
    // Qt shows a tool tip that looks like markup as rich text, so the tag has to be escaped for
    // the user to see its characters.
    EXPECT_FALSE(grid->toolTip().contains(QStringLiteral("<b>")));
    EXPECT_TRUE(grid->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    moveAt(inCell(1, 2));
    EXPECT_TRUE(grid->toolTip().isEmpty());
    // Brings the tag back, so that leaving the control has something to clear.
    moveAt(inCell(1, 1));
    probe->MouseExit();
    EXPECT_TRUE(grid->toolTip().isEmpty());
}

TEST_F(Hover, TheResizeCursorOverAResizableEdgeInTheHeading) {
    withHeading(10, 3);
    logHover();
    const double y = headingY();
    // An edge catches the pointer less than 3 points away: from the edge at 100, 97.0 is exactly 3
    // off and misses, 97.5 and 102.9 hit. "ends" is the handler's return value. The cases run in
    // order on one grid, so 150.0 also shows that the cursor set at 102.9 is taken away again.
    struct Case {
        double x;
        bool cursor, ends;
        i64 hoverColumn;
    };
    const Case cases[] = {
        {97.0, false, false, 0}, // right - 3 is not within (strict)
        {97.5, true, true, 0},    {102.9, true, true, 1},
        {150.0, false, false, 1}, {299.0, true, false, 2}, // the last edge keeps 3 points
        {303.0, false, false, 2},
    };
    for (const Case& c : cases) {
        const bool ended = probe->MouseMoveScrollingLayer(c.x, y);
        EXPECT_EQ(grid->MouseCursor().has_value(), c.cursor) << c.x;
        if (c.cursor) {
            EXPECT_EQ(grid->MouseCursor()->shape(), Qt::SplitHCursor);
        }
        EXPECT_EQ(ended, c.ends) << c.x;
        EXPECT_EQ(grid->HeaderHoverColumn(), c.hoverColumn) << c.x;
    }
    source()->Column(0)->Hidden = true;
    EXPECT_TRUE(probe->MouseMoveScrollingLayer(99.0, y)) << "a hidden column's edge ends the move";
    EXPECT_FALSE(grid->MouseCursor().has_value());
    source()->Column(0)->Hidden = false;

    // With resizing off the heading tracks no hover column at all: -1, although 99 lies in column
    // 0.
    grid->mColumnsResizable = false;
    EXPECT_FALSE(probe->MouseMoveScrollingLayer(99.0, y));
    EXPECT_FALSE(grid->MouseCursor().has_value());
    EXPECT_EQ(grid->HeaderHoverColumn(), -1);
}

TEST_F(Hover, LeavingTheControlOverACell) {
    withHeading(10, 3);
    std::vector<std::string> order;
    grid->events.CellMouseExit = [&](i64 r, i64 c) {
        order.push_back("Exit(" + std::to_string(r) + "," + std::to_string(c) + ")");
    };
    grid->events.MouseExit = [&] { order.push_back("MouseExit"); };
    // Sets the resize cursor first, so that its absence at the end means something.
    probe->MouseMoveScrollingLayer(99.0, headingY());
    ASSERT_TRUE(grid->MouseCursor().has_value());
    moveAt(inCell(5, 1));
    // Forgets the rows the moves made invalid, so that row 5 can only come from the exit.
    grid->InvalidRows.clear();
    probe->MouseExit();
    EXPECT_EQ(order, (std::vector<std::string>{"Exit(5,1)", "MouseExit"}));
    EXPECT_TRUE(grid->InvalidRows.count(5)) << "the cell left is redrawn, group row or not";
    EXPECT_FALSE(grid->MouseCursor().has_value());
    EXPECT_EQ(grid->HeaderHoverColumn(), -1);
    EXPECT_EQ(grid->MousingCell, Pair{});
    EXPECT_EQ(grid->LastMousingCell, Pair{});
}

// ---- wheel

class Wheel : public PointerFixture {
protected:
    // 100 rows 20 high, no heading, row 10 at the top.
    void rows() {
        open(100, 2);
        for (i64 r = 0; r < 100; ++r)
            grid->set_iRowHeight(r, 20);
        settle();
        grid->iSnapToRowTops = true;
        grid->set_ScrollPositionY(200);
        // Makes sure the position was taken as given: 200 is the top of row 10.
        ASSERT_EQ(grid->ScrollPositionY(), 200);
    }
    // The steps go in by reference because the handler may change them; true means the step is
    // dealt with and the canvas need not scroll.
    bool wheel(double& dx, double& dy) { return probe->MouseWheelScrollingLayer(10, 10, dx, dy); }
};

// From 200, a step of 1 goes on to row 11 at 220 instead of falling back, and -1 goes to row 9 at
// 180. A step of 60 reaches 260, exactly the top of row 13, and lands one further on row 14. A
// step far past the start stops at row 0.
TEST_F(Wheel, SnappedStepsLandOnRowTops) {
    rows();
    struct Case {
        double dy;
        i64 row;
    };
    for (const Case c : {Case{1, 11}, Case{-1, 9}, Case{60, 14}, Case{-1000, 0}}) {
        grid->set_ScrollPositionY(200);
        // dx stays smaller than each dy, so that the step counts as vertical.
        double dx = 0.4, dy = c.dy;
        EXPECT_TRUE(wheel(dx, dy)) << c.dy;
        EXPECT_EQ(grid->ScrollPositionY(), double(grid->RowTop(c.row))) << c.dy;
    }
}

TEST_F(Wheel, AMainlyHorizontalStepLosesItsVerticalPart) {
    rows();
    // Equal parts count as horizontal: dy is cleared and dx is left for the canvas to scroll.
    double dx = 5, dy = 5;
    EXPECT_FALSE(wheel(dx, dy));
    EXPECT_EQ(dy, 0.0);
    EXPECT_EQ(dx, 5.0);
    EXPECT_EQ(grid->ScrollPositionY(), 200);

    grid->iSnapToRowTops = false;
    dx = 1, dy = 7;
    EXPECT_FALSE(wheel(dx, dy)) << "without snapping the canvas scrolls";
    EXPECT_EQ(dy, 7.0);
    grid->iSnapToRowTops = true;
    // dy is still 7 and snapping is on again, so without this handler the step would go to row 11.
    grid->events.MouseWheel = [](i64, i64, i64, i64) { return true; };
    EXPECT_TRUE(wheel(dx, dy));
    EXPECT_EQ(grid->ScrollPositionY(), 200) << "the owner took it: no snapping";
}

// ---- context menus

class ContextMenu : public Hover {
protected:
    void logMenus() {
        grid->events.CellConstructContextualMenu = [this](QMenu&, i64 r, i64 c, i64 x, i64 y) {
            built.push_back({r, c, x, y});
            return true;
        };
        grid->events.HeadingConstructContextualMenu = [this](QMenu&, i64 c, i64 x, i64 y) {
            // -100 stands in the row's place to mark a heading menu; it can't be confused with a
            // row or with -1.
            built.push_back({-100, c, x, y});
            return true;
        };
        grid->events.CellContextualMenuAction = [this](QAction*, i64 r, i64 c) {
            acted.push_back({r, c});
            return true;
        };
        grid->events.HeadingContextualMenuAction = [this](QAction*, i64 c) {
            acted.push_back({-100, c});
            return true;
        };
    }
    bool construct(double x, double y) {
        return probe->ConstructContextualMenuScrollingLayer(menu, i64(x), i64(y));
    }
    // The handlers add no entries to it, so the tests pass a null action.
    QMenu menu;
    std::vector<std::array<i64, 4>> built;
    std::vector<Pair> acted;
};

TEST_F(ContextMenu, ACellsMenuAndItsAction) {
    withHeading(10, 3);
    logMenus();
    const QPointF p = inCell(4, 2, 7, 3);
    EXPECT_TRUE(construct(p.x(), p.y()));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], (std::array<i64, 4>{4, 2, 7, 3}));
    EXPECT_FALSE(grid->ContextualMenuInHeader);
    EXPECT_TRUE(probe->ContextualMenuActionScrollingLayer(nullptr));
    EXPECT_EQ(acted, (std::vector<Pair>{{4, 2}}));
    EXPECT_TRUE(selectedRows().empty()) << "no selection change";
}

TEST_F(ContextMenu, BelowTheRowsNothingAndInTheHeadingTheColumn) {
    withHeading(3, 3);
    logMenus();
    EXPECT_FALSE(construct(50, 250)) << "below the last row";
    EXPECT_TRUE(built.empty());
    const double y = headingY();
    const double w = double(grid->ScrollingLayerWidth());
    struct Case {
        double x;
        i64 column;
    };
    // Past the right end of the columns the band still gives a heading menu, with column -1.
    for (const Case c : {Case{150, 1}, Case{w + 1, -1}, Case{w + 2, -1}}) {
        built.clear();
        EXPECT_TRUE(construct(c.x, y)) << c.x;
        ASSERT_EQ(built.size(), 1u) << c.x;
        EXPECT_EQ(built[0][0], -100) << "a heading menu";
        EXPECT_EQ(built[0][1], c.column) << c.x;
        EXPECT_TRUE(grid->ContextualMenuInHeader);
    }
    built.clear();
    EXPECT_FALSE(construct(0, y)) << "x = 0 is not in the band (strict): the cell path, row -1";
    EXPECT_TRUE(built.empty());
}

TEST_F(ContextMenu, TheActionFollowsTheRowItWasBuiltOnAndDropsAGoneRow) {
    withHeading(10, 3);
    logMenus();
    const QPointF p = inCell(4, 1);
    ASSERT_TRUE(construct(p.x(), p.y()));
    // Pushes the row the menu was built on from 4 to 5, and the action must report 5.
    grid->iInsertRow(0, QStringLiteral("new"), 0); // while the menu ran
    EXPECT_TRUE(probe->ContextualMenuActionScrollingLayer(nullptr));
    EXPECT_EQ(acted, (std::vector<Pair>{{5, 1}}));
    acted.clear();
    ASSERT_TRUE(construct(p.x(), p.y()));
    // The second menu was built on the row now at 4, so removing it leaves the action without a
    // target.
    grid->iRemoveRow(4);
    EXPECT_FALSE(probe->ContextualMenuActionScrollingLayer(nullptr));
    EXPECT_TRUE(acted.empty());
}

TEST_F(ContextMenu, AContextualPressAndAMenuStopTheHoverTimer) {
    withHeading(10, 3);
    grid->HoveringTimer->set_Mode(TimerTMN::kModeSingle);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(cellPoint(2)),
                      grid->mapToGlobal(QPointF(cellPoint(2))), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    ASSERT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeSingle);
    QCoreApplication::sendEvent(grid, &press);
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff);
    // Completes the press, so that the second half tests the menu alone. The buttons argument is
    // the state after the event, hence NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(cellPoint(2)),
                   grid->mapToGlobal(QPointF(cellPoint(2))), Qt::RightButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &up);
    grid->HoveringTimer->set_Mode(TimerTMN::kModeSingle);
    const QPointF p = inCell(2, 0);
    construct(p.x(), p.y());
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff);
}

} // namespace
