// TurboJPEG behind the codec's four calls. Each call makes its own handle and
// destroys it on every path, so calls on different threads share nothing.
// Pixels travel as Qt's RGB32 words, which TurboJPEG calls BGRX on a
// little-endian machine and XRGB on a big-endian one.
#include "platform/picture/jpeg_codec.h"

#include "platform/core/logging.h"
#include "platform/picture/limits.h"

#include <QSysInfo>
#include <algorithm>
#include <memory>
#include <turbojpeg.h>

namespace imvaro::picture {

namespace {

constexpr int kLowestQuality = 1; // TurboJPEG refuses 0
constexpr int kHighestQuality = 100;

// Qt's RGB32 word 0xffRRGGBB as bytes in memory.
constexpr int kRgb32PixelFormat =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;

// Cap on progressive scans: a crafted file with thousands of tiny scans would
// otherwise keep the decoder busy for minutes.
constexpr int kDecodeFlags = TJFLAG_LIMITSCANS;
// TurboJPEG encodes with its fast DCT unless told otherwise; the accurate one
// keeps more of the picture at the same quality and size, for a few
// milliseconds on a web-sized picture.
constexpr int kEncodeFlags = TJFLAG_ACCURATEDCT;

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

const unsigned char* bytesOf(QByteArrayView bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// TurboJPEG returns -1 for warnings too (a file cut short, corrupt data);
// the picture is complete as far as the data went, so only errors count.
bool succeeded(int status, void* handle) {
    return status == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
}

std::optional<JpegHeader> headerWith(void* handle, QByteArrayView bytes) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const int status =
        tjDecompressHeader3(handle, bytesOf(bytes), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace);
    // A stream of tables only (or one cut off before its frame header)
    // "succeeds" without a size.
    if (width < 1 || height < 1) return std::nullopt;
    // TurboJPEG fails a header whose sampling factors it has no name for
    // (4:1:0, say: subsampling -1) once libjpeg has parsed it whole; it
    // decodes such a file as any other, and so does the row decoder.
    if (status != 0 && (subsampling >= 0 || colorspace < 0)) return std::nullopt;
    JpegHeader header;
    header.size = QSize(width, height);
    header.cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    return header;
}

// Decodes at the given size, which must be one of TurboJPEG's scaled sizes of
// the header's size.
QImage decodeAt(void* handle, QByteArrayView bytes, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const int status = tjDecompress2(
        handle, bytesOf(bytes), static_cast<unsigned long>(bytes.size()), out.bits(), size.width(),
        int(out.bytesPerLine()), size.height(), kRgb32PixelFormat, kDecodeFlags);
    return succeeded(status, handle) ? out : QImage();
}

} // namespace

bool looksLikeJpeg(QByteArrayView bytes) {
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
           uchar(bytes[2]) == 0xFF;
}

JpegScale chooseJpegScale(QSize full, int minSide) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    JpegScale best;
    const int longer = std::max(full.width(), full.height());
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || TJSCALED(longer, f) < minSide) continue;
        if (std::int64_t(f.num) * best.denom < std::int64_t(best.num) * f.denom)
            best = {f.num, f.denom};
    }
    return best;
}

QSize jpegScaledSize(QSize full, JpegScale scale) {
    const tjscalingfactor f{scale.num, scale.denom};
    return QSize(TJSCALED(full.width(), f), TJSCALED(full.height(), f));
}

std::optional<JpegHeader> readJpegHeader(QByteArrayView bytes) {
    try {
        const Handle handle(tjInitDecompress());
        if (!handle || bytes.isEmpty()) return std::nullopt;
        return headerWith(handle.get(), bytes);
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegHeader");
        return std::nullopt;
    }
}

QByteArray encodeJpeg(const QImage& picture, std::int64_t quality) {
    try {
        if (picture.isNull() || !sizeAllowed(picture.width(), picture.height())) return {};
        const QImage source = picture.format() == QImage::Format_RGB32
                                  ? picture
                                  : picture.convertToFormat(QImage::Format_RGB32);
        if (source.isNull()) return {};
        const int clamped = int(std::clamp<std::int64_t>(quality, kLowestQuality, kHighestQuality));
        const Handle handle(tjInitCompress());
        if (!handle) return {};
        unsigned char* raw = nullptr;
        unsigned long size = 0;
        const int status = tjCompress2(
            handle.get(), source.constBits(), source.width(), int(source.bytesPerLine()),
            source.height(), kRgb32PixelFormat, &raw, &size, TJSAMP_420, clamped, kEncodeFlags);
        const std::unique_ptr<unsigned char, BufferFreer> buffer(raw);
        if (status != 0 || !buffer) return {};
        return QByteArray(reinterpret_cast<const char*>(buffer.get()), qsizetype(size));
    } catch (...) {
        logCaughtFailure(lcPicture, "encodeJpeg");
        return {};
    }
}

QImage decodeJpeg(QByteArrayView bytes) {
    try {
        const Handle handle(tjInitDecompress());
        if (!handle || bytes.isEmpty()) return {};
        const std::optional<JpegHeader> header = headerWith(handle.get(), bytes);
        if (!header || !sizeAllowed(header->size.width(), header->size.height())) return {};
        return decodeAt(handle.get(), bytes, header->size);
    } catch (...) {
        logCaughtFailure(lcPicture, "decodeJpeg");
        return {};
    }
}

QImage decodeJpegAtScale(QByteArrayView bytes, JpegScale scale) {
    try {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        bool known = false;
        for (int i = 0; factors && i < count; ++i)
            known = known || (factors[i].num == scale.num && factors[i].denom == scale.denom);
        if (!known) return {};
        const Handle handle(tjInitDecompress());
        if (!handle || bytes.isEmpty()) return {};
        const std::optional<JpegHeader> header = headerWith(handle.get(), bytes);
        if (!header || !sizeAllowed(header->size.width(), header->size.height())) return {};
        return decodeAt(handle.get(), bytes, jpegScaledSize(header->size, scale));
    } catch (...) {
        logCaughtFailure(lcPicture, "decodeJpegAtScale");
        return {};
    }
}

QImage decodeJpegScaled(QByteArrayView bytes, int maxSide) {
    try {
        if (maxSide < 1) return {};
        const Handle handle(tjInitDecompress());
        if (!handle || bytes.isEmpty()) return {};
        const std::optional<JpegHeader> header = headerWith(handle.get(), bytes);
        if (!header || !sizeAllowed(header->size.width(), header->size.height())) return {};
        const QSize full = header->size;
        const JpegScale chosen = chooseJpegScale(full, maxSide);
        const tjscalingfactor scale{chosen.num, chosen.denom};
        const QSize decodedSize(TJSCALED(full.width(), scale), TJSCALED(full.height(), scale));
        const QImage decoded = decodeAt(handle.get(), bytes, decodedSize);
        if (decoded.isNull() || std::max(full.width(), full.height()) <= maxSide) return decoded;
        // The target from the full size, so the DCT scale's rounding does not
        // shift the aspect ratio.
        const QSize fitted = full.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
        const QSize target(std::max(1, fitted.width()), std::max(1, fitted.height()));
        if (decoded.size() == target) return decoded;
        return decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } catch (...) {
        logCaughtFailure(lcPicture, "decodeJpegScaled");
        return {};
    }
}

} // namespace imvaro::picture
