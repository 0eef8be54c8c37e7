// Reading a picture file into memory, decided from its header first: the
// signature names a format one of our decoders handles, the header's size is
// within the caps, and the file is no larger than that size can need; only
// then is the file read whole, once, and the same bytes serve every decoder
// of a fall-through. Decoding is readers.h's job.
//
// Formats known by their first bytes: JPEG, PNG, MNG, GIF, TIFF (and BigTIFF),
// BMP, WebP, ICO/CUR, PBM/PGM/PPM, XBM, XPM, ICNS, and TGA by a strict check of
// its header (it has no signature). Anything else, whatever its name, is not
// read at all.
#pragma once

#include "platform/files/FolderItem.h"
#include "platform/picture/limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <optional>

namespace imvaro::picture {

enum class PictureFormat { Jpeg, Png, Mng, Gif, Tiff, Bmp, WebP, Ico, Pnm, Xbm, Xpm, Icns, Tga };

// What a file's header says: its format and the size it declares.
struct PictureHeader {
    PictureFormat format = PictureFormat::Jpeg;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // An MNG's layers as its reader decodes them up to the end of its first
    // frame (mngDemand): false when one is beyond the caps or their work
    // beyond kMaxMngWork (refused as too large, unread).
    bool layersAllowed = true;
};

// Largest file read at all.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30;
// A file may hold up to this much per declared pixel (16-bit RGBA stored
// uncompressed is 8; layers, previews and later frames take more) ...
inline constexpr std::int64_t kFileBytesPerPixel = 64;
// ... plus this much for metadata, however small the picture.
inline constexpr std::int64_t kFileAllowance = std::int64_t(64) << 20;
// What is looked at before anything else: enough for every signature and for
// the size of all formats but JPEG and TIFF, which keep it further on and are
// followed there with a few small reads.
inline constexpr std::int64_t kHeaderBytes = 4096;

// True when a file of that many bytes may hold a picture of that size.
bool fileSizeAllowed(std::int64_t fileBytes, std::int64_t width, std::int64_t height);

// Random access to the bytes being looked at: a file, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t size() const = 0;
    // Up to length bytes from the offset; fewer at the end, empty past it.
    virtual QByteArray read(std::int64_t offset, std::int64_t length) = 0;
};

// The format and declared size from the header, or nothing when the bytes
// are no picture of a known format or declare no usable size. Reads at most
// kHeaderBytes plus a few small pieces (JPEG's segment headers up to its
// frame header, TIFF's first directory, the start of each icon entry), and
// for an MNG its chunks up to the end of its first frame, in windows of
// 64 KB, skipping their data.
std::optional<PictureHeader> sniffPicture(ByteSource& source);
std::optional<PictureHeader> sniffPicture(QByteArrayView bytes);

// False for a JPEG with no scan data after its headers and a GIF with no
// image data: such a file is no picture, not a grey one of the declared
// size. A file cut short inside its scan data has some and is true, as is
// every other format (its decoder decides).
bool hasPictureData(PictureFormat format, QByteArrayView bytes);

// True when a JPEG has at most kMaxJpegScans scans (limits.h), counted as a
// decoder finds them: start-of-scan markers up to the end of image, scan
// data skipped by its stuffing (looked for without decoding, in one pass).
// A file with more is refused by readPictureFile and by PictureFileStream
// before any decode, so no reader of the fall-through and no streamed decode
// spends its time on it. The source is read front to back a piece at a time.
bool jpegScansWithinLimit(QByteArrayView bytes);
bool jpegScansWithinLimit(ByteSource& source);

// What an MNG asks of Qt's MNG reader (libmng), which decodes it up to the
// end of its first frame: one walk over its chunks that far, each layer
// (IHDR, JHDR, BASI) as often as its LOOPs show it. libmng keeps no bound
// of its own: it allocates any layer its header declares, replays a loop
// without reading, and decodes a JNG's JPEG whole before it reads on, a
// pass over its pixels for every scan. Each JNG's colour data (its JDAT
// chunks from JHDR to IEND, joined) and its alpha data (JDAA) are walked as
// jpegScansWithinLimit walks a JPEG file.
struct MngDemand {
    bool withinScanLimit = true;  // every JNG's JPEG data at most kMaxJpegScans scans
    bool layersWithinCaps = true; // every layer within the size caps
    // No chunk before the first frame's end that makes or shows pixels the
    // walk does not count (SHOW, PAST, MAGN, CLON, DHDR, PROM).
    bool countable = true;
    // The pixels decoded: a layer's for every time it is shown (times its
    // scans for a progressive JNG), the canvas again for every layer after
    // the first, and kMngChunkWork for every chunk handled. Saturates.
    std::int64_t work = 0;
    bool allowed() const {
        return withinScanLimit && layersWithinCaps && countable && work <= kMaxMngWork;
    }
};
MngDemand mngDemand(QByteArrayView bytes);

struct PictureFile {
    QByteArray bytes;
    PictureHeader header;
    bool isNull() const { return bytes.isEmpty(); }
};

// The whole file when its header passes the checks above and it holds picture
// data; a null result otherwise, and for anything but a regular file. Opened
// by the path's own bytes. Refused too: a JPEG, or a JPEG inside an MNG,
// beyond the scan limit, an MNG whose layers or their work are beyond the
// caps (mngDemand), and an MNG with a chunk the walk cannot count. The text
// chunks of every PNG the bytes hold (a PNG's, an MNG's, an icon's entries)
// come back renamed to a type every reader skips, so none expands them.
// Inside a OnePictureRead scope for the same file, later calls on this
// thread answer the first call's result.
PictureFile readPictureFile(const imvaro::FolderItem& file);

// readPictureFile's checks over bytes already in memory (a picture kept in
// the preferences): the header, the caps with the bytes' count as the file
// size, picture data, the JPEG scan limit, an MNG's layers; text chunks
// renamed the same way.
// The bytes come back with their header, or a null result.
PictureFile checkPictureBytes(QByteArray bytes);

// While it lives, readPictureFile on this thread reads its file only once, so
// the decoders of one fall-through share one read. Scopes nest; one opened
// inside a scope for the same file shares that scope's read.
class OnePictureRead {
public:
    explicit OnePictureRead(const imvaro::FolderItem& file);
    ~OnePictureRead();
    OnePictureRead(const OnePictureRead&) = delete;
    OnePictureRead& operator=(const OnePictureRead&) = delete;

    struct State;

private:
    State* mState;
    State* mPrevious;
};

// A JPEG decoder has read the file's data and failed on it (JpegRows::
// damaged): the file of this thread's innermost OnePictureRead scope is
// damaged, and from now on readPictureFile and PictureFileStream::readWhole
// answer nothing for it in that scope, so no other reader of the
// fall-through decodes it again. Outside a scope it does nothing. Call it
// only for the scope's own file's bytes.
void judgeDamaged();
// True once judgeDamaged was called inside this thread's innermost scope.
bool judgedDamaged();

// The longest JPEG head a PictureFileStream holds; a file whose segments
// before its first scan run longer is read whole.
inline constexpr std::int64_t kMaxJpegHeadBytes = std::int64_t(4) << 20;

// A picture file opened once, for a decode that streams a JPEG from it
// instead of holding its bytes. When the file is a JPEG that passes
// readPictureFile's checks and its segments up to the first scan are laid
// out plainly (no stray bytes between them, within kMaxJpegHeadBytes), its
// head is read and held: those segments, the first scan's header and the two
// bytes after it, so every parse of the head's metadata answers as on the
// whole file. The rest is read in pieces from the same open file. Anything
// else does not stream, and readWhole() is the usual read. A JPEG beyond the
// scan limit (its scans counted over the open file, before any decode) does
// not stream, and readWhole() refuses it without reading it again.
//
// One per decode, on one thread: nothing is shared.
class PictureFileStream {
public:
    explicit PictureFileStream(const imvaro::FolderItem& file);
    ~PictureFileStream();
    PictureFileStream(const PictureFileStream&) = delete;
    PictureFileStream& operator=(const PictureFileStream&) = delete;

    bool streams() const;
    // The JPEG's head (empty unless it streams).
    const QByteArray& head() const;
    // The file's size when it was opened: what a decode reads up to.
    std::int64_t size() const;
    // Up to length bytes from the offset into `into` (not past size());
    // the count read, fewer only when the file has shrunk or failed (none
    // once readWhole has opened it again).
    std::int64_t read(std::int64_t offset, char* into, std::int64_t length);
    // False when the open file has been written, cut or grown since it was
    // opened (its size, change time or modification time differ).
    bool unchanged() const;
    // readPictureFile over this open file, with its checks and notes: what a
    // fall-back to the usual reading reads (a file changed since the open is
    // opened again and read as it is now; it streams no more). Inside a
    // OnePictureRead scope for the same file it answers, and becomes, the
    // scope's result.
    PictureFile readWhole();

    struct State;

private:
    std::unique_ptr<State> mState;
};

// Bytes read from picture files by this thread so far (tests and benchmarks
// check what a refusal costs).
std::int64_t pictureFileBytesRead();

} // namespace imvaro::picture
