// Input routing with synthetic Qt events: the order of receivers for a press
// and the one release of a tracked press (also beyond an edge and for a drag
// hover), hover, keys, the contextual menu, drag-over acceptance and drop,
// and the press poll around a nested event loop.
#include "tests/kit/canvas/InputProbe.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

using canvastest::InputProbe;
using canvastest::only;
using Log = std::vector<std::string>;

// A 200 x 100 canvas on a 400 x 300 layer scrolled to (10, 20), so a view
// point (x, y) is the content point (x + 10, y + 20).
void open(InputProbe& p) {
    // The layer is opened and scrolled first, settle lets the work this starts run out, and take
    // empties the log last, so a test sees only entries from its own events.
    p.openAt(200, 100, 400, 300);
    p.set_ScrollPositionX(10);
    p.set_ScrollPositionY(20);
    p.settle();
    p.take();
}

TEST(CanvasPress, EachReceiverInTurnAndOneReleaseToTheTaker) {
    // takes names the handlers that claim an event. downs lists the receivers asked, in order, up
    // to and including the taker; a later receiver must not appear. drag and up are the single
    // entries expected for the move and the release.
    struct Case {
        const char* taker;
        Log downs;
        const char* drag;
        const char* up;
    };
    // The owner and the overlay get view points, while the scrolling layer gets content points: 20
    // + 10 = 30 and 30 + 20 = 50 for the press, 25 + 10 = 35 and 31 + 20 = 51 for the drag and the
    // release.
    const Case cases[] = {
        {"MouseDown", {"MouseDown 20,30"}, "MouseDrag 25,31", "MouseUp 25,31"},
        {"MouseDownOverlayLayer",
         {"MouseDown 20,30", "MouseDownOverlayLayer 20,30"},
         "MouseDragOverlayLayer 25,31",
         "MouseUpOverlayLayer 25,31"},
        {"MouseDownScrollingLayer",
         {"MouseDown 20,30", "MouseDownOverlayLayer 20,30", "MouseDownScrollingLayer 30,50"},
         "MouseDragScrollingLayer 35,51",
         "MouseUpScrollingLayer 35,51"},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        p.takes = {c.taker};
        p.press(20, 30);
        EXPECT_EQ(p.take(), c.downs) << c.taker;
        EXPECT_EQ(p.dragTimer->Mode(), TimerTMN::kModeMultiple) << c.taker;
        p.poll(); // the pointer has not moved: no drag
        EXPECT_TRUE(p.take().empty()) << c.taker;
        p.move(25, 31);
        EXPECT_TRUE(p.take().empty())
            << c.taker << ": moves with the button down wait for the poll";
        p.poll();
        EXPECT_EQ(p.take(), Log{c.drag}) << c.taker;
        p.release(25, 31);
        EXPECT_EQ(p.take(), Log{c.up}) << c.taker;
        EXPECT_EQ(p.dragTimer->Mode(), TimerTMN::kModeOff) << c.taker;
        // Neither a late poll tick nor a frame may deliver the release again. The filter text
        // MouseUp also matches the two layer names, so a second release to another receiver is
        // caught too.
        p.poll();
        p.frame();
        EXPECT_TRUE(only(p.take(), "MouseUp").empty()) << c.taker << ": one release only";
    }
}

TEST(CanvasPress, UntakenClicksAndContextualClicks) {
    InputProbe p;
    open(p);
    QMouseEvent plain(QEvent::MouseButtonPress, QPointF(20, 30), QPointF(20, 30), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &plain);
    EXPECT_TRUE(plain.isAccepted()) << "a plain click nobody took is still kept";
    EXPECT_EQ(p.dragTimer->Mode(), TimerTMN::kModeOff) << "and starts no poll";
    p.release(20, 30);
    EXPECT_TRUE(only(p.take(), "MouseUp").empty());

    QMouseEvent right(QEvent::MouseButtonPress, QPointF(20, 30), QPointF(20, 30), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &right);
    EXPECT_FALSE(right.isAccepted()) << "a contextual click goes on to the menu";
    EXPECT_EQ(p.take(), Log{"MouseDown 20,30"}) << "the layers never see a contextual click";
    p.release(20, 30, Qt::RightButton);

    // The strip reaches down to y 22, and 23 is the first row below it. With no taker, three
    // receivers log the press there, hence the count of 3. The empty log at 22 also covers the
    // right-button release above, which raised nothing.
    p.HasFullSizeContentView = true;
    p.press(20, 22);
    EXPECT_TRUE(p.take().empty()) << "the title strip";
    p.release(20, 22);
    p.press(20, 23);
    EXPECT_EQ(p.take().size(), 3u);
    p.release(20, 23);
}

TEST(CanvasPress, WrapCorrectsThePressButNotTheRelease) {
    InputProbe p;
    p.openAt(200, 100, 400, 300);
    p.WrapAroundMode = TamrinScrollingCanvas::WrapMode::Horizontal;
    // View x 20 is now content x 20 - 30 = -10, left of the layer. The press wraps it by the layer
    // width, -10 + 400 = 390, while the release keeps -10, so a handler that compares the two
    // points sees a jump of one layer width.
    p.mbounds.set_left(30); // content x -10 lies at view x 20
    p.takes = {"MouseDownScrollingLayer"};
    p.take();
    p.press(20, 10);
    EXPECT_EQ(only(p.take(), "MouseDownScrollingLayer"), Log{"MouseDownScrollingLayer 390,10"});
    p.release(20, 10);
    EXPECT_EQ(p.take(), Log{"MouseUpScrollingLayer -10,10"});
}

// The three faults of the old edge-scroll frame: a release beyond an edge
// came twice, an owner press got a scrolling-layer release too, and a drag
// hover got a release without a press.
TEST(CanvasPress, ReleasedBeyondAnEdgeTheTakerGetsOneRelease) {
    // The layer is 300 high, the view 100 and the offset 20, so the edge scroll has room to run
    // below the view.
    for (const char* taker : {"MouseDown", "MouseDownOverlayLayer", "MouseDownScrollingLayer"}) {
        InputProbe p;
        open(p);
        p.takes = {taker};
        p.press(20, 30);
        p.move(20, 160); // beyond the bottom edge, with content below
        p.poll();
        // One frame runs with the button down and two after the release, so the release event and
        // the edge-scroll frame both get a chance to report the button going up, and only one may.
        p.frame();
        p.release(20, 160);
        p.frame(); // the edge-scroll frame finds the button up
        p.frame();
        const Log ups = only(p.take(), "MouseUp");
        ASSERT_EQ(ups.size(), 1u) << taker;
        // The scrolling layer's point is (20 + 10, 160 + 20) = (30, 180); the other two receivers
        // get the view point.
        const std::string expected = std::string(taker) == "MouseDown" ? "MouseUp 20,160"
                                     : std::string(taker) == "MouseDownOverlayLayer"
                                         ? "MouseUpOverlayLayer 20,160"
                                         : "MouseUpScrollingLayer 30,180";
        EXPECT_EQ(ups[0], expected) << taker;
        EXPECT_FALSE(p.DragScrollTimer()) << taker;
    }

    InputProbe p;
    open(p);
    QMimeData data;
    data.setText("x");
    QDragEnterEvent hover(QPoint(20, 160), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &hover);
    EXPECT_TRUE(p.DragScrollTimer()) << "a drag hover beyond an edge scrolls";
    QDropEvent drop(QPointF(20, 160), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &drop);
    // Frames that follow the hover's edge scroll must not take the missing button for the end of a
    // press.
    p.frame();
    p.frame();
    EXPECT_TRUE(only(p.take(), "MouseUp").empty()) << "a drag hover has no press to release";
}

TEST(CanvasPress, APressWhoseReleaseWasLostGetsItBeforeTheNextPress) {
    InputProbe p;
    open(p);
    p.takes = {"MouseDown"};
    p.press(20, 30);
    // This move is never polled, so it raises no drag, yet its point is remembered: the late
    // release is reported at 40,30 and not at 60,30, where the new press lands.
    p.move(40, 30);
    p.take();
    p.press(60, 30); // the release went elsewhere (a popup took it)
    EXPECT_EQ(p.take(), (Log{"MouseUp 40,30", "MouseDown 60,30"}));
    p.release(60, 30);
    EXPECT_EQ(p.take(), Log{"MouseUp 60,30"});
}

TEST(CanvasPress, ANestedLoopInADragHandlerDoesNotReenterThePoll) {
    InputProbe p;
    open(p);
    p.takes = {"MouseDownScrollingLayer"};
    // Only the first drag opens a nested loop. The loop moves the pointer and runs both the frame
    // and the poll, so a poll that could re-enter would raise the count to 2.
    int drags = 0;
    p.onDrag = [&] {
        if (++drags > 1) return;
        // Qt's timers fire in the loop: the frame and the poll's own timer.
        p.RunNestedLoop([&] {
            EXPECT_EQ(p.dragTimer->Mode(), TimerTMN::kModeOff) << "the poll is stopped";
            p.move(90, 40);
            p.frame();
            p.poll();
        });
    };
    p.press(20, 30);
    p.move(30, 30);
    p.poll();
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(only(p.take(), "MouseUp").empty()) << "the release waits for the loop's end";
    p.poll(); // the next tick: the loop took the release
    // The release carries the point reached inside the loop, (90 + 10, 40 + 20) = (100, 60), and
    // goes to the layer that took the press.
    EXPECT_EQ(only(p.take(), "MouseUp"), Log{"MouseUpScrollingLayer 100,60"});
    EXPECT_EQ(p.dragTimer->Mode(), TimerTMN::kModeOff);
}

TEST(CanvasHover, RoutingAndWhatIgnoresAMove) {
    InputProbe p;
    open(p);
    p.move(30, 40, Qt::NoButton);
    EXPECT_EQ(p.take(), (Log{"MouseMove 30,40", "MouseMoveOverlayLayer 30,40",
                             "MouseMoveScrollingLayer 40,60"}));
    p.move(30, 40, Qt::NoButton);
    EXPECT_TRUE(p.take().empty()) << "the same point again";
    p.takes = {"MouseMoveOverlayLayer"};
    p.move(31, 40, Qt::NoButton);
    EXPECT_EQ(p.take(), (Log{"MouseMove 31,40", "MouseMoveOverlayLayer 31,40"}));
    p.takes = {"MouseDown"};
    p.press(31, 40);
    p.take();
    // The point is new, so the silence comes from the tracked press and not from the check for a
    // repeated point.
    p.Event_MouseMove(50, 50);
    EXPECT_TRUE(p.take().empty()) << "no hover while a press is tracked";
    p.release(31, 40);
    p.take();
    p.HasFullSizeContentView = true;
    p.move(60, 22, Qt::NoButton);
    EXPECT_TRUE(p.take().empty()) << "the title strip";
}

TEST(CanvasKeys, PageKeysComeFromTheKeyCode) {
    struct Case {
        int key;
        const char* text;
        Qt::KeyboardModifiers mods;
        const char* logged; // nullptr: paged, KeyDown not raised
    };
    // With Ctrl held the event's text is the control character 11 or 12 instead of the letter, yet
    // the codes expected are 107 for k and 108 for l. Down carries no text, so its 31 has to come
    // from the key.
    const Case cases[] = {
        {Qt::Key_PageDown, "", Qt::NoModifier, nullptr},
        {Qt::Key_PageUp, "", Qt::NoModifier, nullptr},
        {Qt::Key_A, "a", Qt::NoModifier, "KeyDown 97"},
        {Qt::Key_K, "\x0b", Qt::ControlModifier, "KeyDown 107"}, // Ctrl+K is not Page Up
        {Qt::Key_L, "\x0c", Qt::ControlModifier, "KeyDown 108"},
        {Qt::Key_Down, "", Qt::NoModifier, "KeyDown 31"},
        {Qt::Key_Return, "\r", Qt::NoModifier, "KeyDown 13"},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        // Offsets run from 0 to 300 - 100 = 200. Starting at 100 leaves exactly one page each way:
        // 200 after Page Down and 0 after Page Up.
        p.set_ScrollPositionY(100);
        p.take();
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        QCoreApplication::sendEvent(&p, &e);
        const Log keys = only(p.take(), "KeyDown");
        if (c.logged) {
            EXPECT_EQ(keys, Log{c.logged}) << c.key;
            EXPECT_FALSE(p.ScrollTargetRect()) << c.key;
        } else {
            EXPECT_TRUE(keys.empty()) << c.key;
            ASSERT_TRUE(p.ScrollTargetRect()) << c.key << ": a page animation runs";
            EXPECT_EQ(p.ScrollTargetRect()->Top, c.key == Qt::Key_PageDown ? 200 : 0) << c.key;
        }
    }
}

TEST(CanvasMenu, ConstructionOrderChoiceAndTheEmptiedBase) {
    InputProbe p;
    open(p);
    // Odd view points show the rounding: 21 / 2 + 10 / 2 = 15.5 and 31 / 2 + 20 / 2 = 25.5 reach
    // the scrolling layer as 15 and 25. The owner and the overlay still get 21,31.
    p.lZoom = 2.0; // content = view / 2 + offset / 2
    p.takes = {"ConstructContextualMenuScrollingLayer"};
    p.menuPick = "ScrollingLayeritem";
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(21, 31), p.mapToGlobal(QPoint(21, 31)));
    QCoreApplication::sendEvent(&p, &e);
    EXPECT_EQ(p.take(),
              (Log{"ConstructContextualMenu 21,31", "ConstructContextualMenuOverlayLayer 21,31",
                   "ConstructContextualMenuScrollingLayer 15,25", "menu shown",
                   "ContextualMenuActionScrollingLayer ScrollingLayeritem"}));
    ASSERT_TRUE(p.OldCMBase);
    EXPECT_EQ(p.OldCMBase->actions().size(), 1);

    p.takes = {};
    // The same event again, now with no builder. The base menu stays as an object but loses its
    // item, so OldCMBase holds no stale choice.
    QCoreApplication::sendEvent(&p, &e);
    p.take();
    ASSERT_TRUE(p.OldCMBase);
    EXPECT_TRUE(p.OldCMBase->actions().isEmpty()) << "nobody built one: the last base is emptied";

    // A contextual press that the owner keeps is its gesture, not a menu.
    p.takes = {"MouseDown", "ConstructContextualMenu"};
    p.press(20, 30, Qt::RightButton);
    QCoreApplication::sendEvent(&p, &e);
    EXPECT_TRUE(only(p.take(), "Construct").empty());
    p.release(20, 30, Qt::RightButton);
    EXPECT_EQ(only(p.take(), "MouseUp"), Log{"MouseUp 20,30"});
}

TEST(CanvasDrop, AcceptanceBitsAndTheDrops) {
    struct Case {
        // Here a name in takes makes a DragOver handler refuse, the reverse of its effect on a
        // press. bits is the mask of receivers that accepted: refusing the scrolling layer takes 4
        // from 7, and refusing the owner and the overlay takes 3.
        std::set<std::string> refuse;
        std::int64_t bits;
        Log drops;
    };
    const Case cases[] = {
        {{}, 7, {"DropObject", "DropObjectOverlayLayer", "DropObjectScrollingLayer"}},
        {{"DragOver", "DragOverOverlayLayer"}, 4, {"DropObjectScrollingLayer"}},
        {{"DragOverScrollingLayer"}, 3, {"DropObject", "DropObjectOverlayLayer"}},
        {{"DragOver", "DragOverOverlayLayer", "DragOverScrollingLayer"}, 0, {}},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        p.takes = c.refuse;
        QMimeData data;
        data.setText("x");
        QDragEnterEvent hover(QPoint(30, 40), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&p, &hover);
        EXPECT_EQ(p.DragOverLayer, c.bits);
        EXPECT_EQ(hover.isAccepted(), c.bits != 0);
        // Unlike a press, a drag is offered to the scrolling layer even when the others accept.
        // The drop below reaches just the receivers whose bit is set.
        EXPECT_EQ(only(p.take(), "DragOverScrollingLayer"), Log{"DragOverScrollingLayer 40,60"});
        QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&p, &drop);
        EXPECT_EQ(only(p.take(), "Drop"), c.drops) << c.bits;
        EXPECT_EQ(drop.isAccepted(), c.bits != 0);
    }
}

TEST(CanvasDrop, AnExternalMoveIsTakenAsACopyUnlessAHandlerAsks) {
    for (bool asks : {false, true}) {
        InputProbe p;
        open(p);
        p.moveWanted = asks;
        QMimeData data;
        data.setText("x");
        // Shift proposes a move; a synthetic event has no source in this application.
        QDragEnterEvent hover(QPoint(30, 40), Qt::CopyAction | Qt::MoveAction, &data,
                              Qt::LeftButton, Qt::ShiftModifier);
        // Checks the premise: if Qt did not propose a move here, the copy expected below would
        // prove nothing.
        ASSERT_EQ(hover.proposedAction(), Qt::MoveAction);
        QCoreApplication::sendEvent(&p, &hover);
        EXPECT_TRUE(hover.isAccepted());
        // A drag source commonly deletes its data after a move, so an outside drag becomes a copy
        // unless a handler asks for the move. The drop is a new event that proposes a move again,
        // so the choice has to be applied there too.
        EXPECT_EQ(hover.dropAction(), asks ? Qt::MoveAction : Qt::CopyAction);
        QDropEvent drop(QPointF(30, 40), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                        Qt::ShiftModifier);
        QCoreApplication::sendEvent(&p, &drop);
        EXPECT_EQ(drop.dropAction(), asks ? Qt::MoveAction : Qt::CopyAction);
    }
    InputProbe p;
    open(p);
    QMimeData data;
    QDragEnterEvent moveOnly(QPoint(30, 40), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p, &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted()) << "a move-only drag from elsewhere is refused";
}

TEST(CanvasPointer, ExitClearsTheBarsHoverAndQueriesNeedAnOpenCanvas) {
    InputProbe closed;
    EXPECT_EQ(closed.RelativeMouseX(), 0);
    InputProbe p;
    open(p);
    p.move(199, 50, Qt::NoButton); // over the vertical bar
    EXPECT_TRUE(p.ScrollV->Hovered());
    p.take();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&p, &leave);
    EXPECT_FALSE(p.ScrollV->Hovered());
    EXPECT_EQ(p.take(), Log{"MouseExit"});
    // The last pointer position outlives the exit: 199 + 10 = 209 in content coordinates.
    EXPECT_EQ(p.MousePositionX(), 209);
}

} // namespace
