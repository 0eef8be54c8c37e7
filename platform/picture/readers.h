// The picture readers under the pipeline's three decoders: file bytes, the
// JPEG path (TurboJPEG with libexif's orientation), Qt's reader, and
// GraphicsMagick as the last resort. Each answers the picture as stored with
// the orientation value it found; making it upright is orientation.h's job,
// and which reader runs when is decided in app/shell.
//
// Each reader is the one guard of its decoder: what decoding throws (the
// library's own errors, allocation failures) is logged under imvaro.picture
// and answers a null picture, so a worker thread never dies of a bad file; a
// logic error of ours is thrown on, to reach the error report. All are safe
// to call from several threads at once: each call makes its own decoder.
#pragma once

#include "platform/files/FolderItem.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/limits.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>
#include <cstdarg>
#include <cstdint>
#include <optional>

namespace imvaro::picture {

class PictureFileStream;
struct PictureHeader;

// Raises Qt's allocation limit, once per process. Every reader calls it;
// calling it again is free. GraphicsMagick starts, with its resource limits,
// when its module first loads (magick_module.h).
void initPictureLibraries();

// The bytes of a picture file, or empty when picture_file.h's readPictureFile
// refuses it (no regular file, no picture by its header, beyond the caps).
QByteArray readFileBytes(const imvaro::FolderItem& file);

// A picture held in memory (one kept in the preferences), read with a
// file's guards: checkPictureBytes (header, caps, picture data, the JPEG
// scan limit), a declared size above maxPixels refused as too large, then
// TurboJPEG for JPEG content and Qt's reader for the rest. As stored, with
// no orientation applied; null when refused or undecodable.
QImage readPictureBytes(const QByteArray& bytes, std::int64_t maxPixels = kMaxPixels);

struct DecodedPicture {
    // As stored (RGB32, or premultiplied ARGB32 with alpha), not yet upright.
    QImage picture;
    // EXIF/TIFF orientation value, 0 when the file gives none; nothing when
    // the picture decoded but its metadata could not be read at all.
    std::optional<int> orientation = 0;
};

// ---- JPEG through TurboJPEG, orientation through libexif ------------------

// maxSide 0 decodes the whole picture, through the row decoder (jpeg_rows.h:
// TurboJPEG's bytes, and it stops when this thread's DecodeStop asks);
// otherwise the scaled decode for thumbnails, at most maxSide on the longer
// side. CMYK and YCCK files go through the row decoder at every size (the
// thumbnail at the smallest DCT scale that reaches maxSide), their samples
// turned into sRGB by colour_profile.h's cmykToSrgb. A decode that fails on the
// file's data judges the file damaged (picture_file.h's judgeDamaged), as
// every JPEG reader below does.
DecodedPicture readJpeg(const QByteArray& bytes, int maxSide = 0);

// The whole picture decoded at a DCT scale by the row decoder, in sRGB, with
// its orientation, for a conversion that scales it down anyway. Null on any
// failure.
DecodedPicture readJpegAtScale(const QByteArray& bytes, JpegScale scale);

// readJpegAtScale's picture resampled to the size (Lanczos-3, resample.h)
// while it decodes, so only a few strips of rows and the filter's rows are
// held besides the result; the filter covers the picture's exact extent at
// the scale. As stored, not upright. Null on any failure.
QImage readJpegResampled(const QByteArray& bytes, JpegScale scale, QSize size,
                         FilterThread thread = FilterThread::Decoder);
// A profile that converts the whole picture at once (a grey one, or one that
// does not parse) takes the whole picture at the scale, filtered down after.
// The same from a streaming file (picture_file.h), which is never held
// whole: the same pixels as from its bytes. Null also for one written to
// while it was read: the caller reads the file the usual way then.
QImage readJpegResampled(PictureFileStream& file, JpegScale scale, QSize size,
                         FilterThread thread = FilterThread::Decoder);

// readJpeg's whole picture made upright for the orientation while it
// decodes, strip by strip, so no second full-size picture is made for a
// turn: the same bytes as applyOrientation(readJpeg(bytes).picture, value).
// Nothing when this way does not apply (orientation 0, 1 or unknown, which
// need no turn; a decode error): the caller takes readJpeg then.
std::optional<QImage> readJpegUpright(const QByteArray& bytes, int orientation);

// ---- Qt's reader, without automatic transformation -------------------------

// Qt's GIF reader refuses a picture of 16384 × 16384 pixels or more, whatever
// its allocation limit: of the pictures within the caps, those of exactly
// kMaxPixels.
inline constexpr std::int64_t kQtGifMostPixels = std::int64_t(16384) * 16384 - 1;

// True when Qt's reader may hold a picture of the stored size decoded to that
// format (Format_Invalid, where its handler does not tell: four bytes a
// pixel) under its allocation limit, and its GIF reader (handler "gif") takes
// the size. readWithQt refuses a picture it may not hold as too large, before
// decoding: every picture within the caps of up to 16 bits a channel fits.
bool qtHolds(QSize stored, QImage::Format decoded, const QByteArray& handler);

// The EXIF value of one of Qt's eight transformation combinations.
int orientationFromQt(QImageIOHandler::Transformations transformation);

// maxSide as for readJpeg: Qt's own scaled decode where the format has one,
// else the whole picture filtered down. For JPEG data (bare, or an MNG's
// JNG) its bytes give out once this thread's DecodeStop asks, so the
// decoder finishes at its next read; the picture is then null. Other
// formats, bounded by the size caps, are read to their end. A picture Qt
// cannot hold (qtHolds) is refused as too large. A TGA goes to Qt's TGA
// handler by name when it is of the one kind that reads (uncompressed true
// colour with the version 2 footer), every other TGA to GraphicsMagick's
// TGA coder, which is not started after a stop.
DecodedPicture readWithQt(const QByteArray& bytes, int maxSide = 0);

// ---- GraphicsMagick --------------------------------------------------------
// Through the module of magick_module.h, loaded on the first read that needs
// it; without a module these readers read nothing.

// Held around every use of Magick++. libtiff keeps its error and warning
// handlers in process-wide variables; GraphicsMagick's TIFF coder installs
// its own on each read or write and leaves them there, and they report into
// a per-thread pointer that is stale once that call has returned. A later
// libtiff error in Qt's TIFF reader, on any thread, would then abort the
// process. The session therefore runs GraphicsMagick work one at a time,
// never beside one of our Qt TIFF reads, and puts the handlers back after.
class MagickSession {
public:
    MagickSession();
    ~MagickSession();
    MagickSession(const MagickSession&) = delete;
    MagickSession& operator=(const MagickSession&) = delete;

private:
    using Handler = void (*)(const char*, const char*, va_list);
    Handler mError = nullptr;
    Handler mWarning = nullptr;
};

// GraphicsMagick's coder for a name extension (any case), or empty when the
// extension admits none.
QString magickCoderForExtension(const QString& extension);

// The EXIF value of a GraphicsMagick orientation (MagickLib::OrientationType):
// 1 to 8, and 0 for undefined or anything unknown.
int orientationFromMagick(int orientationType);

// The first frame decoded by the extension's coder, with its orientation.
// Not started once this thread's DecodeStop has asked to stop: it cannot be
// stopped part way.
DecodedPicture readWithMagick(const QByteArray& bytes, const QString& extension);
// Only the orientation, from the header (no pixels are decoded); nothing when
// the coder cannot read the bytes.
std::optional<int> magickOrientation(const QByteArray& bytes, const QString& extension);

} // namespace imvaro::picture
