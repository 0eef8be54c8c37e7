// The engine's life-cycle handlers: which caches each one drops (by
// sentinels, against the one table the handlers apply), the owner's events,
// the frame hook, the scroll-bar area, snapping to a row top while the
// button is down, the date picker's focus, and the cache set of each focus
// state as activation and focus really change.
#include "kit/grid/engine/LifecycleResets.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QLineEdit>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace enginetest;
using TamrinDataView::Pair;
using TamrinDataView::Internal::CacheReset;
using TamrinDataView::Internal::cacheResetsFor;
using TamrinDataView::Internal::kLifecycleCacheResets;
using TamrinDataView::Internal::LifecycleEvent;
using IntRect = DataViewInternals::IntRect;

// The hooks the canvas calls, and the canvas state they read, reachable;
// ScrollToRect only recorded.
class LifecycleProbe : public EngineProbe {
public:
    using DataViewInternals::Activate;
    using DataViewInternals::AdjustScrollerBounds;
    using DataViewInternals::BackingScaleChanged;
    using DataViewInternals::Deactivate;
    using DataViewInternals::doPreRender;
    using DataViewInternals::GotFocus;
    using DataViewInternals::LostFocus;
    using DataViewInternals::Resized;
    using DataViewInternals::Resizing;
    using DataViewInternals::Scrolled;
    using DataViewInternals::ScrollingLayerSizeChanged;
    using DataViewInternals::ZoomChanged;
    using EngineProbe::EngineProbe;

    struct ScrollCall {
        i64 x, y, width, height;
        double duration;
        bool operator==(const ScrollCall&) const = default;
    };
    std::vector<ScrollCall> scrolls;
    void ScrollToRect(i64 x, i64 y, i64 width, i64 height, double duration) override {
        scrolls.push_back({x, y, width, height, duration});
    }
    void setCanvasState(double scrollY, const IntRect& scrollerBounds, bool buttonDown) {
        mbounds.set_top(-scrollY);
        mScrollerBoundsRect = scrollerBounds;
        mPointer.buttonDown = buttonDown;
    }

    void raiseHook(LifecycleEvent event) {
        switch (event) {
        case LifecycleEvent::Activate:
            Activate();
            break;
        case LifecycleEvent::Deactivate:
            Deactivate();
            break;
        case LifecycleEvent::BackingScaleChanged:
            BackingScaleChanged(2.0);
            break;
        case LifecycleEvent::Resizing:
            Resizing();
            break;
        case LifecycleEvent::Resized:
            Resized();
            break;
        case LifecycleEvent::ScrollingLayerSizeChanged:
            ScrollingLayerSizeChanged();
            break;
        case LifecycleEvent::ZoomChanged:
            ZoomChanged();
            break;
        }
    }
};

class EngineLifecycle : public EngineFixture {
protected:
    LifecycleProbe* makeGrid(QWidget& parent) override {
        probe = place<LifecycleProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
        return probe;
    }

    // Counts every owner event the handlers raise, by name.
    void countEvents() {
        auto& ev = probe->events;
        ev.Activate = [this] { ++raised["Activate"]; };
        ev.Deactivate = [this] { ++raised["Deactivate"]; };
        ev.GotFocus = [this] { ++raised["GotFocus"]; };
        ev.LostFocus = [this] { ++raised["LostFocus"]; };
        ev.BackingScaleChanged = [this](double) { ++raised["BackingScaleChanged"]; };
        ev.Resizing = [this] { ++raised["Resizing"]; };
        ev.Resized = [this] { ++raised["Resized"]; };
        ev.Scrolled = [this] { ++raised["Scrolled"]; };
        ev.ScrollingLayerSizeChanged = [this] { ++raised["ScrollingLayerSizeChanged"]; };
        ev.ZoomChanged = [this] { ++raised["ZoomChanged"]; };
        ev.AdjustScrollerBounds = [this](IntRect&) { ++raised["AdjustScrollerBounds"]; };
    }

    LifecycleProbe* probe = nullptr;
    std::map<std::string, int> raised;
};

const char* nameOf(LifecycleEvent event) {
    switch (event) {
    case LifecycleEvent::Activate:
        return "Activate";
    case LifecycleEvent::Deactivate:
        return "Deactivate";
    case LifecycleEvent::BackingScaleChanged:
        return "BackingScaleChanged";
    case LifecycleEvent::Resizing:
        return "Resizing";
    case LifecycleEvent::Resized:
        return "Resized";
    case LifecycleEvent::ScrollingLayerSizeChanged:
        return "ScrollingLayerSizeChanged";
    case LifecycleEvent::ZoomChanged:
        return "ZoomChanged";
    }
    return "?";
}

// ===== which caches each handler drops

TEST_F(EngineLifecycle, EachHandlerDropsTheCachesOfItsRowInTheTable) {
    show();
    fill(5, 3);
    ASSERT_TRUE(settle());
    countEvents();
    LifecycleProbe& e = *probe;
    const QImage pic(1, 1, QImage::Format_ARGB32_Premultiplied);
    const i64 kSentinel = 99;
    const std::vector<i64> sentinelWidths{12345};
    const IntRect sentinelBounds{1, 2, 3, 4};

    for (const auto& row : kLifecycleCacheResets) {
        const char* name = nameOf(row.event);
        // Once first, so that layer size and layout are settled and no nested
        // handler runs in the checked call.
        e.raiseHook(row.event);
        raised.clear();

        e.RenderedHeading[kSentinel] = pic;
        for (auto* cache : {&e.mRenderedRows, &e.mRenderedRowsUnfocus, &e.mRenderedRowsInactive,
                            &e.mRenderedLockedColumnRows, &e.mRenderedLockedColumnRowsUnfocus,
                            &e.mRenderedLockedColumnRowsInactive})
            (*cache)[kSentinel][0] = pic;
        e.RowSegCacheList.push_back({kSentinel, 0, &DataViewInternals::mRenderedRows});
        e.RowPictureCache.push_back(pic);
        e.CachedColumnWidths = sentinelWidths;
        e.CachedLockedColRows.clear();
        e.CachedLockedColRows.push_back(
            {kSentinel, 0, &DataViewInternals::mRenderedLockedColumnRows});
        e.gridLineRects[kSentinel] = TamrinGeometry::DoubleRect(0, 0, 1, 1);
        e.CheckboxCheckedPic = e.CheckboxUncheckedPic = e.CheckboxInactiveCheckedPic = pic;
        e.PopupArrowsImage = e.PopupCalImage = pic;
        e.DraggingRowsImage = pic;
        e.ScrollerBounds = sentinelBounds;

        e.raiseHook(row.event);

        const auto kept = [](CacheReset r) { return r == CacheReset::Kept; };
        EXPECT_EQ(e.RenderedHeading.count(kSentinel) == 1, kept(row.heading)) << name;
        for (auto* cache : {&e.mRenderedRows, &e.mRenderedRowsUnfocus, &e.mRenderedRowsInactive})
            EXPECT_EQ(cache->count(kSentinel) == 1, kept(row.scrollingRows)) << name;
        for (auto* cache : {&e.mRenderedLockedColumnRows, &e.mRenderedLockedColumnRowsUnfocus,
                            &e.mRenderedLockedColumnRowsInactive})
            EXPECT_EQ(cache->count(kSentinel) == 1, kept(row.lockedRows)) << name;
        const bool segmentKept =
            !e.RowSegCacheList.empty() && e.RowSegCacheList.back().row == kSentinel;
        EXPECT_EQ(segmentKept, kept(row.segmentList)) << name;
        EXPECT_EQ(!e.RowPictureCache.empty(), kept(row.picturePool)) << name;
        if (row.columnWidths == CacheReset::Relaid)
            EXPECT_EQ(i64(e.CachedColumnWidths.size()), e.iColumnCount()) << name;
        else
            EXPECT_EQ(e.CachedColumnWidths == sentinelWidths, kept(row.columnWidths)) << name;
        EXPECT_EQ(!e.CachedLockedColRows.empty(), kept(row.lockedColumnRows)) << name;
        EXPECT_EQ(e.gridLineRects.count(kSentinel) == 1, kept(row.gridLineRects)) << name;
        EXPECT_EQ(e.CheckboxCheckedPic.isNull(), row.widgetPictures) << name;
        EXPECT_EQ(e.PopupCalImage.isNull(), row.widgetPictures) << name;
        EXPECT_EQ(e.DraggingRowsImage.isNull(), row.draggingRowsImage) << name;
        EXPECT_EQ(e.ScrollerBounds != sentinelBounds, row.scrollerBounds) << name;
        EXPECT_EQ(raised[name], 1) << name << ": the owner hears of it once";
    }

    // What the table says in words: activation reuses every row picture, and
    // Resized alone keeps the locked columns' pictures.
    EXPECT_EQ(cacheResetsFor(LifecycleEvent::Activate).scrollingRows, CacheReset::Kept);
    EXPECT_EQ(cacheResetsFor(LifecycleEvent::Resized).lockedRows, CacheReset::Kept);
    EXPECT_EQ(cacheResetsFor(LifecycleEvent::Resizing).lockedRows, CacheReset::Dropped);
}

TEST_F(EngineLifecycle, ARealResizeLaysTheColumnsOutAgainAndTellsTheOwnerInOrder) {
    show();
    fill(3, 4);
    ASSERT_TRUE(settle());
    std::vector<std::string> order;
    probe->events.Resizing = [&] { order.push_back("Resizing"); };
    probe->events.Resized = [&] { order.push_back("Resized"); };
    probe->resize(250, 200);
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"Resizing", "Resized"}));
    EXPECT_EQ(i64(probe->CachedColumnWidths.size()), 4);
    i64 total = 0;
    for (const i64 w : probe->CachedColumnWidths)
        total += w;
    EXPECT_LE(total, 250) << "laid out in the new width";
}

// ===== the frame hook

TEST_F(EngineLifecycle, FramesAreWantedWhileAnAnimationFlagIsSet) {
    EXPECT_FALSE(probe->doPreRender());
    probe->ColDragAnimating = true; // stepped by the column drag, only read here
    EXPECT_TRUE(probe->doPreRender());
    EXPECT_TRUE(probe->ColDragAnimating);
    probe->ColDragAnimating = false;
    EXPECT_FALSE(probe->doPreRender());
}

// ===== the scroll bars' area

TEST_F(EngineLifecycle, ScrollerBoundsLieBelowTheHeadingUnlessNoneIsKnown) {
    countEvents();
    LifecycleProbe& e = *probe;
    e.ScrollerBounds.reset();
    IntRect r{5, 6, 7, 8};
    e.AdjustScrollerBounds(r);
    EXPECT_EQ(r, (IntRect{5, 6, 7, 8})) << "passed on as the canvas made it";
    EXPECT_EQ(raised["AdjustScrollerBounds"], 1);

    e.ScrollerBounds = IntRect{0, 0, 100, 100}; // what construction leaves
    e.miHasHeading = true;
    e.miHeadingHeight = 24;
    e.AdjustScrollerBounds(r);
    EXPECT_EQ(r, (IntRect{0, 24, 100, i64(kWindowHeight) - 24}));

    e.events.AdjustScrollerBounds = [](IntRect& bounds) { bounds.Width = 50; };
    e.AdjustScrollerBounds(r);
    EXPECT_EQ(r.Width, 50) << "the owner has the last word";
}

// ===== scrolling

TEST_F(EngineLifecycle, ScrollingWithTheButtonDownSnapsToTheFirstVisibleRowTop) {
    fill(10, 1); // rows of 20
    LifecycleProbe& e = *probe;
    countEvents();
    e.iSnapToRowTops = true;
    const IntRect bounds{0, 20, 300, 180};

    e.setCanvasState(47.0, bounds, true);
    e.Scrolled();
    using Call = LifecycleProbe::ScrollCall;
    EXPECT_EQ(e.scrolls, (std::vector<Call>{{0, 60, 300, 180, 0.0}}));
    EXPECT_EQ(raised["Scrolled"], 1);

    e.scrolls.clear();
    e.setCanvasState(47.0, bounds, false); // the wheel: its own handling snaps
    e.Scrolled();
    EXPECT_TRUE(e.scrolls.empty());

    e.setCanvasState(40.0, bounds, true); // already at a row's top
    e.Scrolled();
    EXPECT_TRUE(e.scrolls.empty());

    e.iSnapToRowTops = false;
    e.setCanvasState(47.0, bounds, true);
    e.Scrolled();
    EXPECT_TRUE(e.scrolls.empty());
}

// ===== focus

TEST_F(EngineLifecycle, AFocusLossWhileTheDatePickerIsOpenRaisesNothing) {
    countEvents();
    probe->dateChooserCell = Pair{0, 0};
    probe->LostFocus();
    EXPECT_EQ(raised["LostFocus"], 0);
    probe->dateChooserCell = Pair{};
    probe->LostFocus();
    probe->GotFocus();
    EXPECT_EQ(raised["LostFocus"], 1);
    EXPECT_EQ(raised["GotFocus"], 1);
}

TEST_F(EngineLifecycle, ActivationAndFocusChooseTheRowCacheOfTheirState) {
    // The grid as a window of its own: Qt reports activation changes to
    // windows (the canvas's hooks hear them there).
    LifecycleProbe e;
    steppedTime.attach(e);
    e.resize(kWindowWidth, kWindowHeight);
    QLineEdit* other = new QLineEdit(&e); // a control that can take the focus
    other->setGeometry(0, 0, 10, 10);
    probe = &e;
    countEvents();
    e.show();
    e.activateWindow();
    if (!QTest::qWaitForWindowActive(&e)) GTEST_SKIP() << "no window activation here";

    // From another control, so that the grid gains the focus by a move.
    other->setFocus();
    ASSERT_TRUE(waitFor([&] { return other->hasFocus(); }));
    e.setFocus();
    ASSERT_TRUE(waitFor([&] { return e.hasFocus(); }));
    EXPECT_EQ(&e.RenderedRows(), &e.mRenderedRows);
    EXPECT_EQ(&e.RenderedLockedColumnRows(), &e.mRenderedLockedColumnRows);
    EXPECT_EQ(raised["GotFocus"], 1);

    other->setFocus();
    ASSERT_TRUE(waitFor([&] { return other->hasFocus(); }));
    EXPECT_EQ(&e.RenderedRows(), &e.mRenderedRowsUnfocus);
    EXPECT_EQ(raised["LostFocus"], 1);

    // A second window, shown and activated once first: the first activation
    // of a new window may come with a palette change of its own, which drops
    // every cache and is not what this test is about.
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    elsewhere.activateWindow();
    if (!QTest::qWaitForWindowActive(&elsewhere)) GTEST_SKIP() << "no second active window";
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    // The opening's passes (the column pass drops every row picture) run
    // before the picture is planted.
    ASSERT_TRUE(gridtest::settleGrid(e));

    // A picture kept in one state is not seen in another, and survives it.
    const int deactivations = raised["Deactivate"];
    const int activations = raised["Activate"];
    e.mRenderedRowsUnfocus[0][0] = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_TRUE(waitFor([&] { return raised["Deactivate"] == deactivations + 1; }));
    EXPECT_EQ(&e.RenderedRows(), &e.mRenderedRowsInactive);
    EXPECT_TRUE(e.RenderedRows().empty());

    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    ASSERT_TRUE(waitFor([&] { return raised["Activate"] > activations; }));
    EXPECT_EQ(&e.RenderedRows(), &e.mRenderedRowsUnfocus);
    EXPECT_EQ(e.RenderedRows().count(0), 1u);
    probe = nullptr;
}

} // namespace
