// What the kit needs of its surroundings beyond Qt: the microsecond clock
// that fades and animations read (injectable, so tests step time), and the
// hook through which a timer slot reports an exception it caught.
// No timers or widgets here.
#pragma once

#include <QLoggingCategory>
#include <exception>
#include <functional>

namespace TamrinKit {

// The kit's log ("imvaro.kit"): what the kit refuses or catches without a
// caller to tell.
Q_DECLARE_LOGGING_CATEGORY(lcKit)

// Microseconds on a monotonic clock; always positive, so a recorded time of
// 0 or less can mean "none".
double Microseconds();

// The clock a kit object reads; defaults to Microseconds.
using MicrosecondClock = std::function<double()>;

// Exceptions never cross the Qt event loop: a kit timer slot catches what its
// handler throws and hands it here. The application installs the handler that
// reports it as its unhandled-exception handler would; until then it is logged.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;
void set_UnhandledExceptionHandler(UnhandledExceptionHandler handler);
void reportUnhandledException(std::exception_ptr error) noexcept;

} // namespace TamrinKit
