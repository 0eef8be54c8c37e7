// Finds the Exif APP1 segment among the JPEG's header segments and hands only
// its payload to libexif, so an XMP APP1 before it, or entropy-coded data,
// never reaches the parser.
#include "platform/picture/exif.h"

#include "platform/core/logging.h"

#include <cstring>
#include <libexif/exif-data.h>
#include <memory>

namespace imvaro::picture {

namespace {

constexpr uchar kMarkerPrefix = 0xFF;
constexpr uchar kStartOfImage = 0xD8;
constexpr uchar kEndOfImage = 0xD9;
constexpr uchar kStartOfScan = 0xDA;
constexpr uchar kApp1 = 0xE1;
constexpr uchar kTemporary = 0x01;
constexpr uchar kFirstRestart = 0xD0;
constexpr uchar kLastRestart = 0xD7;
// The two length bytes count themselves.
constexpr qsizetype kLengthBytes = 2;
constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', '\0', '\0'};

struct ExifDataUnref {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// The payload of the first APP1 segment that starts with the Exif header,
// header included (as libexif wants it), or an empty view.
QByteArrayView exifSegment(QByteArrayView jpeg) {
    const auto at = [&](qsizetype i) { return uchar(jpeg[i]); };
    if (jpeg.size() < 2 || at(0) != kMarkerPrefix || at(1) != kStartOfImage) return {};
    qsizetype pos = 2;
    while (pos < jpeg.size()) {
        if (at(pos) != kMarkerPrefix) return {}; // not a marker where one must be: a damaged header
        while (pos < jpeg.size() && at(pos) == kMarkerPrefix)
            ++pos; // fill bytes
        if (pos >= jpeg.size()) return {};
        const uchar marker = at(pos++);
        if (marker == kStartOfScan || marker == kEndOfImage) return {}; // header segments end here
        if (marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart))
            continue; // no length follows these
        if (pos + kLengthBytes > jpeg.size()) return {};
        const qsizetype length = (qsizetype(at(pos)) << 8) | at(pos + 1);
        if (length < kLengthBytes || pos + length > jpeg.size()) return {};
        const QByteArrayView payload = jpeg.sliced(pos + kLengthBytes, length - kLengthBytes);
        if (marker == kApp1 && payload.size() >= qsizetype(sizeof kExifHeader) &&
            std::memcmp(payload.data(), kExifHeader, sizeof kExifHeader) == 0)
            return payload;
        pos += length;
    }
    return {};
}

} // namespace

JpegExif readJpegExif(QByteArrayView jpeg) {
    JpegExif out;
    try {
        const QByteArrayView segment = exifSegment(jpeg);
        if (segment.isEmpty()) return out;
        const std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
        if (!data) {
            out.orientation = std::nullopt;
            return out;
        }
        // Read as stored: with this option on (its default) libexif adds and
        // rewrites entries after loading.
        exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(segment.data()),
                            static_cast<unsigned int>(segment.size()));
        if (data->data && data->size > 0)
            out.thumbnail = QByteArray(reinterpret_cast<const char*>(data->data), data->size);
        ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data ||
            entry->size < 2)
            return out;
        out.orientation = int(exif_get_short(entry->data, exif_data_get_byte_order(data.get())));
        return out;
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegExif");
        out.orientation = std::nullopt;
        out.thumbnail.clear();
        return out;
    }
}

std::optional<int> jpegExifOrientation(QByteArrayView jpeg) {
    return readJpegExif(jpeg).orientation;
}

} // namespace imvaro::picture
