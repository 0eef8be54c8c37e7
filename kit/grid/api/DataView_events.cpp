// The public control's construction and its events: the engine's table is
// filled with forwarders to the owner's table, and the two overrides of the
// engine's operations. The methods are in DataView_rows.cpp and
// DataView_cells.cpp.
#include "kit/grid/api/DataView.h"

#include <functional>
#include <utility>

namespace TamrinDataView {

namespace {

// The engine's table is the owner's (one list, engine/OwnerEvents.h) and five events
// more (Activate, BackingScaleChanged, Deactivate, EnableMenuItems,
// Scrolled), each a std::function of one size. An event added to the
// engine's five alone stops the build here.
static_assert(sizeof(Internal::DataViewInternals::Events) ==
                  sizeof(DataView::Events) + 5 * sizeof(std::function<void()>),
              "DataView::Events must list every engine event but the five kept by the engine");

// The engine's entry for an event calls the owner's handler of the same name
// as it is when the event is raised, so handlers may be attached or changed
// at any time. Both entries have one type, so the arguments (references
// included) pass through untouched; without a handler the result type's
// default comes back and in/out arguments keep the engine's values.
template <typename R, typename... P>
void passOn(std::function<R(P...)>& engineEvent, const std::function<R(P...)>& ownerEvent) {
    engineEvent = [&ownerEvent](P... args) -> R {
        if (!ownerEvent) return R();
        return ownerEvent(std::forward<P>(args)...);
    };
}

} // namespace

DataView::DataView(QWidget* parent)
    : Internal::DataViewInternals(parent) {
    Internal::DataViewInternals::Events& engine = Internal::DataViewInternals::events;
    // Every event of the one list, so none can be left out.
#define TAMRIN_GRID_PASS_ON(name, ...) passOn(engine.name, events.name);
    TAMRIN_GRID_OWNER_EVENTS(TAMRIN_GRID_PASS_ON)
#undef TAMRIN_GRID_PASS_ON
}

DataView::~DataView() {
    // The forwarders point into this object's table, which goes before the
    // engine does; whatever the engine raises while it is taken down reaches
    // no handler.
    Internal::DataViewInternals::events = {};
}

void DataView::InvalidateAllCells() {
    Internal::DataViewInternals::InvalidateAllCells();
}

bool DataView::EnableVibrancy(bool titleBar, bool window, i64 appearance,
                              NSVisualEffectMaterials material) {
    return enableVibrancy(titleBar, window, appearance, material);
}

bool DataView::enableVibrancy(bool fullSizeContent, bool behindWindow, i64 appearance,
                              NSVisualEffectMaterials material) {
    return iEnableVibrancy(fullSizeContent, behindWindow, appearance, material);
}

} // namespace TamrinDataView
