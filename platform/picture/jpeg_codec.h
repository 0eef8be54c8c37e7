// The JPEG codec over TurboJPEG: encode at a quality (baseline, 4:2:0),
// decode to RGB32, and the scaled decode that thumbnails use. Every function
// checks the header against limits.h before it allocates, never throws, and
// answers failure with an empty result. Orientation is not applied here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>

namespace imvaro::picture {

// What the frame header of a JPEG says, read without decoding.
struct JpegHeader {
    QSize size;
    // CMYK or YCCK, which TurboJPEG cannot turn into RGB: the row decoder
    // gives their samples (jpeg_rows.h) for colour_profile.h's cmykToSrgb.
    bool cmyk = false;
};

// True when the bytes start with the JPEG start-of-image marker.
bool looksLikeJpeg(QByteArrayView bytes);

// The header, or nothing when the bytes are no JPEG TurboJPEG can parse.
std::optional<JpegHeader> readJpegHeader(QByteArrayView bytes);

// The picture as a baseline JPEG with 4:2:0 chroma at the quality, clamped to
// 0..100 (0 compresses as 1, TurboJPEG's lowest). Pixels with alpha are
// encoded as they show over black. Empty on failure.
QByteArray encodeJpeg(const QImage& picture, std::int64_t quality);

// The whole picture as RGB32, or null. A file cut short in its image data
// still decodes, with the missing part grey, as every JPEG reader shows it.
QImage decodeJpeg(QByteArrayView bytes);

// A DCT scaling factor of TurboJPEG's scaled decode.
struct JpegScale {
    int num = 1;
    int denom = 1;
    friend bool operator==(JpegScale, JpegScale) = default;
};

// Where the filter of a row-by-row decode runs: between the reads on the
// decoding thread (one thread for the whole conversion, for the batch, whose
// lanes already use every core), or on a thread of its own that takes the
// decoded rows in batches and converts their colour, so the decode never
// waits for it and the conversion takes about as long as the decode. The
// bytes are the same either way.
enum class FilterThread { Decoder, Own };

// The scale a thumbnail decodes at: the smallest one, at most 1, whose result
// is still at least minSide on the longer side (so the smooth filter that
// follows has real pixels to average), or 1 when even the full size is less.
JpegScale chooseJpegScale(QSize full, int minSide);

// The size TurboJPEG decodes a picture of the full size to at the scale
// (each side rounded up).
QSize jpegScaledSize(QSize full, JpegScale scale);

// The whole picture decoded at the scale, as RGB32, or null when the scale is
// not one of TurboJPEG's or the decode fails.
QImage decodeJpegAtScale(QByteArrayView bytes, JpegScale scale);

// A picture at most maxSide pixels on its longer side, decoded at the
// smallest DCT scale that still reaches maxSide and then filtered down.
// Never enlarged. Null on failure or when the full size is not allowed.
QImage decodeJpegScaled(QByteArrayView bytes, int maxSide);

} // namespace imvaro::picture
