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

} // namespace imvaro
