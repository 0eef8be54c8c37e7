// The cell container's members the engine uses (see CellContainer.h).
#include "kit/grid/interaction/CellContainer.h"

#include <algorithm>
#include <limits>

namespace TamrinDataView {

CellContainer::CellContainer(QWidget* parent)
    : QWidget(parent) {}

CellContainer::~CellContainer() = default;

void CellContainer::set_Width(std::int64_t w) {
    // Qt sizes are int; a width beyond them is as wide as a widget can be.
    const std::int64_t clamped =
        std::clamp<std::int64_t>(w, 0, std::numeric_limits<int>::max() / 2);
    resize(int(clamped), height());
}

bool CellContainer::Populate() {
    return events.PopulateValues ? events.PopulateValues(*this) : false;
}

void CellContainer::getPrintHeight(double& height, double width) {
    if (events.SetPrintHeight) events.SetPrintHeight(*this, height, width);
}

} // namespace TamrinDataView
