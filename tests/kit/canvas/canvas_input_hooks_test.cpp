// The kit's events the canvas passes on besides presses and moves: the
// double click between its second press and that press's release, the key
// release, focus changes, and the window's activation.
#include "tests/kit/canvas/InputProbe.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using canvastest::InputProbe;
using canvastest::only;
using Log = std::vector<std::string>;

void open(InputProbe& p) {
    p.openAt(200, 100, 400, 300);
    p.settle();
    p.take();
}

// The pointer's lines of the log, without what focus and activation add.
Log pointerLines(const Log& log) {
    Log out;
    for (const std::string& l : log)
        if (l.rfind("Mouse", 0) == 0 || l.rfind("DoubleClick", 0) == 0) out.push_back(l);
    return out;
}

TEST(CanvasDoubleClick, ComesAfterTheSecondPressAndBeforeItsOneRelease) {
    const Log downs = {"MouseDown 20,30", "MouseDownOverlayLayer 20,30",
                       "MouseDownScrollingLayer 20,30"};
    const auto concat = [](std::initializer_list<Log> parts) {
        Log out;
        for (const Log& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Case {
        const char* taker; // "" : nobody takes the presses
        Log expected;
    };
    const Case cases[] = {
        {"MouseDownScrollingLayer", concat({downs,
                                            {"MouseUpScrollingLayer 20,30"},
                                            downs,
                                            {"DoubleClick 20,30", "MouseUpScrollingLayer 20,30"}})},
        {"MouseDown",
         {"MouseDown 20,30", "MouseUp 20,30", "MouseDown 20,30", "DoubleClick 20,30",
          "MouseUp 20,30"}},
        // A press nobody took has no release; the double click still comes.
        {"", concat({downs, downs, {"DoubleClick 20,30"}})},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        if (*c.taker) p.takes = {c.taker};
        p.press(20, 30);
        p.release(20, 30);
        p.doubleClick(20, 30);
        p.poll(); // the button is down: the second press is not released yet
        p.release(20, 30);
        p.poll();
        p.frame();
        EXPECT_EQ(pointerLines(p.take()), c.expected) << c.taker;
    }
}

TEST(CanvasDoubleClick, OnlyThePrimaryButtonDoubleClicks) {
    InputProbe p;
    open(p);
    p.press(20, 30, Qt::RightButton);
    p.release(20, 30, Qt::RightButton);
    p.doubleClick(20, 30, Qt::RightButton);
    p.release(20, 30, Qt::RightButton);
    EXPECT_TRUE(only(p.take(), "DoubleClick").empty());
}

TEST(CanvasKeys, OneKeyUpPerKeyAtItsRealRelease) {
    InputProbe p;
    open(p);
    const auto up = [&p](bool autoRepeat) {
        QKeyEvent e(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), autoRepeat);
        QCoreApplication::sendEvent(&p, &e);
    };
    up(true); // a held key's repeats
    up(true);
    up(false);
    EXPECT_EQ(only(p.take(), "Key"), Log{"KeyUp 97"});
}

TEST(CanvasFocus, FocusMovesOnlyWhileOpen) {
    struct Case {
        QEvent::Type type;
        Qt::FocusReason reason;
        const char* expected; // nullptr: nothing raised
    };
    const Case cases[] = {
        {QEvent::FocusIn, Qt::TabFocusReason, "GotFocus"},
        {QEvent::FocusIn, Qt::MouseFocusReason, "GotFocus"},
        {QEvent::FocusOut, Qt::OtherFocusReason, "LostFocus"},
        // A menu opening or the window changing keeps the platform's focus.
        {QEvent::FocusOut, Qt::PopupFocusReason, nullptr},
        {QEvent::FocusOut, Qt::ActiveWindowFocusReason, nullptr},
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason, nullptr},
    };
    for (const Case& c : cases) {
        InputProbe p;
        open(p);
        QFocusEvent e(c.type, c.reason);
        QCoreApplication::sendEvent(&p, &e);
        const Log seen = only(p.take(), c.type == QEvent::FocusIn ? "GotFocus" : "LostFocus");
        EXPECT_EQ(seen, c.expected ? Log{c.expected} : Log{}) << int(c.reason);
    }
    InputProbe closed; // never opened
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&closed, &e);
    EXPECT_TRUE(closed.take().empty());
}

TEST(CanvasActivation, OneEventPerChangeOfTheWindow) {
    InputProbe p;
    open(p);
    p.activateWindow();
    if (!QTest::qWaitForWindowActive(&p)) GTEST_SKIP() << "the platform activates no window";
    QTest::qWait(0);
    p.take();
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&p, &change); // a repeat: nothing changed
    EXPECT_TRUE(only(p.take(), "Activate").empty());
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other)) GTEST_SKIP() << "no second active window";
    QTest::qWait(0);
    EXPECT_EQ(only(p.take(), "Deactivate"), Log{"Deactivate"});
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    QTest::qWait(0);
    EXPECT_EQ(only(p.take(), "Activate"), Log{"Activate"});
}

} // namespace
