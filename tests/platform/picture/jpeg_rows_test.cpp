// Row-by-row JPEG decoding and the readers on it: the rows are TurboJPEG's
// bytes at every scale, for baseline, progressive and damaged files; the
// upright read equals decoding and then turning, for every orientation; the
// resampled read equals resampling the whole decode.
#include "platform/picture/decode_stop.h"
#include "platform/picture/jpeg_rows.h"
#include "platform/picture/orientation.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"
#include "platform/picture/resample.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

QImage detailed(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(255 * x / width, 255 * y / height,
                                int(128 + 100 * std::sin(x / 3.0) * std::cos(y / 5.0))));
    return image;
}

TEST(JpegRows, TheRowsAreTurboJpegsAtEveryScale) {
    const QImage picture = detailed(203, 117);
    const QByteArray baseline = jpegOf(picture);
    const QByteArray progressive = jpegOf(picture, 90, TJFLAG_PROGRESSIVE);
    ASSERT_FALSE(progressive.isEmpty());
    for (const QByteArray& bytes : {baseline, progressive})
        for (const JpegScale scale : {JpegScale{1, 1}, JpegScale{1, 2}, JpegScale{3, 8},
                                      JpegScale{1, 4}, JpegScale{1, 8}, JpegScale{7, 8}}) {
            SCOPED_TRACE(testing::Message() << scale.num << "/" << scale.denom);
            JpegRows rows(bytes, scale);
            ASSERT_TRUE(rows.started());
            EXPECT_EQ(rows.size(), jpegScaledSize(picture.size(), scale));
            const QImage read = allRows(rows);
            EXPECT_FALSE(rows.failed());
            EXPECT_FALSE(rows.warned());
            EXPECT_EQ(read, decodeJpegAtScale(bytes, scale));
        }
}

TEST(JpegRows, DamagedAndRefusedFiles) {
    const QByteArray whole = jpegOf(detailed(160, 96));
    // Cut short in its picture data: decodes with the rest grey, as
    // TurboJPEG does, and warns.
    const QByteArray cut = whole.left(whole.size() / 2);
    JpegRows rows(cut, JpegScale{});
    ASSERT_TRUE(rows.started());
    EXPECT_EQ(allRows(rows), decodeJpeg(cut));
    EXPECT_TRUE(rows.warned());
    EXPECT_FALSE(rows.failed());
    EXPECT_FALSE(rows.damaged());

    for (const QByteArray& bad : {QByteArray("not a jpeg at all"), whole.left(40), QByteArray()}) {
        JpegRows refused(bad, JpegScale{});
        EXPECT_FALSE(refused.started());
        EXPECT_FALSE(refused.damaged());
        QImage strip(16, 4, QImage::Format_RGB32);
        EXPECT_EQ(refused.read(strip), 0);
    }
    JpegRows odd(whole, JpegScale{2, 3});
    EXPECT_FALSE(odd.started());
    EXPECT_FALSE(odd.damaged());

    // An invalid scan late in a progressive file fails the decode on the
    // file's data: damaged. The same file stopped before it is not.
    const QByteArray progressive = jpegWithScans(detailed(160, 96), 60);
    const QByteArray late = withScanAl(progressive, 50, 14);
    JpegRows failing(late, JpegScale{});
    EXPECT_TRUE(failing.failed());
    EXPECT_TRUE(failing.damaged());
    const DecodeStop stop([] { return true; });
    JpegRows stopped(late, JpegScale{});
    EXPECT_TRUE(stopped.failed());
    EXPECT_FALSE(stopped.damaged());
}

TEST(JpegRows, UprightReadIsTheTurnedDecodeForEveryOrientation) {
    const QImage picture = detailed(37, 21);
    for (const QByteArray& profile : {QByteArray(), adobeRgbProfile(), linearGreyProfile()})
        for (int orientation = 0; orientation <= 9; ++orientation) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", profile of "
                                            << profile.size() << " bytes");
            QByteArray bytes = jpegWithOrientation(picture, orientation);
            if (!profile.isEmpty()) bytes = withIccProfile(bytes, profile);
            const std::optional<QImage> upright = readJpegUpright(bytes, orientation);
            // Nothing to turn (0, 1, and 9, which is no orientation): the
            // whole decode is the quicker way.
            if (orientation <= 1 || orientation > 8) {
                EXPECT_FALSE(upright.has_value());
                continue;
            }
            ASSERT_TRUE(upright.has_value());
            const DecodedPicture decoded = readJpeg(bytes);
            EXPECT_EQ(*upright, applyOrientation(decoded.picture, orientation));
        }
}

TEST(JpegRows, ResampledReadIsTheResampledDecode) {
    // Sides that the scales divide, so the decode has no partial block.
    const QImage picture = detailed(320, 240);
    const QByteArray bytes = withIccProfile(jpegOf(picture), adobeRgbProfile());
    for (const JpegScale scale : {JpegScale{1, 2}, JpegScale{3, 8}, JpegScale{1, 1}}) {
        SCOPED_TRACE(testing::Message() << scale.num << "/" << scale.denom);
        const QImage whole = readJpegAtScale(bytes, scale).picture;
        ASSERT_FALSE(whole.isNull());
        for (const QSize size : {QSize(97, 61), QSize(400, 300)})
            EXPECT_EQ(readJpegResampled(bytes, scale, size), resampleLanczos3(whole, size));
    }
    // A file cut short decodes as far as its data goes, as the whole decode does.
    const QByteArray cut = bytes.left(bytes.size() * 2 / 3);
    EXPECT_FALSE(readJpegResampled(cut, JpegScale{1, 2}, QSize(50, 40)).isNull());
}

// Streamed from the file, in pieces, a decode gives the pixels the decode
// of the file's bytes gives: baseline and progressive, turned and
// with a profile, whole and cut short, and with a grey profile, which takes
// the whole picture at the scale.
TEST(JpegRows, AStreamedFileDecodesAsItsBytes) {
    const testsupport::TempDir dir;
    // Larger than a few of the stream's pieces.
    const QImage picture = detailed(640, 480);
    const QByteArray baseline = jpegOf(picture, 100);
    const QByteArray progressive = jpegOf(picture, 100, TJFLAG_PROGRESSIVE);
    ASSERT_GT(baseline.size(), 2 * JpegRows::kFilePieceBytes);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"baseline", withIccProfile(withApp1(baseline, exifPayload(6)), adobeRgbProfile())},
        {"progressive", withIccProfile(withApp1(progressive, exifPayload(6)), adobeRgbProfile())},
        {"plain", baseline},
        {"cut", baseline.left(baseline.size() / 2)},
        {"cutProgressive", progressive.left(progressive.size() * 2 / 3)},
        // Converted over the whole picture: decoded whole at the scale.
        {"grey profile", withIccProfile(baseline, linearGreyProfile())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const imvaro::FolderItem file(dir.write(QString(c.name) + ".jpg", c.bytes));
        PictureFileStream stream(file);
        ASSERT_TRUE(stream.streams());
        for (const JpegScale scale : {JpegScale{1, 2}, JpegScale{3, 8}, JpegScale{1, 1}}) {
            const QSize size(201, 150);
            const QImage held = readJpegResampled(c.bytes, scale, size);
            const QImage streamed = readJpegResampled(stream, scale, size);
            ASSERT_FALSE(held.isNull());
            EXPECT_EQ(streamed, held);
        }
    }
}

// A file cut, rewritten or grown after its head was read fails the streamed
// decode: never a picture of two versions, nor of half a file, taken as
// whole; the usual reading then reads it as it is.
TEST(JpegRows, AFileChangedWhileItStreamsFails) {
    const testsupport::TempDir dir;
    const QByteArray jpeg = jpegOf(detailed(640, 480), 100);
    QByteArray other = jpeg;
    for (qsizetype i = jpeg.size() / 2; i < jpeg.size() / 2 + 100; ++i)
        other[i] = char(0x11); // scan data, no marker
    const auto change = [](const imvaro::FolderItem& file, const std::function<void(int)>& how) {
        const int fd = ::open(file.nativePath().constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        how(fd);
        ::close(fd);
    };
    const struct {
        const char* name;
        std::function<void(int)> how;
    } changes[] = {
        {"cut", [&](int fd) { EXPECT_EQ(::ftruncate(fd, off_t(jpeg.size() / 2)), 0); }},
        {"rewritten",
         [&](int fd) {
             EXPECT_EQ(::pwrite(fd, other.constData(), size_t(other.size()), 0),
                       ssize_t(other.size()));
             // Surely another time than the write that made the file.
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             EXPECT_EQ(::futimens(fd, times), 0);
         }},
        {"grown", [&](int fd) { EXPECT_EQ(::pwrite(fd, "more", 4, off_t(jpeg.size())), 4); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const imvaro::FolderItem file(dir.write(QString(c.name) + ".jpg", jpeg));
        PictureFileStream stream(file);
        ASSERT_TRUE(stream.streams());
        change(file, c.how);
        EXPECT_FALSE(stream.unchanged());
        EXPECT_TRUE(readJpegResampled(stream, JpegScale{1, 2}, QSize(100, 75)).isNull());
        JpegRows rows(stream, JpegScale{1, 8});
        ASSERT_TRUE(rows.started());
        EXPECT_TRUE(allRows(rows).isNull());
        EXPECT_TRUE(rows.failed());
        EXPECT_FALSE(rows.damaged());
        // The usual reading after it reads the file as it is now.
        EXPECT_EQ(stream.readWhole().bytes, testsupport::readAll(file.path()));
        EXPECT_FALSE(stream.streams());
    }
}

} // namespace
