// The readers behind the pipeline's decoders, and the one-time set-up of the
// libraries they use. Sizes are checked against limits.h before any pixel
// buffer is made; every exception stops here.
#include "platform/picture/readers.h"

#include "platform/core/logging.h"
#include "platform/picture/colour_profile.h"
#include "platform/picture/decode_stop.h"
#include "platform/picture/exif.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/jpeg_rows.h"
#include "platform/picture/limits.h"
#include "platform/picture/magick_module.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/resample.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <system_error>
#include <thread>

namespace imvaro::picture {

namespace {

// Qt's ARGB32 word 0xAARRGGBB as bytes in memory, in GraphicsMagick's map.
const char* const kMagickArgb32Map =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "BGRA" : "ARGB";

// Room for the text of a failure the module reports.
constexpr std::size_t kMagickErrorBytes = 512;

// Guards libtiff's process-wide handlers: GraphicsMagick sessions hold it
// alone, our Qt reads of TIFF data share it.
std::shared_mutex gLibtiffLock;

// libtiff's handler setters, looked up through the GraphicsMagick module
// (which brings libtiff in) or else in the process, so the platform library
// needs no link of its own to it. Looked up when the first session starts,
// after the module has loaded.
struct LibtiffSetters {
    using Handler = void (*)(const char*, const char*, va_list);
    using Setter = Handler (*)(Handler);
    Setter error = nullptr;
    Setter warning = nullptr;
};

const LibtiffSetters& libtiffSetters() {
    static const LibtiffSetters setters = [] {
        LibtiffSetters s;
        void* const module = magickModuleHandle();
        const auto find = [module](const char* name) {
            void* found = module ? dlsym(module, name) : nullptr;
            return reinterpret_cast<LibtiffSetters::Setter>(found ? found
                                                                  : dlsym(RTLD_DEFAULT, name));
        };
        s.error = find("TIFFSetErrorHandler");
        s.warning = find("TIFFSetWarningHandler");
        return s;
    }();
    return setters;
}

// TIFF's byte-order marks with the classic and the big TIFF version.
bool looksLikeTiff(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("II*\0", 4)) ||
           bytes.startsWith(QByteArrayView("MM\0*", 4)) ||
           bytes.startsWith(QByteArrayView("II+\0", 4)) ||
           bytes.startsWith(QByteArrayView("MM\0+", 4));
}

// Rows converted at a time from a format of more than four bytes a pixel.
constexpr int kConversionBandRows = 64;

// A picture of more than four bytes a pixel (16 bits a channel) converted to
// a format of four, band by band: Qt's own conversion of a whole 64-bit
// picture holds a second full-size copy on the way, 1.1 GB more at 144 MP.
QImage convertedInBands(const QImage& wide, QImage::Format format) {
    QImage out(wide.size(), format);
    if (out.isNull()) return {};
    const qsizetype rowBytes = qsizetype(wide.width()) * 4;
    for (int top = 0; top < wide.height(); top += kConversionBandRows) {
        const int rows = std::min(kConversionBandRows, wide.height() - top);
        const QImage band(wide.constScanLine(top), wide.width(), rows, wide.bytesPerLine(),
                          wide.format());
        const QImage converted = band.convertToFormat(format);
        if (converted.isNull()) return {};
        for (int y = 0; y < rows; ++y)
            std::memcpy(out.scanLine(top + y), converted.constScanLine(y), rowBytes);
    }
    out.setColorSpace(wide.colorSpace());
    return out;
}

void convertPicture(QImage& picture, QImage::Format format) {
    if (picture.format() == format) return;
    if (picture.depth() > 32)
        picture = convertedInBands(picture, format);
    else
        picture.convertTo(format);
}

// The picture in the pipeline's formats, in sRGB: RGB32, or premultiplied
// ARGB32 when it carries alpha. The profile is applied to straight colour,
// before alpha is multiplied in. Qt's own colour space tag is dropped: every
// picture past the readers is sRGB.
QImage inPipelineFormat(QImage picture, QByteArrayView profile = {}) {
    if (picture.isNull()) return {};
    const bool alpha = picture.hasAlphaChannel();
    if (!profile.isEmpty()) {
        const QImage::Format straight = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        convertPicture(picture, straight);
        if (picture.isNull()) return {};
        convertToSrgb(picture, profile);
    }
    const QImage::Format wanted =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    convertPicture(picture, wanted);
    if (picture.isNull()) return {};
    if (picture.colorSpace().isValid()) picture.setColorSpace(QColorSpace());
    return picture;
}

QSize fittedInto(QSize size, int maxSide) {
    const QSize fitted = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
}

bool fits(QSize size) {
    return sizeAllowed(size.width(), size.height());
}

// A decoded image of the module, released at the end of its scope.
struct MagickImage {
    const ImvaroMagickApi* api = nullptr;
    ImvaroMagickImage* image = nullptr;
    MagickImage(const ImvaroMagickApi* api, ImvaroMagickImage* image)
        : api(api)
        , image(image) {}
    ~MagickImage() {
        if (image) api->release(image);
    }
    MagickImage(const MagickImage&) = delete;
    MagickImage& operator=(const MagickImage&) = delete;
};

// The first frame of the bytes through the module with exactly that coder
// (only the header when headerOnly). Null when no module loads, there is no
// coder or the decode fails; the failure is logged under `where`.
ImvaroMagickImage* magickRead(const ImvaroMagickApi* api, const QByteArray& bytes,
                              const QString& coder, bool headerOnly, const char* where) {
    if (!api || coder.isEmpty()) return nullptr;
    char error[kMagickErrorBytes] = "";
    ImvaroMagickImage* image =
        api->read(bytes.constData(), std::size_t(bytes.size()), coder.toLatin1().constData(),
                  headerOnly ? 1 : 0, error, sizeof error);
    if (!image) qCWarning(lcPicture) << where << "failed:" << error;
    return image;
}

// The image in the pipeline's format, through the profile GraphicsMagick
// reports. A CMYK image keeps GraphicsMagick's own conversion to RGB.
QImage magickToImage(const ImvaroMagickApi* api, ImvaroMagickImage* image,
                     const ImvaroMagickInfo& info) {
    if (!sizeAllowed(info.columns, info.rows)) return {};
    QImage out(int(info.columns), int(info.rows), QImage::Format_ARGB32);
    if (out.isNull()) return {};
    char error[kMagickErrorBytes] = "";
    if (!api->pixels(image, kMagickArgb32Map, out.bits(), error, sizeof error)) {
        qCWarning(lcPicture) << "readWithMagick failed:" << error;
        return {};
    }
    if (!info.matte) out.reinterpretAsFormat(QImage::Format_RGB32);
    QByteArray profile;
    if (!info.cmyk && info.icc && info.iccBytes > 0)
        profile = QByteArray(info.icc, qsizetype(info.iccBytes));
    return inPipelineFormat(std::move(out), profile);
}

// The first frame decoded by the coder, with its orientation; readWithMagick's
// decode, for a coder named by the extension or by the content.
DecodedPicture decodeWithMagick(const QByteArray& bytes, const QString& coder) {
    if (bytes.isEmpty() || coder.isEmpty()) return {};
    // GraphicsMagick cannot be stopped once it decodes: after a stop it is
    // not started.
    if (DecodeStop::stopNow()) return {};
    const ImvaroMagickApi* api = magickModule();
    if (!api) return {};
    const MagickSession session;
    const MagickImage image(api, magickRead(api, bytes, coder, false, "readWithMagick"));
    if (!image.image) return {};
    ImvaroMagickInfo info{};
    api->info(image.image, &info);
    DecodedPicture out;
    out.picture = magickToImage(api, image.image, info);
    if (out.picture.isNull()) return {};
    out.orientation = orientationFromMagick(info.orientation);
    return out;
}

} // namespace

MagickSession::MagickSession() {
    gLibtiffLock.lock();
    const LibtiffSetters& setters = libtiffSetters();
    if (setters.error && setters.warning) {
        // Setting reads the old value; put it straight back.
        mError = setters.error(nullptr);
        setters.error(mError);
        mWarning = setters.warning(nullptr);
        setters.warning(mWarning);
    }
}

MagickSession::~MagickSession() {
    const LibtiffSetters& setters = libtiffSetters();
    if (setters.error && setters.warning) {
        setters.error(mError);
        setters.warning(mWarning);
    }
    gLibtiffLock.unlock();
}

void initPictureLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kQtAllocationLimitMiB); });
}

QByteArray readFileBytes(const imvaro::FolderItem& file) {
    return readPictureFile(file).bytes;
}

QImage readPictureBytes(const QByteArray& bytes, std::int64_t maxPixels) {
    const PictureFile checked = checkPictureBytes(bytes);
    if (checked.isNull()) return {};
    if (checked.header.width * checked.header.height > maxPixels) return {};
    // The reading order's first two decoders: TurboJPEG for JPEG content,
    // then Qt's reader.
    if (looksLikeJpeg(checked.bytes))
        if (QImage picture = readJpeg(checked.bytes).picture; !picture.isNull()) return picture;
    return readWithQt(checked.bytes).picture;
}

namespace {

// Darkest mean a padding band may have: cameras pad with black, which JPEG
// loss lifts a few levels.
constexpr int kPaddingMaxLevel = 24;

// True when every pixel outside the rectangle is near black.
bool outsideIsDark(const QImage& picture, const QRect& inside) {
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (inside.contains(x, y)) continue;
            sum += qGray(line[x]);
            ++count;
        }
    }
    return count > 0 && sum <= count * kPaddingMaxLevel;
}

// The embedded preview, fitted to maxSide, when it can stand for the picture:
// it decodes, and either has the picture's proportions to within a pixel or
// is the picture padded with black bars to other proportions (as many
// cameras store theirs), which are cut off. It must still reach maxSide on
// its longer side after that. Null otherwise.
QImage embeddedPreview(const QByteArray& thumbnail, QSize full, int maxSide) {
    if (thumbnail.isEmpty() || full.isEmpty()) return {};
    const std::optional<JpegHeader> header = readJpegHeader(thumbnail);
    if (!header || header->cmyk || std::max(header->size.width(), header->size.height()) < maxSide)
        return {};
    if (!hasPictureData(PictureFormat::Jpeg, thumbnail)) return {};
    QImage preview = decodeJpeg(thumbnail);
    if (preview.isNull()) return {};
    // The largest centred rectangle of the picture's proportions.
    const QSize content = full.scaled(preview.size(), Qt::KeepAspectRatio);
    if (std::abs(content.width() - preview.width()) > 1 ||
        std::abs(content.height() - preview.height()) > 1) {
        const QRect inside(QPoint((preview.width() - content.width()) / 2,
                                  (preview.height() - content.height()) / 2),
                           content);
        if (!outsideIsDark(preview, inside)) return {};
        preview = preview.copy(inside);
    }
    if (std::max(preview.width(), preview.height()) < maxSide) return {};
    if (std::max(preview.width(), preview.height()) > maxSide)
        preview = preview.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return preview;
}

} // namespace

namespace {

// A decode that failed on the file's data judges the file damaged
// (picture_file.h): no other reader of the fall-through decodes it again.
QImage judged(const JpegRows& rows, QImage picture) {
    if (picture.isNull() && rows.damaged()) judgeDamaged();
    return picture;
}

// Every row of the reader decoded straight into one picture of its size, as
// stored, in the file's colour space; null on a failure. The row decoder asks
// this thread's stop (decode_stop.h) as it goes.
QImage decodeWhole(JpegRows& rows) {
    if (!rows.started()) return judged(rows, {});
    QImage picture(rows.size(), QImage::Format_RGB32);
    if (picture.isNull()) return {};
    const qsizetype stride = picture.bytesPerLine();
    uchar* const bits = picture.bits();
    int y = 0;
    while (!rows.finished()) {
        // The rows below those read, sharing the picture's memory.
        QImage below(bits + y * stride, picture.width(), picture.height() - y, stride,
                     QImage::Format_RGB32);
        const int got = rows.read(below);
        if (got <= 0) return judged(rows, {});
        y += got;
    }
    return picture;
}

// What turns a file's decoded rows into sRGB: its profile for RGB (or grey)
// rows; for a CMYK file's samples, the CMYK conversion (through a CMYK
// profile, else the plain formula as Qt's reader made it).
struct RowColour {
    QByteArray profile;
    bool cmyk = false;

    // Whether it converts pixel by pixel, so a strip converts as the whole
    // picture would (a grey profile looks at the whole picture first).
    bool perPixel() const {
        return cmyk || profile.isEmpty() || profileSpace(profile) == ProfileSpace::Rgb;
    }
    void apply(QImage& rows) const {
        if (cmyk)
            cmykToSrgb(rows, profile);
        else
            convertToSrgb(rows, profile);
    }
};

// A CMYK file's preview, at most maxSide on its longer side: the row decoder
// at the smallest DCT scale that still reaches maxSide, then filtered down.
DecodedPicture cmykPreview(const QByteArray& bytes, QSize full, const QByteArray& profile,
                           int maxSide) {
    JpegRows rows(bytes, chooseJpegScale(full, maxSide));
    DecodedPicture out;
    out.picture = decodeWhole(rows);
    if (out.picture.isNull()) return {};
    RowColour{profile, rows.cmyk()}.apply(out.picture);
    if (std::max(out.picture.width(), out.picture.height()) > maxSide)
        out.picture = out.picture.scaled(fittedInto(full, maxSide), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    out.orientation = jpegExifOrientation(bytes);
    return out;
}

} // namespace

DecodedPicture readJpeg(const QByteArray& bytes, int maxSide) {
    try {
        if (DecodeStop::stopNow()) return {};
        const std::optional<JpegHeader> header = readJpegHeader(bytes);
        if (!header) return {};
        const QByteArray profile = jpegIccProfile(bytes);
        DecodedPicture out;
        if (maxSide <= 0) {
            JpegRows rows(bytes, JpegScale{});
            out.picture = decodeWhole(rows);
            if (out.picture.isNull()) return {};
            RowColour{profile, rows.cmyk()}.apply(out.picture);
            out.orientation = jpegExifOrientation(bytes);
            return out;
        }
        if (header->cmyk) return cmykPreview(bytes, header->size, profile, maxSide);
        // A preview first from the camera's own embedded one, as the
        // platform's thumbnail service does: decoding even at 1/8 scale
        // still has to read the whole compressed stream. It is stored in the
        // file's colour space, like the picture.
        JpegExif exif = readJpegExif(bytes);
        out.orientation = exif.orientation;
        out.picture = embeddedPreview(exif.thumbnail, header->size, maxSide);
        if (out.picture.isNull()) out.picture = decodeJpegScaled(bytes, maxSide);
        if (out.picture.isNull()) return {};
        if (out.picture.format() != QImage::Format_RGB32)
            out.picture.convertTo(QImage::Format_RGB32);
        convertToSrgb(out.picture, profile);
        return out;
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpeg");
        return {};
    }
}

DecodedPicture readJpegAtScale(const QByteArray& bytes, JpegScale scale) {
    try {
        DecodedPicture out;
        JpegRows rows(bytes, scale);
        out.picture = decodeWhole(rows);
        if (out.picture.isNull()) return {};
        RowColour{jpegIccProfile(bytes), rows.cmyk()}.apply(out.picture);
        out.orientation = jpegExifOrientation(bytes);
        return out;
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegAtScale");
        return {};
    }
}

namespace {

// Rows a strip decodes at a time: enough to keep libjpeg's calls few, small
// beside any picture.
constexpr int kStripRows = 16;

// Decodes every row through the strip, converted to sRGB, handing each strip
// to `take(strip, firstRow, rows)`; false on a decode error.
template <typename Take> bool decodeStrips(JpegRows& rows, const RowColour& colour, Take take) {
    QImage strip(rows.size().width(), kStripRows, QImage::Format_RGB32);
    if (strip.isNull()) return false;
    int y = 0;
    while (!rows.finished()) {
        const int got = rows.read(strip);
        if (got <= 0) return false;
        // Only the rows read: a strip image over them, sharing its memory.
        QImage part(strip.bits(), strip.width(), got, strip.bytesPerLine(), QImage::Format_RGB32);
        colour.apply(part);
        take(strip, y, got);
        y += got;
    }
    return true;
}

// Decodes every row strip by strip and resamples each strip between the
// reads, on this thread. False on a decode error.
bool decodeWithTheFilter(JpegRows& rows, const RowColour& colour, RowResampler& resampler) {
    return decodeStrips(rows, colour, [&](const QImage& strip, int, int got) {
        for (int i = 0; i < got; ++i)
            resampler.push(strip.constScanLine(i));
    });
}

// Rows the decoding thread hands to the filter's at a time, and the batches
// in flight: the decoder may run three batches ahead of the filter.
constexpr int kBatchRows = 32;
constexpr int kBatches = 4;

// The decoded rows passed from the decoding thread to the filter's thread in
// batches: a ring of kBatches strips, filled in order by the one and emptied
// in order by the other. Each side works on its own strip outside the lock;
// the counts under it say whose a strip is.
class RowHandOver {
public:
    explicit RowHandOver(int width) {
        for (QImage& strip : mStrips)
            strip = QImage(width, kBatchRows, QImage::Format_RGB32);
    }
    bool ok() const {
        return std::all_of(mStrips.begin(), mStrips.end(),
                           [](const QImage& strip) { return !strip.isNull(); });
    }

    // Decoder: the next strip to fill, once the filter has let go of it.
    QImage& emptyStrip() {
        std::unique_lock lock(mLock);
        mChanged.wait(lock, [this] { return mFilled - mEmptied < kBatches; });
        return mStrips[std::size_t(mFilled % kBatches)];
    }
    // Decoder: that strip holds `rows` rows.
    void filled(int rows) {
        {
            const std::lock_guard lock(mLock);
            mRows[std::size_t(mFilled % kBatches)] = rows;
            ++mFilled;
        }
        mChanged.notify_all();
    }
    // Decoder: no more rows will come.
    void close() {
        {
            const std::lock_guard lock(mLock);
            mClosed = true;
        }
        mChanged.notify_all();
    }

    // Filter: the next filled strip and its rows, or null once closed and
    // every strip taken.
    QImage* nextStrip(int& rows) {
        std::unique_lock lock(mLock);
        mChanged.wait(lock, [this] { return mEmptied < mFilled || mClosed; });
        if (mEmptied == mFilled) return nullptr;
        rows = mRows[std::size_t(mEmptied % kBatches)];
        return &mStrips[std::size_t(mEmptied % kBatches)];
    }
    // Filter: done with that strip.
    void emptied() {
        {
            const std::lock_guard lock(mLock);
            ++mEmptied;
        }
        mChanged.notify_all();
    }

private:
    std::array<QImage, kBatches> mStrips;
    std::array<int, kBatches> mRows{};
    std::mutex mLock;
    std::condition_variable mChanged;
    std::int64_t mFilled = 0;
    std::int64_t mEmptied = 0;
    bool mClosed = false;
};

// Decodes every row on this thread while the filter converts them to sRGB
// and resamples them on a thread of its own, batch by batch: the same rows
// in the same order as decodeWithTheFilter takes them, so the same bytes. False on
// a decode error; what the filter throws is thrown here once it has stopped.
bool decodeBesideTheFilter(JpegRows& rows, const RowColour& colour, RowResampler& resampler) {
    RowHandOver handOver(rows.size().width());
    if (!handOver.ok()) return false;
    std::exception_ptr filterFailure;
    const auto filter = [&] {
        // After a failure the strips are still taken, so the decoder never
        // waits for a filter that has stopped.
        bool failed = false;
        int count = 0;
        while (QImage* strip = handOver.nextStrip(count)) {
            if (!failed) {
                try {
                    QImage part(strip->bits(), strip->width(), count, strip->bytesPerLine(),
                                QImage::Format_RGB32);
                    colour.apply(part);
                    for (int i = 0; i < count; ++i)
                        resampler.push(part.constScanLine(i));
                } catch (...) {
                    filterFailure = std::current_exception();
                    failed = true;
                }
            }
            handOver.emptied();
        }
    };
    std::thread filtering;
    try {
        filtering = std::thread(filter);
    } catch (const std::system_error&) {
        // No thread to be had: the filter works between the reads.
        return decodeWithTheFilter(rows, colour, resampler);
    }
    bool decoded = true;
    while (!rows.finished()) {
        QImage& strip = handOver.emptyStrip();
        const int got = rows.read(strip);
        if (got <= 0) {
            decoded = false;
            break;
        }
        handOver.filled(got);
    }
    handOver.close();
    filtering.join();
    if (filterFailure) std::rethrow_exception(filterFailure);
    return decoded;
}

// A progressive file whose scans are all in: bands of output rows made on
// the pictures' team of threads, each decoding its own source rows from the
// coefficients and converting their colour. The bytes of the one-thread
// paths; false on a decode error.
bool decodeInBands(JpegRows& rows, const RowColour& colour, RowResampler& resampler) {
    const int width = rows.size().width();
    const bool made = resampler.makeInBands(
        [&](RowResampler::SourceRows source, const std::function<void(const uchar*)>& push) {
            JpegRows::Band band(rows, source.top, source.bottom);
            if (!band.started()) return false;
            QImage strip(width, kStripRows, QImage::Format_RGB32);
            if (strip.isNull()) throw std::bad_alloc();
            for (int y = source.top; y < source.bottom;) {
                const int got = band.read(strip);
                if (got <= 0) return false;
                QImage part(strip.bits(), width, got, strip.bytesPerLine(), QImage::Format_RGB32);
                colour.apply(part);
                for (int i = 0; i < got; ++i)
                    push(part.constScanLine(i));
                y += got;
            }
            return true;
        });
    return rows.endBands() && made;
}

// The started rows resampled to the size over the picture's exact extent at
// the scale, converted through the profile (one that converts pixel by
// pixel) strip by strip, the filter on the decoding thread or its own.
QImage resampledRows(JpegRows& rows, const RowColour& colour, JpegScale scale, QSize size,
                     FilterThread thread) {
    if (!rows.started()) return judged(rows, {});
    const QSize stored = rows.storedSize();
    const QSizeF extent(double(stored.width()) * scale.num / scale.denom,
                        double(stored.height()) * scale.num / scale.denom);
    RowResampler resampler(rows.size(), size, false, extent);
    if (!resampler.ok()) return {};
    // Bands only beside a filter thread: Decoder keeps the whole decode on this one.
    if (thread == FilterThread::Own && rows.readyForBands())
        return judged(rows, decodeInBands(rows, colour, resampler) ? resampler.take() : QImage());
    const bool decoded = thread == FilterThread::Own
                             ? decodeBesideTheFilter(rows, colour, resampler)
                             : decodeWithTheFilter(rows, colour, resampler);
    return judged(rows, decoded ? resampler.take() : QImage());
}

// The picture decoded whole at the scale, converted through the profile (one
// that looks at the whole picture first, as a grey one does) and resampled
// to the size.
QImage resampledWhole(JpegRows& rows, const RowColour& colour, QSize size) {
    QImage whole = decodeWhole(rows);
    if (whole.isNull()) return {};
    colour.apply(whole);
    return resampleLanczos3(whole, size);
}

} // namespace

QImage readJpegResampled(const QByteArray& bytes, JpegScale scale, QSize size,
                         FilterThread thread) {
    try {
        JpegRows rows(bytes, scale);
        const RowColour colour{jpegIccProfile(bytes), rows.cmyk()};
        if (!colour.perPixel()) return resampledWhole(rows, colour, size);
        return resampledRows(rows, colour, scale, size, thread);
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegResampled");
        return {};
    }
}

QImage readJpegResampled(PictureFileStream& file, JpegScale scale, QSize size,
                         FilterThread thread) {
    try {
        // The profile comes before the scans, so the head holds it.
        JpegRows rows(file, scale);
        const RowColour colour{jpegIccProfile(file.head()), rows.cmyk()};
        if (!colour.perPixel()) return resampledWhole(rows, colour, size);
        return resampledRows(rows, colour, scale, size, thread);
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegResampled");
        return {};
    }
}

std::optional<QImage> readJpegUpright(const QByteArray& bytes, int orientation) {
    // Upright as stored: TurboJPEG's whole decode into the picture is
    // quicker, and nothing is turned.
    if (orientation < 2 || orientation > 8) return std::nullopt;
    try {
        JpegRows rows(bytes, JpegScale{});
        if (!rows.started()) {
            judged(rows, {});
            return std::nullopt;
        }
        const QSize stored = rows.size();
        const int w = stored.width(), h = stored.height();
        const bool swap = orientation >= 5 && orientation <= 8;
        QImage upright(swap ? stored.transposed() : stored, QImage::Format_RGB32);
        if (upright.isNull()) return std::nullopt;
        uchar* bits = upright.bits();
        const qsizetype stride = upright.bytesPerLine();
        const auto at = [&](int x, int y) {
            return reinterpret_cast<std::uint32_t*>(bits + y * stride) + x;
        };
        // Where stored pixel (c, r) goes, as applyOrientation puts it. A turn
        // writes the strip's rows across the picture's rows: column by column
        // of the strip, so each picture row gets the strip's pixels side by
        // side. The colour is converted once the picture is whole: each
        // pixel maps on its own (a CMYK file's samples too), so turning first
        // changes nothing, and the whole picture converts on several threads.
        const bool decoded =
            decodeStrips(rows, RowColour{}, [&](const QImage& strip, int top, int got) {
                if (swap) {
                    const bool fromRight = orientation == 6 || orientation == 7;
                    const bool flip = orientation == 7 || orientation == 8;
                    const std::uint32_t* from[kStripRows];
                    for (int i = 0; i < got; ++i)
                        from[i] = reinterpret_cast<const std::uint32_t*>(strip.constScanLine(i));
                    // The strip's rows land side by side in each picture row:
                    // rightward from column top, or leftward from h − 1 − top.
                    const int column = fromRight ? h - 1 - top : top;
                    const int step = fromRight ? -1 : 1;
                    for (int c = 0; c < w; ++c) {
                        std::uint32_t* line = at(column, flip ? w - 1 - c : c);
                        for (int i = 0; i < got; ++i)
                            line[i * step] = from[i][c];
                    }
                    return;
                }
                for (int i = 0; i < got; ++i) {
                    const int r = top + i;
                    const auto* from =
                        reinterpret_cast<const std::uint32_t*>(strip.constScanLine(i));
                    switch (orientation) {
                    case 2:
                        std::reverse_copy(from, from + w, at(0, r));
                        break;
                    case 3:
                        std::reverse_copy(from, from + w, at(0, h - 1 - r));
                        break;
                    case 4:
                        std::copy(from, from + w, at(0, h - 1 - r));
                        break;
                    default:
                        std::copy(from, from + w, at(0, r));
                        break;
                    }
                }
            });
        if (!decoded) {
            judged(rows, {});
            return std::nullopt;
        }
        RowColour{jpegIccProfile(bytes), rows.cmyk()}.apply(upright);
        return upright;
    } catch (...) {
        logCaughtFailure(lcPicture, "readJpegUpright");
        return std::nullopt;
    }
}

bool qtHolds(QSize stored, QImage::Format decoded, const QByteArray& handler) {
    const std::int64_t pixels = std::int64_t(stored.width()) * stored.height();
    if (handler == "gif" && pixels > kQtGifMostPixels) return false;
    const std::int64_t bits =
        decoded == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const std::int64_t lineBytes = (std::int64_t(stored.width()) * bits + 31) / 32 * 4;
    return lineBytes * stored.height() <= std::int64_t(kQtAllocationLimitMiB) << 20;
}

int orientationFromQt(QImageIOHandler::Transformations transformation) {
    using T = QImageIOHandler;
    switch (int(transformation)) {
    case T::TransformationNone:
        return 1;
    case T::TransformationMirror:
        return 2;
    case T::TransformationRotate180:
        return 3;
    case T::TransformationFlip:
        return 4;
    case T::TransformationFlipAndRotate90:
        return 5;
    case T::TransformationRotate90:
        return 6;
    case T::TransformationMirrorAndRotate90:
        return 7;
    case T::TransformationRotate270:
        return 8;
    default:
        return 0;
    }
}

namespace {

// JPEG data, bare or as an MNG's JNG: a decode that takes a pass over the
// picture for every scan. Other formats' decodes are bounded by the size
// caps, and a file in hand at a stop is finished.
bool decodesByScans(const QByteArray& bytes) {
    return looksLikeJpeg(bytes) || bytes.startsWith(QByteArrayView("\x8AMNG\r\n\x1A\n", 8));
}

// The bytes Qt's reader decodes, which give out once a stop is asked of this
// thread (decode_stop.h) when they are decoded by scans: the format's
// decoder then meets the end of its data and finishes at once, and what it
// made is dropped. They end as data does, with no bytes read: libmng takes
// the count read as unsigned, and read past its buffer on −1.
class StoppableBuffer : public QBuffer {
public:
    explicit StoppableBuffer(bool stoppable)
        : mStoppable(stoppable) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (mStoppable && DecodeStop::stopNow()) return 0;
        return QBuffer::readData(data, maxSize);
    }

private:
    bool mStoppable;
};

// A TGA by the header check: it has no signature, and Qt's own look at the
// content takes a true-colour one without an identifier for a cursor file.
bool looksLikeTga(const QByteArray& bytes) {
    const std::optional<PictureHeader> header = sniffPicture(QByteArrayView(bytes));
    return header && header->format == PictureFormat::Tga;
}

// The one kind of TGA Qt's handler reads: uncompressed true colour, ending in
// the footer of the format's second version.
bool qtReadsTga(const QByteArray& bytes) {
    static constexpr char kFooter[] = "TRUEVISION-XFILE."; // and its zero byte
    return uchar(bytes[2]) == 2 && bytes.endsWith(QByteArrayView(kFooter, sizeof kFooter));
}

// Every other TGA (run-length coded, colour-mapped, grey, or without the
// footer) through GraphicsMagick's coder, fitted to maxSide as Qt's are.
DecodedPicture tgaThroughMagick(const QByteArray& bytes, int maxSide) {
    DecodedPicture out = decodeWithMagick(bytes, QStringLiteral("TGA"));
    if (out.picture.isNull()) return {};
    if (maxSide > 0 && std::max(out.picture.width(), out.picture.height()) > maxSide)
        out.picture = out.picture.scaled(fittedInto(out.picture.size(), maxSide),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace

DecodedPicture readWithQt(const QByteArray& bytes, int maxSide) {
    initPictureLibraries();
    try {
        const bool stoppable = decodesByScans(bytes);
        if (bytes.isEmpty() || (stoppable && DecodeStop::stopNow())) return {};
        // A TGA goes to Qt's TGA handler by name, when it is of its kind.
        const bool tga = !stoppable && looksLikeTga(bytes);
        if (tga && !qtReadsTga(bytes)) return tgaThroughMagick(bytes, maxSide);
        std::shared_lock<std::shared_mutex> tiffGuard(gLibtiffLock, std::defer_lock);
        if (looksLikeTiff(bytes)) tiffGuard.lock();
        StoppableBuffer buffer(stoppable);
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly)) return {};
        QImageReader reader(&buffer, tga ? QByteArray("tga") : QByteArray());
        reader.setAutoDetectImageFormat(!tga);
        reader.setAutoTransform(false);
        // Some formats learn their size only while decoding; for those the
        // allocation limit set at start-up is the guard.
        const QSize stored = reader.size();
        if (stored.isValid() && !fits(stored)) return {};
        // Within the caps, but more than this reader holds: not decoded.
        if (stored.isValid() && !qtHolds(stored, reader.imageFormat(), reader.format())) return {};
        const bool shrink =
            maxSide > 0 && stored.isValid() && std::max(stored.width(), stored.height()) > maxSide;
        if (shrink && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(fittedInto(stored, maxSide));
        QImage picture = reader.read();
        if (stoppable && DecodeStop::cutShort()) return {};
        if (picture.isNull() && tga) return tgaThroughMagick(bytes, maxSide);
        if (picture.isNull() || !fits(picture.size())) return {};
        if (maxSide > 0 && std::max(picture.width(), picture.height()) > maxSide)
            picture = picture.scaled(fittedInto(picture.size(), maxSide), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
        // Qt's CMYK JPEG comes out as RGB of its own: an RGB profile it
        // reports there belongs to no pixels it gives.
        QByteArray profile = picture.colorSpace().iccProfile();
        if (!profile.isEmpty() && looksLikeJpeg(bytes)) {
            const std::optional<JpegHeader> header = readJpegHeader(bytes);
            if (!header || header->cmyk) profile.clear();
        }
        DecodedPicture out;
        out.picture = inPipelineFormat(std::move(picture), profile);
        out.orientation = orientationFromQt(reader.transformation());
        if (out.picture.isNull()) return {};
        return out;
    } catch (...) {
        logCaughtFailure(lcPicture, "readWithQt");
        return {};
    }
}

QString magickCoderForExtension(const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == QLatin1String("tif") || lower == QLatin1String("tiff"))
        return QStringLiteral("TIFF");
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return QStringLiteral("JPEG");
    if (lower == QLatin1String("gif")) return QStringLiteral("GIF");
    // "xmb" names no format GraphicsMagick knows; it is the X bitmap's "xbm"
    // with two letters exchanged, and the X bitmap is what such files hold.
    if (lower == QLatin1String("xmb")) return QStringLiteral("XBM");
    return {};
}

int orientationFromMagick(int orientationType) {
    // OrientationType counts the EXIF values in order: TopLeft = 1 … LeftBottom = 8.
    constexpr int kTopLeft = 1, kLeftBottom = 8;
    return orientationType >= kTopLeft && orientationType <= kLeftBottom ? orientationType : 0;
}

DecodedPicture readWithMagick(const QByteArray& bytes, const QString& extension) {
    initPictureLibraries();
    try {
        return decodeWithMagick(bytes, magickCoderForExtension(extension));
    } catch (...) {
        logCaughtFailure(lcPicture, "readWithMagick");
        return {};
    }
}

std::optional<int> magickOrientation(const QByteArray& bytes, const QString& extension) {
    initPictureLibraries();
    try {
        if (bytes.isEmpty() || magickCoderForExtension(extension).isEmpty()) return std::nullopt;
        const ImvaroMagickApi* api = magickModule();
        if (!api) return std::nullopt;
        const MagickSession session;
        const MagickImage image(api, magickRead(api, bytes, magickCoderForExtension(extension),
                                                true, "magickOrientation"));
        if (!image.image) return std::nullopt;
        ImvaroMagickInfo info{};
        api->info(image.image, &info);
        return orientationFromMagick(info.orientation);
    } catch (...) {
        logCaughtFailure(lcPicture, "magickOrientation");
        return std::nullopt;
    }
}

} // namespace imvaro::picture
