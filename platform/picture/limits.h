// Size limits every reader and render checks before it allocates. A picture
// beyond them is answered with a null QImage rather than a multi-gigabyte
// allocation or an overflow.
#pragma once

#include <cstdint>

namespace imvaro::picture {

// Largest side a JPEG can hold.
inline constexpr int kMaxSide = 65500;
// 256 megapixels: 1 GiB at four bytes a pixel, well above any camera today.
inline constexpr std::int64_t kMaxPixels = 256LL * 1024 * 1024;
// Qt's reader refuses pictures above its allocation limit (in MiB); raised
// to what kMaxPixels needs at eight bytes a pixel, as Qt decodes 16 bits a
// channel (a PNG's or a TIFF's) before the pipeline takes it to four.
inline constexpr int kQtAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));

// Most scans a progressive JPEG may have (TurboJPEG's TJFLAG_LIMITSCANS
// stops at the same number): thousands of tiny scans would keep any
// decoder busy for minutes. A file with more is read by no reader at all.
inline constexpr int kMaxJpegScans = 500;

// The most an MNG's decode may ask of libmng, in pixels decoded
// (MngDemand::work): it decodes 55–130 million a second, a layer or a scan
// of a JNG, so a decode ends within one to three seconds. A 4000 × 3000 JNG
// of 10 progressive scans asks 120 million.
inline constexpr std::int64_t kMaxMngWork = 150'000'000;
// Each chunk libmng handles counts as this many: a loop of tiny layers, or
// of nothing, costs its iterations.
inline constexpr std::int64_t kMngChunkWork = 64;

// True when a picture of this size may be made.
inline constexpr bool sizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

} // namespace imvaro::picture
