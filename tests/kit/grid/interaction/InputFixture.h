// The input tests' shared fixture: a grid engine in a shown top-level window
// (offscreen) next to a line edit, so that the window holds another focusable
// control; Qt events sent to the grid as the window system delivers them
// (press, move, release, keys, drag and drop); and counters of the owner's
// events. The kit's timers run on the fixture's stepped clock (steppedTime,
// which the grid's canvas reads too). Each test makes its own; nothing is
// shared.
#pragma once

#include "kit/grid/engine/DataViewInternals.h"
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/GridWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace inputtest {

using TamrinDataView::Pair;
using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataViewInternals;
using i64 = std::int64_t;

class InputProbe : public DataViewInternals {
public:
    using DataViewInternals::DataViewInternals;
    using DataViewInternals::DragOverScrollingLayer;
    using DataViewInternals::dragTimer;
    using DataViewInternals::dragTimerRun;
    using DataViewInternals::DropObjectScrollingLayer;
    using DataViewInternals::KeyDown;
    using DataViewInternals::MouseDownScrollingLayer;
};

class InputFixture : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 400;
    static constexpr int kWindowHeight = 300;
    static constexpr int kEditHeight = 24; // the line edit above the grid

    void SetUp() override {
        window = gridtest::makeGridWindow(kWindowWidth, kWindowHeight + kEditHeight);
        edit = new QLineEdit(window.get());
        edit->setGeometry(0, 0, kWindowWidth, kEditHeight);
        grid = makeGrid(*window);
        grid->events.Change = [this] { ++changes; };
    }

    void TearDown() override {
        DataViewInternals::inProgressDragItem = nullptr;
        gridtest::closeGridWindow(window);
    }

    // The grid of the test, below the line edit on the stepped clock. A test
    // with a probe of its own over InputProbe makes that one here.
    virtual InputProbe* makeGrid(QWidget& parent) { return place<InputProbe>(parent); }
    template <class Probe> Probe* place(QWidget& parent) {
        return gridtest::placeGrid<Probe>(
            parent, QRect(0, kEditHeight, kWindowWidth, kWindowHeight), &steppedTime);
    }

    // The batch window's list: multiple selection, rows, no heading, drags on.
    void batchConfiguration() {
        grid->mSelectionType = 1;
        grid->mCellSelectionMode = false;
        grid->miHasHeading = false;
        grid->mEnableDrag = true;
    }

    std::shared_ptr<DataSource> source() { return grid->iDataSource(); }

    // columns text columns, rows rows "r<row>c<column>", then the window is
    // shown, the grid focused and every deferred pass run.
    void open(i64 rows, i64 columns) {
        fill(rows, columns);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus(Qt::OtherFocusReason);
        settle();
        changes = 0;
    }

    void fill(i64 rows, i64 columns) {
        std::shared_ptr<DataSource> ds = source();
        gridtest::addTextColumns(*ds, columns);
        for (i64 r = 0; r < rows; ++r)
            grid->iAddRow(gridtest::rowTexts(ds->Count(), columns));
    }

    // Moves the clock until none of the engine's deferred timers waits.
    bool settle() { return gridtest::settleGrid(*grid); }

    // The middle of a cell in the grid's own coordinates (unscrolled, unzoomed).
    QPoint cellPoint(i64 row, i64 column = 0) {
        i64 left = 0;
        const std::vector<i64>& widths = grid->ColumnWidths();
        for (i64 c = 0; c < column && c < i64(widths.size()); ++c)
            left += widths[std::size_t(c)];
        const i64 top = grid->RowTop(row) + grid->Calculate_HeadingSpace(false);
        return QPoint(int(left + 5), int(top + grid->iRowHeight(row) / 2));
    }

    void sendMouse(QEvent::Type type, QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(p), grid->mapToGlobal(QPointF(p)), Qt::LeftButton, held, mods);
        QCoreApplication::sendEvent(grid, &e);
    }
    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    }
    void dragTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), grid->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::LeftButton, mods);
        QCoreApplication::sendEvent(grid, &e);
        // The press poll picks the position up; one poll now, not a wait.
        if (grid->dragTimer->Mode() != TimerTMN::kModeOff)
            grid->dragTimerRun(grid->dragTimer.get());
    }
    void release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        sendMouse(QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(p, mods);
        release(p, mods);
    }
    void clickRow(i64 row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        click(cellPoint(row), mods);
    }

    // A key as the window system delivers it to the grid; true when accepted.
    bool key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(grid, &e);
        QKeyEvent up(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(grid, &up);
        return e.isAccepted();
    }

    // A drag entering at p and hovering there; true when the grid accepts it.
    bool dragOver(const QMimeData* data, QPoint p, Qt::DropActions actions = Qt::CopyAction) {
        QDragEnterEvent enter(p, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &enter);
        QDragMoveEvent move(p, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &move);
        return move.isAccepted();
    }
    // The drop that follows; true when the grid took it.
    bool drop(const QMimeData* data, QPoint p, Qt::DropActions actions = Qt::CopyAction) {
        QDropEvent e(QPointF(p), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &e);
        return e.isAccepted();
    }

    std::set<i64> selectedRows() {
        const std::vector<i64> rows = source()->SelectedRows(false);
        return {rows.begin(), rows.end()};
    }

    // Made before every grid of the test, so that their timers run on it.
    gridtest::SteppedClock steppedTime;
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
    InputProbe* grid = nullptr;
    int changes = 0; // owner's Change events
};

} // namespace inputtest
