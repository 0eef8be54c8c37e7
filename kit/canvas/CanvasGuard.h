// Exceptions never cross the Qt event loop: the canvas's Qt overrides run
// their work through guarded(), which hands what escapes to the kit's
// unhandled-exception hook. Internal to kit/canvas.
#pragma once

#include "kit/foundation/KitRuntime.h"

#include <exception>

namespace TamrinCanvas {

template <typename F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        TamrinKit::reportUnhandledException(std::current_exception());
    }
}

} // namespace TamrinCanvas
