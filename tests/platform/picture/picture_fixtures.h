// Picture fixtures the picture tests make for themselves: a quadrant picture
// whose flat colours survive JPEG loss, JPEGs made with TurboJPEG (or with
// libjpeg and a scan script) carrying an Exif orientation made with libexif,
// CMYK JPEGs made with libjpeg,
// every row of a row reader, TIFF/GIF made with GraphicsMagick, TGAs of
// every kind written here, the hand-derived table of where each stored
// corner lands per orientation, and
// ICC profiles made with Little CMS (Adobe RGB, Display P3, sRGB, a linear
// grey, and a CMYK profile that swaps cyan and magenta so its use shows).
// Header-only so the platform and the app test binaries can both use it.
#pragma once

#include "platform/picture/jpeg_rows.h"
#include "platform/picture/magick_module.h"
#include "platform/picture/readers.h"

#include <Magick++.h>
#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <libexif/exif-data.h>
#include <string>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace picturefixtures {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Flat, far-apart colours, one per quadrant of the stored picture.
inline QRgb quadrantColor(Corner c) {
    static constexpr std::array<QRgb, 4> colors = {0xFFDC1E1E, 0xFF1EC81E, 0xFF1E1EDC, 0xFFE6E628};
    return colors[c];
}

inline QImage quadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool right = x * 2 >= width;
            const bool bottom = y * 2 >= height;
            line[x] = quadrantColor(bottom ? (right ? BottomRight : BottomLeft)
                                           : (right ? TopRight : TopLeft));
        }
    }
    return image;
}

// A TGA of the picture: uncompressed (kind 2, 3 for grey) or run-length
// coded (10, 11), rows bottom-up unless the descriptor says top-down (0x20),
// with or without the footer of the format's second version.
inline QByteArray tgaOf(const QImage& picture, int kind, int depth, int descriptor, bool footer) {
    const int w = picture.width(), h = picture.height();
    QByteArray tga(18, '\0');
    tga[2] = char(kind);
    tga[12] = char(w & 0xFF);
    tga[13] = char(w >> 8);
    tga[14] = char(h & 0xFF);
    tga[15] = char(h >> 8);
    tga[16] = char(depth);
    tga[17] = char(descriptor);
    const auto pixelBytes = [depth](QRgb c) {
        if (depth == 8) return QByteArray(1, char(qGray(c)));
        QByteArray p;
        p += char(qBlue(c));
        p += char(qGreen(c));
        p += char(qRed(c));
        if (depth == 32) p += char(qAlpha(c));
        return p;
    };
    const bool runs = kind >= 9;
    for (int i = 0; i < h; ++i) {
        const int y = (descriptor & 0x20) ? i : h - 1 - i;
        for (int x = 0; x < w;) {
            int n = 1;
            while (runs && x + n < w && n < 128 && picture.pixel(x + n, y) == picture.pixel(x, y))
                ++n;
            if (runs) tga += char(0x80 | (n - 1));
            tga += pixelBytes(picture.pixel(x, y));
            x += n;
        }
    }
    if (footer) tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
    return tga;
}

inline int colorDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Which stored quadrant's colour lies at a corner region of the picture
// (sampled a quarter of the way in, away from edges and JPEG chroma
// bleeding), or -1 when no quadrant colour is close.
inline int quadrantAt(const QImage& picture, Corner where) {
    const bool right = where == TopRight || where == BottomRight;
    const bool bottom = where == BottomLeft || where == BottomRight;
    const int x = right ? picture.width() * 3 / 4 : picture.width() / 4;
    const int y = bottom ? picture.height() * 3 / 4 : picture.height() / 4;
    const QRgb seen = picture.pixel(x, y);
    constexpr int kTolerance = 60;
    for (int q = TopLeft; q <= BottomRight; ++q)
        if (colorDistance(seen, quadrantColor(Corner(q))) < kTolerance) return q;
    return -1;
}

// The stored quadrants seen at the upright picture's TL, TR, BL, BR for
// each orientation value, worked out by hand from the EXIF definitions.
inline std::array<int, 4> expectedCorners(int orientation) {
    switch (orientation) {
    case 2:
        return {TopRight, TopLeft, BottomRight, BottomLeft};
    case 3:
        return {BottomRight, BottomLeft, TopRight, TopLeft};
    case 4:
        return {BottomLeft, BottomRight, TopLeft, TopRight};
    case 5:
        return {TopLeft, BottomLeft, TopRight, BottomRight};
    case 6:
        return {BottomLeft, TopLeft, BottomRight, TopRight};
    case 7:
        return {BottomRight, TopRight, BottomLeft, TopLeft};
    case 8:
        return {TopRight, BottomRight, TopLeft, BottomLeft};
    default:
        return {TopLeft, TopRight, BottomLeft, BottomRight};
    }
}

inline std::array<int, 4> cornersOf(const QImage& picture) {
    return {quadrantAt(picture, TopLeft), quadrantAt(picture, TopRight),
            quadrantAt(picture, BottomLeft), quadrantAt(picture, BottomRight)};
}

// Pixel for pixel, whatever the formats.
inline bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Calls take(d) with each R, G and B difference of b from a (same size).
template <class Take> void forEachChannelDifference(const QImage& a, const QImage& b, Take take) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                take(d);
        }
}

// Peak signal-to-noise ratio of b against a (same size), in dB over R, G, B.
inline double psnr(const QImage& a, const QImage& b) {
    double sum = 0;
    forEachChannelDifference(a, b, [&sum](int d) { sum += double(d) * d; });
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The largest difference of one channel between two pictures of one size.
inline int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    forEachChannelDifference(a, b, [&largest](int d) { largest = std::max(largest, std::abs(d)); });
    return largest;
}

// Smooth colour with detail on several scales, different along each axis so
// that a wrong turn or mirror shows as a large error.
inline QImage photoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = 255 * x / width;
            const int g = 255 * y / height;
            const int b = int(128 + 90 * std::sin(x / 23.0) * std::cos(y / 11.0) +
                              30 * std::sin((x + 2 * y) / 7.0));
            line[x] = qRgb(r, g, std::clamp(b, 0, 255));
        }
    }
    return image;
}

inline bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// A 4:2:0 JPEG made with TurboJPEG directly, not through our codec:
// baseline, or as the TurboJPEG flags say (TJFLAG_PROGRESSIVE).
inline QByteArray jpegOf(const QImage& picture, int quality = 90, int flags = 0,
                         int sampling = TJSAMP_420) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int status =
        tjCompress2(handle, source.constBits(), source.width(), int(source.bytesPerLine()),
                    source.height(), TJPF_BGRX, &buffer, &size, sampling, quality, flags);
    QByteArray out = status == 0
                         ? QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size))
                         : QByteArray();
    tjFree(buffer);
    tjDestroy(handle);
    return out;
}

// Every row of the reader through read(), in strips of an odd height; null
// when a read gives none before the end.
inline QImage allRows(imvaro::picture::JpegRows& rows) {
    QImage out(rows.size(), QImage::Format_RGB32);
    QImage strip(rows.size().width(), 7, QImage::Format_RGB32);
    int y = 0;
    while (!rows.finished()) {
        const int got = rows.read(strip);
        if (got == 0) return {};
        for (int i = 0; i < got; ++i)
            std::memcpy(out.scanLine(y + i), strip.constScanLine(i), size_t(out.bytesPerLine()));
        y += got;
    }
    return out;
}

// A JPEG of width × height samples in libjpeg's `space`, four components
// a sample, compressed in memory: `configure` sets its parameters past
// libjpeg's defaults, `row(y)` gives each line. Empty when libjpeg makes none.
template <typename Configure, typename Row>
QByteArray compressJpeg(int width, int height, J_COLOR_SPACE space, Configure&& configure,
                        Row&& row) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW line = row(y);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// A JPEG made by libjpeg with the scan script (progressive where the script
// is), quality 90, 4:2:0.
inline QByteArray jpegWithScript(const QImage& picture, std::vector<jpeg_scan_info> script) {
    // RGB32 words as libjpeg-turbo takes them: no conversion of Qt's, whose
    // thread pool ThreadSanitizer cannot see into.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    return compressJpeg(
        source.width(), source.height(),
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB,
        [&script](jpeg_compress_struct& info) {
            jpeg_set_quality(&info, 90, TRUE);
            info.scan_info = script.data();
            info.num_scans = int(script.size());
        },
        [&source](int y) { return const_cast<JSAMPROW>(source.constScanLine(y)); });
}

// A baseline JPEG made by libjpeg with these sampling factors for luma (the
// chroma at 1 × 1), quality 90: 4 × 2 is 4:1:0, which TurboJPEG has no name
// for.
inline QByteArray jpegWithLumaSampling(const QImage& picture, int h, int v) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    return compressJpeg(
        source.width(), source.height(),
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB,
        [h, v](jpeg_compress_struct& info) {
            jpeg_set_quality(&info, 90, TRUE);
            info.comp_info[0].h_samp_factor = h;
            info.comp_info[0].v_samp_factor = v;
        },
        [&source](int y) { return const_cast<JSAMPROW>(source.constScanLine(y)); });
}

// libjpeg's own scan script of exactly `scans` scans over the components:
// each component's DC in four steps of successive approximation, then single
// AC coefficients, component by component, in four steps each, as far as the
// count goes. Empty when the count is beyond it.
inline std::vector<jpeg_scan_info> scanScript(int components, int scans) {
    constexpr int kSteps = 4; // first pass at bit 3, refinements at 2, 1 and 0
    std::vector<jpeg_scan_info> script;
    for (int c = 0; c < components; ++c)
        for (int step = 0; step < kSteps; ++step)
            script.push_back(
                {1, {c, 0, 0, 0}, 0, 0, step == 0 ? 0 : kSteps - step, kSteps - 1 - step});
    for (int k = 1; k < 64; ++k)
        for (int c = 0; c < components; ++c)
            for (int step = 0; step < kSteps; ++step)
                script.push_back(
                    {1, {c, 0, 0, 0}, k, k, step == 0 ? 0 : kSteps - step, kSteps - 1 - step});
    if (scans < components * kSteps || scans > int(script.size())) return {};
    script.resize(std::size_t(scans));
    return script;
}

// A progressive JPEG of exactly `scans` scans (12 to 768), made with
// scanScript's order over its three components. Empty on failure.
inline QByteArray jpegWithScans(const QImage& picture, int scans) {
    std::vector<jpeg_scan_info> script = scanScript(3, scans);
    if (script.empty()) return {};
    return jpegWithScript(picture, std::move(script));
}

// The picture's colours as a CMYK JPEG made by libjpeg, stored as CMYK or as
// YCCK, with an Adobe marker; baseline, progressive of `scans` scans
// (scanScript's order, 16 to 1024), or with libjpeg's own progression for
// `scans` below 0 (every coefficient whole). Quality 90, no subsampling. The samples
// are stored inverted, as Adobe's writers do, and chosen so that the plain
// conversion (each channel its sample times black's, over 255) gives the
// picture back to within a level: black's sample is the brightest channel,
// each other the channel over it. Empty on failure.
inline QByteArray cmykJpeg(const QImage& picture, J_COLOR_SPACE stored = JCS_CMYK, int scans = 0) {
    std::vector<jpeg_scan_info> script;
    if (scans > 0 && (script = scanScript(4, scans)).empty()) return {};
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<JSAMPLE> row(std::size_t(source.width()) * 4);
    return compressJpeg(
        source.width(), source.height(), JCS_CMYK,
        [&](jpeg_compress_struct& info) {
            jpeg_set_colorspace(&info, stored);
            for (int c = 0; c < info.num_components; ++c)
                info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
            jpeg_set_quality(&info, 90, TRUE);
            if (!script.empty()) {
                info.scan_info = script.data();
                info.num_scans = int(script.size());
            }
            if (scans < 0) jpeg_simple_progression(&info);
        },
        [&](int y) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const int channels[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
                const int k = std::max({channels[0], channels[1], channels[2]});
                JSAMPLE* const samples = row.data() + 4 * x;
                for (int c = 0; c < 3; ++c)
                    samples[c] =
                        JSAMPLE(k == 0 ? 0 : std::min(255, (channels[c] * 255 + k - 1) / k));
                samples[3] = JSAMPLE(k);
            }
            return row.data();
        });
}

// A sequential JPEG of three scans, one per component (not interleaved):
// one pass over its pixels, as a one-scan file is.
inline QByteArray jpegWithComponentScans(const QImage& picture) {
    return jpegWithScript(picture, {{1, {0, 0, 0, 0}, 0, 63, 0, 0},
                                    {1, {1, 0, 0, 0}, 0, 63, 0, 0},
                                    {1, {2, 0, 0, 0}, 0, 63, 0, 0}});
}

// A flat picture side × side as a progressive JPEG of that many scans: a
// small file, but each of its scans is a pass over the whole frame.
inline QByteArray flatJpegWithScans(int side, int scans) {
    QImage flat(side, side, QImage::Format_RGB32);
    flat.fill(qRgb(120, 130, 140));
    return jpegWithScans(flat, scans);
}

// The JPEG with the low bit position (Al) of its scan'th scan (from 1) set to
// `al`: with 14, beyond what any scan may ask, libjpeg fails there, after
// decoding the scans before it. Unchanged when it has fewer scans.
inline QByteArray withScanAl(QByteArray jpeg, int scan, int al) {
    // Entropy data stuffs every 0xFF, so FF DA is only ever a marker.
    qsizetype at = -1;
    for (int seen = 0; seen < scan; ++seen)
        if ((at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 1)) < 0) return jpeg;
    const int components = std::uint8_t(jpeg[at + 4]);
    const qsizetype ahAl = at + 4 + 1 + 2 * components + 2;
    jpeg[ahAl] = char((std::uint8_t(jpeg[ahAl]) & 0xF0) | (al & 0x0F));
    return jpeg;
}

// An MNG of one frame holding one JNG whose colour data is the JPEG (a
// progressive one marked so), split over JDAT chunks of at most chunkBytes
// (libmng reads a progressive JPEG over several chunks as damaged).
inline QByteArray mngWithJng(const QByteArray& jpeg, QSize size, bool progressive,
                             qsizetype chunkBytes = qsizetype(1) << 24) {
    const auto be32 = [](std::uint32_t v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    const auto crc32 = [](const QByteArray& bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= std::uint8_t(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        return be32(std::uint32_t(data.size())) + typed + be32(crc32(typed));
    };
    const std::uint32_t w = std::uint32_t(size.width()), h = std::uint32_t(size.height());
    // Width, height, ticks a second, layers, frames, play time, simplicity.
    QByteArray out("\x8AMNG\r\n\x1A\n", 8);
    out += chunk("MHDR", be32(w) + be32(h) + be32(1) + be32(0) + be32(1) + be32(0) + be32(0));
    // Colour, 8-bit JPEG, sequential or progressive, no alpha.
    QByteArray jhdr = be32(w) + be32(h);
    jhdr += char(10);
    jhdr += char(8);
    jhdr += char(8);
    jhdr += char(progressive ? 8 : 0);
    jhdr += QByteArray(4, 0);
    out += chunk("JHDR", jhdr);
    for (qsizetype at = 0; at < jpeg.size(); at += chunkBytes)
        out += chunk("JDAT", jpeg.mid(at, chunkBytes));
    out += chunk("IEND", {});
    out += chunk("MEND", {});
    return out;
}

// ---- PNG chunks: PNG, MNG and JNG files laid out by hand ---------------------

inline QByteArray be32Bytes(std::uint32_t v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}

// A chunk: length, type, data, and the CRC over type and data.
inline QByteArray pngChunk(const char* type, const QByteArray& data = {}) {
    const QByteArray typed = QByteArray(type, 4) + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : typed) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return be32Bytes(std::uint32_t(data.size())) + typed + be32Bytes(crc ^ 0xFFFFFFFFu);
}

inline const QByteArray kMngSignature("\x8AMNG\r\n\x1A\n", 8);

// An MNG of that canvas (100 ticks a second) holding the chunks, then MEND.
inline QByteArray mngOf(QSize canvas, const QByteArray& chunks) {
    const QByteArray mhdr = be32Bytes(std::uint32_t(canvas.width())) +
                            be32Bytes(std::uint32_t(canvas.height())) + be32Bytes(100) +
                            QByteArray(16, '\0');
    return kMngSignature + pngChunk("MHDR", mhdr) + chunks + pngChunk("MEND");
}

// A PNG's chunks from IHDR to IEND as a layer of an MNG.
inline QByteArray pngLayer(const QByteArray& png) {
    return png.mid(8);
}

// A layer whose IHDR declares that size (8-bit RGBA) and holds no data: the
// walk over an MNG's chunks looks no further.
inline QByteArray declaredLayer(std::uint32_t width, std::uint32_t height) {
    QByteArray ihdr = be32Bytes(width) + be32Bytes(height);
    ihdr += QByteArray("\x08\x06\0\0\0", 5);
    return pngChunk("IHDR", ihdr) + pngChunk("IEND");
}

// FRAM: framing mode 1 (each layer a frame) or 3 (a frame up to the next
// FRAM), its delay in ticks from now on.
inline QByteArray framChunk(int mode, std::uint32_t delay) {
    return pngChunk("FRAM",
                    QByteArray(1, char(mode)) + QByteArray("\0\x02\0\0\0", 5) + be32Bytes(delay));
}

// LOOP of that nest level and count, and its ENDL.
inline QByteArray loopChunk(int level, std::uint32_t count) {
    return pngChunk("LOOP", QByteArray(1, char(level)) + be32Bytes(count));
}
inline QByteArray endlChunk(int level) {
    return pngChunk("ENDL", QByteArray(1, char(level)));
}

// A JNG layer of that declared size holding the JPEG as its colour data, in
// one JDAT chunk (progressive when marked so).
inline QByteArray jngLayer(const QByteArray& jpeg, QSize size, bool progressive) {
    QByteArray jhdr =
        be32Bytes(std::uint32_t(size.width())) + be32Bytes(std::uint32_t(size.height()));
    jhdr += char(10);
    jhdr += char(8);
    jhdr += char(8);
    jhdr += char(progressive ? 8 : 0);
    jhdr += QByteArray(4, 0);
    return pngChunk("JHDR", jhdr) + pngChunk("JDAT", jpeg) + pngChunk("IEND");
}

// Puts an APP1 segment with the payload right after the start-of-image marker.
inline QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE1));
    segment.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// An Exif block (starting "Exif\0\0") with only IFD 0's Orientation, made
// with libexif, in the given byte order.
// With a thumbnail, it also carries that JPEG as the embedded preview (IFD 1).
inline QByteArray exifPayload(int orientation, ExifByteOrder order = EXIF_BYTE_ORDER_INTEL,
                              const QByteArray& thumbnail = {}) {
    ExifData* data = exif_data_new();
    if (!thumbnail.isEmpty()) {
        // libexif frees it with its default allocator, free().
        data->data = static_cast<unsigned char*>(std::malloc(size_t(thumbnail.size())));
        std::memcpy(data->data, thumbnail.constData(), size_t(thumbnail.size()));
        data->size = unsigned(thumbnail.size());
    }
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data, order);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, order, ExifShort(orientation));
    exif_entry_unref(entry);
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &buffer, &size);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    exif_data_unref(data);
    return out;
}

inline QByteArray jpegWithOrientation(const QImage& picture, int orientation,
                                      ExifByteOrder order = EXIF_BYTE_ORDER_INTEL) {
    return withApp1(jpegOf(picture), exifPayload(orientation, order));
}

// Rewrites the frame size in the first SOF0 header of a JPEG.
inline QByteArray withJpegFrameSize(QByteArray jpeg, int width, int height) {
    for (qsizetype i = 2; i + 8 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xC0) {
            jpeg[i + 5] = char((height >> 8) & 0xFF);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char((width >> 8) & 0xFF);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// The picture written by Qt in a format ("png", "tiff", "xbm"), optionally
// with a transformation tag.
inline QByteArray
qtEncoded(const QImage& picture, const char* format,
          QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    return writer.write(picture) ? bytes : QByteArray();
}

// The picture written by GraphicsMagick with a coder ("TIFF", "GIF") and an
// orientation tag (0 for none).
inline QByteArray magickEncoded(const QImage& picture, const std::string& coder,
                                int orientation = 0) {
    imvaro::picture::initPictureLibraries();
    // GraphicsMagick is started by its module; the fixtures use it directly.
    EXPECT_NE(imvaro::picture::magickModule(), nullptr);
    const imvaro::picture::MagickSession session;
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    Magick::Image image(unsigned(source.width()), unsigned(source.height()), "BGRA",
                        Magick::CharPixel, source.constBits());
    image.matte(picture.hasAlphaChannel());
    image.orientation(MagickLib::OrientationType(orientation));
    image.magick(coder);
    Magick::Blob blob;
    image.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// ---- Colour profiles -----------------------------------------------------------

inline QByteArray savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    QByteArray out;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        out.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, out.data(), &size)) out.clear();
    }
    if (profile) cmsCloseProfile(profile);
    return out;
}

inline QByteArray rgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries,
                             double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray out = savedProfile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return out;
}

inline QByteArray adobeRgbProfile() {
    return rgbProfile({0.3127, 0.3290, 1.0},
                      {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 2.19921875);
}

// Display P3's primaries with a plain 2.2 curve: close enough to the phones'
// profile, and just as far from sRGB.
inline QByteArray displayP3Profile() {
    return rgbProfile({0.3127, 0.3290, 1.0},
                      {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, 2.2);
}

inline QByteArray srgbProfile() {
    return savedProfile(cmsCreate_sRGBProfile());
}

inline QByteArray linearGreyProfile() {
    cmsToneCurve* line = cmsBuildGamma(nullptr, 1.0);
    const QByteArray out = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), line));
    cmsFreeToneCurve(line);
    return out;
}

// CMYK ink amounts (0 none, 1 full) to sRGB as the naive formula does, but
// with cyan and magenta exchanged; to Lab through Little CMS.
inline cmsInt32Number swappedInkSampler(const cmsUInt16Number in[], cmsUInt16Number out[],
                                        void* cargo) {
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const double rgb[3] = {(1 - m) * (1 - k), (1 - c) * (1 - k), (1 - y) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

inline QByteArray swappedCmykProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, swappedInkSampler, toLab, 0);
    // A-curves, grid, B-curves: the shape a v4 AToB table must have.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, grid);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return savedProfile(profile);
}

// The JPEG with the profile in APP2 chunks of at most chunkBytes, right after
// the start-of-image marker; order lists the chunks' sequence numbers as
// written (1-based; empty: 1, 2, … in order), count overrides their total.
inline QByteArray withIccProfile(const QByteArray& jpeg, const QByteArray& profile,
                                 qsizetype chunkBytes = 65519, std::vector<int> order = {},
                                 int count = 0) {
    std::vector<QByteArray> chunks;
    for (qsizetype at = 0; at < profile.size(); at += chunkBytes)
        chunks.push_back(profile.mid(at, chunkBytes));
    if (order.empty())
        for (std::size_t i = 0; i < chunks.size(); ++i)
            order.push_back(int(i) + 1);
    const int total = count ? count : int(chunks.size());
    QByteArray segments;
    for (int sequence : order) {
        const QByteArray data =
            chunks[std::size_t(std::clamp<int>(sequence, 1, int(chunks.size())) - 1)];
        const QByteArray payload =
            QByteArray("ICC_PROFILE\0", 12) + char(sequence) + char(total) + data;
        const qsizetype length = payload.size() + 2;
        segments.append(char(0xFF)).append(char(0xE2));
        segments.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
        segments.append(payload);
    }
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// The picture written by Qt in a format with the profile embedded.
inline QByteArray qtEncodedWithProfile(QImage picture, const char* format,
                                       const QByteArray& profile) {
    picture.setColorSpace(QColorSpace::fromIccProfile(profile));
    return qtEncoded(picture, format);
}

// The picture written by GraphicsMagick with a coder and the profile embedded.
inline QByteArray magickEncodedWithProfile(const QImage& picture, const std::string& coder,
                                           const QByteArray& profile) {
    imvaro::picture::initPictureLibraries();
    // GraphicsMagick is started by its module; the fixtures use it directly.
    EXPECT_NE(imvaro::picture::magickModule(), nullptr);
    const imvaro::picture::MagickSession session;
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    Magick::Image image(unsigned(source.width()), unsigned(source.height()), "BGRA",
                        Magick::CharPixel, source.constBits());
    image.matte(false);
    image.iccColorProfile(Magick::Blob(profile.constData(), std::size_t(profile.size())));
    image.magick(coder);
    Magick::Blob blob;
    image.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// An sRGB colour as the profile's numbers (what a file in that space holds).
inline QRgb inProfile(QRgb srgb, const QByteArray& profile) {
    cmsHPROFILE from = cmsCreate_sRGBProfile();
    cmsHPROFILE to = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHTRANSFORM t =
        cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const uchar in[3] = {uchar(qRed(srgb)), uchar(qGreen(srgb)), uchar(qBlue(srgb))};
    uchar out[3] = {0, 0, 0};
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return qRgb(out[0], out[1], out[2]);
}

// The CIE 1976 colour difference of two sRGB colours.
inline double deltaE(QRgb a, QRgb b) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t =
        cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const uchar in[6] = {uchar(qRed(a)), uchar(qGreen(a)), uchar(qBlue(a)),
                         uchar(qRed(b)), uchar(qGreen(b)), uchar(qBlue(b))};
    cmsCIELab out[2];
    cmsDoTransform(t, in, out, 2);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return cmsDeltaE(&out[0], &out[1]);
}

// Saturated colours well inside sRGB, as sRGB.
inline std::vector<QRgb> saturatedPatches() {
    return {qRgb(220, 40, 40), qRgb(40, 180, 60), qRgb(30, 60, 200), qRgb(240, 200, 30),
            qRgb(200, 60, 200)};
}

// A picture of flat vertical bands, one per colour, wide enough to survive
// JPEG's loss at their centres.
inline QImage bands(const std::vector<QRgb>& colours, int bandWidth = 32, int height = 32) {
    QImage image(bandWidth * int(colours.size()), height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[std::size_t(x / bandWidth)]);
    return image;
}

// The colour at the centre of band i.
inline QRgb bandColour(const QImage& picture, int i, int count) {
    const int bandWidth = picture.width() / count;
    return picture.pixel(bandWidth * i + bandWidth / 2, picture.height() / 2);
}

} // namespace picturefixtures
