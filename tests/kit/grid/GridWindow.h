// A grid in a top-level window of its own, as the grid's tests and
// benchmarks set it up: the window at its size, the grid (the engine or any
// probe over it) placed in it and owned by it, its canvas reading a stepped
// clock when one is given, and text columns and rows to fill it with. The
// window goes with everything in it; its deferred deletions are delivered
// then, so nothing of one test reaches the next.
#pragma once

#include "kit/canvas/TamrinScrollingCanvas.h"
#include "kit/grid/model/DataSource.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace gridtest {

inline std::unique_ptr<QWidget> makeGridWindow(int width, int height) {
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    return window;
}

// The grid made in the window at geometry. The clock (anything with
// attach(canvas), such as SteppedClock) is attached before the grid gets its
// geometry, so its canvas reads that clock from its first layout on.
template <class Grid, class Clock>
Grid* placeGrid(QWidget& window, const QRect& geometry, const Clock* clock) {
    auto* grid = new Grid(&window); // the window owns it
    if (clock) clock->attach(*grid);
    grid->setGeometry(geometry);
    return grid;
}

// The same on the kit's own clock (benchmarks, which measure real time).
template <class Grid> Grid* placeGrid(QWidget& window, const QRect& geometry) {
    auto* grid = new Grid(&window);
    grid->setGeometry(geometry);
    return grid;
}

inline void closeGridWindow(std::unique_ptr<QWidget>& window) {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Text columns headed "C0", "C1", ... up to columns (those still missing).
inline void addTextColumns(TamrinDataView::Internal::DataSource& source, std::int64_t columns) {
    for (std::int64_t c = source.ColumnCount(); c < columns; ++c)
        source.AddColumn(QStringLiteral("C%1").arg(c));
}

// The text of a filled cell: "r<row>c<column>".
inline QString cellText(std::int64_t row, std::int64_t column) {
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

// A filled row's texts, one per column.
inline QStringList rowTexts(std::int64_t row, std::int64_t columns) {
    QStringList texts;
    for (std::int64_t c = 0; c < columns; ++c)
        texts << cellText(row, c);
    return texts;
}

} // namespace gridtest
