// What a render needs of the watermark settings, as one value: App holds the
// current ones and hands out a copy (App::watermarkSnapshot), which a render
// or an export then uses alone, on whatever thread it runs.
#pragma once

#include <QImage>
#include <cstdint>

struct WatermarkSettings {
    bool watermark = false;
    QImage watermarkimage;
    std::int64_t watermarkhalign = 0;
    std::int64_t watermarkvalign = 0;
    std::int64_t watermarkBlendMode = 0;
};
