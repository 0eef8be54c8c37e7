// The readers: Qt's orientation mapping checked against Qt's own Exif and
// TIFF handling, GraphicsMagick's coder choice, orientation and pixels, the
// size caps, and file reading.
#include "platform/picture/decode_stop.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/magick_module.h"
#include "platform/picture/orientation.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

QImage qtAutoTransformed(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// Qt reads the Exif block of a JPEG itself and reports a transformation;
// mapped back it must give the value that was written.
TEST(QtReader, ReportsTheExifValueOfEveryTransformation) {
    const QImage picture = quadrantPicture(40, 30);
    for (int value = 1; value <= 8; ++value) {
        SCOPED_TRACE(value);
        const DecodedPicture decoded = readWithQt(jpegWithOrientation(picture, value));
        ASSERT_FALSE(decoded.picture.isNull());
        EXPECT_EQ(decoded.picture.size(), QSize(40, 30)); // as stored
        EXPECT_EQ(decoded.orientation, value);
    }
}

// TIFF carries the tag in its own header; our correction of what Qt reports
// must match what Qt's own automatic transformation shows.
TEST(QtReader, TiffOrientationMatchesQtsOwnCorrection) {
    using T = QImageIOHandler;
    const T::Transformations all[] = {T::TransformationNone,
                                      T::TransformationMirror,
                                      T::TransformationFlip,
                                      T::TransformationRotate180,
                                      T::TransformationRotate90,
                                      T::TransformationMirrorAndRotate90,
                                      T::TransformationFlipAndRotate90,
                                      T::TransformationRotate270};
    const QImage picture = quadrantPicture(40, 30);
    for (T::Transformations t : all) {
        SCOPED_TRACE(int(t));
        const QByteArray tiff = qtEncoded(picture, "tiff", t);
        ASSERT_FALSE(tiff.isEmpty());
        const DecodedPicture decoded = readWithQt(tiff);
        ASSERT_TRUE(decoded.orientation.has_value());
        EXPECT_TRUE(samePixels(applyOrientation(decoded.picture, *decoded.orientation),
                               qtAutoTransformed(tiff)));
    }
}

TEST(QtReader, ScaledReadFitsTheLongerSide) {
    const DecodedPicture png = readWithQt(qtEncoded(quadrantPicture(300, 200), "png"), 120);
    EXPECT_EQ(png.picture.size(), QSize(120, 80));
    EXPECT_EQ(cornersOf(png.picture), expectedCorners(1));
    const DecodedPicture jpeg = readWithQt(jpegWithOrientation(quadrantPicture(300, 200), 6), 120);
    EXPECT_EQ(jpeg.picture.size(), QSize(120, 80)); // stored orientation, scaled
    EXPECT_EQ(jpeg.orientation, 6);
    EXPECT_EQ(readWithQt(qtEncoded(quadrantPicture(60, 40), "png"), 120).picture.size(),
              QSize(60, 40));
}

// Every kind of TGA the header check admits is read, as stored and upright,
// whole and fitted, nothing noted: the kind Qt's TGA handler reads (plain
// true colour with the version 2 footer) by it, named, not by the cursor
// handler its first bytes fit; the rest by GraphicsMagick's coder.
TEST(QtReader, ReadsEveryKindOfTga) {
    const QImage picture = quadrantPicture(40, 30);
    const struct {
        const char* what;
        int kind, depth, descriptor;
        bool footer;
    } cases[] = {
        {"true colour", 2, 24, 0x00, false},
        {"true colour, version 2", 2, 24, 0x00, true},
        {"with alpha, top-down", 2, 32, 0x28, false},
        {"with alpha, top-down, version 2", 2, 32, 0x28, true},
        {"run-length coded", 10, 24, 0x00, false},
        {"run-length coded, version 2, top-down", 10, 24, 0x20, true},
        {"grey", 3, 8, 0x00, false},
        {"run-length coded grey", 11, 8, 0x20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray tga = tgaOf(picture, c.kind, c.depth, c.descriptor, c.footer);
        ASSERT_EQ(sniffPicture(tga)->format, PictureFormat::Tga);
        const DecodedPicture read = readWithQt(tga);
        ASSERT_EQ(read.picture.size(), picture.size());
        EXPECT_LE(read.orientation.value_or(-1), 1);
        if (c.depth == 8) {
            for (const QPoint at : {QPoint(5, 5), QPoint(35, 5), QPoint(5, 25), QPoint(35, 25)})
                EXPECT_NEAR(qGray(read.picture.pixel(at)), qGray(picture.pixel(at)), 2);
        } else {
            EXPECT_EQ(cornersOf(read.picture), expectedCorners(1));
        }
        EXPECT_EQ(readWithQt(tga, 20).picture.size(), QSize(20, 15));
    }
}

// What Qt's reader may hold: every picture within the caps at up to eight
// bytes a pixel (16 bits a channel), but no GIF of 16384 x 16384 pixels or
// more, and nothing of more bytes a pixel beyond its allocation limit.
TEST(QtReader, HoldsEveryPictureWithinTheCapsOfUpTo16BitsAChannel) {
    const struct {
        QSize size;
        QImage::Format decoded;
        const char* handler;
        bool holds;
    } cases[] = {
        {{12000, 12000}, QImage::Format_RGBX64, "png", true},
        {{16384, 16384}, QImage::Format_RGBA64, "png", true},
        {{kMaxSide, int(kMaxPixels / kMaxSide)}, QImage::Format_RGBA64, "tiff", true},
        {{16384, 16384}, QImage::Format_ARGB32, "bmp", true},
        {{16384, 16384}, QImage::Format_Invalid, "webp", true},
        {{16384, 16383}, QImage::Format_Invalid, "gif", true},
        {{16384, 16384}, QImage::Format_Invalid, "gif", false},
        {{12000, 12000}, QImage::Format_RGBA32FPx4, "tiff", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtHolds(c.size, c.decoded, c.handler), c.holds)
            << c.size.width() << "x" << c.size.height() << " " << c.handler;
}

// A GIF whose screen and image declare the size, with a few bytes of data.
QByteArray gifDeclaring(int width, int height) {
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) {
        gif += char(v & 0xFF);
        gif += char((v >> 8) & 0xFF);
    };
    le16(width);
    le16(height);
    gif += QByteArray("\x80\0\0", 3);           // a table of two colours
    gif += QByteArray("\0\0\0\xFF\xFF\xFF", 6); // black, white
    gif += ',';
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    gif += QByteArray("\0\x02\x02\x44\x01\0;", 7); // code size 2, one block of data
    return gif;
}

// A GIF within the caps that Qt's GIF reader will not take (16384 x 16384)
// reads as nothing.
TEST(QtReader, AGifBeyondQtsGifReaderReadsAsNothing) {
    const QByteArray atTheCap = gifDeclaring(16384, 16384);
    ASSERT_TRUE(checkPictureBytes(atTheCap).bytes.size());
    EXPECT_TRUE(readWithQt(atTheCap).picture.isNull());
    EXPECT_TRUE(readPictureBytes(atTheCap).isNull());
    EXPECT_EQ(readWithQt(gifDeclaring(64, 48)).picture.size(), QSize(64, 48));
}

// Pictures of 16 bits a channel, with and without alpha, over several bands
// of rows: the pipeline's picture is Qt's own conversion of the decode.
TEST(QtReader, SixteenBitsAChannelReadAsQtConvertsThem) {
    QImage deep(90, 150, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y,
                               QColor::fromRgba64(quint16(x * 700), quint16(y * 430),
                                                  quint16((x + y) * 270),
                                                  quint16(65535 - y * 300)));
    for (const QImage::Format format : {QImage::Format_RGBX64, QImage::Format_RGBA64}) {
        SCOPED_TRACE(int(format));
        const QByteArray png = qtEncoded(deep.convertToFormat(format), "png");
        const QImage read = readWithQt(png).picture;
        const QImage wanted = qtAutoTransformed(png).convertToFormat(
            format == QImage::Format_RGBA64 ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
        EXPECT_TRUE(samePixels(read, wanted));
    }
}

// PNG's chunk checksum (CRC-32, reflected polynomial 0xEDB88320).
quint32 pngCrc(const char* data, qsizetype size) {
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= uchar(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims 20000 × 20000, with a correct header checksum.
QByteArray oversizedPng() {
    QByteArray png = qtEncoded(quadrantPicture(8, 8), "png");
    const qsizetype ihdr = png.indexOf("IHDR");
    const auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(ihdr + 4, 20000);
    put32(ihdr + 8, 20000);
    put32(ihdr + 17, pngCrc(png.constData() + ihdr, 17));
    return png;
}

TEST(QtReader, RefusesOversizedAndBadInput) {
    EXPECT_TRUE(readWithQt(oversizedPng()).picture.isNull());
    EXPECT_TRUE(readWithQt(oversizedPng(), 120).picture.isNull());
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray(3000, 'q'), qtEncoded(quadrantPicture(64, 64), "png").left(80)})
        EXPECT_TRUE(readWithQt(bytes).picture.isNull()) << bytes.size();
}

// An MNG's JNGs are read by Qt's reader, progressive ones too, and a stop
// ends the read at its next read of the data, wherever it falls: the data
// ends there, as at the end of a file (libmng took the −1 of a failed read
// for a count of bytes, and read past its buffer).
TEST(QtReader, ReadsJngsAndStopsAtAnyRead) {
    const QImage picture = quadrantPicture(96, 64);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        const QByteArray jpeg = jpegOf(picture, 90, progressive ? TJFLAG_PROGRESSIVE : 0);
        const DecodedPicture read = readWithQt(mngWithJng(jpeg, picture.size(), progressive));
        ASSERT_FALSE(read.picture.isNull());
        EXPECT_EQ(cornersOf(read.picture), expectedCorners(1));
    }
    // Twenty frames at delay 0, all of them the first frame, over many reads.
    const QByteArray frame = jpegOf(photoLike(256, 256));
    QByteArray frames = framChunk(1, 0);
    for (int i = 0; i < 20; ++i)
        frames += jngLayer(frame, {256, 256}, false);
    const QByteArray mng = mngOf({256, 256}, frames);
    ASSERT_GT(mng.size(), 64 * 1024);
    EXPECT_FALSE(readWithQt(mng).picture.isNull());
    for (int stopAt = 2; stopAt <= 12; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        const DecodeStop stop([&] { return ++asked >= stopAt; });
        EXPECT_TRUE(readWithQt(mng).picture.isNull());
        EXPECT_TRUE(DecodeStop::cutShort());
    }
}

// Bytes held in memory are read with a file's guards: refused before any
// decoder for too many scans, a size beyond the caps or the caller's most
// pixels, or no picture at all; otherwise decoded as stored.
TEST(PictureBytes, AreReadWithAFilesGuards) {
    const QImage picture = quadrantPicture(24, 16);
    const struct {
        const char* what;
        QByteArray bytes;
        std::int64_t maxPixels;
    } refused[] = {
        {"too many scans", jpegWithScans(picture, kMaxJpegScans + 1), kMaxPixels},
        {"beyond the caps", oversizedPng(), kMaxPixels},
        {"beyond the caller's most", qtEncoded(picture, "png"), 24 * 16 - 1},
        {"no picture", QByteArray(3000, 'q'), kMaxPixels},
        {"nothing", QByteArray(), kMaxPixels},
        {"cut in its header", qtEncoded(picture, "png").left(20), kMaxPixels},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(readPictureBytes(c.bytes, c.maxPixels).isNull());
    }
    for (const QByteArray& bytes : {jpegWithScans(picture, kMaxJpegScans),
                                    qtEncoded(picture, "png"), qtEncoded(picture, "bmp")})
        EXPECT_EQ(readPictureBytes(bytes, 24 * 16).size(), picture.size());
}

TEST(Magick, CoderComesFromTheExtensionOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"tif", "TIFF"}, {"TIFF", "TIFF"}, {"jpg", "JPEG"}, {"JPEG", "JPEG"}, {"gif", "GIF"},
        {"xmb", "XBM"},  {"png", ""},      {"", ""},        {"ps", ""},       {"tiff.gz", ""}};
    for (const auto& [extension, coder] : cases)
        EXPECT_EQ(magickCoderForExtension(extension), QString(coder)) << extension;
}

TEST(Magick, ReadsEachCoderWithItsOrientation) {
    const QImage picture = quadrantPicture(40, 30);
    for (int value = 0; value <= 8; ++value) {
        SCOPED_TRACE(value);
        const QByteArray tiff = magickEncoded(picture, "TIFF", value);
        const DecodedPicture decoded = readWithMagick(tiff, "tif");
        ASSERT_EQ(decoded.picture.size(), QSize(40, 30));
        EXPECT_EQ(cornersOf(decoded.picture), expectedCorners(1));
        EXPECT_EQ(decoded.orientation, value);
        EXPECT_EQ(magickOrientation(tiff, "TIFF"), decoded.orientation);
    }
    EXPECT_EQ(cornersOf(readWithMagick(jpegOf(picture), "jpeg").picture), expectedCorners(1));
    EXPECT_EQ(cornersOf(readWithMagick(magickEncoded(picture, "GIF"), "gif").picture),
              expectedCorners(1));
    const QImage bitmap = readWithMagick(qtEncoded(picture, "xbm"), "xmb").picture;
    EXPECT_EQ(bitmap.size(), QSize(40, 30));
}

TEST(Magick, KeepsTransparency) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 0));
    picture.setPixel(1, 1, qRgb(255, 0, 0));
    const QImage read = readWithMagick(magickEncoded(picture, "GIF"), "gif").picture;
    ASSERT_EQ(read.size(), QSize(4, 2));
    EXPECT_TRUE(read.hasAlphaChannel());
    EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);
    EXPECT_EQ(read.pixel(1, 1), qRgb(255, 0, 0));
}

// The coder is never chosen by content: a PNG or a PostScript program named
// .tif goes to the TIFF coder and is refused (so no delegate is started).
TEST(Magick, RefusesContentOfAnotherFormat) {
    const QByteArray png = qtEncoded(quadrantPicture(8, 8), "png");
    const QByteArray postscript("%!PS-Adobe-3.0\n0 0 moveto showpage\n");
    for (const char* extension : {"tif", "gif", "jpg", "xmb", "png"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(readWithMagick(png, extension).picture.isNull());
        EXPECT_TRUE(readWithMagick(postscript, extension).picture.isNull());
        EXPECT_FALSE(magickOrientation(png, extension).has_value());
    }
    EXPECT_TRUE(readWithMagick(QByteArray(5000, '\0'), "tif").picture.isNull());
    EXPECT_TRUE(readWithMagick(QByteArray(), "tif").picture.isNull());
}

// The module is ours or nothing: a missing file, a file that is no library,
// a library without the entry point load as no module, and never crash.
TEST(MagickModule, OnlyOurModuleLoads) {
    const testsupport::TempDir dir;
    Dl_info turbo{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&tjInitDecompress), &turbo), 0);
    const std::string notALibrary = dir.write("libimvaro_magick.so", "not a library").toStdString();
    for (const std::string& path :
         {dir.file("none.so").toStdString(), notALibrary, std::string(turbo.dli_fname)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loadMagickModule(path), nullptr);
    }
    // This build's module, found from the test's own place in the build tree.
    ASSERT_NE(magickModule(), nullptr);
    EXPECT_EQ(magickModule()->version, kImvaroMagickVersion);
    EXPECT_NE(magickModuleHandle(), nullptr);
}

// Without the module the last resort reads nothing.
TEST(MagickModule, WithoutItTheLastResortReadsNothing) {
    const QByteArray tiff = magickEncoded(quadrantPicture(40, 30), "TIFF", 6);
    ASSERT_EQ(readWithMagick(tiff, "tif").picture.size(), QSize(40, 30));
    const ScopedMagickModule none(nullptr);
    EXPECT_TRUE(readWithMagick(tiff, "tif").picture.isNull());
    EXPECT_EQ(magickOrientation(tiff, "tif"), std::nullopt);
    EXPECT_EQ(magickModuleHandle(), nullptr);
}

// An X bitmap with all its bits, so only the size can make it fail.
QByteArray xbitmap(int width, int height) {
    QByteArray text = "#define b_width " + QByteArray::number(width) + "\n#define b_height " +
                      QByteArray::number(height) + "\nstatic char b_bits[] = {\n";
    const qsizetype bytes = qsizetype((width + 7) / 8) * height;
    for (qsizetype i = 0; i < bytes; ++i)
        text += i + 1 < bytes ? "0x55," : "0x55};\n";
    return text;
}

TEST(Magick, RefusesPicturesBeyondTheCaps) {
    EXPECT_EQ(readWithMagick(xbitmap(kMaxSide, 2), "xmb").picture.size(), QSize(kMaxSide, 2));
    EXPECT_TRUE(readWithMagick(xbitmap(kMaxSide + 1, 2), "xmb").picture.isNull());
}

TEST(JpegReader, CmykFilesComeWithTheirOrientation) {
    // A CMYK JPEG made with TurboJPEG (stored as YCCK).
    const int w = 24, h = 16;
    QByteArray cmyk(w * h * 4, char(0));
    for (qsizetype i = 0; i < cmyk.size(); i += 4)
        cmyk[i] = char(200);
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(handle, reinterpret_cast<const unsigned char*>(cmyk.constData()), w,
                          w * 4, h, TJPF_CMYK, &buffer, &size, TJSAMP_444, 90, 0),
              0);
    const QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    tjFree(buffer);
    tjDestroy(handle);
    const DecodedPicture decoded = readJpeg(withApp1(jpeg, exifPayload(8)));
    EXPECT_EQ(decoded.picture.size(), QSize(w, h));
    EXPECT_EQ(decoded.orientation, 8);
}

// The picture with its red and green exchanged: what swappedCmykProfile
// makes of the plain conversion.
QImage redAndGreenExchanged(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgb(qGreen(line[x]), qRed(line[x]), qBlue(line[x]));
    }
    return out;
}

// CMYK and YCCK files, baseline and progressive, are read by the row decoder
// whole, as thumbnails and at a DCT scale: without a profile in the colours
// Qt's reader gave them; through a CMYK profile (one that trades cyan ink
// for magenta), those colours with red and green exchanged.
TEST(JpegReader, CmykFilesReadInQtsColoursOrThroughTheirProfile) {
    const QImage photo = photoLike(160, 120);
    const struct {
        const char* what;
        J_COLOR_SPACE stored;
        int scans;
    } cases[] = {
        {"CMYK", JCS_CMYK, 0},
        {"YCCK", JCS_YCCK, 0},
        {"progressive CMYK", JCS_CMYK, 40},
        {"progressive YCCK", JCS_YCCK, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plain = cmykJpeg(photo, c.stored, c.scans);
        ASSERT_FALSE(plain.isEmpty());
        const QByteArray profiled = withIccProfile(plain, swappedCmykProfile());
        // What the file read as before: Qt's reader's conversion.
        const QImage before = readWithQt(plain).picture;
        ASSERT_EQ(before.size(), photo.size());
        EXPECT_GE(psnr(before, photo), 30.0);
        const QImage swapped = redAndGreenExchanged(before);

        const QImage whole = readJpeg(plain).picture;
        ASSERT_EQ(whole.size(), photo.size());
        EXPECT_EQ(whole.format(), QImage::Format_RGB32);
        EXPECT_LE(largestDifference(whole, before), 1);
        const QImage throughProfile = readJpeg(profiled).picture;
        ASSERT_EQ(throughProfile.size(), photo.size());
        EXPECT_GE(psnr(throughProfile, swapped), 35.0);

        const QImage thumb = readJpeg(profiled, 60).picture;
        ASSERT_EQ(thumb.size(), QSize(60, 45));
        EXPECT_GE(
            psnr(thumb, swapped.scaled(60, 45, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
            35.0);
        const QImage half = readJpegAtScale(plain, {1, 2}).picture;
        ASSERT_EQ(half.size(), QSize(80, 60));
        EXPECT_GE(
            psnr(half, before.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
            40.0);
    }
}

TEST(JpegReader, OrientationComesWithThePicture) {
    const DecodedPicture full = readJpeg(jpegWithOrientation(quadrantPicture(300, 200), 3));
    EXPECT_EQ(full.picture.size(), QSize(300, 200));
    EXPECT_EQ(full.orientation, 3);
    const DecodedPicture thumb = readJpeg(jpegWithOrientation(quadrantPicture(300, 200), 3), 120);
    EXPECT_EQ(thumb.picture.size(), QSize(120, 80));
    EXPECT_EQ(thumb.orientation, 3);
    EXPECT_TRUE(readJpeg(QByteArray(300, 'j')).picture.isNull());
}

TEST(FileBytes, OnlyRegularPictureFilesAreRead) {
    const testsupport::TempDir dir;
    const QByteArray png = qtEncoded(quadrantPicture(8, 8), "png");
    const QString file = dir.write("a.jpg", png);
    using imvaro::FolderItem;
    EXPECT_EQ(readFileBytes(FolderItem(file)), png);
    EXPECT_TRUE(readFileBytes(FolderItem(dir.write("b.jpg", "12345"))).isEmpty());
    EXPECT_TRUE(readFileBytes(FolderItem(dir.path())).isEmpty());
    EXPECT_TRUE(readFileBytes(FolderItem(dir.file("missing.jpg"))).isEmpty());
    EXPECT_TRUE(readFileBytes(FolderItem()).isEmpty());
    EXPECT_TRUE(readFileBytes(FolderItem("/dev/zero")).isEmpty());
}

// A thumbnail of a file cut short in its data is what its data gives, also
// where it comes from the camera's preview; a file refused by its header
// gives none.
TEST(Thumbnails, DamagedFilesGiveOneRefusedFilesNone) {
    const testsupport::TempDir dir;
    const QByteArray jpeg = jpegOf(quadrantPicture(600, 400));
    const QByteArray previewed =
        withApp1(jpeg, exifPayload(1, EXIF_BYTE_ORDER_INTEL, jpegOf(quadrantPicture(160, 107))));
    QByteArray hugePng("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\x00\x01\x11\x70\x00\x01\x11\x70", 24);
    hugePng.append(QByteArray(9, '\0'));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"good.jpg", jpeg, true},
        {"cut.jpg", jpeg.left(jpeg.size() * 2 / 3), true},
        {"previewed.jpg", previewed, true},
        {"previewed-cut.jpg", previewed.left(previewed.size() - jpeg.size() / 3), true},
        {"headers-only.jpg", jpeg.left(20), false},
        {"text.jpg", "Not a picture, whatever its name says.", false},
        {"huge.png", hugePng, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const imvaro::FolderItem file(dir.write(c.name, c.bytes));
        const QByteArray bytes = readFileBytes(file);
        const QImage thumbnail =
            (looksLikeJpeg(bytes) ? readJpeg(bytes, 120) : readWithQt(bytes, 120)).picture;
        EXPECT_EQ(!thumbnail.isNull(), c.decodes);
    }
}

} // namespace
