// The grid engine tests' shared fixture: an engine inside a top-level window
// on the offscreen platform, opened by showing the window, with helpers to
// fill it with text rows and columns and to run the event loop until
// something has happened. The kit's timers run on a stepped clock of the
// fixture's own (steppedTime, which the engine's canvas reads too): they fire
// when a wait or a settle moves it, never by themselves. Each test makes its
// own; nothing is shared.
#pragma once

#include "kit/grid/engine/DataViewInternals.h"
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/GridWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace enginetest {

using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

// The engine with its protected hooks reachable from tests.
class EngineProbe : public DataViewInternals {
public:
    using DataViewInternals::Close;
    using DataViewInternals::DataViewInternals;
    using DataViewInternals::focusNextPrevChild;
    using DataViewInternals::Open;
};

using gridtest::cellText;

class EngineFixture : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 400;
    static constexpr int kWindowHeight = 300;

    void SetUp() override {
        window = gridtest::makeGridWindow(kWindowWidth, kWindowHeight);
        grid = makeGrid(*window);
    }

    void TearDown() override { gridtest::closeGridWindow(window); }

    // The grid of the test, placed in its window on the stepped clock. A
    // test with a probe of its own over EngineProbe makes that one here.
    virtual EngineProbe* makeGrid(QWidget& parent) {
        return place<EngineProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
    }
    template <class Probe> Probe* place(QWidget& parent, const QRect& geometry) {
        return gridtest::placeGrid<Probe>(parent, geometry, &steppedTime);
    }

    EngineProbe& engine() { return *grid; }
    std::shared_ptr<DataSource> source() { return grid->iDataSource(); }

    // Shows the window, which opens the canvas and then the engine.
    void show() {
        window->show();
        ASSERT_TRUE(grid->isVisible());
    }

    // Closes the window the way a user does; the engine closes with it.
    void closeWindow() { window->close(); }

    // columns text columns headed "C0", "C1", ..., then rows rows of
    // cellText, straight through the data source.
    void fill(i64 rows, i64 columns) {
        std::shared_ptr<DataSource> ds = source();
        gridtest::addTextColumns(*ds, columns);
        const i64 first = ds->Count();
        for (i64 r = first; r < first + rows; ++r)
            ds->AddRow(gridtest::rowTexts(r, columns));
    }

    // The same through the engine's own members (iAddRow), which also mark
    // the rows and request the deferred row pass.
    void fillThroughEngine(i64 rows, i64 columns) {
        std::shared_ptr<DataSource> ds = source();
        gridtest::addTextColumns(*ds, columns);
        const i64 first = ds->Count();
        for (i64 r = first; r < first + rows; ++r)
            grid->iAddRow(gridtest::rowTexts(r, columns));
    }

    // Runs Qt's events and moves the stepped clock on, timer by timer, until
    // done() holds or the time is up.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
        return gridtest::waitUntil(done, timeoutMs);
    }

    // Moves the clock until none of the engine's deferred timers waits.
    bool settle(int timeoutMs = 5000) { return gridtest::settleGrid(*grid, timeoutMs); }

    // Made before every grid of the test, so that their timers run on it.
    gridtest::SteppedClock steppedTime;
    std::unique_ptr<QWidget> window;
    EngineProbe* grid = nullptr;
};

} // namespace enginetest
