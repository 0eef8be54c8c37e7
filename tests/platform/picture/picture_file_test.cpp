// Deciding from the header: formats and declared sizes from the first bytes,
// what is refused unread, the size caps, pictures with no data after their
// headers, and what reading a file costs in bytes.
#include "platform/picture/limits.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/read_trouble.h"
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
        const ReadTroubleNotes notes;
        const PictureFile read = readPictureFile(FolderItem(dir.write("scans.jpg", c.bytes)));
        EXPECT_EQ(read.isNull(), !c.read);
        EXPECT_EQ(notes.trouble(), c.read ? ReadTrouble::None : ReadTrouble::Damaged);
    }
    EXPECT_FALSE(decodeJpeg(atLimit).isNull());
}

// Inside an MNG each JNG's colour and alpha data are walked as one JPEG
// each, whatever chunks they are split over. Only JPEG data whose decode is
// one pass over its pixels (sequential, whatever its component scans) is
// read; progressive data is not read, and data beyond the scan limit is
// refused as damaged, by the read and the check of held bytes alike.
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
    // The first MNG's JNG followed by the second's, in one file.
    const auto twoJngs = [](const QByteArray& first, const QByteArray& second) {
        return first.left(first.size() - 12) + second.mid(8);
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
    constexpr ReadTrouble kRead = ReadTrouble::None;
    const struct {
        const char* label;
        QByteArray bytes;
        MngJpegs walk;
        ReadTrouble trouble;
    } cases[] = {
        {"sequential", sequential, MngJpegs::OnePass, kRead},
        {"sequential over many chunks", jng(baseline, 100), MngJpegs::OnePass, kRead},
        {"sequential, a scan per component", jng(componentScans), MngJpegs::OnePass, kRead},
        {"sequential with a sequential alpha", withAlpha(baseline, baseline), MngJpegs::OnePass,
         kRead},
        {"two sequential", twoJngs(jng(baseline), jng(componentScans)), MngJpegs::OnePass, kRead},
        {"sequential, cut short inside its data", sequential.left(sequential.size() - 150),
         MngJpegs::OnePass, kRead},
        {"progressive of few scans", jng(fewScans), MngJpegs::MorePasses, ReadTrouble::NotAPicture},
        {"progressive at the limit", jng(atLimit), MngJpegs::MorePasses, ReadTrouble::NotAPicture},
        // Each JNG is a picture of its own: its scans are not added to another's.
        {"two progressive at the limit", twoJngs(jng(atLimit), jng(atLimit)), MngJpegs::MorePasses,
         ReadTrouble::NotAPicture},
        {"progressive scans in a sequential frame", jng(markedSequential), MngJpegs::MorePasses,
         ReadTrouble::NotAPicture},
        {"sequential with a progressive alpha", withAlpha(baseline, fewScans), MngJpegs::MorePasses,
         ReadTrouble::NotAPicture},
        {"sequential, then progressive", twoJngs(jng(baseline), jng(fewScans)),
         MngJpegs::MorePasses, ReadTrouble::NotAPicture},
        {"progressive, cut short inside its data", jng(beyond).left(4000), MngJpegs::MorePasses,
         ReadTrouble::NotAPicture},
        {"beyond", jng(beyond), MngJpegs::BeyondScanLimit, ReadTrouble::Damaged},
        {"beyond over many chunks", jng(beyond, 500), MngJpegs::BeyondScanLimit,
         ReadTrouble::Damaged},
        {"beyond in its alpha", asAlpha(jng(beyond, 500)), MngJpegs::BeyondScanLimit,
         ReadTrouble::Damaged},
        // Beyond the limit answers for the file, after a progressive JNG too.
        {"progressive, then beyond", twoJngs(jng(fewScans), jng(beyond)), MngJpegs::BeyondScanLimit,
         ReadTrouble::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(mngJpegs(c.bytes), c.walk);
        {
            const ReadTroubleNotes notes;
            const PictureFile read = readPictureFile(FolderItem(dir.write("jng.mng", c.bytes)));
            EXPECT_EQ(read.isNull(), c.trouble != kRead);
            EXPECT_EQ(notes.trouble(), c.trouble);
        }
        const ReadTroubleNotes notes;
        EXPECT_EQ(checkPictureBytes(c.bytes).isNull(), c.trouble != kRead);
        EXPECT_EQ(notes.trouble(), c.trouble);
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
        const ReadTroubleNotes notes;
        const PictureFile whole = stream.readWhole();
        EXPECT_EQ(whole.bytes, other.read ? other.bytes : QByteArray());
        const ReadTroubleNotes again;
        EXPECT_EQ(readPictureFile(f).bytes, whole.bytes);
        EXPECT_EQ(notes.trouble(), again.trouble()); // the same refusal, if any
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
