// The canvas's life: defaults of a canvas never opened, the order of
// opening, closing with its window, appearance and backing scale,
// vibrancy's unavailable path, and exceptions kept inside Qt's overrides.
#include "kit/foundation/KitRuntime.h"
#include "tests/kit/canvas/CanvasProbe.h"

#include <QCloseEvent>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using canvastest::CanvasProbe;
using TamrinGeometry::DoubleRect;

TEST(CanvasLifecycle, AFreshCanvas) {
    CanvasProbe probe;
    EXPECT_FALSE(probe.isOpen);
    EXPECT_EQ(probe.mbounds, DoubleRect(0, 0, 100, 100));
    EXPECT_EQ(probe.ScrollingLayerWidth(), 0) << "no layer size until read or set";
    EXPECT_EQ(probe.Zoom(), 1.0);
    // The timers exist from construction, so they can be read before opening, but none of them
    // runs yet.
    for (TimerTMN* t : {probe.RefreshTimer.get(), probe.dragTimer.get(),
                        probe.ReRenderZoomTimer.get(), probe.PostResizeTimer.get()})
        EXPECT_EQ(t->Mode(), 0);
    EXPECT_EQ(probe.dragTimer->Period(), 1.0);
    EXPECT_EQ(probe.PostResizeTimer->Period(), 100.0);
    EXPECT_EQ(probe.renderMode(), 1);
    EXPECT_EQ(probe.BackingScale(), 1.0);
    EXPECT_EQ(probe.ScrollbarColor(), 0x00555555u);
    EXPECT_EQ(probe.ScrollBarSize(), 10);
    EXPECT_EQ(probe.ScrollH->FillColor(), 0x00555555u) << "the bars draw the canvas's colour";
    probe.set_ScrollingLayerSize({500, 500});
    EXPECT_EQ(probe.ScrollingLayerWidth(), 0) << "a closed canvas keeps no size";
}

TEST(CanvasLifecycle, OpeningSizesTheLayerToTheWindowBeforeOpen) {
    QWidget window;
    window.resize(300, 200);
    // The window owns the canvas through the parent link and deletes it, so the test has no
    // delete.
    auto* probe = new CanvasProbe;
    probe->setParent(&window);
    // The canvas is smaller than its window, so the size read at Open shows that the layer takes
    // the window's 300 x 200 and not the control's 100 x 50.
    probe->setGeometry(10, 20, 100, 50);
    double periodDuringOpen = 0.0;
    TamrinScrollingCanvas::Size sizeAtOpen;
    probe->onOpen = [&] {
        // Read inside the handler, because the slower period of 10 holds only during opening and
        // is 1 by the time show returns.
        periodDuringOpen = probe->RefreshTimer->Period();
        sizeAtOpen = probe->ScrollingLayerSize();
    };
    window.show();
    ASSERT_TRUE(probe->isOpen);
    EXPECT_EQ(periodDuringOpen, 10.0);
    EXPECT_EQ(probe->RefreshTimer->Period(), 1.0);
    EXPECT_EQ(sizeAtOpen, (TamrinScrollingCanvas::Size{300, 200}));
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events.front(), "ThemeChanged");
    EXPECT_EQ(probe->events.back(), "Open") << "Open is raised last";
    EXPECT_EQ(probe->trueLeft(), 10);
    EXPECT_EQ(probe->trueTop(), 20);
    EXPECT_EQ(probe->BorderColor, TamrinCanvas::mixBorderColor(
                                      imvaro::fromQColor(probe->palette().color(QPalette::Dark)),
                                      imvaro::fromQColor(probe->palette().color(QPalette::Base))));
}

TEST(CanvasLifecycle, ClosingTheWindowClosesTheCanvasOnceAndShowingReopensIt) {
    QWidget window;
    window.resize(200, 200);
    auto* probe = new CanvasProbe;
    probe->setParent(&window);
    probe->resize(200, 200);
    // The cached mode gives the canvas an image to free, so the null image after closing means
    // that closing released it.
    probe->set_renderMode(TamrinScrollingCanvas::kRenderCached);
    window.show();
    probe->Refresh();
    ASSERT_FALSE(probe->RenderImage.isNull());
    probe->forget();

    window.close();
    // The log holds exactly one entry, so the close and the hide that comes with it do not raise
    // Close twice.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"Close"}));
    EXPECT_TRUE(probe->RenderImage.isNull());
    probe->Invalidate();
    EXPECT_EQ(probe->RefreshTimer->Mode(), 0) << "no frame runs once closed";

    probe->forget();
    window.show();
    EXPECT_EQ(probe->events.back(), "Open");
    probe->Invalidate();
    EXPECT_EQ(probe->RefreshTimer->Mode(), 1);
}

TEST(CanvasLifecycle, ARefusedWindowCloseLeavesTheCanvasOpen) {
    struct Stubborn : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    } window;
    auto* probe = new CanvasProbe;
    probe->setParent(&window);
    window.show();
    window.close();
    QCoreApplication::processEvents(); // what the refused close posted
    // The window was asked to close and refused. A later plain hide must not be read as that close
    // having succeeded.
    window.hide();
    EXPECT_TRUE(std::find(probe->events.begin(), probe->events.end(), "Close") ==
                probe->events.end());
}

TEST(CanvasLifecycle, AppearanceAndBackingScale) {
    CanvasProbe probe;
    probe.openAt(50, 50, 50, 50);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // A palette change alone switches the flag and raises the event once; nothing else has to be
    // called.
    probe.setPalette(dark);
    EXPECT_TRUE(probe.isDarkMode);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"ThemeChanged"}));

    probe.forget();
    // 0.5 and NaN are dropped without an event, so the single entry at the end belongs to 2.0.
    probe.set_BackingScale(0.5);
    probe.set_BackingScale(std::nan(""));
    EXPECT_TRUE(probe.events.empty());
    probe.set_BackingScale(2.0);
    EXPECT_EQ(probe.BackingScale(), 2.0);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"BackingScaleChanged"}));
}

TEST(CanvasLifecycle, VibrancyIsUnavailable) {
    CanvasProbe probe;
    using M = TamrinScrollingCanvas::NSVisualEffectMaterials;
    // The answer is false before opening and after it, for each set of arguments tried. The
    // material setters still store their values, even one given as the bare number 5.
    EXPECT_FALSE(probe.EnableVibrancy(true, false, 2, M::Light));
    probe.openAt(50, 50, 50, 50);
    EXPECT_FALSE(probe.EnableVibrancy(false, false, 0, M::AppearanceBased));
    EXPECT_FALSE(probe.EnableVibrancy(true, true, 1, M::ContentBackground));
    probe.set_NSVisualEffectMaterial(M(5));
    probe.set_NSVisualEffectMaterialWindow(M::Light);
    EXPECT_EQ(probe.NSVisualEffectMaterial(), M(5));
    EXPECT_EQ(probe.NSVisualEffectMaterialWindow(), M::Light);
}

TEST(CanvasLifecycle, ExceptionsStayInsideQtsOverridesAndTimerSlots) {
    int reported = 0;
    // The handler is process-wide and captures a local by reference, so it has to be removed
    // before the test returns. The inner block destroys the probe first, while the handler is
    // still in place.
    TamrinKit::set_UnhandledExceptionHandler([&](std::exception_ptr) { ++reported; });
    {
        CanvasProbe probe;
        probe.set_renderMode(TamrinScrollingCanvas::kRenderCached);
        probe.openAt(60, 60, 60, 60);
        probe.throwInScrolling = true;
        probe.RefreshRectScrollingLayer(1, 1, 5, 5);
        probe.step(20'000); // the frame runs in the timer slot and throws there
        EXPECT_GE(reported, 1);

        // The count restarts so that the next check rests on the paint event alone. In direct mode
        // painting moves from the frame into that event, which grab runs at once.
        reported = 0;
        probe.set_renderMode(TamrinScrollingCanvas::kRenderDirect);
        (void)probe.grab(); // the paint event's direct painting throws
        EXPECT_GE(reported, 1);
    }
    TamrinKit::set_UnhandledExceptionHandler(nullptr);
}

} // namespace
