// What the program takes from a JPEG's Exif APP1 segment, read with libexif:
// the orientation and the embedded preview picture. Nothing else of the
// metadata is used; orientation is applied by orientation.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace imvaro::picture {

// The Orientation tag of IFD 0 as stored (normally 1 to 8), or 0 when the
// file has no Exif segment, no such tag, or one that cannot be parsed.
// Nothing at all when libexif cannot make its data object (out of memory):
// the metadata could not be read, which is not the same as "no tag".
std::optional<int> jpegExifOrientation(QByteArrayView jpeg);

struct JpegExif {
    // As jpegExifOrientation answers.
    std::optional<int> orientation = 0;
    // The embedded preview (a JPEG of its own, stored like the main picture,
    // not upright), or empty when the file carries none.
    QByteArray thumbnail;
};

// Both at once, from one parse.
JpegExif readJpegExif(QByteArrayView jpeg);

} // namespace imvaro::picture
