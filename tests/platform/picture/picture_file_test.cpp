// Deciding from the header: formats and declared sizes from the first bytes,
// what is refused unread, the size caps, pictures with no data after their
// headers, and what reading a file costs in bytes.
#include "platform/picture/limits.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;
using imvaro::FolderItem;

// A JPEG segment with the marker and payload, length field included.
QByteArray segment(uchar marker, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    s.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
    return s + payload;
}

// Where the first scan's entropy-coded data begins.
qsizetype scanDataStart(const QByteArray& jpeg) {
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    return sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
}

// The classic 1 × 1 GIF, and where its image data begins.
const QByteArray kTinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
                          "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                          35);
constexpr qsizetype kTinyGifData = 30; // after the minimum code size byte

QByteArray bigEndianTiffHeader(quint16 width, quint32 height) {
    QByteArray t("MM\0*\0\0\0\x08\0\x02", 10);
    // ImageWidth as SHORT, ImageLength as LONG.
    t += QByteArray("\x01\x00\x00\x03\x00\x00\x00\x01", 8);
    t += char(width >> 8);
    t += char(width & 0xFF);
    t += QByteArray(2, '\0');
    t += QByteArray("\x01\x01\x00\x04\x00\x00\x00\x01", 8);
    for (int shift = 24; shift >= 0; shift -= 8)
        t += char((height >> shift) & 0xFF);
    return t + QByteArray(4, '\0');
}

TEST(PictureFile, FormatAndSizeComeFromTheHeader) {
    const QImage picture = quadrantPicture(37, 23);
    const QByteArray jpeg = jpegOf(picture);
    // Segments enough to put the frame header far past the first read.
    QByteArray padded = jpeg.left(2);
    for (int i = 0; i < 12; ++i)
        padded += segment(0xE2, QByteArray(60000, char('a' + i)));
    padded += jpeg.mid(2);
    const struct {
        const char* label;
        QByteArray bytes;
        PictureFormat format;
    } cases[] = {
        {"jpeg", jpeg, PictureFormat::Jpeg},
        {"jpeg, long segments first", padded, PictureFormat::Jpeg},
        // Damaged files carry stray bytes between segments; decoders skip them.
        {"jpeg, stray bytes", jpeg.left(2) + QByteArray("\0\0\xFF\0\x12", 5) + jpeg.mid(2),
         PictureFormat::Jpeg},
        {"png", qtEncoded(picture, "png"), PictureFormat::Png},
        {"gif", magickEncoded(picture, "GIF"), PictureFormat::Gif},
        {"tiff (Qt)", qtEncoded(picture, "tiff"), PictureFormat::Tiff},
        {"tiff (GraphicsMagick)", magickEncoded(picture, "TIFF"), PictureFormat::Tiff},
        {"tiff, big-endian", bigEndianTiffHeader(37, 23), PictureFormat::Tiff},
        {"bmp", qtEncoded(picture, "bmp"), PictureFormat::Bmp},
        {"webp", qtEncoded(picture, "webp"), PictureFormat::WebP},
        {"ico", qtEncoded(picture, "ico"), PictureFormat::Ico},
        {"ppm", qtEncoded(picture, "ppm"), PictureFormat::Pnm},
        {"pbm", qtEncoded(picture, "pbm"), PictureFormat::Pnm},
        {"xbm", qtEncoded(picture, "xbm"), PictureFormat::Xbm},
        {"xpm", qtEncoded(picture, "xpm"), PictureFormat::Xpm},
        {"tga", magickEncoded(picture, "TGA"), PictureFormat::Tga},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::optional<PictureHeader> header = sniffPicture(c.bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, 37);
        EXPECT_EQ(header->height, 23);
    }
}

TEST(PictureFile, NonPicturesAndBrokenHeadersAreRefused) {
    const QByteArray png = qtEncoded(quadrantPicture(8, 8), "png");
    const QByteArray jpeg = jpegOf(quadrantPicture(8, 8));
    const std::pair<const char*, QByteArray> cases[] = {
        {"zeros", QByteArray(8192, '\0')},
        {"text", QByteArray("Dear reader,\nthis is no picture.\n")},
        {"video", QByteArray("\0\0\0\x18"
                             "ftypmp42\0\0\0\0mp42isom",
                             24) +
                      QByteArray(4000, 'v')},
        {"pdf", QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")},
        {"zip", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) + QByteArray(100, 'z')},
        {"empty", QByteArray()},
        {"png cut in its header", png.left(20)},
        {"png whose first chunk is not IHDR", png.left(12) + "IDAT" + png.mid(16)},
        {"jpeg cut before its frame", jpeg.left(jpeg.indexOf("\xFF\xC0"))},
        {"jpeg with a zero size", withJpegFrameSize(jpeg, 0, 8)},
        {"gif with no size", QByteArray("GIF89a\0\0\0\0\0\0\0", 13)},
        {"tiff pointing past its end", QByteArray("II*\0\xFF\xFF\0\0", 8) + QByteArray(64, 't')},
        {"bmp with an unknown header",
         QByteArray("BM") + QByteArray(12, '\0') + "\x07" + QByteArray(20, '\x01')},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_FALSE(sniffPicture(bytes).has_value()) << label;
}

TEST(PictureFile, FileSizeCaps) {
    EXPECT_TRUE(fileSizeAllowed(kFileAllowance + 64, 1, 1));
    EXPECT_FALSE(fileSizeAllowed(kFileAllowance + 65, 1, 1));
    EXPECT_TRUE(fileSizeAllowed(200'000'000, 6000, 4000));
    EXPECT_FALSE(fileSizeAllowed(kMaxFileBytes + 1, 16000, 16000)); // the absolute cap
    EXPECT_FALSE(fileSizeAllowed(100, 70000, 1));                   // a size beyond the caps
    EXPECT_FALSE(fileSizeAllowed(-1, 1, 1));
}

TEST(PictureFile, JpegAndGifNeedDataAfterTheirHeaders) {
    const QByteArray jpeg = jpegOf(quadrantPicture(64, 64));
    const qsizetype data = scanDataStart(jpeg);
    EXPECT_TRUE(hasPictureData(PictureFormat::Jpeg, jpeg));
    EXPECT_TRUE(hasPictureData(PictureFormat::Jpeg, jpeg.left(data + 40)));
    EXPECT_FALSE(hasPictureData(PictureFormat::Jpeg, jpeg.left(data)));
    EXPECT_FALSE(hasPictureData(PictureFormat::Jpeg, jpeg.left(data) + "\xFF\xD9"));
    EXPECT_FALSE(hasPictureData(PictureFormat::Jpeg, jpeg.left(data - 3)));

    EXPECT_TRUE(hasPictureData(PictureFormat::Gif, kTinyGif));
    EXPECT_TRUE(hasPictureData(PictureFormat::Gif, kTinyGif.left(kTinyGifData + 2)));
    EXPECT_FALSE(hasPictureData(PictureFormat::Gif, kTinyGif.left(kTinyGifData)));
    EXPECT_FALSE(hasPictureData(PictureFormat::Gif, kTinyGif.left(13 + 6) + ";"));
    EXPECT_TRUE(hasPictureData(PictureFormat::Gif, magickEncoded(quadrantPicture(9, 9), "GIF")));
    EXPECT_TRUE(hasPictureData(PictureFormat::Png, QByteArray("anything")));
}

// A JPEG beyond the scan limit is read by no reader: the JPEG readers would
// refuse it, and Qt's reader, which has no limit, is never handed its bytes.
TEST(PictureFile, AJpegBeyondTheScanLimitIsReadByNoReader) {
    const testsupport::TempDir dir;
    const QImage picture = quadrantPicture(48, 40);
    const QByteArray atLimit = jpegWithScans(picture, kMaxJpegScans);
    const QByteArray beyond = jpegWithScans(picture, kMaxJpegScans + 1);
    ASSERT_FALSE(atLimit.isEmpty());
    ASSERT_FALSE(beyond.isEmpty());
    // Qt's reader takes the file beyond the limit: it would be the fall-back.
    ASSERT_FALSE(QImage::fromData(beyond, "JPEG").isNull());
    // The scan data's stuffed bytes and the segments between scans are no scans.
    ASSERT_TRUE(
        jpegScansWithinLimit(jpegOf(testsupport::patternImage(64, 64), 95, TJFLAG_PROGRESSIVE)));
    const struct {
        const char* label;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"at the limit", atLimit, true},
        {"one scan beyond", beyond, false},
        {"many beyond", jpegWithScans(picture, 768), false},
        {"at the limit, with a second picture after its end",
         atLimit + jpegWithScans(picture, kMaxJpegScans), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(jpegScansWithinLimit(c.bytes), c.read);
        const PictureFile read = readPictureFile(FolderItem(dir.write("scans.jpg", c.bytes)));
        EXPECT_EQ(read.isNull(), !c.read);
    }
    EXPECT_FALSE(decodeJpeg(atLimit).isNull());
}

// Inside an MNG each JNG's colour and alpha data are walked as one JPEG
// each, whatever chunks they are split over, up to the end of the first
// frame. Sequential and progressive data are read; data beyond the scan
// limit is refused, by the read and the check of held bytes alike.
TEST(PictureFile, TheJpegOfAJngInsideAnMngIsHeldToTheScanLimit) {
    const testsupport::TempDir dir;
    const QImage picture = quadrantPicture(48, 40);
    const QSize size = picture.size();
    const QByteArray baseline = jpegOf(picture);
    const QByteArray componentScans = jpegWithComponentScans(picture);
    const QByteArray fewScans = jpegOf(picture, 90, TJFLAG_PROGRESSIVE);
    const QByteArray atLimit = jpegWithScans(picture, kMaxJpegScans);
    const QByteArray beyond = jpegWithScans(picture, kMaxJpegScans + 1);
    // Progressive scans under a frame marked sequential (SOF2 made SOF1):
    // more scans than components, each of them a pass of its own.
    QByteArray markedSequential = jpegWithScans(picture, 40);
    const qsizetype frame = markedSequential.indexOf("\xFF\xC2");
    ASSERT_GT(frame, 0);
    markedSequential[frame + 1] = char(0xC1);
    // The JDAT chunks of the JNG holding the JPEG turned into JDAA chunks.
    const auto asAlpha = [](QByteArray mng) {
        for (qsizetype at = 0; (at = mng.indexOf("JDAT", at)) >= 0;)
            mng.replace(at, 4, "JDAA");
        return mng;
    };
    const auto jng = [&](const QByteArray& jpeg, qsizetype chunkBytes = qsizetype(1) << 24) {
        return mngWithJng(jpeg, size, jpeg != baseline && jpeg != componentScans, chunkBytes);
    };
    // The first MNG's JNG followed by the second's, in one file: the first
    // ends the first frame, at the default delay of a tick.
    const auto twoJngs = [](const QByteArray& first, const QByteArray& second) {
        return first.left(first.size() - 12) + second.mid(8);
    };
    // The MNG with every frame's delay 0: all its layers make the first.
    const auto atDelayZero = [](const QByteArray& mng) {
        constexpr qsizetype kMhdrEnd = 8 + 40;
        return mng.left(kMhdrEnd) + framChunk(1, 0) + mng.mid(kMhdrEnd);
    };
    // The JNG's colour data with the other JPEG's as its alpha: the second
    // MNG's data chunks (after its signature, MHDR and JHDR, before its IEND
    // and MEND) put before the first's IEND.
    const auto withAlpha = [&](const QByteArray& colour, const QByteArray& alpha) {
        constexpr qsizetype kHead = 8 + 40 + 28, kTail = 12 + 12;
        const QByteArray first = jng(colour), second = asAlpha(jng(alpha));
        return first.left(first.size() - kTail) + second.mid(kHead, second.size() - kHead - kTail) +
               first.right(kTail);
    };
    const QByteArray sequential = jng(baseline);
    ASSERT_GT(sequential.size() - 150, sequential.indexOf("\xFF\xDA"));
    constexpr bool kRead = true, kRefused = false;
    const struct {
        const char* label;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"sequential", sequential, kRead},
        {"sequential over many chunks", jng(baseline, 100), kRead},
        {"sequential, a scan per component", jng(componentScans), kRead},
        {"sequential with a sequential alpha", withAlpha(baseline, baseline), kRead},
        {"two sequential", twoJngs(jng(baseline), jng(componentScans)), kRead},
        {"sequential, cut short inside its data", sequential.left(sequential.size() - 150), kRead},
        {"progressive of few scans", jng(fewScans), kRead},
        {"progressive at the limit", jng(atLimit), kRead},
        // Each JNG is a picture of its own: its scans are not added to another's.
        {"two progressive at the limit", atDelayZero(twoJngs(jng(atLimit), jng(atLimit))), kRead},
        {"progressive scans in a sequential frame", jng(markedSequential), kRead},
        {"sequential with a progressive alpha", withAlpha(baseline, fewScans), kRead},
        {"progressive, cut short inside its data", jng(beyond).left(4000), kRead},
        {"beyond", jng(beyond), kRefused},
        {"beyond over many chunks", jng(beyond, 500), kRefused},
        {"beyond in its alpha", asAlpha(jng(beyond, 500)), kRefused},
        {"beyond, its IEND cut off", jng(beyond).left(jng(beyond).size() - 24), kRefused},
        // Beyond the limit answers for the file when its reader decodes it ...
        {"progressive, then beyond, at delay 0", atDelayZero(twoJngs(jng(fewScans), jng(beyond))),
         kRefused},
        // ... and not in a frame after the first, which Qt's reader never decodes.
        {"progressive, then beyond in the next frame", twoJngs(jng(fewScans), jng(beyond)), kRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(mngDemand(c.bytes).withinScanLimit, c.read);
        const PictureFile read = readPictureFile(FolderItem(dir.write("jng.mng", c.bytes)));
        EXPECT_EQ(read.isNull(), !c.read);
        EXPECT_EQ(checkPictureBytes(c.bytes).isNull(), !c.read);
    }
}

// What an MNG asks of its reader up to the end of its first frame is what
// it is checked against: every layer within the caps, and the work of its
// layers, loops and JPEG scans within kMaxMngWork, before libmng sees it.
// A frame ends after a layer shown with a delay (framing mode 1), or at the
// FRAM after layers shown with one (mode 3).
TEST(PictureFile, AnMngIsCheckedByWhatItsFirstFrameAsks) {
    const testsupport::TempDir dir;
    const QByteArray layer64 = pngLayer(qtEncoded(quadrantPicture(64, 64), "png"));
    const QSize canvas(64, 64);
    // A small JPEG of many scans in a JNG declaring 1000 × 1000: a million
    // pixels a scan.
    const QByteArray manyScans = jpegWithScans(quadrantPicture(48, 40), 400);
    const QByteArray fewScans = jpegOf(quadrantPicture(48, 40), 90, TJFLAG_PROGRESSIVE);
    QByteArray manyLayers;
    for (int i = 0; i < 600; ++i)
        manyLayers += declaredLayer(512, 512);
    const QByteArray aLoopAround = loopChunk(0, 10'000'000) + layer64 + endlChunk(0);
    const QByteArray nestedLoops =
        loopChunk(0, 0x7FFFFFFF) + loopChunk(1, 0x7FFFFFFF) + layer64 + endlChunk(1) + endlChunk(0);
    const QByteArray hidden = pngChunk("DEFI", QByteArray("\0\x01\x01", 3));
    const QByteArray show = pngChunk("SHOW", QByteArray("\0\x01", 2));
    constexpr bool kRead = true, kRefused = false;
    const struct {
        const char* label;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"one layer", mngOf(canvas, layer64), kRead},
        // width × height × 4 past 32 bits: libmng wrote past its buffer.
        {"a layer past the caps", mngOf({16, 16}, declaredLayer(32768, 32769)), kRefused},
        {"a layer of the caps on a canvas of one pixel", mngOf({1, 1}, declaredLayer(16384, 16384)),
         kRefused},
        {"a layer past the caps after the first frame",
         mngOf(canvas, layer64 + declaredLayer(32768, 32769)), kRead},
        {"600 layers of 512² at delay 0", mngOf({512, 512}, framChunk(1, 0) + manyLayers),
         kRefused},
        {"600 layers of 512², one a frame", mngOf({512, 512}, manyLayers), kRead},
        // As GraphicsMagick and ImageMagick write an animation: repeated for
        // ever with a delay, a global palette, a layer placed.
        {"600 layers of 512² as animations are written",
         mngOf({512, 512}, pngChunk("TERM", QByteArray("\3\0\0\0\0\1\x7F\xFF\xFF\xFF", 10)) +
                               pngChunk("PLTE", QByteArray(3, '\0')) +
                               pngChunk("DEFI", QByteArray("\0\0\0\0\0\0\0\5\0\0\0\5", 12)) +
                               manyLayers),
         kRead},
        {"a loop of 10 million at delay 0", mngOf(canvas, framChunk(1, 0) + aLoopAround), kRefused},
        {"nested loops at delay 0", mngOf(canvas, framChunk(1, 0) + nestedLoops), kRefused},
        {"nested loops, one layer a frame", mngOf(canvas, nestedLoops), kRead},
        {"an empty loop of 2³¹ − 1 at delay 0",
         mngOf(canvas, framChunk(1, 0) + layer64 + loopChunk(0, 0x7FFFFFFF) + endlChunk(0)),
         kRefused},
        // Mode 3: a frame holds every layer up to the next FRAM.
        {"a loop in a frame of mode 3", mngOf(canvas, framChunk(3, 10) + aLoopAround), kRefused},
        {"a loop of frames of mode 3",
         mngOf(canvas, framChunk(3, 10) + loopChunk(0, 10'000'000) + layer64 + framChunk(0, 10) +
                           endlChunk(0)),
         kRead},
        // A hidden layer shows no frame: the loop is counted whole.
        {"a loop of hidden layers", mngOf(canvas, hidden + aLoopAround), kRefused},
        {"a SHOW before the first frame ends", mngOf(canvas, framChunk(1, 0) + layer64 + show),
         kRefused},
        {"a SHOW after it", mngOf(canvas, layer64 + show), kRead},
        // Pixels times scans: 1000² × 400 past the bound, a few scans within it.
        {"a progressive JNG of many scans",
         mngOf({1000, 1000}, jngLayer(manyScans, {1000, 1000}, true)), kRefused},
        {"a progressive JNG of few scans",
         mngOf({1000, 1000}, jngLayer(fewScans, {1000, 1000}, true)), kRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(mngDemand(c.bytes).allowed(), c.read);
        const PictureFile read = readPictureFile(FolderItem(dir.write("layers.mng", c.bytes)));
        EXPECT_EQ(read.isNull(), !c.read);
        EXPECT_EQ(checkPictureBytes(c.bytes).isNull(), !c.read);
    }
}

// An icon file of one entry whose directory gives width × height (0 for
// 256) and 32 bits a pixel.
QByteArray icoOf(const QByteArray& entry, std::uint8_t width, std::uint8_t height) {
    QByteArray out("\0\0\1\0\1\0", 6);
    out += char(width);
    out += char(height);
    out += QByteArray("\0\0\1\0\x20\0", 6);
    for (const std::uint32_t v : {std::uint32_t(entry.size()), 22u})
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    return out + entry;
}

// Icon files are sized by the pictures they hold: a PNG entry by its own
// IHDR, whatever the directory says, so the caps see what their reader
// decodes.
TEST(PictureFile, IconsAreSizedByTheirEntries) {
    const QByteArray png = qtEncoded(quadrantPicture(20, 10), "png");
    // The PNG with its IHDR declaring that size (its data left as it is).
    const auto declaring = [&](std::uint32_t width, std::uint32_t height) {
        QByteArray ihdr = be32Bytes(width) + be32Bytes(height) + png.mid(24, 5);
        return png.left(8) + pngChunk("IHDR", ihdr) + png.mid(8 + 25);
    };
    // An icon directory of one entry saying 256 × 256 (size bytes 0).
    const auto ico = [](const QByteArray& entry) { return icoOf(entry, 0, 0); };
    const auto icns = [](const QByteArray& entry) {
        return QByteArray("icns") + be32Bytes(std::uint32_t(16 + entry.size())) + "ic10" +
               be32Bytes(std::uint32_t(8 + entry.size())) + entry;
    };
    const struct {
        const char* label;
        QByteArray bytes;
        std::int64_t width, height;
    } cases[] = {
        {"ico of a small PNG", ico(png), 256, 256},
        {"ico of a 16384² PNG", ico(declaring(16384, 16384)), 16384, 16384},
        {"ico of a 70000² PNG", ico(declaring(70000, 70000)), 70000, 70000},
        {"icns of a small PNG", icns(png), 1024, 1024},
        {"icns of a 16384 × 9000 PNG", icns(declaring(16384, 9000)), 16384, 9000},
    };
    const testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<PictureHeader> header = sniffPicture(c.bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        const bool within = sizeAllowed(c.width, c.height);
        EXPECT_EQ(readPictureFile(FolderItem(dir.write("icon", c.bytes))).isNull(), !within);
    }
}

// Text chunks reach no reader: libpng and libmng keep every one expanded,
// and the pictures need none. The read renames them to a chunk every
// reader skips, in PNGs, in MNGs and in the PNG entries of icon files, and
// the pictures decode as before.
TEST(PictureFile, TextChunksAreNotHandedToTheReaders) {
    const QImage picture = quadrantPicture(20, 10);
    const QByteArray png = qtEncoded(picture, "png");
    // Eight megabytes of text, a few kilobytes compressed.
    const QByteArray text = qCompress(QByteArray(8'000'000, ' ')).mid(4);
    const QByteArray texts = pngChunk("tEXt", "Title\0A picture") +
                             pngChunk("zTXt", QByteArray("Comment\0\0", 9) + text) +
                             pngChunk("iTXt", QByteArray("Note\0\1\0\0\0", 9) + text);
    const QByteArray withTexts = png.left(33) + texts + png.mid(33);
    const auto ico = [](const QByteArray& entry) { return icoOf(entry, 20, 10); };
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"png", withTexts},
        {"mng", mngOf(picture.size(), pngLayer(withTexts))},
        {"ico", ico(withTexts)},
    };
    const testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PictureFile read = readPictureFile(FolderItem(dir.write("texts", c.bytes)));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.bytes.size(), c.bytes.size());
        for (const char* type : {"tEXt", "zTXt", "iTXt"})
            EXPECT_LT(read.bytes.indexOf(type), 0) << type;
        EXPECT_LT(checkPictureBytes(c.bytes).bytes.indexOf("zTXt"), 0);
        const QImage decoded = readWithQt(read.bytes).picture;
        ASSERT_FALSE(decoded.isNull());
        for (const char* key : {"Title", "Comment", "Note"})
            EXPECT_TRUE(decoded.text(key).isEmpty()) << key;
        EXPECT_TRUE(samePixels(decoded, picture));
    }
}

// A file of that size with the bytes at its start and nothing written after
// them, so it takes no room on disk.
QString sparseFile(const testsupport::TempDir& dir, const QString& name, const QByteArray& start,
                   std::int64_t size) {
    const QString path = dir.write(name, start);
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY);
    const bool sized = fd >= 0 && ::ftruncate(fd, off_t(size)) == 0;
    if (fd >= 0) ::close(fd);
    return sized ? path : QString();
}

// What a refusal costs is counted through the reader's own reads.
TEST(PictureFile, RefusalsReadOnlyTheHeader) {
    const testsupport::TempDir dir;
    constexpr std::int64_t kGiB = std::int64_t(1) << 30;
    const QByteArray pngStart = qtEncoded(quadrantPicture(8, 8), "png").left(33);
    const struct {
        const char* label;
        QString path;
    } cases[] = {
        {"a gigabyte of nothing named .jpg", sparseFile(dir, "sparse.jpg", {}, kGiB)},
        {"a video named .jpg", sparseFile(dir, "video.jpg",
                                          QByteArray("\0\0\0\x18"
                                                     "ftypmp42",
                                                     12),
                                          kGiB / 4)},
        {"a small picture's header on a gigabyte",
         sparseFile(dir, "padded.png", pngStart, kGiB - 1)},
        {"text named .png", dir.write("notes.png", QByteArray(20000, 'n'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.path.isEmpty());
        const std::int64_t before = pictureFileBytesRead();
        EXPECT_TRUE(readPictureFile(FolderItem(c.path)).isNull());
        EXPECT_LE(pictureFileBytesRead() - before, kHeaderBytes);
    }
}

TEST(PictureFile, APictureIsReadWholeOnceInAScope) {
    const testsupport::TempDir dir;
    const QByteArray jpeg = jpegOf(quadrantPicture(300, 200));
    const FolderItem file(dir.write("a.jpg", jpeg));
    std::int64_t before = pictureFileBytesRead();
    const PictureFile read = readPictureFile(file);
    EXPECT_EQ(read.bytes, jpeg);
    EXPECT_EQ(read.header.width, 300);
    EXPECT_LE(pictureFileBytesRead() - before, kHeaderBytes + jpeg.size());
    {
        const OnePictureRead once(file);
        before = pictureFileBytesRead();
        const PictureFile first = readPictureFile(file);
        const PictureFile second = readPictureFile(file);
        EXPECT_EQ(first.bytes.constData(), second.bytes.constData()); // one buffer
        EXPECT_LE(pictureFileBytesRead() - before, kHeaderBytes + jpeg.size());
        // Another file in the scope is read on its own.
        EXPECT_TRUE(readPictureFile(FolderItem(dir.write("b.jpg", "no"))).isNull());
    }
    // A header-only JPEG is no picture, a truncated one with data is.
    const qsizetype data = scanDataStart(jpeg);
    EXPECT_TRUE(readPictureFile(FolderItem(dir.write("h.jpg", jpeg.left(data)))).isNull());
    EXPECT_FALSE(readPictureFile(FolderItem(dir.write("t.jpg", jpeg.left(data + 200)))).isNull());
}

} // namespace

// The head a conversion streams from: the segments to the first scan and two
// bytes more, for a plainly laid-out JPEG that a read would take; anything
// else is read the usual way, through the same open file.
TEST(PictureFileStream, AJpegStreamsFromItsHead) {
    const testsupport::TempDir dir;
    const QByteArray jpeg =
        withIccProfile(jpegWithOrientation(quadrantPicture(64, 48), 6), adobeRgbProfile());
    const FolderItem file(dir.write("a.jpg", jpeg));
    {
        PictureFileStream stream(file);
        ASSERT_TRUE(stream.streams());
        EXPECT_EQ(stream.head(), jpeg.left(scanDataStart(jpeg) + 2));
        EXPECT_EQ(stream.size(), jpeg.size());
        EXPECT_TRUE(stream.unchanged());
        EXPECT_EQ(stream.readWhole().bytes, jpeg);
    }

    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    QByteArray strayBeforeFrame = jpeg;
    strayBeforeFrame.insert(sof, QByteArray(3, 'x'));
    QByteArray stuffed = jpeg;
    stuffed.insert(sof, QByteArray("\xFF\x00", 2));
    QByteArray longHead = jpeg.left(2);
    for (int i = 0; i < 70; ++i) // beyond kMaxJpegHeadBytes
        longHead += segment(0xEB, QByteArray(65000, 'h'));
    longHead += jpeg.mid(2);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(quadrantPicture(20, 10).save(&buffer, "PNG"));
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool read; // whole, the usual way
    } others[] = {
        {"strayBeforeFrame.jpg", strayBeforeFrame, true},
        {"stuffed.jpg", stuffed, true},
        {"long.jpg", longHead, true},
        {"q.png", png, true},
        {"headersOnly.jpg", jpeg.left(scanDataStart(jpeg)), false},
        {"garbage.jpg", QByteArray(5000, 'x'), false},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const FolderItem f(dir.write(other.name, other.bytes));
        PictureFileStream stream(f);
        EXPECT_FALSE(stream.streams());
        const PictureFile whole = stream.readWhole();
        EXPECT_EQ(whole.bytes, other.read ? other.bytes : QByteArray());
        EXPECT_EQ(readPictureFile(f).bytes, whole.bytes);
    }
    PictureFileStream missing(FolderItem(dir.file("missing.jpg")));
    EXPECT_FALSE(missing.streams());
    EXPECT_TRUE(missing.readWhole().isNull());
}

// The usual read through a stream fills its scope; a scope inside one for the
// same file shares its read, and a stream there does not open the file.
TEST(PictureFileStream, TheFallBackReadsOnceInAScope) {
    const testsupport::TempDir dir;
    const QByteArray jpeg = jpegOf(quadrantPicture(300, 200));
    const FolderItem file(dir.write("a.jpg", jpeg));
    const OnePictureRead once(file);
    std::int64_t before = pictureFileBytesRead();
    PictureFileStream stream(file);
    ASSERT_TRUE(stream.streams());
    // Only the head was read.
    EXPECT_LE(pictureFileBytesRead() - before, 3 * kHeaderBytes);
    const PictureFile whole = stream.readWhole();
    EXPECT_EQ(whole.bytes, jpeg);
    before = pictureFileBytesRead();
    {
        const OnePictureRead inner(file);
        EXPECT_EQ(readPictureFile(file).bytes.constData(), whole.bytes.constData());
        PictureFileStream held(file);
        EXPECT_FALSE(held.streams());
        EXPECT_EQ(held.readWhole().bytes.constData(), whole.bytes.constData());
    }
    EXPECT_EQ(pictureFileBytesRead(), before);
}
