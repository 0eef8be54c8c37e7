// Pictures the benchmarks make for themselves: photo-like content, so that
// filters and the JPEG encoder see realistic detail rather than a flat card.
#pragma once

#include <QImage>
#include <cstdint>

namespace benchpictures {

// Sensor-like noise: up to ±8 levels on each channel.
inline constexpr std::uint32_t kNoiseLevels = 17;
inline constexpr int kNoiseOffset = 8;

// A smooth diagonal gradient with per-pixel noise, in a 32-bit format
// (RGB32 unless another is asked for).
inline QImage photoLike(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % kNoiseLevels) - kNoiseOffset;
            line[x] = qRgb(qBound(0, x * 255 / width + noise, 255),
                           qBound(0, y * 255 / height + noise, 255),
                           qBound(0, (x + y) * 255 / (width + height) - noise, 255));
        }
    }
    return image;
}

} // namespace benchpictures
