// The public control's tests' fixture: a DataView inside a top-level window
// on the offscreen platform, opened by showing the window, with the engine's
// protected paint hook reachable, a log of the public methods the composed
// methods call, and helpers that run the event loop until something has
// happened. The kit's timers run on the fixture's stepped clock
// (steppedTime, which the control's canvas reads too). Each test makes its
// own; nothing is shared.
#pragma once

#include "kit/grid/api/DataView.h"
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/GridWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace apitest {

using TamrinDataView::DataView;
using TamrinDataView::Variant;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

// A DataView that logs the public methods AddGroup, List and Expanded are
// made of (then does what DataView does), and counts the full invalidations
// that reach the public control.
class ViewProbe : public DataView {
public:
    using DataView::AddFolder;
    using DataView::DataView;
    using DataViewInternals::PaintScrollingLayer;

    void AddFolder(const QStringList& texts) override {
        log << QStringLiteral("AddFolder %1").arg(texts.join(QLatin1Char('|')));
        DataView::AddFolder(texts);
    }
    void set_RowIsGroup(i64 row, bool group) override {
        log << QStringLiteral("RowIsGroup %1 %2").arg(row).arg(group);
        DataView::set_RowIsGroup(row, group);
    }
    void set_GroupSuppressShowHideText(i64 row, bool suppress) override {
        log << QStringLiteral("GroupSuppressShowHideText %1 %2").arg(row).arg(suppress);
        DataView::set_GroupSuppressShowHideText(row, suppress);
    }
    void set_RowTag(i64 row, const Variant& tag) override {
        log << QStringLiteral("RowTag %1").arg(row);
        DataView::set_RowTag(row, tag);
    }
    bool RowExpanded(i64 row) override {
        log << QStringLiteral("RowExpanded? %1").arg(row);
        return DataView::RowExpanded(row);
    }
    void set_RowExpanded(i64 row, bool expanded) override {
        log << QStringLiteral("RowExpanded %1 %2").arg(row).arg(expanded);
        DataView::set_RowExpanded(row, expanded);
    }
    QString Cell(i64 row, i64 column) override {
        log << QStringLiteral("Cell? %1 %2").arg(row).arg(column);
        return DataView::Cell(row, column);
    }
    void set_Cell(i64 row, i64 column, const Variant& value) override {
        log << QStringLiteral("Cell %1 %2").arg(row).arg(column);
        DataView::set_Cell(row, column, value);
    }
    void InvalidateAllCells() override {
        ++invalidateAllCalls;
        DataView::InvalidateAllCells();
    }

    QStringList log;
    int invalidateAllCalls = 0;
};

class ApiFixture : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 400;
    static constexpr int kWindowHeight = 300;

    void SetUp() override {
        window = gridtest::makeGridWindow(kWindowWidth, kWindowHeight);
        view = gridtest::placeGrid<ViewProbe>(*window, QRect(0, 0, kWindowWidth, kWindowHeight),
                                              &steppedTime);
    }

    void TearDown() override { gridtest::closeGridWindow(window); }

    // The engine's own table, the one its code raises through.
    DataViewInternals::Events& engineEvents() {
        return static_cast<DataViewInternals&>(*view).events;
    }

    // Shows the window, which opens the canvas and then the engine.
    void show() {
        window->show();
        ASSERT_TRUE(view->isVisible());
    }

    // columns columns headed "C0", "C1", ...
    void addColumns(i64 columns) {
        for (i64 c = view->ColumnCount(); c < columns; ++c)
            view->AddColumn(QStringLiteral("C%1").arg(c), QStringLiteral("c%1").arg(c));
    }

    // Runs Qt's events and moves the stepped clock on, timer by timer, until
    // done() holds or the time is up.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
        return gridtest::waitUntil(done, timeoutMs);
    }

    // Moves the clock until none of the engine's deferred timers waits.
    bool settle(int timeoutMs = 5000) { return gridtest::settleGrid(*view, timeoutMs); }

    // One paint of the scrolling layer at zoom 1, origin (0, 0).
    void paintLayer() {
        QImage image(view->width(), view->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        view->PaintScrollingLayer(
            g, TamrinGeometry::DoubleRect(0, 0, view->width(), view->height()), 1.0, 0.0, 0.0);
    }

    // Made before every grid of the test, so that their timers run on it.
    gridtest::SteppedClock steppedTime;
    std::unique_ptr<QWidget> window;
    ViewProbe* view = nullptr;
};

} // namespace apitest
