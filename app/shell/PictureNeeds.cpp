// What a conversion from a file will hold, from the file's header: the
// batch hands out files only while their needs together stay within its
// memory budget. An estimate from above of the largest allocations, not a
// count of every byte.
#include "app/shell/PictureStuff.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"

#include <algorithm>

namespace PictureStuff {

namespace pic = imvaro::picture;

namespace {

constexpr std::int64_t kPixelBytes = 4;
// The output at its size, then a turned copy of it (or the picture over
// white) and the encoder's buffers, at most as much again.
constexpr std::int64_t kOutputCopies = 2;
// Rows the streamed decode keeps of the decoded width: libjpeg's strip,
// the filter's ring and the strip between them.
constexpr std::int64_t kStreamedRows = 64;

std::int64_t area(QSize size) {
    return std::int64_t(size.width()) * size.height();
}

} // namespace

std::int64_t conversionNeeds(const FolderItem& file, std::int64_t mode, std::int64_t scale) {
    const std::optional<pic::PictureHeader> header = pic::readPictureHeader(file);
    if (!header) return 0;
    const QSize stored(int(header->width), int(header->height));
    // The plan's scale and the output's area do not depend on the turn.
    const DecodePlan plan = planDecode(stored, 1, mode, scale);
    const std::int64_t output = area(plan.target) * kPixelBytes * kOutputCopies;
    // Every JPEG streams through the row decoder, CMYK and YCCK included.
    if (header->format == pic::PictureFormat::Jpeg) {
        const QSize decoded = pic::jpegScaledSize(stored, plan.scale);
        return output + header->coefficientBytes +
               std::int64_t(decoded.width()) * kPixelBytes * kStreamedRows;
    }
    // The usual reading holds the decoded picture and, for a turn or a
    // colour profile, a second one, besides the file; a decode of more bytes
    // a pixel (16 bits a channel) is held beside the picture made of it, and
    // an MNG's reader holds its layers besides the canvas.
    const std::int64_t decoding = std::max(pic::decodingBytesPerPixel(*header), kPixelBytes);
    return output + area(stored) * (decoding + kPixelBytes) + header->layerBytes +
           std::max<std::int64_t>(0, file.size());
}

} // namespace PictureStuff
