#include "app/shell/App.h"

App& App::instance() {
    static App app;
    return app;
}

#define IMVARO_WATERMARK_FIELD(type, name)                                                         \
    type App::name() const {                                                                       \
        std::lock_guard lock(mWatermarkLock);                                                      \
        return mWatermark.name;                                                                    \
    }                                                                                              \
    void App::set_##name(type value) {                                                             \
        std::lock_guard lock(mWatermarkLock);                                                      \
        mWatermark.name = value;                                                                   \
    }

IMVARO_WATERMARK_FIELD(bool, watermark)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkhalign)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkvalign)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkBlendMode)
#undef IMVARO_WATERMARK_FIELD

QImage App::watermarkimage() const {
    std::lock_guard lock(mWatermarkLock);
    return mWatermark.watermarkimage;
}

void App::set_watermarkimage(const QImage& value) {
    std::lock_guard lock(mWatermarkLock);
    mWatermark.watermarkimage = value;
}

WatermarkSettings App::watermarkSnapshot() const {
    std::lock_guard lock(mWatermarkLock);
    return mWatermark;
}

void App::set_watermarkSnapshot(const WatermarkSettings& value) {
    std::lock_guard lock(mWatermarkLock);
    mWatermark = value;
}
