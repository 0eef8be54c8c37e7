// A JPEG decoded row by row, top to bottom, through libjpeg's scanline
// interface: the same libjpeg-turbo that TurboJPEG wraps, with TurboJPEG's
// settings (accurate integer DCT, smooth chroma upsampling, at most 500
// progressive scans, RGB32 words), so the rows are the bytes decodeJpeg and
// decodeJpegAtScale give, but a reader holds a few rows instead of the
// whole picture. A CMYK or YCCK file gives its CMYK samples instead, in the
// same words (see cmyk()). Never throws; a failure shows as failed(). Inside a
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
    // TurboJPEG's). The bytes must outlive the reader. Not started for an
    // unknown scale, a size beyond the caps or bytes that are no JPEG.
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
    // A CMYK or YCCK file: each word of a row read holds the samples C, M, Y,
    // K in that order in memory, as the file stores them (colour_profile.h's
    // cmykToSrgb makes them RGB32).
    bool cmyk() const;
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
    // The decode failed on the file's data: libjpeg found an error in its
    // frame, scans or rows (beyond the scan limit too), where the header had
    // parsed. Not for a stop (DecodeStop), a streaming file that changed
    // meanwhile, a lack of memory, or a file it does not take (a size beyond
    // the caps, no header): another reader may still take those.
    bool damaged() const;

    struct State;

    // A progressive file has all its scans in once started, so its rows can
    // be decoded in bands on several threads (Band, below) instead of by
    // read(). True when this reader can hand them out: progressive, no row
    // read yet, every coefficient whole (no smoothing would apply). The first
    // call gets the coefficients ready for reading from other threads.
    bool readyForBands();
    // After the bands: false when the file was written to meanwhile (the
    // rows may mix two versions) or the reader cannot hand out bands; the
    // reader counts as finished either way.
    bool endBands();

    // Rows [top, bottom) of a reader that is readyForBands(), decoded from
    // its coefficients by a decoder of their own, so bands decode on several
    // threads at once: the bytes read() gives for those rows. The reader
    // must outlive its bands and read no row itself meanwhile. Never throws.
    class Band {
    public:
        Band(const JpegRows& whole, int top, int bottom);
        ~Band();
        Band(const Band&) = delete;
        Band& operator=(const Band&) = delete;
        bool started() const;
        // As JpegRows::read, up to the band's bottom row.
        int read(QImage& strip);
        bool failed() const;

    private:
        std::unique_ptr<State> mState;
    };

    // What a streaming file is read in.
    static constexpr std::int64_t kFilePieceBytes = 64 * 1024;

private:
    std::unique_ptr<State> mState;
};

// Scans the row decodes on this thread have begun so far (tests check that
// a file refused before its decode costs none).
std::int64_t jpegScansBegun();
// Pixels the row decodes on this thread have given so far (tests check the
// scale a decode was made at).
std::int64_t jpegPixelsGiven();

} // namespace imvaro::picture
