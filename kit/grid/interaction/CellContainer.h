// TamrinDataView::CellContainer: a container control that a grid shows inside
// a cell. Here is what the engine's measuring and closing use: the cell it
// shows, its grid, its print height and its two events. Placing, populating
// and depopulating containers in cells come with the grid's editors.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace TamrinDataView {

namespace Internal {
class DataViewInternals;
}

class CellContainer : public QWidget {
    Q_OBJECT

public:
    explicit CellContainer(QWidget* parent = nullptr);
    ~CellContainer() override;

    std::int64_t Row = -1; // the cell the container currently shows
    std::int64_t Column = -1;
    bool HasPrintHeight = false; // the container reports its own print height
    // The grid that shows the container; null detaches it.
    QPointer<Internal::DataViewInternals> View;

    std::int64_t Width() const { return width(); }
    void set_Width(std::int64_t w);

    // Raises PopulateValues; false without a handler.
    bool Populate();
    // Raises SetPrintHeight, whose handler may change height; nothing without one.
    void getPrintHeight(double& height, double width);

    struct Events {
        std::function<bool(CellContainer& sender)> PopulateValues;
        std::function<void(CellContainer& sender, double& height, double width)> SetPrintHeight;
    } events;
};

} // namespace TamrinDataView
