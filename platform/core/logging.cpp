// The categories declared in logging.h.
#include "platform/core/logging.h"

namespace imvaro {

Q_LOGGING_CATEGORY(lcPicture, "imvaro.picture", QtWarningMsg)

} // namespace imvaro
