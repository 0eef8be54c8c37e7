// The overlay scroll bar against a fake canvas: range and scale arithmetic,
// layout, value, visibility and the fade (stepped by hand on an injected
// clock), the repaint area, and pointer input with the cursor.
#include "kit/foundation/TamrinScrollerClass.h"
#include "tests/kit/foundation/FakeScrollerHost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

namespace {

constexpr double kMs = 1000.0; // microseconds

// A 500 x 400 canvas whose scroller area is the whole view.
class ScrollerTest : public ::testing::Test {
protected:
    FakeScrollerHost host;
    double now = 1e9; // microseconds on the injected clock
    std::vector<DoubleRect> refreshed;

    void SetUp() override { host.scrollerBounds = IntRect{0, 0, 500, 400}; }

    std::unique_ptr<TamrinScrollerClass> makeBar(bool vertical, bool counterpart = false) {
        auto bar = std::make_unique<TamrinScrollerClass>(&host, vertical, 8);
        bar->HasCounterpart = counterpart;
        bar->set_MicrosecondClock([this] { return now; });
        bar->events.Refresh = [this](TamrinScrollerClass&, const DoubleRect& r) {
            refreshed.push_back(r);
        };
        return bar;
    }

    // Content of the given size scrolled to the given offset.
    void content(double width, double height, double offsetX = 0, double offsetY = 0) {
        host.bounds = DoubleRect(-offsetX, -offsetY, width, height);
    }

    // One firing of the fade timer, elapsedMs after the previous one.
    void step(TamrinScrollerClass& bar, double elapsedMs = 10) {
        now += elapsedMs * kMs;
        TimerTMN* t = bar.VisibleTimer();
        ASSERT_NE(t, nullptr);
        t->events.Action(*t);
    }

    // Steps the fade in that a new range starts until it stops at full opacity.
    void fadeIn(TamrinScrollerClass& bar) {
        for (int i = 0; i < 20 && bar.VisibleTimer()->Mode() != 0; ++i)
            step(bar);
        ASSERT_EQ(bar.Opacity(), TamrinScrollerClass::kShownOpacity);
    }

    // A vertical bar on 749 points of content: Maximum 349, knob 51, Scale 1.
    std::unique_ptr<TamrinScrollerClass> knob51Bar() {
        content(500, 749);
        auto bar = makeBar(true);
        bar->AdjustBounds();
        return bar;
    }
};

} // namespace

TEST_F(ScrollerTest, KnobLengthAndScaleFollowTheRange) {
    struct Case {
        std::int64_t sbLength;
        bool counterpart;
        double maximum;
        std::int64_t knob;
        double scale;
    };
    const Case cases[] = {
        {400, false, 100, 300, 1.0},
        {400, false, 350, 50, 1.0},
        {400, false, 700, 50, 2.0},
        {60, false, 100, 30, 100.0 / 30.0},
        {61, false, 100, 30, 100.0 / 31.0}, // half of 61 is truncated to 30
        {408, true, 100, 300, 1.0},         // the corner is taken off the track
        {408, true, 700, 50, 2.0},
        // No travel left for the knob (track no longer than the minimum knob):
        // Scale was 0 / 0 or v / 0; it stays finite and above zero.
        {0, false, 0, 0, 1.0},
        {0, false, 100, 0, 100.0},
        {4, true, 0, -2, 1.0},
        {4, true, 50, -2, 50.0},
    };
    for (const Case& c : cases) {
        for (bool vertical : {true, false}) {
            host.scrollerBounds =
                vertical ? IntRect{0, 0, 500, c.sbLength} : IntRect{0, 0, c.sbLength, 400};
            auto bar = makeBar(vertical, c.counterpart);
            bar->set_Maximum(c.maximum);
            EXPECT_EQ(bar->Scrollength(), c.knob) << c.sbLength << " " << c.maximum;
            EXPECT_DOUBLE_EQ(bar->Scale(), c.scale) << c.sbLength << " " << c.maximum;
            EXPECT_EQ(vertical ? bar->Height() : bar->Width(), c.knob);
        }
    }
    // Laid out on such a thin area, the knob still gets a finite place.
    host.scrollerBounds = IntRect{0, 0, 500, 0};
    content(500, 400, 0, 0);
    auto thin = makeBar(true);
    thin->AdjustBounds();
    EXPECT_TRUE(std::isfinite(thin->Top()));
    EXPECT_GT(thin->Scale(), 0.0);
}

TEST_F(ScrollerTest, LayoutPlacesKnobAndTrack) {
    content(500, 800, 0, 100);
    auto v = makeBar(true);
    EXPECT_EQ(v->Left(), 500 - 8 * 1.5); // where the constructor puts it
    v->AdjustBounds();
    EXPECT_EQ(v->Maximum(), 400);
    EXPECT_DOUBLE_EQ(v->Scale(), 400.0 / 350.0);
    EXPECT_EQ(v->Left(), 492); // sb right - width - border + 1
    EXPECT_EQ(v->Width(), 8);
    EXPECT_DOUBLE_EQ(v->Top(), 100 / (400.0 / 350.0));
    ASSERT_NE(v->TrackBounds(), nullptr);
    EXPECT_EQ(*v->TrackBounds(), DoubleRect(492, 0, 8, 400));
    EXPECT_EQ(v->Value(), 0); // layout follows the canvas but leaves Value

    v->HasCounterpart = true;
    v->AdjustBounds();
    EXPECT_EQ(v->TrackBounds()->height(), 400 - 8 + 2);
    EXPECT_DOUBLE_EQ(v->Scale(), 400.0 / 342.0);

    v->onLeft = true;
    v->set_BorderWidth(3);
    v->AdjustBounds();
    EXPECT_EQ(v->Left(), 1);

    auto h = makeBar(false);
    EXPECT_EQ(h->Top(), 400 - 8 * 1.5);
    content(1000, 400, 250, 0);
    h->AdjustBounds();
    EXPECT_EQ(h->Top(), 393); // sb bottom - height + 1
    EXPECT_EQ(h->Maximum(), 499);
    EXPECT_EQ(*h->TrackBounds(), DoubleRect(0, 393, 500, 8)); // corner not cut here
}

TEST_F(ScrollerTest, RangeIsOnePointShorterHorizontally) {
    struct Case {
        double contentWidth, contentHeight, horizontal, vertical;
    };
    const Case cases[] = {{500, 400, 0, 0}, {501, 401, 0, 1}, {502, 402, 1, 2}};
    for (const Case& c : cases) {
        content(c.contentWidth, c.contentHeight);
        auto h = makeBar(false);
        auto v = makeBar(true);
        h->AdjustBounds();
        v->AdjustBounds();
        EXPECT_EQ(h->Maximum(), c.horizontal) << c.contentWidth;
        EXPECT_EQ(v->Maximum(), c.vertical) << c.contentHeight;
    }
}

TEST_F(ScrollerTest, NativeScrollersAndMissingParentsLeaveTheBarInert) {
    content(500, 800);
    host.useNative = true;
    auto bar = makeBar(true);
    bar->AdjustBounds();
    EXPECT_EQ(bar->Maximum(), 0);
    EXPECT_EQ(bar->Opacity(), 0);
    EXPECT_TRUE(refreshed.empty());

    host.useNative = false;
    host.bounds.reset(); // a canvas without scroll bounds yet
    bar->AdjustBounds();
    EXPECT_EQ(bar->Maximum(), 0);

    content(500, 800);
    bar->close();
    EXPECT_EQ(bar->Parent(), nullptr);
    EXPECT_EQ(bar->VisibleTimer(), nullptr);
    EXPECT_EQ(bar->Size(), 0);
    bar->AdjustBounds();
    bar->Show(true);
    bar->set_Visible(true);
    EXPECT_FALSE(bar->MouseDown(496, 10));
    EXPECT_EQ(bar->Maximum(), 0);
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(ScrollerTest, ValueClampsAndScrollsTheCanvasOnlyWhenItMoves) {
    content(500, 800);
    auto bar = makeBar(true);
    bar->AdjustBounds(); // Maximum 400, Scale 400 / 350
    bar->set_Value(-10);
    EXPECT_EQ(bar->Value(), 0);
    bar->set_Value(1000);
    EXPECT_EQ(bar->Value(), 400); // bounded by Maximum, not Maximum / Scale
    const int zoomResets = host.zoomPointResets;
    bar->set_Value(35);
    EXPECT_EQ(bar->Top(), 35);
    EXPECT_EQ(host.bounds->top(), -40);
    EXPECT_EQ(host.zoomPointResets, zoomResets + 1);
    const int sets = host.boundsSets;
    bar->set_Value(35); // the canvas already shows it
    EXPECT_EQ(host.boundsSets, sets);
    EXPECT_EQ(host.zoomPointResets, zoomResets + 1);

    // The horizontal bar moves the left edge.
    content(800, 400); // Maximum 299, Scale 1
    auto h = makeBar(false);
    h->AdjustBounds();
    h->set_Value(120);
    EXPECT_EQ(host.bounds->left(), -120);
    EXPECT_EQ(h->Left(), 120);
    EXPECT_EQ(host.bounds->top(), 0);
}

TEST_F(ScrollerTest, SizeRelaysOutOnlyWhenItChanges) {
    content(500, 800);
    auto bar = makeBar(true);
    bar->AdjustBounds();
    content(500, 800, 0, 175);
    bar->set_Size(8);
    EXPECT_EQ(bar->Top(), 0);
    bar->set_Size(12);
    EXPECT_EQ(bar->Width(), 12);
    EXPECT_EQ(bar->Left(), 500 - 12);
    EXPECT_GT(bar->Top(), 0);
}

TEST_F(ScrollerTest, FadesInStepByStepAndStops) {
    content(500, 800);
    auto bar = makeBar(true);
    bar->AdjustBounds(); // new range: Show(false), the fade in starts
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Opacity(), 0);
    TimerTMN* t = bar->VisibleTimer();
    EXPECT_EQ(t->Mode(), 2);
    EXPECT_EQ(t->Period(), 20); // the first fade starts at the constructor's period
    for (int i = 1; i <= 8; ++i) {
        step(*bar);
        EXPECT_EQ(bar->Opacity(), 10 * i);
        EXPECT_EQ(t->Period(), 10);
    }
    EXPECT_EQ(t->Mode(), 2);
    step(*bar); // the step that finds 80 stops the timer
    EXPECT_EQ(t->Mode(), 0);
    EXPECT_EQ(bar->Opacity(), 80);
    EXPECT_EQ(bar->LastMS(), -1);
    EXPECT_EQ(refreshed.size(), 9u); // one repaint request per step
}

TEST_F(ScrollerTest, HoldsThenFadesOutScaledByElapsedTime) {
    content(500, 800);
    auto bar = makeBar(true);
    bar->AdjustBounds();
    step(*bar);
    bar->Hide(false); // the fade in is running: ignored
    EXPECT_TRUE(bar->Visible());
    fadeIn(*bar);

    bar->Hide(false);
    TimerTMN* t = bar->VisibleTimer();
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(t->Period(), 250); // the hold
    EXPECT_EQ(t->Mode(), 2);
    step(*bar, 250);
    EXPECT_EQ(bar->Opacity(), 70); // no previous step: factor 1
    step(*bar, 40);
    EXPECT_EQ(bar->Opacity(), 30); // 40 ms late: four steps' worth
    step(*bar, 10);
    step(*bar, 10);
    step(*bar, 10);
    EXPECT_EQ(bar->Opacity(), 0);
    EXPECT_EQ(t->Mode(), 2);
    step(*bar, 10);
    EXPECT_EQ(t->Mode(), 0);
    EXPECT_EQ(bar->Opacity(), 0);

    // Shown again during a hold: the next step finds 80 and stops.
    bar->Show(true);
    bar->Hide(false);
    bar->Show(false);
    EXPECT_TRUE(bar->Visible());
    step(*bar);
    EXPECT_EQ(t->Mode(), 0);
    EXPECT_EQ(bar->Opacity(), 80);
}

TEST_F(ScrollerTest, HideAndShowAtOnce) {
    content(500, 800);
    auto bar = makeBar(true);
    bar->AdjustBounds(); // fading in, timer running
    bar->Dragging = true;
    bar->Hide(true);
    bar->Show(true); // already marked visible: nothing
    EXPECT_EQ(bar->Opacity(), 0);
    bar->Dragging = false;
    step(*bar);
    step(*bar);
    bar->Hide(true); // at once, even while the fade runs
    EXPECT_EQ(bar->Opacity(), 0);
    EXPECT_TRUE(bar->Visible()); // the mark stays
    bar->Show(true);
    EXPECT_EQ(bar->Opacity(), 0);

    // Without auto-hide a bar with content stays shown.
    host.autoHide = false;
    bar->VisibleTimer()->set_Mode(0);
    bar->Hide(false);
    EXPECT_EQ(bar->Opacity(), 80);
    bar->set_Opacity(0);
    bar->set_Maximum(bar->Maximum()); // same value, auto-hide off: shown
    EXPECT_EQ(bar->Opacity(), 80);
    bar->set_Opacity(30);
    step(*bar);
    EXPECT_EQ(bar->Opacity(), 80);
    EXPECT_EQ(bar->VisibleTimer()->Mode(), 0);

    // A range below one point hides the bar.
    host.autoHide = true;
    bar->set_Maximum(0.5);
    EXPECT_FALSE(bar->Visible());
}

TEST_F(ScrollerTest, ForbiddenBarNeverShows) {
    content(500, 800);
    host.allowVertical = false;
    auto bar = makeBar(true);
    bar->AdjustBounds();
    bar->Show(true);
    bar->set_Visible(true);
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->Opacity(), 0);
    EXPECT_EQ(bar->VisibleTimer()->Mode(), 0);
}

TEST_F(ScrollerTest, RefreshAreaIsTheTrackWithAMargin) {
    host.scrollerBounds = IntRect{0, 20, 108, 300};
    content(500, 900);
    auto bar = makeBar(true);
    bar->AdjustBounds();
    ASSERT_EQ(*bar->TrackBounds(), DoubleRect(100, 20, 8, 300));
    refreshed.clear();
    step(*bar);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], DoubleRect(98, 18, 16, 308));

    auto unlaid = std::make_unique<TamrinScrollerClass>(&host, true, 8);
    int calls = 0;
    unlaid->events.Refresh = [&](TamrinScrollerClass&, const DoubleRect&) { ++calls; };
    unlaid->set_Visible(false); // no track yet: no request
    EXPECT_EQ(calls, 0);
}

TEST_F(ScrollerTest, PressOnKnobGrabsAndDragKeepsTheOffset) {
    auto bar = knob51Bar();
    ASSERT_EQ(bar->Height(), 51);
    ASSERT_EQ(bar->Scale(), 1.0);
    bar->set_Visible(false); // hidden: a press shows it at once
    const int invalidates = host.invalidates;
    EXPECT_TRUE(bar->MouseDown(496, 5));
    EXPECT_EQ(bar->MouseDownY(), 5);
    EXPECT_TRUE(bar->Dragging);
    EXPECT_EQ(bar->Opacity(), 80);
    EXPECT_GT(host.invalidates, invalidates);
    bar->MouseDrag(496, 105);
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(bar->Top(), 100);
    EXPECT_EQ(host.bounds->top(), -100);
    bar->MouseDrag(496, 1000); // clamped to Maximum / Scale
    EXPECT_EQ(bar->Value(), 349);
    bar->MouseDrag(496, -50);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_FALSE(bar->MouseMove(300, 200)); // release
    EXPECT_FALSE(bar->Dragging);
}

TEST_F(ScrollerTest, PressInTrackJumpsKnobMiddleToPointer) {
    struct Case {
        std::int64_t y;
        double value;
        std::int64_t grab;
    };
    const Case cases[] = {{300, 275, 25}, {399, 349, 50}, {60, 35, 25}};
    for (const Case& c : cases) {
        auto bar = knob51Bar();
        bar->set_Value(0);
        EXPECT_TRUE(bar->MouseDown(496, c.y)) << c.y;
        EXPECT_EQ(bar->Value(), c.value) << c.y;
        EXPECT_EQ(bar->MouseDownY(), c.grab) << c.y;
        EXPECT_TRUE(bar->Dragging);
    }
}

TEST_F(ScrollerTest, PressTestsTheBarsBandAndItsRange) {
    auto bar = knob51Bar();                // Left 492, Width 8
    EXPECT_FALSE(bar->MouseDown(492, 10)); // on the left edge: outside
    EXPECT_FALSE(bar->Dragging);
    EXPECT_TRUE(bar->MouseDown(500, 10)); // on the right edge: inside

    content(500, 400.5); // Maximum 0.5: nothing to scroll
    bar->AdjustBounds();
    const int invalidates = host.invalidates;
    EXPECT_FALSE(bar->MouseDown(496, 10));
    EXPECT_EQ(host.invalidates, invalidates);
}

TEST_F(ScrollerTest, PagingPressIgnoresTheDragUntilRelease) {
    auto bar = knob51Bar();
    bar->PageScroll = true;
    bar->set_Value(100); // knob from 100 to 151
    EXPECT_TRUE(bar->MouseDown(496, 50));
    EXPECT_TRUE(bar->ignoreDrag());
    EXPECT_TRUE(bar->Dragging);
    bar->MouseDrag(496, 300);
    EXPECT_EQ(bar->Value(), 100);
    bar->MouseMove(496, 300); // the release
    EXPECT_FALSE(bar->ignoreDrag());
    EXPECT_TRUE(bar->MouseDown(496, 300));
    EXPECT_EQ(host.pages, (std::vector<std::string>{"up", "down"}));

    content(1000, 400);
    auto h = makeBar(false);
    h->PageScroll = true;
    h->AdjustBounds();
    h->set_Value(200);
    EXPECT_TRUE(h->MouseDown(10, 396));
    EXPECT_TRUE(h->MouseDown(490, 396));
    EXPECT_EQ(host.pages, (std::vector<std::string>{"up", "down", "left", "right"}));
}

TEST_F(ScrollerTest, HoverShowsAtOnceAndSwapsTheCursor) {
    auto bar = knob51Bar();
    bar->set_Visible(false); // hidden, fading out
    host.cursor = QCursor(Qt::IBeamCursor);
    EXPECT_TRUE(bar->MouseMove(496, 200));
    EXPECT_TRUE(bar->Hovered());
    EXPECT_EQ(bar->Opacity(), 80);
    EXPECT_EQ(bar->VisibleTimer()->Mode(), 0);
    EXPECT_FALSE(host.cursor.has_value()); // the standard arrow over the bar
    EXPECT_TRUE(bar->MouseMove(497, 10));  // still over: nothing changes
    EXPECT_FALSE(host.cursor.has_value());

    EXPECT_FALSE(bar->MouseMove(300, 200));
    EXPECT_FALSE(bar->Hovered());
    ASSERT_TRUE(host.cursor.has_value());
    EXPECT_EQ(host.cursor->shape(), Qt::IBeamCursor);
    EXPECT_EQ(bar->VisibleTimer()->Period(), 250); // hold, then fade
    EXPECT_FALSE(bar->Visible());
}

TEST_F(ScrollerTest, HoverIsPastTheInnerEdgeWhateverTheOtherCoordinate) {
    struct Case {
        std::int64_t x, y;
        bool over;
    };
    auto v = knob51Bar(); // Left 492, Width 8
    const Case right[] = {{492, 5, false}, {493, 5, true}, {520, 5000, true}, {-1, -1, false}};
    for (const Case& c : right)
        EXPECT_EQ(v->MouseMove(c.x, c.y), c.over) << c.x << "," << c.y;

    content(1000, 400);
    auto h = makeBar(false);
    h->AdjustBounds(); // Top 393, Height 8
    const Case horizontal[] = {{5, 393, false}, {5, 394, true}, {9000, 480, true}, {-1, -1, false}};
    for (const Case& c : horizontal)
        EXPECT_EQ(h->MouseMove(c.x, c.y), c.over) << c.x << "," << c.y;
}

TEST_F(ScrollerTest, HoverOfALeftBarIsItsOwnBand) {
    // Past a left bar's inner edge (x > Left) is the whole view: the bar
    // never faded and the canvas never got its cursor back.
    auto bar = knob51Bar();
    bar->onLeft = true;
    bar->AdjustBounds();
    ASSERT_EQ(bar->Left(), 1);
    bar->set_Visible(false);
    host.cursor = QCursor(Qt::CrossCursor);
    EXPECT_TRUE(bar->MouseMove(5, 200));
    EXPECT_FALSE(host.cursor.has_value());
    EXPECT_FALSE(bar->MouseMove(300, 200));
    EXPECT_FALSE(bar->Hovered());
    ASSERT_TRUE(host.cursor.has_value());
    EXPECT_EQ(host.cursor->shape(), Qt::CrossCursor);
    EXPECT_EQ(bar->VisibleTimer()->Period(), 250);

    struct Case {
        std::int64_t x, y;
        bool over;
    };
    const Case vertical[] = {
        {1, 5, false}, {2, 5, true}, {9, 399, true}, {10, 5, false}, {-1, -1, false}};
    for (const Case& c : vertical)
        EXPECT_EQ(bar->MouseMove(c.x, c.y), c.over) << c.x;
}

// The fade on the real timer, end to end.
TEST_F(ScrollerTest, FadeRunsOnTheEventLoop) {
    content(500, 800);
    auto bar = std::make_unique<TamrinScrollerClass>(&host, true, 8);
    bar->HasCounterpart = false;
    int refreshes = 0;
    bar->events.Refresh = [&](TamrinScrollerClass&, const DoubleRect&) { ++refreshes; };
    bar->AdjustBounds();
    QElapsedTimer clock;
    clock.start();
    while (bar->VisibleTimer()->Mode() != 0 && clock.elapsed() < 3000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(bar->Opacity(), 80);
    EXPECT_GE(refreshes, 2);
    EXPECT_GE(clock.elapsed(), 20 + 10 - 1); // at least the first period and one step
}
