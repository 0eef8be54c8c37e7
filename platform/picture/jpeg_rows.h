// A JPEG decoded row by row, top to bottom, through libjpeg's scanline
// interface: the same libjpeg-turbo that TurboJPEG wraps, with TurboJPEG's
// settings (accurate integer DCT, smooth chroma upsampling, at most 500
// progressive scans, RGB32 words), so the rows are the bytes decodeJpeg and
// decodeJpegAtScale give, but a reader holds a few rows instead of the
// whole picture. Never throws; a failure shows as failed(). Inside a
// DecodeStop scope (decode_stop.h) the decode stops, failed, once asked.
#pragma once

#include "platform/picture/jpeg_codec.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <memory>

namespace imvaro::picture {

class PictureFileStream;

class JpegRows {
public:
    // Reads the header and starts the decode at the scale (one of
    // TurboJPEG's). The bytes must outlive the reader. Not started for a
    // CMYK or YCCK file, an unknown scale, a size beyond the caps or bytes
    // that are no JPEG.
    JpegRows(QByteArrayView bytes, JpegScale scale);
    // The same from a streaming file (picture_file.h): its head, then the
    // rest in pieces of kFilePieceBytes up to the size it had when opened,
    // so the decode sees the bytes a whole read would have held. The file
    // must outlive the reader. A file that shrinks while it is read, or has
    // been written to when the last row is read, fails the decode.
    JpegRows(PictureFileStream& file, JpegScale scale);
    ~JpegRows();
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    bool started() const;
    // The decoded size at the scale, and the size the frame header gives.
    QSize size() const;
    QSize storedSize() const;
    // Decodes the next rows into the top of the strip (RGB32, size().width()
    // wide) and answers how many; 0 at the end or after a failure.
    int read(QImage& strip);
    // True when every row has been read.
    bool finished() const;
    // An error stopped the decode (a damaged file that still decodes, cut
    // short say, only warns: see warned()).
    bool failed() const;
    // libjpeg warned about damaged data; the rows are what it could make.
    bool warned() const;

    // What a streaming file is read in.
    static constexpr std::int64_t kFilePieceBytes = 64 * 1024;

    struct State;

private:
    std::unique_ptr<State> mState;
};

// Scans the row decodes on this thread have begun so far (tests check that
// a file refused before its decode costs none).
std::int64_t jpegScansBegun();

} // namespace imvaro::picture
