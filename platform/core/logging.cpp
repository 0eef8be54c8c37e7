// The categories declared in logging.h, and the logging of caught failures.
#include "platform/core/logging.h"

#include <stdexcept>

namespace imvaro {

Q_LOGGING_CATEGORY(lcPicture, "imvaro.picture", QtWarningMsg)

void logCaughtFailure(const QLoggingCategory& (*category)(), const char* where) {
    try {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& error) {
        qCWarning(category) << where << "failed:" << error.what();
    } catch (...) {
        qCWarning(category) << where << "failed with an exception of unknown type";
    }
}

} // namespace imvaro
