// The logging categories of the layers below the kit, one per area, all off
// below warning level by default (QT_LOGGING_RULES turns on the rest). An
// error that is caught and not shown to the user is logged here, never
// swallowed without a word. The kit logs under "imvaro.kit", the windows
// under "imvaro.app".
#pragma once

#include <QLoggingCategory>

namespace imvaro {

// Decoders, orientation, the JPEG codec and the pipeline's render and export.
Q_DECLARE_LOGGING_CATEGORY(lcPicture)

// For a catch (...) block that answers "nothing" for a failure (a file that
// does not decode, memory that runs out): logs what was caught as a warning
// under the category, naming the function. A std::logic_error is a fault of
// ours, not of the input: it is thrown on, to reach the error report, rather
// than read as "not readable".
void logCaughtFailure(const QLoggingCategory& (*category)(), const char* where);

} // namespace imvaro
