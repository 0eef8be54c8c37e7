// The application's settings put back to one known state before a test, so
// that no test depends on what the one before it left in App.
#pragma once

#include "app/shell/App.h"

namespace testapp {

// Percent mode at 100 %, quality 85, preserve date and the overwrite warning
// on, no watermark picture and the watermark off.
inline void resetAppSettings() {
    App& app = App::instance();
    app.mode = 0;
    app.set_scale(100);
    app.quality = 85;
    app.preserveDate = true;
    app.warnoverwrite = true;
    app.set_watermarkSnapshot(WatermarkSettings{});
}

} // namespace testapp
