// Header sniffing, the size caps and the one read of a picture file. Every
// parse works on copies of at most a few kilobytes (an MNG's chunk walk on
// a window of 64 KB) and checks each offset before it is used; sizes are
// 64-bit so no header value can overflow.
#include "platform/picture/picture_file.h"

#include "platform/core/logging.h"
#include "platform/picture/limits.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace imvaro::picture {

namespace {

// Segments walked before a JPEG's frame header or first scan; real files
// have a few dozen (one per 64 KB of a large ICC profile, among others).
constexpr int kMaxJpegSegments = 4096;
// Stray bytes between segments skipped in all, as damaged files have them.
constexpr std::int64_t kMaxJpegStrayBytes = 16384;
// Directory entries looked at in a TIFF; width and length come first.
constexpr std::int64_t kMaxTiffEntries = 1024;
// Directory entries of an icon file (its count is 16 bits).
constexpr std::int64_t kMaxIconEntries = 65535;
// The largest picture an icon family holds (ic10, 1024 × 1024 at 2×).
constexpr std::int64_t kIcnsSide = 1024;

thread_local std::int64_t tBytesRead = 0;
thread_local OnePictureRead::State* tOneRead = nullptr;

class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArrayView bytes)
        : mBytes(bytes) {}
    std::int64_t size() const override { return mBytes.size(); }
    QByteArray read(std::int64_t offset, std::int64_t length) override {
        if (offset < 0 || length <= 0 || offset >= mBytes.size()) return {};
        const std::int64_t n = std::min<std::int64_t>(length, mBytes.size() - offset);
        return mBytes.sliced(qsizetype(offset), qsizetype(n)).toByteArray();
    }

private:
    QByteArrayView mBytes;
};

// A regular file read with pread, every byte counted.
class FileSource : public ByteSource {
public:
    explicit FileSource(const QByteArray& path) {
        // O_NONBLOCK: a FIFO or device named like a picture never blocks the
        // open; fstat then refuses it.
        mFd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (mFd >= 0 && ::fstat(mFd, &mOpened) == 0 && S_ISREG(mOpened.st_mode))
            mSize = mOpened.st_size;
    }
    ~FileSource() override {
        if (mFd >= 0) ::close(mFd);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isRegularFile() const { return mSize >= 0; }
    std::int64_t size() const override { return std::max<std::int64_t>(0, mSize); }

    QByteArray read(std::int64_t offset, std::int64_t length) override {
        if (mSize < 0 || offset < 0 || length <= 0 || offset >= mSize) return {};
        QByteArray out(qsizetype(std::min(length, mSize - offset)), Qt::Uninitialized);
        out.truncate(qsizetype(readInto(offset, out.data(), out.size())));
        return out;
    }

    // Up to length bytes from the offset, not past the size at the open.
    std::int64_t readInto(std::int64_t offset, char* into, std::int64_t length) {
        if (mSize < 0 || offset < 0 || length <= 0 || offset >= mSize) return 0;
        const std::int64_t wanted = std::min(length, mSize - offset);
        std::int64_t done = 0;
        while (done < wanted) {
            const ssize_t n =
                ::pread(mFd, into + done, size_t(wanted - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break; // the file shrank, or an I/O error
            done += n;
        }
        tBytesRead += done;
        return done;
    }

    // The same size and times as at the open: nothing has written to it.
    bool unchanged() const {
        struct stat now = {};
        if (mSize < 0 || ::fstat(mFd, &now) != 0) return false;
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return now.st_size == mOpened.st_size && same(now.st_mtim, mOpened.st_mtim) &&
               same(now.st_ctim, mOpened.st_ctim);
    }

private:
    int mFd = -1;
    std::int64_t mSize = -1;
    struct stat mOpened = {};
};

// The header bytes, with reads beyond them going to the source.
class Reader {
public:
    explicit Reader(ByteSource& source)
        : mSource(source)
        , mHead(source.read(0, kHeaderBytes)) {}

    const QByteArray& head() const { return mHead; }
    std::int64_t size() const { return mSource.size(); }
    ByteSource& source() { return mSource; }

    QByteArray at(std::int64_t offset, std::int64_t length) {
        if (offset < 0 || length <= 0) return {};
        if (offset + length <= mHead.size()) return mHead.mid(qsizetype(offset), qsizetype(length));
        return mSource.read(offset, length);
    }

private:
    ByteSource& mSource;
    QByteArray mHead;
};

std::uint64_t byteAt(QByteArrayView b, qsizetype i) {
    return std::uint64_t(uchar(b[i]));
}

// Big- or little-endian unsigned values of n bytes; the caller checks bounds.
std::uint64_t unsignedAt(QByteArrayView b, qsizetype at, int n, bool bigEndian) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= byteAt(b, at + i) << (8 * (bigEndian ? n - 1 - i : i));
    return v;
}

std::uint64_t be16(QByteArrayView b, qsizetype at) {
    return unsignedAt(b, at, 2, true);
}
std::uint64_t be32(QByteArrayView b, qsizetype at) {
    return unsignedAt(b, at, 4, true);
}
std::uint64_t le16(QByteArrayView b, qsizetype at) {
    return unsignedAt(b, at, 2, false);
}
std::uint64_t le24(QByteArrayView b, qsizetype at) {
    return unsignedAt(b, at, 3, false);
}
std::uint64_t le32(QByteArrayView b, qsizetype at) {
    return unsignedAt(b, at, 4, false);
}

bool startsWith(QByteArrayView b, const char* signature, qsizetype length) {
    return b.size() >= length && std::memcmp(b.data(), signature, size_t(length)) == 0;
}

std::optional<PictureHeader> sized(PictureFormat format, std::uint64_t width,
                                   std::uint64_t height) {
    // Far beyond any cap but safe to multiply.
    constexpr std::uint64_t kLargest = std::uint64_t(1) << 31;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) return std::nullopt;
    return PictureHeader{format, std::int64_t(width), std::int64_t(height)};
}

// ---- JPEG ----------------------------------------------------------------

bool isFrameMarker(std::uint64_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(std::uint64_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

struct JpegWalk {
    std::int64_t frame = -1; // offset of the frame header's marker
    std::int64_t scan = -1;  // offset just past the first scan header
};

// Walks the segments from the start-of-image marker until the wanted one.
template <typename At> JpegWalk walkJpeg(At&& at, bool toScan) {
    JpegWalk walk;
    std::int64_t pos = 2;
    std::int64_t strayLeft = kMaxJpegStrayBytes;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        const QByteArray m = at(pos, 4);
        if (m.size() < 2) return walk;
        if (uchar(m[0]) != 0xFF) {
            // Stray bytes before a marker, which the decoders skip too.
            const QByteArray window = at(pos, std::min<std::int64_t>(strayLeft, kHeaderBytes));
            const qsizetype next = window.indexOf(char(0xFF));
            if (next < 0) return walk;
            strayLeft -= next;
            pos += next;
            continue;
        }
        const std::uint64_t marker = byteAt(m, 1);
        if (marker == 0xFF) { // a fill byte
            pos += 1;
            continue;
        }
        if (marker == 0x00) { // a stuffed zero is data, not a marker: stray too
            if ((strayLeft -= 2) < 0) return walk;
            pos += 2;
            continue;
        }
        if (isStandalone(marker)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || m.size() < 4) return walk;
        const std::int64_t length = std::int64_t(be16(m, 2));
        if (length < 2) return walk;
        if (isFrameMarker(marker) && walk.frame < 0) {
            walk.frame = pos;
            if (!toScan) return walk;
        }
        if (marker == 0xDA) {
            if (toScan) walk.scan = pos + 2 + length;
            return walk;
        }
        pos += 2 + length;
    }
    return walk;
}

std::optional<PictureHeader> jpegHeader(Reader& r) {
    const JpegWalk walk =
        walkJpeg([&r](std::int64_t at, std::int64_t n) { return r.at(at, n); }, false);
    if (walk.frame < 0) return std::nullopt;
    // Marker, length, precision, height, width.
    const QByteArray f = r.at(walk.frame, 9);
    if (f.size() < 9) return std::nullopt;
    return sized(PictureFormat::Jpeg, be16(f, 7), be16(f, 5));
}

// The length of a JPEG's head: its segments up to the end of the first
// scan's header, and the two bytes after that. -1 unless the segments are
// laid out plainly: each marker right where the one before ends (fill bytes
// allowed), no second start of image, no end of image or stuffed zero
// before the scan, within kMaxJpegHeadBytes. Every parser of the segments
// walks such a head as it walks the whole file.
std::int64_t jpegHeadLength(Reader& r) {
    std::int64_t pos = 2;
    for (int segment = 0; segment < kMaxJpegSegments && pos < kMaxJpegHeadBytes; ++segment) {
        const QByteArray m = r.at(pos, 4);
        if (m.size() < 2 || uchar(m[0]) != 0xFF) return -1;
        const std::uint64_t marker = byteAt(m, 1);
        if (marker == 0xFF) { // a fill byte
            pos += 1;
            continue;
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return -1;
        if (isStandalone(marker)) {
            pos += 2;
            continue;
        }
        if (m.size() < 4) return -1;
        const std::int64_t length = std::int64_t(be16(m, 2));
        if (length < 2) return -1;
        pos += 2 + length;
        if (marker == 0xDA) return pos + 2 <= kMaxJpegHeadBytes ? pos + 2 : -1;
    }
    return -1;
}

// ---- TIFF ----------------------------------------------------------------

std::optional<PictureHeader> tiffHeader(Reader& r) {
    const QByteArray& h = r.head();
    if (h.size() < 8) return std::nullopt;
    const bool big = h[0] == 'M';
    const std::uint64_t version = unsignedAt(h, 2, 2, big);
    const bool bigTiff = version == 43;
    std::uint64_t directory = 0;
    if (bigTiff) {
        if (h.size() < 16 || unsignedAt(h, 4, 2, big) != 8) return std::nullopt;
        directory = unsignedAt(h, 8, 8, big);
    } else {
        directory = unsignedAt(h, 4, 4, big);
    }
    if (directory < 8 || directory >= std::uint64_t(r.size())) return std::nullopt;
    const int countBytes = bigTiff ? 8 : 2;
    const int entryBytes = bigTiff ? 20 : 12;
    const QByteArray c = r.at(std::int64_t(directory), countBytes);
    if (c.size() < countBytes) return std::nullopt;
    const std::int64_t count = std::int64_t(
        std::min<std::uint64_t>(unsignedAt(c, 0, countBytes, big), std::uint64_t(kMaxTiffEntries)));
    const QByteArray entries =
        r.at(std::int64_t(directory) + countBytes, std::int64_t(count) * entryBytes);
    std::uint64_t width = 0, height = 0;
    for (qsizetype e = 0; e + entryBytes <= entries.size(); e += entryBytes) {
        const std::uint64_t tag = unsignedAt(entries, e, 2, big);
        const std::uint64_t type = unsignedAt(entries, e + 2, 2, big);
        const qsizetype value = e + (bigTiff ? 12 : 8);
        std::uint64_t v = 0;
        if (type == 3) // SHORT
            v = unsignedAt(entries, value, 2, big);
        else if (type == 4) // LONG
            v = unsignedAt(entries, value, 4, big);
        else if (type == 16 && bigTiff) // LONG8
            v = unsignedAt(entries, value, 8, big);
        if (tag == 256) width = v;
        if (tag == 257) height = v;
        if (width && height) break;
    }
    return sized(PictureFormat::Tiff, width, height);
}

// ---- Text formats ----------------------------------------------------------

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal number at pos (after spaces and, for PNM, comments); pos moves on.
std::optional<std::uint64_t> numberAt(QByteArrayView b, qsizetype& pos, bool comments) {
    for (;;) {
        while (pos < b.size() && isSpace(b[pos]))
            ++pos;
        if (comments && pos < b.size() && b[pos] == '#') {
            while (pos < b.size() && b[pos] != '\n')
                ++pos;
            continue;
        }
        break;
    }
    std::uint64_t v = 0;
    const qsizetype start = pos;
    while (pos < b.size() && b[pos] >= '0' && b[pos] <= '9' && pos - start < 10)
        v = v * 10 + std::uint64_t(b[pos++] - '0');
    if (pos == start) return std::nullopt;
    return v;
}

std::optional<PictureHeader> pnmHeader(QByteArrayView h) {
    qsizetype pos = 2;
    if (h.size() < 3 || !isSpace(h[2])) return std::nullopt;
    const auto width = numberAt(h, pos, true);
    const auto height = width ? numberAt(h, pos, true) : std::nullopt;
    if (!height) return std::nullopt;
    return sized(PictureFormat::Pnm, *width, *height);
}

// "#define name_width 16" and "#define name_height 8", in the header.
std::optional<PictureHeader> xbmHeader(QByteArrayView h) {
    std::uint64_t width = 0, height = 0;
    qsizetype pos = 0;
    while (pos < h.size()) {
        qsizetype end = pos;
        while (end < h.size() && h[end] != '\n')
            ++end;
        QByteArrayView line = h.sliced(pos, end - pos).trimmed();
        pos = end + 1;
        if (!line.startsWith("#define")) continue;
        line = line.sliced(7).trimmed();
        qsizetype nameEnd = 0;
        while (nameEnd < line.size() && !isSpace(line[nameEnd]))
            ++nameEnd;
        const QByteArrayView name = line.first(nameEnd);
        qsizetype at = nameEnd;
        const auto value = numberAt(line, at, false);
        if (!value) continue;
        if (name.endsWith("_width")) width = *value;
        if (name.endsWith("_height")) height = *value;
    }
    return sized(PictureFormat::Xbm, width, height);
}

// The first string of the array holds "width height colours characters".
std::optional<PictureHeader> xpmHeader(QByteArrayView h) {
    const qsizetype quote = h.indexOf('"');
    if (quote < 0) return std::nullopt;
    qsizetype pos = quote + 1;
    const auto width = numberAt(h, pos, false);
    const auto height = width ? numberAt(h, pos, false) : std::nullopt;
    if (!height) return std::nullopt;
    return sized(PictureFormat::Xpm, *width, *height);
}

// ---- The rest ---------------------------------------------------------------

std::optional<PictureHeader> bmpHeader(QByteArrayView h) {
    if (h.size() < 26) return std::nullopt;
    const std::uint64_t info = le32(h, 14);
    if (info == 12) return sized(PictureFormat::Bmp, le16(h, 18), le16(h, 20));
    static constexpr std::uint64_t kInfoSizes[] = {16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), info) == std::end(kInfoSizes))
        return std::nullopt;
    // Both are signed; a negative height means rows stored top-down.
    const std::int64_t width = std::int32_t(std::uint32_t(le32(h, 18)));
    const std::int64_t height = std::int32_t(std::uint32_t(le32(h, 22)));
    if (width <= 0 || height == 0) return std::nullopt;
    return sized(PictureFormat::Bmp, std::uint64_t(width), std::uint64_t(std::abs(height)));
}

std::optional<PictureHeader> webpHeader(QByteArrayView h) {
    if (h.size() < 30) return std::nullopt;
    const QByteArrayView chunk = h.sliced(12, 4);
    if (chunk == "VP8X") return sized(PictureFormat::WebP, le24(h, 24) + 1, le24(h, 27) + 1);
    if (chunk == "VP8L") {
        if (uchar(h[20]) != 0x2F) return std::nullopt;
        const std::uint64_t bits = le32(h, 21);
        return sized(PictureFormat::WebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (chunk == "VP8 ") {
        if (uchar(h[23]) != 0x9D || uchar(h[24]) != 0x01 || uchar(h[25]) != 0x2A)
            return std::nullopt;
        return sized(PictureFormat::WebP, le16(h, 26) & 0x3FFF, le16(h, 28) & 0x3FFF);
    }
    return std::nullopt;
}

bool isPngStart(QByteArrayView b) {
    return startsWith(b, "\x89PNG\r\n\x1A\n", 8) && b.size() >= 24 && b.sliced(12, 4) == "IHDR";
}

// The largest picture of the directory, each entry as its reader decodes
// it: a PNG by its own IHDR, a bitmap by its info header (whose height
// counts the mask too), neither smaller than the directory says (0 in a
// size byte stands for 256).
std::optional<PictureHeader> iconHeader(Reader& r) {
    const QByteArray& h = r.head();
    if (h.size() < 6) return std::nullopt;
    const std::int64_t count = std::int64_t(le16(h, 4));
    if (count < 1 || count > kMaxIconEntries) return std::nullopt;
    const QByteArray entries = r.at(6, count * 16);
    if (entries.size() < count * 16) return std::nullopt;
    std::uint64_t width = 0, height = 0;
    for (qsizetype e = 0; e < entries.size(); e += 16) {
        width = std::max<std::uint64_t>(width, byteAt(entries, e) ? byteAt(entries, e) : 256);
        height =
            std::max<std::uint64_t>(height, byteAt(entries, e + 1) ? byteAt(entries, e + 1) : 256);
        const QByteArray data = r.at(std::int64_t(le32(entries, e + 12)), 24);
        if (isPngStart(data)) {
            width = std::max(width, be32(data, 16));
            height = std::max(height, be32(data, 20));
        } else if (data.size() >= 12 && le32(data, 0) == 12) {
            width = std::max(width, le16(data, 4));
            height = std::max(height, le16(data, 6) / 2);
        } else if (data.size() >= 12 && le32(data, 0) >= 40 && le32(data, 0) <= 124) {
            const std::int64_t w = std::int32_t(std::uint32_t(le32(data, 4)));
            const std::int64_t hh = std::int32_t(std::uint32_t(le32(data, 8)));
            width = std::max(width, std::uint64_t(std::abs(w)));
            height = std::max(height, std::uint64_t(std::abs(hh) / 2));
        }
    }
    return sized(PictureFormat::Ico, width, height);
}

// The largest picture of an icon family: its PNG entries by their own
// IHDR, the others at most kIcnsSide.
std::optional<PictureHeader> icnsHeader(Reader& r) {
    constexpr std::int64_t kEntryHead = 8; // type, length
    std::uint64_t width = std::uint64_t(kIcnsSide), height = std::uint64_t(kIcnsSide);
    std::int64_t entries = 0;
    for (std::int64_t pos = kEntryHead; pos + kEntryHead <= r.size();) {
        if (++entries > kMaxIconEntries) return std::nullopt;
        const QByteArray entry = r.at(pos, kEntryHead + 24);
        if (entry.size() < kEntryHead) break;
        const std::int64_t length = std::int64_t(be32(entry, 4));
        if (length < kEntryHead) break;
        if (const QByteArrayView data = QByteArrayView(entry).sliced(kEntryHead);
            isPngStart(data)) {
            width = std::max(width, be32(data, 16));
            height = std::max(height, be32(data, 20));
        }
        pos += length;
    }
    return sized(PictureFormat::Icns, width, height);
}

// TGA has no signature: a header of the kinds Qt reads, with sane fields.
std::optional<PictureHeader> tgaHeader(QByteArrayView h) {
    if (h.size() < 18) return std::nullopt;
    const std::uint64_t mapType = byteAt(h, 1), kind = byteAt(h, 2), depth = byteAt(h, 16);
    const std::uint64_t descriptor = byteAt(h, 17);
    const bool mapped = kind == 1 || kind == 9;
    const bool trueColour = kind == 2 || kind == 10;
    const bool grey = kind == 3 || kind == 11;
    if (mapType > 1 || (mapped && mapType != 1) || (!mapped && !trueColour && !grey))
        return std::nullopt;
    if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32))
        return std::nullopt;
    if (descriptor & 0xC0) return std::nullopt; // interleaving, never used
    return sized(PictureFormat::Tga, le16(h, 12), le16(h, 14));
}

std::optional<PictureHeader> mngHeader(Reader& r);

std::optional<PictureHeader> sniff(Reader& r) {
    const QByteArray& h = r.head();
    // Two bytes, as Qt's reader checks: a damaged file may not have a marker
    // right after the start of image.
    if (startsWith(h, "\xFF\xD8", 2)) return jpegHeader(r);
    if (startsWith(h, "\x89PNG\r\n\x1A\n", 8)) {
        if (h.size() < 24 || QByteArrayView(h).sliced(12, 4) != "IHDR") return std::nullopt;
        return sized(PictureFormat::Png, be32(h, 16), be32(h, 20));
    }
    if (startsWith(h, "\x8AMNG\r\n\x1A\n", 8)) return mngHeader(r);
    if (startsWith(h, "GIF87a", 6) || startsWith(h, "GIF89a", 6)) {
        if (h.size() < 13) return std::nullopt;
        return sized(PictureFormat::Gif, le16(h, 6), le16(h, 8));
    }
    if (startsWith(h, "II*\0", 4) || startsWith(h, "MM\0*", 4) || startsWith(h, "II+\0", 4) ||
        startsWith(h, "MM\0+", 4))
        return tiffHeader(r);
    if (startsWith(h, "BM", 2)) return bmpHeader(h);
    if (startsWith(h, "RIFF", 4) && h.size() >= 12 && QByteArrayView(h).sliced(8, 4) == "WEBP")
        return webpHeader(h);
    // A true-colour TGA without an identifier starts like a cursor file too;
    // it has no icon directory, so the TGA check below decides.
    if (startsWith(h, "\0\0\1\0", 4) || startsWith(h, "\0\0\2\0", 4))
        if (std::optional<PictureHeader> icon = iconHeader(r)) return icon;
    if (h.size() >= 2 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6') return pnmHeader(h);
    if (startsWith(h, "/* XPM */", 9)) return xpmHeader(h);
    if (startsWith(h, "icns", 4)) return icnsHeader(r);
    if (QByteArrayView(h).trimmed().startsWith("#define")) return xbmHeader(h);
    return tgaHeader(h);
}

// ---- Picture data -------------------------------------------------------------

bool jpegHasScanData(QByteArrayView bytes) {
    MemorySource source(bytes);
    const JpegWalk walk =
        walkJpeg([&source](std::int64_t at, std::int64_t n) { return source.read(at, n); }, true);
    if (walk.scan < 0 || walk.scan >= bytes.size()) return false;
    // Straight to the end-of-image marker is no data either.
    return !(walk.scan + 1 < bytes.size() && uchar(bytes[walk.scan]) == 0xFF &&
             uchar(bytes[walk.scan + 1]) == 0xD9);
}

// Skips a chain of GIF sub-blocks from pos; false when the data stops first.
// At least one byte of data when wanted.
bool skipSubBlocks(QByteArrayView b, qsizetype& pos, bool* sawData = nullptr) {
    while (pos < b.size()) {
        const qsizetype length = qsizetype(byteAt(b, pos));
        ++pos;
        if (length == 0) return true;
        if (sawData && pos < b.size()) *sawData = true;
        pos += length;
    }
    return false;
}

bool gifHasImageData(QByteArrayView b) {
    if (b.size() < 13) return false;
    qsizetype pos = 13;
    const std::uint64_t flags = byteAt(b, 10);
    if (flags & 0x80) pos += qsizetype(3) << ((flags & 7) + 1);
    while (pos < b.size()) {
        const std::uint64_t block = byteAt(b, pos);
        if (block == 0x21) { // an extension: label, then sub-blocks
            pos += 2;
            if (!skipSubBlocks(b, pos)) return false;
        } else if (block == 0x2C) { // an image descriptor
            if (pos + 10 > b.size()) return false;
            // A first image of no width or height holds no pixel either.
            if (le16(b, pos + 5) == 0 || le16(b, pos + 7) == 0) return false;
            const std::uint64_t local = byteAt(b, pos + 9);
            pos += 10;
            if (local & 0x80) pos += qsizetype(3) << ((local & 7) + 1);
            pos += 1; // LZW minimum code size
            bool sawData = false;
            skipSubBlocks(b, pos, &sawData);
            return sawData;
        } else {
            return false; // the trailer, or garbage, before any image
        }
    }
    return false;
}

} // namespace

bool fileSizeAllowed(std::int64_t fileBytes, std::int64_t width, std::int64_t height) {
    if (fileBytes < 0 || fileBytes > kMaxFileBytes || !sizeAllowed(width, height)) return false;
    return fileBytes <= kFileBytesPerPixel * width * height + kFileAllowance;
}

std::optional<PictureHeader> sniffPicture(ByteSource& source) {
    try {
        Reader reader(source);
        return sniff(reader);
    } catch (...) {
        logCaughtFailure(lcPicture, "sniffPicture");
        return std::nullopt;
    }
}

std::optional<PictureHeader> sniffPicture(QByteArrayView bytes) {
    MemorySource source(bytes);
    return sniffPicture(source);
}

namespace {

// Bytes in memory as walkScans reads them.
class ViewBytes {
public:
    explicit ViewBytes(QByteArrayView bytes)
        : mBytes(bytes) {}
    std::int64_t size() const { return mBytes.size(); }
    std::uint64_t at(std::int64_t i) { return byteAt(mBytes, qsizetype(i)); }
    // The first 0xFF from the offset, or −1.
    std::int64_t nextFF(std::int64_t from) { return mBytes.indexOf(char(0xFF), qsizetype(from)); }

private:
    QByteArrayView mBytes;
};

// A source read front to back through a window of kWindowBytes, so that a
// whole file is looked at without being held and its markers and chunk
// headers cost no read each. walkScans reads it a byte at a time, the MNG
// walk a run of bytes at a time.
class SourceWindow {
public:
    static constexpr std::int64_t kWindowBytes = 64 * 1024;

    explicit SourceWindow(ByteSource& source)
        : mSource(source)
        , mSize(source.size()) {}
    std::int64_t size() const { return mSize; }
    std::uint64_t at(std::int64_t i) {
        const QByteArrayView byte = at(i, 1);
        return byte.isEmpty() ? 0 : std::uint8_t(byte[0]);
    }
    // Up to length bytes (at most kWindowBytes) from the offset, fewer at the
    // end; valid until the next call.
    QByteArrayView at(std::int64_t offset, std::int64_t length) {
        length = std::min(length, kWindowBytes);
        if (offset < mStart || offset + length > mStart + mWindow.size()) load(offset);
        const std::int64_t from = offset - mStart;
        if (from < 0 || from >= mWindow.size()) return {};
        return QByteArrayView(mWindow).sliced(
            qsizetype(from), qsizetype(std::min<std::int64_t>(length, mWindow.size() - from)));
    }
    // The first 0xFF from the offset, or −1.
    std::int64_t nextFF(std::int64_t from) {
        while (from < mSize) {
            if (!holds(from)) load(from);
            if (!holds(from)) return -1; // the file ended early
            const qsizetype i = mWindow.indexOf(char(0xFF), qsizetype(from - mStart));
            if (i >= 0) return mStart + i;
            from = mStart + mWindow.size();
        }
        return -1;
    }

private:
    bool holds(std::int64_t i) const { return i >= mStart && i < mStart + mWindow.size(); }
    void load(std::int64_t from) {
        mStart = from;
        mWindow = mSource.read(from, kWindowBytes);
    }

    ByteSource& mSource;
    std::int64_t mSize;
    std::int64_t mStart = 0;
    QByteArray mWindow;
};

// What one walk over a JPEG's markers finds, up to its end of image.
struct ScanWalk {
    bool withinLimit = true; // at most kMaxJpegScans scans
    // Its decode is one pass over its pixels: a frame that is not
    // progressive, with no more scans than components (a sequential JPEG
    // scans each component once, interleaved or not).
    bool onePass = true;
    int scans = 0; // up to the limit and one beyond
};

// The scans of a JPEG counted as a decoder finds them, up to the end of
// image, and its frame's kind; the walk ends past kMaxJpegScans. Scan data
// is skipped by its stuffing.
template <typename Bytes> ScanWalk walkScans(Bytes& bytes) {
    ScanWalk out;
    int scans = 0;
    std::uint64_t components = 0;
    std::int64_t pos = 2;
    while (pos + 1 < bytes.size()) {
        // The next marker: stray bytes before one are skipped, as a decoder
        // skips them, and so is scan data, where every 0xFF is followed by a
        // stuffed zero or a restart number.
        const std::int64_t at = bytes.nextFF(pos);
        if (at < 0 || at + 1 >= bytes.size()) break;
        const std::uint64_t marker = bytes.at(at + 1);
        if (marker == 0xFF) { // a fill byte
            pos = at + 1;
            continue;
        }
        if (marker == 0xD9) break; // the end of image
        if (marker == 0x00 || isStandalone(marker)) {
            pos = at + 2;
            continue;
        }
        if (at + 3 >= bytes.size()) break;
        if (marker == 0xDA && ++scans > kMaxJpegScans) return {false, false, scans};
        if (isFrameMarker(marker)) {
            // SOF2, SOF6, SOF10 and SOF14 are the progressive frames.
            if ((marker & 0x03) == 0x02) out.onePass = false;
            // Past the marker, the length, the precision and the size; none
            // in a frame header cut short.
            components = at + 9 < bytes.size() ? bytes.at(at + 9) : 0;
        }
        pos = at + 2 + std::int64_t((bytes.at(at + 2) << 8) | bytes.at(at + 3));
    }
    out.onePass = out.onePass && std::uint64_t(scans) <= components;
    out.scans = scans;
    return out;
}

} // namespace

bool jpegScansWithinLimit(QByteArrayView bytes) {
    ViewBytes view(bytes);
    return walkScans(view).withinLimit;
}

bool jpegScansWithinLimit(ByteSource& source) {
    SourceWindow windowed(source);
    return walkScans(windowed).withinLimit;
}

namespace {

// Bytes in memory as the MNG walk reads them.
class MemoryChunks {
public:
    explicit MemoryChunks(QByteArrayView bytes)
        : mBytes(bytes) {}
    std::int64_t size() const { return mBytes.size(); }
    // Up to length bytes from the offset, fewer at the end.
    QByteArrayView at(std::int64_t offset, std::int64_t length) const {
        if (offset < 0 || offset >= mBytes.size()) return {};
        return mBytes.sliced(qsizetype(offset),
                             qsizetype(std::min<std::int64_t>(length, mBytes.size() - offset)));
    }

private:
    QByteArrayView mBytes;
};

// Chunks that make or show pixels from objects held before: their work is
// not counted, so a file that holds one before its first frame ends is not
// handed to libmng.
bool showsHeldObjects(QByteArrayView type) {
    return type == "SHOW" || type == "PAST" || type == "MAGN" || type == "CLON" || type == "DHDR" ||
           type == "PROM";
}

// Chunks outside a layer that change neither what a layer costs nor where
// a frame ends (PLTE outside a layer is the global palette).
bool isPlainMngChunk(QByteArrayView type) {
    return type == "MHDR" || type == "BACK" || type == "SAVE" || type == "SEEK" || type == "DISC" ||
           type == "TERM" || type == "MEND" || type == "PLTE" || type == "MOVE" || type == "PPLT" ||
           type == "DROP" || type == "DBYK" || type == "ORDR";
}

// The walk behind mngDemand: the chunks from the signature up to the end of
// the first frame, as libmng handles them. A frame ends after a layer shown
// with a delay (framing modes 1 and 2, each layer a frame) or at the FRAM
// after layers shown with one (modes 3 and 4); the default delay is one
// tick. Once a layer may be hidden or clipped away (DEFI, CLIP, FRAM's
// clipping) or a chunk the walk does not know comes, no later layer ends
// the frame: the count goes on to the end. With scans, each JNG's JPEG data
// is walked for its scans; without (the header's walk, over the source),
// each JNG counts one pass.
template <typename Chunks> MngDemand walkMng(Chunks& chunks, bool scans) {
    constexpr std::int64_t kSignatureBytes = 8;
    constexpr std::int64_t kChunkFrameBytes = 12; // length, type, CRC
    // Data looked at of a chunk outside a layer (FRAM's name runs to 79).
    constexpr std::int64_t kDataLooked = 128;
    constexpr std::int64_t kSaturated = std::int64_t(1) << 62;
    const auto times = [](std::int64_t a, std::int64_t b) {
        return a > 0 && b > kSaturated / a ? kSaturated : a * b;
    };
    const auto plus = [](std::int64_t a, std::int64_t b) {
        return b > kSaturated - a ? kSaturated : a + b;
    };
    MngDemand out;
    std::int64_t canvas = 0;
    int mode = 1;
    std::int64_t defaultDelay = 1, delay = 1; // the delay of the frame being made
    int layersInFrame = 0;
    bool frameEndsUnseen = false;
    std::int64_t termTimes = 1;
    // The open loops: each one's body is counted as its first iteration goes
    // (the first frame may end inside it), and again for its other
    // iterations at its ENDL.
    struct Loop {
        std::uint64_t level;
        std::int64_t times;
        std::int64_t bodyWork = 0;
    };
    std::vector<Loop> loops;
    // Work done now, and the same work as a loop's later iterations do it.
    const auto addWork = [&](std::int64_t now, std::int64_t replayed) {
        out.work = plus(out.work, now);
        for (Loop& loop : loops)
            loop.bodyWork = plus(loop.bodyWork, replayed);
    };
    bool firstLayer = true;
    // The layer being read: from its header to its IEND.
    bool inLayer = false, jng = false;
    std::int64_t layerPixels = 0;
    QByteArray colour, alpha;
    const auto passes = [&](QByteArray& stream) -> std::int64_t {
        if (stream.isEmpty()) return 0;
        ViewBytes view(stream);
        const ScanWalk walk = walkScans(view);
        stream.clear();
        if (!walk.withinLimit) out.withinScanLimit = false;
        return walk.onePass ? 1 : std::max(1, walk.scans);
    };
    // A layer's work, at its IEND (or where the file ends inside it: libmng
    // decodes what there is).
    const auto closeLayer = [&] {
        inLayer = false;
        const std::int64_t layerPasses =
            jng && scans ? std::max<std::int64_t>(1, passes(colour)) + passes(alpha) : 1;
        // Every layer after the first is drawn over the canvas made anew.
        const std::int64_t decoded = times(layerPixels, layerPasses);
        addWork(firstLayer ? decoded : plus(decoded, canvas), plus(decoded, canvas));
        firstLayer = false;
    };
    for (std::int64_t pos = kSignatureBytes; pos + 8 <= chunks.size();) {
        const QByteArrayView head = chunks.at(pos, 8);
        if (head.size() < 8) break;
        const std::int64_t length = std::int64_t(be32(head, 0));
        const QByteArray type = head.sliced(4, 4).toByteArray();
        const std::int64_t dataAt = pos + 8;
        pos += length + kChunkFrameBytes;
        addWork(kMngChunkWork, kMngChunkWork);
        if (out.work > kMaxMngWork || !out.withinScanLimit) return out;
        if (inLayer) {
            if (scans && jng && (type == "JDAT" || type == "JDAA"))
                (type == "JDAT" ? colour : alpha).append(chunks.at(dataAt, length));
            if (type != "IEND") continue;
            closeLayer();
            ++layersInFrame;
            if (mode <= 2) {
                if (delay > 0 && !frameEndsUnseen) return out;
                delay = defaultDelay;
            }
            continue;
        }
        const QByteArray data = chunks.at(dataAt, std::min(length, kDataLooked)).toByteArray();
        if (type == "MHDR" && data.size() >= 8) {
            canvas = times(std::int64_t(be32(data, 0)), std::int64_t(be32(data, 4)));
        } else if (type == "IHDR" || type == "JHDR" || type == "BASI") {
            if (data.size() < 12) return out; // libmng refuses it
            const std::uint64_t width = be32(data, 0), height = be32(data, 4);
            if (!sizeAllowed(std::int64_t(std::min<std::uint64_t>(width, kSaturated)),
                             std::int64_t(std::min<std::uint64_t>(height, kSaturated)))) {
                out.layersWithinCaps = false;
                return out;
            }
            inLayer = true;
            jng = type == "JHDR";
            layerPixels = std::int64_t(width * height);
        } else if (type == "LOOP") {
            if (data.isEmpty()) continue;
            const std::int64_t count = data.size() >= 5 ? std::int64_t(be32(data, 1)) : 1;
            loops.push_back({byteAt(data, 0), std::max<std::int64_t>(1, count)});
        } else if (type == "ENDL") {
            // The loops it closes, inner ones first: each body again for
            // every iteration after the first.
            const std::uint64_t level = data.isEmpty() ? 0 : byteAt(data, 0);
            while (!loops.empty() && loops.back().level >= level) {
                const Loop done = loops.back();
                loops.pop_back();
                const std::int64_t again = times(done.bodyWork, done.times - 1);
                addWork(again, again);
            }
            if (out.work > kMaxMngWork) return out;
        } else if (type == "FRAM") {
            if ((mode == 3 || mode == 4) && layersInFrame > 0 && delay > 0 && !frameEndsUnseen)
                return out;
            layersInFrame = 0;
            delay = defaultDelay;
            if (!data.isEmpty() && byteAt(data, 0) >= 1 && byteAt(data, 0) <= 4)
                mode = int(byteAt(data, 0));
            // After the name and its terminating zero: whether the delay,
            // the timeout, the clipping and the sync list change, then the
            // delay when it does (1: for the next frame, 2: from now on).
            const qsizetype name = data.indexOf('\0', 1);
            if (name >= 0 && data.size() >= name + 5) {
                const std::uint64_t changeDelay = byteAt(data, name + 1);
                if (byteAt(data, name + 3) != 0) frameEndsUnseen = true;
                if (changeDelay != 0 && data.size() >= name + 9) {
                    delay = std::int64_t(be32(data, name + 5));
                    if (changeDelay == 2) defaultDelay = delay;
                }
            }
        } else if (type == "DEFI") {
            // Hidden (do_not_show), or clipped.
            if ((data.size() >= 3 && byteAt(data, 2) == 1) || length > 12) frameEndsUnseen = true;
        } else if (type == "TERM") {
            // Repeated (action 3) without a delay: the whole first frame
            // again, up to the most iterations.
            if (data.size() >= 10 && byteAt(data, 0) == 3 && be32(data, 2) == 0)
                termTimes = std::max<std::int64_t>(1, std::int64_t(be32(data, 6)));
        } else if (showsHeldObjects(type)) {
            out.countable = false;
            return out;
        } else if (type == "MEND") {
            break;
        } else if (!isPlainMngChunk(type) && type[0] >= 'A' && type[0] <= 'Z') {
            frameEndsUnseen = true; // CLIP, or a critical chunk we do not know
        }
    }
    if (inLayer) closeLayer();
    out.work = times(out.work, termTimes);
    return out;
}

std::optional<PictureHeader> mngHeader(Reader& r) {
    const QByteArray& h = r.head();
    if (h.size() < 24 || QByteArrayView(h).sliced(12, 4) != "MHDR") return std::nullopt;
    std::optional<PictureHeader> header = sized(PictureFormat::Mng, be32(h, 16), be32(h, 20));
    if (!header) return header;
    SourceWindow chunks(r.source());
    const MngDemand demand = walkMng(chunks, false);
    header->layersAllowed = demand.layersWithinCaps && demand.work <= kMaxMngWork;
    return header;
}

} // namespace

MngDemand mngDemand(QByteArrayView bytes) {
    MemoryChunks chunks(bytes);
    return walkMng(chunks, true);
}

bool hasPictureData(PictureFormat format, QByteArrayView bytes) {
    switch (format) {
    case PictureFormat::Jpeg:
        return jpegHasScanData(bytes);
    case PictureFormat::Gif:
        return gifHasImageData(bytes);
    default:
        return true;
    }
}

struct OnePictureRead::State {
    QByteArray path;
    std::optional<PictureFile> result;
    bool damaged = false;
};

OnePictureRead::OnePictureRead(const imvaro::FolderItem& file)
    : mState(nullptr)
    , mPrevious(tOneRead) {
    // Inside a scope for the same file: that scope's read serves.
    if (mPrevious && mPrevious->path == file.nativePath()) return;
    mState = new State{file.nativePath(), std::nullopt};
    tOneRead = mState;
}

OnePictureRead::~OnePictureRead() {
    if (!mState) return;
    tOneRead = mPrevious;
    delete mState;
}

namespace {

// What sniffing an open file found.
struct Sniffed {
    std::optional<PictureHeader> header;
};

Sniffed sniffOpened(FileSource& source) {
    Sniffed out;
    if (source.isRegularFile()) out.header = sniffPicture(source);
    return out;
}

// Whether the bytes of a picture whose header passed are read. A
// JPEG beyond the scan limit is refused here, before any reader: the JPEG
// readers would refuse it, and another reader of the fall-through (Qt's,
// which has no limit) would spend minutes on it. So is an MNG with a JNG
// beyond it, which only Qt's reader (libmng) reads, and an MNG whose first
// frame asks more than the caps or kMaxMngWork of libmng, or holds a chunk
// whose work is not counted: libmng would allocate, or replay, whatever it
// asks.
bool dataAllowed(QByteArrayView bytes, const PictureHeader& header) {
    if (!hasPictureData(header.format, bytes)) return false;
    if (header.format == PictureFormat::Jpeg) return jpegScansWithinLimit(bytes);
    if (header.format != PictureFormat::Mng) return true;
    return mngDemand(bytes).allowed();
}

// Whether a file of that size with that header is read at all: the caps,
// over its layers too.
bool headerAllowed(std::int64_t fileBytes, const PictureHeader& header) {
    return header.layersAllowed && fileSizeAllowed(fileBytes, header.width, header.height);
}

// ---- Text chunks ------------------------------------------------------------

// The CRC of PNG's chunks (ISO 3309), over the type and the data.
std::uint32_t chunkCrc(QByteArrayView bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A private ancillary type no reader knows, so every reader skips it unread.
constexpr char kSkippedChunk[] = "imXt";

// The text chunks (tEXt, zTXt, iTXt) of the PNG chunks between from and end
// renamed, in place, to kSkippedChunk with their CRC made anew: libpng keeps
// every text chunk it reads, expanded (a 7.9 MB zTXt text takes 38 MB by
// the time Qt has it), and libmng does too; the pictures need none. Offsets
// and lengths stay as they are, so it serves inside icon files too.
void skipTextChunks(QByteArray& bytes, std::int64_t from, std::int64_t end) {
    constexpr std::int64_t kChunkFrameBytes = 12; // length, type, CRC
    end = std::min<std::int64_t>(end, bytes.size());
    for (std::int64_t pos = from; pos >= 0 && pos + kChunkFrameBytes <= end;) {
        const std::int64_t length = std::int64_t(be32(bytes, qsizetype(pos)));
        const std::int64_t crcAt = pos + 8 + length;
        if (crcAt + 4 > end) return;
        const QByteArrayView type = QByteArrayView(bytes).sliced(qsizetype(pos + 4), 4);
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
            char* const at = bytes.data() + pos;
            std::memcpy(at + 4, kSkippedChunk, 4);
            const std::uint32_t crc = chunkCrc(QByteArrayView(at + 4, qsizetype(length + 4)));
            for (int i = 0; i < 4; ++i)
                at[8 + length + i] = char((crc >> (24 - 8 * i)) & 0xFF);
        }
        pos = crcAt + 4;
    }
}

// skipTextChunks over every PNG a file holds: the file's own chunks (PNG,
// MNG), or its entries' (ICO, ICNS).
void skipTextChunksOf(QByteArray& bytes, PictureFormat format) {
    constexpr std::int64_t kSignatureBytes = 8;
    const auto pngAt = [&](std::int64_t at, std::int64_t length) {
        if (at >= 0 && at < bytes.size() && isPngStart(QByteArrayView(bytes).sliced(qsizetype(at))))
            skipTextChunks(bytes, at + kSignatureBytes, at + length);
    };
    switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Mng:
        skipTextChunks(bytes, kSignatureBytes, bytes.size());
        break;
    case PictureFormat::Ico: {
        const std::int64_t count = bytes.size() >= 6 ? std::int64_t(le16(bytes, 4)) : 0;
        for (std::int64_t e = 6; e < 6 + count * 16 && e + 16 <= bytes.size(); e += 16)
            pngAt(std::int64_t(le32(bytes, qsizetype(e + 12))),
                  std::int64_t(le32(bytes, qsizetype(e + 8))));
        break;
    }
    case PictureFormat::Icns:
        for (std::int64_t pos = 8; pos + 8 <= bytes.size();) {
            const std::int64_t length = std::int64_t(be32(bytes, qsizetype(pos + 4)));
            if (length < 8) break;
            pngAt(pos + 8, length - 8);
            pos += length;
        }
        break;
    default:
        break;
    }
}

// The bytes of a picture whose header passed, or a null result.
PictureFile withPictureData(QByteArray bytes, const PictureHeader& header) {
    if (!dataAllowed(bytes, header)) return {};
    skipTextChunksOf(bytes, header.format);
    return {std::move(bytes), header};
}

// readPictureFile's checks and read over an open file, sniffed.
PictureFile readOpened(FileSource& source, const Sniffed& sniffed) {
    const std::optional<PictureHeader>& header = sniffed.header;
    if (source.isRegularFile() && header && headerAllowed(source.size(), *header))
        // What the size said and no more: the file may grow meanwhile.
        return withPictureData(source.read(0, source.size()), *header);
    return {};
}

// The scope's result for the path, if it holds one.
const PictureFile* heldRead(const QByteArray& path) {
    const OnePictureRead::State* once = tOneRead;
    return once && once->path == path && once->result ? &*once->result : nullptr;
}

void holdRead(const QByteArray& path, const PictureFile& read) {
    if (OnePictureRead::State* once = tOneRead; once && once->path == path) once->result = read;
}

} // namespace

void judgeDamaged() {
    if (OnePictureRead::State* once = tOneRead) {
        once->damaged = true;
        once->result = PictureFile{};
    }
}

bool judgedDamaged() {
    const OnePictureRead::State* once = tOneRead;
    return once && once->damaged;
}

PictureFile readPictureFile(const imvaro::FolderItem& file) {
    if (file.isNull()) return {};
    if (const PictureFile* held = heldRead(file.nativePath())) return *held;
    PictureFile out;
    try {
        FileSource source(file.nativePath());
        out = readOpened(source, sniffOpened(source));
    } catch (...) {
        logCaughtFailure(lcPicture, "readPictureFile");
        out = {};
    }
    holdRead(file.nativePath(), out);
    return out;
}

PictureFile checkPictureBytes(QByteArray bytes) {
    try {
        MemorySource source(bytes);
        const std::optional<PictureHeader> header = sniffPicture(source);
        if (header && headerAllowed(bytes.size(), *header))
            return withPictureData(std::move(bytes), *header);
    } catch (...) {
        logCaughtFailure(lcPicture, "checkPictureBytes");
    }
    return {};
}

struct PictureFileStream::State {
    QByteArray path;
    std::unique_ptr<FileSource> source;
    Sniffed sniffed;
    QByteArray head;
    bool reopened = false;
    // Counted beyond the scan limit at the open: refused as readWhole would.
    bool tooManyScans = false;
};

PictureFileStream::PictureFileStream(const imvaro::FolderItem& file)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    if (file.isNull()) return;
    s.path = file.nativePath();
    // A scope that has read the file answers for it: the file is not opened again.
    if (heldRead(s.path)) return;
    try {
        s.source = std::make_unique<FileSource>(s.path);
        s.sniffed = sniffOpened(*s.source);
        const std::optional<PictureHeader>& header = s.sniffed.header;
        if (!header || header->format != PictureFormat::Jpeg ||
            !fileSizeAllowed(s.source->size(), header->width, header->height))
            return;
        std::int64_t length = 0;
        {
            Reader reader(*s.source);
            length = jpegHeadLength(reader);
        }
        if (length < 0) return;
        // A file that ends sooner is all head, as a whole read would be.
        QByteArray head = s.source->read(0, length);
        if (head.size() != std::min(length, s.source->size()) ||
            !hasPictureData(PictureFormat::Jpeg, head))
            return;
        // Before any decode: a large frame of many scans would otherwise cost
        // a full pass over the picture per scan until the decoder's own limit.
        if (!jpegScansWithinLimit(*s.source)) {
            s.tooManyScans = true;
            return;
        }
        s.head = std::move(head);
    } catch (...) {
        logCaughtFailure(lcPicture, "PictureFileStream");
        s.head.clear();
    }
}

PictureFileStream::~PictureFileStream() = default;

bool PictureFileStream::streams() const {
    return !mState->head.isEmpty() && !mState->reopened;
}

const QByteArray& PictureFileStream::head() const {
    return mState->head;
}

std::int64_t PictureFileStream::size() const {
    return mState->source ? mState->source->size() : 0;
}

std::int64_t PictureFileStream::read(std::int64_t offset, char* into, std::int64_t length) {
    // Nothing of a file opened again: a decode must not mix two versions.
    if (!mState->source || mState->reopened) return 0;
    return mState->source->readInto(offset, into, length);
}

bool PictureFileStream::unchanged() const {
    return mState->source && !mState->reopened && mState->source->unchanged();
}

PictureFile PictureFileStream::readWhole() {
    State& s = *mState;
    if (const PictureFile* held = heldRead(s.path)) return *held;
    if (!s.source) return {};
    PictureFile out;
    try {
        // Changed since the open: what it holds now, with its size now.
        if (s.source->isRegularFile() && !s.source->unchanged()) {
            // The head stays while the stream lives: a decode may still point into it.
            s.reopened = true;
            s.tooManyScans = false;
            s.source = std::make_unique<FileSource>(s.path);
            s.sniffed = sniffOpened(*s.source);
        }
        if (!s.tooManyScans) out = readOpened(*s.source, s.sniffed);
    } catch (...) {
        logCaughtFailure(lcPicture, "PictureFileStream::readWhole");
        out = {};
    }
    holdRead(s.path, out);
    return out;
}

std::int64_t pictureFileBytesRead() {
    return tBytesRead;
}

} // namespace imvaro::picture
