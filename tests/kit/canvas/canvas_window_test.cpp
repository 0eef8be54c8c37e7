// A probe canvas in a real window, scrolled by the wheel and by dragging its
// scroll bar's knob with the real timers and clock, and pictures of both
// kinds of scroll bars. Runs only when IMVARO_CANVAS_SHOTS names a folder
// for the screenshots (under Xvfb: QT_QPA_PLATFORM=xcb); skipped otherwise.
#include "tests/kit/canvas/CanvasProbe.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using canvastest::CanvasProbe;

class WindowProbe : public CanvasProbe {
public:
    WindowProbe()
        : CanvasProbe(Real) {}
    using TamrinScrollingCanvas::ScrollToMouseTimer;
};

void fillCells(CanvasProbe& p, int columns, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.scrolling.push_back({QRectF(c * 100 + 2, r * 100 + 2, 96, 96),
                                   QColor::fromHsv((r * 37 + c * 11) % 360, 140, 230)});
}

QString shotDir() {
    return qEnvironmentVariable("IMVARO_CANVAS_SHOTS");
}

void shoot(QWidget& w, const QString& name) {
    QTest::qWait(150);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect r(w.mapToGlobal(QPoint(0, 0)), w.size());
    ASSERT_TRUE(screen.copy(r).save(QDir(shotDir()).filePath(name)));
}

TEST(CanvasWindow, ScrolledByWheelAndByDraggingTheKnob) {
    if (shotDir().isEmpty()) GTEST_SKIP() << "set IMVARO_CANVAS_SHOTS to a folder to run";
    WindowProbe p;
    p.setWindowTitle("canvas");
    p.set_BackgroundColor(0x00FFFFFFu);
    fillCells(p, 10, 30);
    p.resize(400, 300);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.set_ScrollingLayerSize({1000, 3000});
    p.set_AutoHideScrollers(false);
    p.Invalidate();
    shoot(p, "canvas-before.png");

    for (int i = 0; i < 3; ++i) {
        QWheelEvent e(QPointF(200, 150), p.mapToGlobal(QPointF(200, 150)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&p, &e);
    }
    QTest::qWait(700);
    EXPECT_FALSE(p.ScrollToMouseTimer());
    const double afterWheel = p.ScrollPositionY();
    EXPECT_GT(afterWheel, 0.0);
    shoot(p, "canvas-after-wheel.png");

    // Drag the vertical knob down by 100 points.
    const QPoint knob(int(p.ScrollV->Left()) + 4, int(p.ScrollV->Top()) + 10);
    QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, knob);
    for (int dy = 10; dy <= 100; dy += 10) {
        QTest::mouseMove(&p, knob + QPoint(0, dy));
        QTest::qWait(5);
    }
    QTest::mouseRelease(&p, Qt::LeftButton, Qt::NoModifier, knob + QPoint(0, 100));
    QTest::qWait(50);
    EXPECT_GT(p.ScrollPositionY(), afterWheel + 300.0) << "the knob moves the content by its scale";
    shoot(p, "canvas-after-drag.png");

    p.set_UseNativeScrollers(true);
    shoot(p, "canvas-native-bars.png");
    p.NSScrollerSlots = false;
    p.AdjustNSScrollers();
    shoot(p, "canvas-native-bars-no-slots.png");
}

} // namespace
