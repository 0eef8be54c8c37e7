// The TurboJPEG codec: round trip, what it writes, the quality clamp, the
// scaled decode and its scale choice, and refusing bad or oversized input.
#include "platform/picture/jpeg_codec.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

// Walks adjacent byte pairs without parsing segments, so a match inside a table or other payload
// would count too. The casts to uchar matter where char is signed: a stored 0xFF would compare as
// -1 and not match. Empty or one-byte input gives false.
bool hasMarker(const QByteArray& jpeg, uchar marker) {
    for (qsizetype i = 0; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == marker) return true;
    return false;
}

TEST(JpegCodec, RoundTripKeepsSizeAndColours) {
    const QImage picture = quadrantPicture(64, 48);
    const QByteArray jpeg = encodeJpeg(picture, 90);
    ASSERT_TRUE(looksLikeJpeg(jpeg));
    const QImage decoded = decodeJpeg(jpeg);
    ASSERT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    // JPEG is lossy, so the corners are compared as quadrants and not as exact pixels; 1 is the
    // upright orientation.
    EXPECT_EQ(cornersOf(decoded), expectedCorners(1));
    // Read from the raw scan line because pixel() reports full alpha for Format_RGB32 whatever the
    // fourth byte holds.
    EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(decoded.constScanLine(5))[5]), 255);
}

TEST(JpegCodec, WritesBaselineWithHalvedChroma) {
    const QByteArray jpeg = encodeJpeg(quadrantPicture(32, 32), 85);
    tjhandle handle = tjInitDecompress();
    // The two -1 values are no valid TurboJPEG answers, so a field left unset cannot pass for a
    // real one.
    int width = 0, height = 0, subsampling = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                                  static_cast<unsigned long>(jpeg.size()), &width, &height,
                                  &subsampling, &colorspace),
              0);
    tjDestroy(handle);
    // 4:2:0 halves the chroma in both directions.
    EXPECT_EQ(subsampling, TJSAMP_420);
    EXPECT_TRUE(hasMarker(jpeg, 0xC0));  // baseline frame
    EXPECT_FALSE(hasMarker(jpeg, 0xC2)); // no progressive frame
}

TEST(JpegCodec, QualityIsClampedIntoTheEncodersRange) {
    const QImage picture = quadrantPicture(48, 32);
    const QByteArray lowest = encodeJpeg(picture, 1);
    const QByteArray highest = encodeJpeg(picture, 100);
    ASSERT_FALSE(lowest.isEmpty());
    // Guards the cases below: if the encoder ignored the quality, both files would be equal and
    // each comparison would pass without proving a clamp.
    ASSERT_NE(lowest, highest);
    struct Case {
        std::int64_t quality;
        // A reference, so the two encoded files above must outlive the table.
        const QByteArray& same;
    };
    // The wide values catch a narrowing to 32 bits before the clamp: 1 << 40 would become 0 and
    // the largest value -1, and both would then come out as the lowest quality, not the highest.
    const Case cases[] = {{0, lowest},
                          {-5, lowest},
                          {std::numeric_limits<std::int64_t>::min(), lowest},
                          {101, highest},
                          {std::int64_t(1) << 40, highest},
                          {std::numeric_limits<std::int64_t>::max(), highest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(encodeJpeg(picture, c.quality), c.same);
    }
}

TEST(JpegCodec, EncodesAnyPictureFormatAndRefusesNull) {
    QImage translucent(16, 8, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(qRgba(0, 0, 0, 0));
    const QImage pictures[] = {quadrantPicture(16, 8).convertToFormat(QImage::Format_Grayscale8),
                               quadrantPicture(16, 8).convertToFormat(QImage::Format_Indexed8),
                               quadrantPicture(16, 8).convertToFormat(QImage::Format_RGB888),
                               translucent};
    // A failed encode or decode gives a null picture of size 0x0, so the size comparison covers
    // both steps. Colours are not compared here.
    for (const QImage& p : pictures)
        EXPECT_EQ(decodeJpeg(encodeJpeg(p, 80)).size(), QSize(16, 8)) << int(p.format());
    EXPECT_TRUE(encodeJpeg(QImage(), 80).isEmpty());
}

TEST(JpegCodec, ScaleChoiceStopsAtTheSmallestThatStillReachesTheTarget) {
    struct Case {
        QSize full;
        JpegScale expected;
    };
    // The target is 120 on the longer side. For 952, 1/8 gives 119 and falls short, so the next
    // larger scale is taken, 1/4 with 238. A side of 100 is short of 120 even in full size and
    // stays at 1/1.
    const Case cases[] = {
        {{4000, 3000}, {1, 8}}, // 500 ≥ 120
        {{960, 640}, {1, 8}},   // exactly 120
        {{952, 640}, {1, 4}},   // 1/8 would give 119
        {{300, 800}, {1, 4}},   // the longer side counts: 200
        {{150, 100}, {7, 8}},   // 132; 3/4 would give 113
        {{100, 80}, {1, 1}},    // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full.width() << "x" << c.full.height());
        const JpegScale s = chooseJpegScale(c.full, 120);
        // Cross-multiplied, so equal fractions in different terms match: 2/8 against 1/4 compares
        // 2 * 4 with 1 * 8.
        EXPECT_EQ(s.num * c.expected.denom, c.expected.num * s.denom);
    }
}

TEST(JpegCodec, ScaledDecodeFitsTheLongerSideAndNeverEnlarges) {
    struct Case {
        QSize stored;
        QSize expected;
    };
    // 1000x750 shrinks by 120/1000, which makes the short side 90. For 2000x8 the short side would
    // be 0.48, and it is held at one pixel so that the picture does not vanish.
    const Case cases[] = {{{1000, 750}, {120, 90}},
                          {{750, 1000}, {90, 120}},
                          {{100, 80}, {100, 80}},
                          {{2000, 8}, {120, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.width() << "x" << c.stored.height());
        const QImage thumb =
            decodeJpegScaled(jpegOf(quadrantPicture(c.stored.width(), c.stored.height())), 120);
        ASSERT_EQ(thumb.size(), c.expected);
        // A thumbnail one pixel high has no separate top and bottom quadrants to sample.
        if (c.expected.height() > 8) {
            EXPECT_EQ(cornersOf(thumb), expectedCorners(1));
        }
    }
    // A target of zero leaves no picture to make, and the result is null although the bytes are
    // good.
    EXPECT_TRUE(decodeJpegScaled(jpegOf(quadrantPicture(50, 50)), 0).isNull());
}

TEST(JpegCodec, DecodeAtAScaleRoundsSidesUpAndRefusesUnknownScales) {
    // Odd sides, so that each reduction leaves a fraction: 101 / 2 = 50.5 gives 51, 57 / 4 = 14.25
    // gives 15, and 57 / 8 = 7.125 gives 8.
    const QByteArray jpeg = jpegOf(quadrantPicture(101, 57));
    const struct {
        JpegScale scale;
        QSize size;
    } cases[] = {{{1, 1}, {101, 57}}, {{1, 2}, {51, 29}}, {{1, 4}, {26, 15}}, {{1, 8}, {13, 8}}};
    for (const auto& c : cases) {
        // The size worked out beforehand must agree with the decoded one, since a caller may
        // prepare its buffer from it.
        EXPECT_EQ(jpegScaledSize({101, 57}, c.scale), c.size);
        const QImage decoded = decodeJpegAtScale(jpeg, c.scale);
        EXPECT_EQ(decoded.size(), c.size) << c.scale.denom;
        EXPECT_EQ(cornersOf(decoded),
                  (std::array<int, 4>{TopLeft, TopRight, BottomLeft, BottomRight}));
    }
    // The first two calls have good bytes and a scale TurboJPEG does not offer; the third has a
    // good scale and bytes that end after the start marker. Either fault alone gives null.
    EXPECT_TRUE(decodeJpegAtScale(jpeg, {1, 3}).isNull());
    EXPECT_TRUE(decodeJpegAtScale(jpeg, {0, 1}).isNull());
    EXPECT_TRUE(decodeJpegAtScale(QByteArray("\xFF\xD8\xFF", 3), {1, 2}).isNull());
}

TEST(JpegCodec, BadBytesGiveNull) {
    const QByteArray good = jpegOf(quadrantPicture(64, 64));
    // In the last case the two bytes after the APP0 marker are its length, 0xFFFF, so the segment
    // claims 65535 bytes where 2000 follow.
    const QByteArray cases[] = {QByteArray(), QByteArray("\xFF\xD8\xFF", 3), QByteArray(4096, 'x'),
                                good.left(good.size() / 8), // cut inside the header tables
                                QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(2000, '\xFF')};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(decodeJpeg(bytes).isNull());
        EXPECT_TRUE(decodeJpegScaled(bytes, 120).isNull());
        // The header read fails as well, so these files are refused before any pixels are decoded.
        EXPECT_FALSE(readJpegHeader(bytes).has_value());
    }
}

// A file cut off in its image data decodes in full size with the rest grey,
// as the other readers show it; only a damaged header refuses the file.
TEST(JpegCodec, FileCutShortInItsImageDataStillDecodes) {
    const QByteArray good = jpegOf(quadrantPicture(256, 256));
    const QImage partial = decodeJpeg(good.left(good.size() * 3 / 4));
    ASSERT_EQ(partial.size(), QSize(256, 256));
    // A baseline file stores its rows from the top down, so the top left quadrant lies before the
    // cut. The lower ones may be grey and are not checked.
    EXPECT_EQ(quadrantAt(partial, TopLeft), TopLeft);
}

TEST(JpegCodec, OversizedHeadersAreRefusedBeforeDecoding) {
    const QByteArray small = jpegOf(quadrantPicture(16, 16));
    // Both within what a JPEG can say, both over the pixel cap.
    const QSize sizes[] = {{20000, 20000}, {65500, 4200}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QByteArray jpeg = withJpegFrameSize(small, size.width(), size.height());
        const std::optional<JpegHeader> header = readJpegHeader(jpeg);
        // The header must still be readable with the enlarged size; otherwise the null results
        // below could come from a broken file and not from the cap.
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->size, size);
        EXPECT_TRUE(decodeJpeg(jpeg).isNull());
        EXPECT_TRUE(decodeJpegScaled(jpeg, 120).isNull());
    }
}

} // namespace
