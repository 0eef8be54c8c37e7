// The EXIF orientation of JPEG bytes, read with libexif from the file's
// Exif APP1 segment. Nothing else of the metadata is used; orientation is
// applied by orientation.h.
#pragma once

#include <QByteArrayView>
#include <optional>

namespace imvaro::picture {

// The Orientation tag of IFD 0 as stored (normally 1 to 8), or 0 when the
// file has no Exif segment, no such tag, or one that cannot be parsed.
// Nothing at all when libexif cannot make its data object (out of memory):
// the metadata could not be read, which is not the same as "no tag".
std::optional<int> jpegExifOrientation(QByteArrayView jpeg);

} // namespace imvaro::picture
