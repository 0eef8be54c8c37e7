// The kit's clock and its unhandled-exception hook.
#include "kit/foundation/KitRuntime.h"

#include <QLoggingCategory>
#include <chrono>
#include <stdexcept>

namespace TamrinKit {

// Supplies the kit with a monotonic microsecond clock and passes exceptions caught in kit handlers
// to one process-wide handler, or to the kit's log while none is installed.
Q_LOGGING_CATEGORY(lcKit, "imvaro.kit")

namespace {

UnhandledExceptionHandler& handlerSlot() {
    static UnhandledExceptionHandler handler;
    return handler;
}

} // namespace

double Microseconds() {
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void set_UnhandledExceptionHandler(UnhandledExceptionHandler handler) {
    handlerSlot() = std::move(handler);
}

void reportUnhandledException(std::exception_ptr error) noexcept {
    if (!error) return;
    try {
        if (handlerSlot()) {
            // If the handler itself throws, the catch clauses below log that new exception, so
            // nothing leaves this noexcept function.
            handlerSlot()(error);
            return;
        }
        // Rethrowing lets the clauses below recover the type and its message.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCCritical(lcKit, "unhandled exception in a kit handler: %s", e.what());
    } catch (...) {
        qCCritical(lcKit, "unhandled exception of unknown type in a kit handler");
    }
}

} // namespace TamrinKit
