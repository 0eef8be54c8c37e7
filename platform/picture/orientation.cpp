// Mirrors, quarter turns, invert and black-and-white on 32-bit pictures, by
// scanline and in cache-sized tiles for the turns. Pictures of other depths
// are brought to RGB32 (or premultiplied ARGB32 when they carry alpha) first.
#include "platform/picture/orientation.h"

#include <QColorSpace>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace imvaro::picture {

namespace {

// Side of the square tiles in which the turns copy pixels: 32 × 32 × 4 bytes
// of source and of destination fit the L1 cache together.
constexpr int kTurnTile = 32;

// Luma weights of Rec. 601 in 1/256 (they add up to 256).
constexpr std::uint32_t kLumaRed = 77;
constexpr std::uint32_t kLumaGreen = 150;
constexpr std::uint32_t kLumaBlue = 29;
constexpr int kLumaShift = 8;
constexpr std::uint32_t kLumaRounding = 1u << (kLumaShift - 1);

bool isFourBytePixel(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

QImage::Format workingFormat(const QImage& picture) {
    return picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The picture in a format whose pixels are one 32-bit word each; a shallow
// copy when it already is one.
QImage asFourBytePixels(const QImage& picture) {
    if (isFourBytePixel(picture.format())) return picture;
    return picture.convertToFormat(workingFormat(picture));
}

// The picture as RGB32, ARGB32 or premultiplied ARGB32, whose channel layout
// the colour effects know.
QImage asArgbWords(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        return picture.convertToFormat(workingFormat(picture));
    }
}

void copyMetadata(const QImage& from, QImage& to, bool swapSides) {
    to.setDotsPerMeterX(swapSides ? from.dotsPerMeterY() : from.dotsPerMeterX());
    to.setDotsPerMeterY(swapSides ? from.dotsPerMeterX() : from.dotsPerMeterY());
    to.setColorSpace(from.colorSpace());
}

// D(x, y) = S(flipX ? W−1−x : x, flipY ? H−1−y : y), one row at a time.
QImage mirrored(const QImage& picture, bool flipX, bool flipY) {
    if (picture.isNull()) return {};
    const QImage source = asFourBytePixels(picture);
    if (source.isNull()) return {};
    const int width = source.width();
    const int height = source.height();
    QImage out(width, height, source.format());
    if (out.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(
            source.constScanLine(flipY ? height - 1 - y : y));
        auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        if (flipX)
            std::reverse_copy(from, from + width, to);
        else
            std::memcpy(to, from, std::size_t(width) * sizeof(std::uint32_t));
    }
    copyMetadata(source, out, false);
    return out;
}

// The four turns and diagonal mirrors: D is H wide and W high, and
// D(x, y) = S(flipColumn ? W−1−y : y, flipRow ? H−1−x : x).
QImage transposed(const QImage& picture, bool flipColumn, bool flipRow) {
    if (picture.isNull()) return {};
    const QImage source = asFourBytePixels(picture);
    if (source.isNull()) return {};
    const int width = source.width();
    const int height = source.height();
    QImage out(height, width, source.format());
    if (out.isNull()) return {};
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    for (int ty = 0; ty < width; ty += kTurnTile) {
        const int yEnd = std::min(width, ty + kTurnTile);
        for (int tx = 0; tx < height; tx += kTurnTile) {
            const int xEnd = std::min(height, tx + kTurnTile);
            for (int y = ty; y < yEnd; ++y) {
                const int sx = flipColumn ? width - 1 - y : y;
                auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
                for (int x = tx; x < xEnd; ++x) {
                    const int sy = flipRow ? height - 1 - x : x;
                    to[x] =
                        reinterpret_cast<const std::uint32_t*>(sourceBits + sy * sourceStride)[sx];
                }
            }
        }
    }
    copyMetadata(source, out, true);
    return out;
}

template <typename PixelFunction> QImage mapPixels(const QImage& picture, PixelFunction function) {
    if (picture.isNull()) return {};
    QImage out = asArgbWords(picture).copy();
    if (out.isNull()) return {};
    const QImage::Format format = out.format();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = function(line[x], format);
    }
    return out;
}

} // namespace

QImage mirrorLeftRight(const QImage& picture) {
    return mirrored(picture, true, false);
}
QImage mirrorTopBottom(const QImage& picture) {
    return mirrored(picture, false, true);
}
QImage rotate90(const QImage& picture) {
    return transposed(picture, false, true);
}
QImage rotate270(const QImage& picture) {
    return transposed(picture, true, false);
}

QImage invert(const QImage& picture) {
    return mapPixels(picture, [](QRgb pixel, QImage::Format format) {
        const int alpha = format == QImage::Format_RGB32 ? 255 : qAlpha(pixel);
        // Premultiplied components run up to alpha, so their complement is
        // alpha − c; plain ones run up to 255.
        const int top = format == QImage::Format_ARGB32_Premultiplied ? alpha : 255;
        return qRgba(top - qRed(pixel), top - qGreen(pixel), top - qBlue(pixel), alpha);
    });
}

QImage blackAndWhite(const QImage& picture) {
    return mapPixels(picture, [](QRgb pixel, QImage::Format format) {
        const int alpha = format == QImage::Format_RGB32 ? 255 : qAlpha(pixel);
        // Weighting premultiplied components gives the premultiplied grey.
        const int grey =
            int((kLumaRed * std::uint32_t(qRed(pixel)) + kLumaGreen * std::uint32_t(qGreen(pixel)) +
                 kLumaBlue * std::uint32_t(qBlue(pixel)) + kLumaRounding) >>
                kLumaShift);
        return qRgba(grey, grey, grey, alpha);
    });
}

QImage applyOrientation(const QImage& picture, int value) {
    switch (value) {
    case 2:
        return mirrored(picture, true, false);
    case 3:
        return mirrored(picture, true, true);
    case 4:
        return mirrored(picture, false, true);
    case 5:
        return transposed(picture, false, false);
    case 6:
        return transposed(picture, false, true);
    case 7:
        return transposed(picture, true, true);
    case 8:
        return transposed(picture, true, false);
    default:
        return picture;
    }
}

} // namespace imvaro::picture
