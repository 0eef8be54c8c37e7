// What a render needs of the watermark settings, as one value: App holds the
// current ones and hands out a copy (App::watermarkSnapshot), which a render
// or an export then uses alone, on whatever thread it runs.
#pragma once

#include <QImage>
#include <cstdint>

// The largest watermark picture taken, in pixels: it is held for the whole
// run and drawn onto every render and export.
// 64 megapixels (256 MiB at four bytes a pixel) leaves room for an overlay
// as large as a camera's photos.
inline constexpr std::int64_t kMaxWatermarkPixels = std::int64_t(8192) * 8192;

// True when a picture of that size may be a watermark.
inline constexpr bool watermarkSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width * height <= kMaxWatermarkPixels;
}

struct WatermarkSettings {
    bool watermark = false;
    QImage watermarkimage;
    std::int64_t watermarkhalign = 0;
    std::int64_t watermarkvalign = 0;
    std::int64_t watermarkBlendMode = 0;
};
