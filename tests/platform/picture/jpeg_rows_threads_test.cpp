// A progressive JPEG decoded in bands of rows from its coefficients, several
// bands at once on threads of their own: every band gives the rows the whole
// read gives there, at every sampling, scale and band edge; files whose
// coefficients are not all in to their last bit (libjpeg smooths those) and
// baseline files are not handed out in bands.
#include "platform/picture/jpeg_rows.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <thread>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace {

using namespace imvaro::picture;

QImage detailed(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 5 + y * 3) & 0xFF, 255 * y / height,
                                int(128 + 100 * std::sin(x / 3.0) * std::cos(y / 5.0))));
    return image;
}

// A progressive file whose first scan holds only the luma's DC: each
// component's DC in a scan of its own, then each one's AC in one more.
QByteArray progressiveByComponent(const QImage& picture) {
    std::vector<jpeg_scan_info> script;
    for (int c = 0; c < 3; ++c)
        script.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        script.push_back({1, {c, 0, 0, 0}, 1, 63, 0, 0});
    return picturefixtures::jpegWithScript(picture, std::move(script));
}

// Every row through read().
QImage wholeRead(const QByteArray& bytes, JpegScale scale) {
    JpegRows rows(bytes, scale);
    return rows.started() ? picturefixtures::allRows(rows) : QImage();
}

// Rows [top, bottom) of one band into the rows at `bits`; false when the
// band gives other rows than those.
bool readBand(const JpegRows& rows, int top, int bottom, uchar* bits, qsizetype stride) {
    JpegRows::Band band(rows, top, bottom);
    if (!band.started()) return false;
    QImage strip(rows.size().width(), 5, QImage::Format_RGB32);
    for (int y = top; y < bottom;) {
        const int got = band.read(strip);
        if (got <= 0) return false;
        for (int i = 0; i < got; ++i)
            std::memcpy(bits + (y + i) * stride, strip.constScanLine(i),
                        std::size_t(strip.bytesPerLine()));
        y += got;
    }
    QImage past(strip.width(), 1, QImage::Format_RGB32);
    return band.read(past) == 0 && !band.failed();
}

// The rows cut at the edges, each band decoded on a thread of its own, all
// at once.
QImage inBands(const JpegRows& rows, const std::vector<int>& edges) {
    QImage out(rows.size(), QImage::Format_RGB32);
    out.fill(Qt::magenta);
    // Taken here: each thread writes its own rows through the pointer.
    uchar* const bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    std::vector<char> read(edges.size() - 1, 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        threads.emplace_back(
            [&, i] { read[i] = readBand(rows, edges[i], edges[i + 1], bits, stride); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < read.size(); ++i)
        if (!read[i]) ADD_FAILURE() << "band " << edges[i] << " to " << edges[i + 1];
    return out;
}

TEST(JpegRowsBands, BandsGiveTheWholeReadsRows) {
    const struct {
        const char* name;
        int sampling;
        QSize size;
    } cases[] = {
        {"4:2:0", TJSAMP_420, QSize(203, 117)},
        {"4:2:0 even", TJSAMP_420, QSize(320, 240)},
        {"4:2:2", TJSAMP_422, QSize(171, 90)},
        {"4:4:4", TJSAMP_444, QSize(150, 101)},
        {"4:4:0", TJSAMP_440, QSize(99, 133)},
        {"grey", TJSAMP_GRAY, QSize(130, 77)},
        // The chroma's tables first used after the first scan.
        {"DC scan by component", -1, QSize(140, 100)},
        // CMYK samples, stored as CMYK and as YCCK, in libjpeg's progression.
        {"CMYK", -2, QSize(150, 101)},
        {"YCCK", -3, QSize(131, 90)},
    };
    for (const auto& c : cases) {
        const QImage picture = detailed(c.size.width(), c.size.height());
        const QByteArray bytes =
            c.sampling == -1 ? progressiveByComponent(picture)
            : c.sampling < -1
                ? picturefixtures::cmykJpeg(picture, c.sampling == -2 ? JCS_CMYK : JCS_YCCK, -1)
                : picturefixtures::jpegOf(picture, 90, TJFLAG_PROGRESSIVE, c.sampling);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        for (const JpegScale scale : {JpegScale{1, 1}, JpegScale{1, 2}, JpegScale{3, 8},
                                      JpegScale{1, 4}, JpegScale{1, 8}}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale.num << "/" << scale.denom);
            const QImage expected = wholeRead(bytes, scale);
            ASSERT_FALSE(expected.isNull());
            const int h = expected.height();
            JpegRows rows(bytes, scale);
            ASSERT_TRUE(rows.readyForBands());
            // Edges at and beside the block rows, and bands of one row.
            std::vector<std::vector<int>> cuts = {{0, h}, {0, 1, h}, {0, h - 1, h}};
            if (h > 40) {
                cuts.push_back({0, 7, 8, 15, 16, 17, 31, 33, h});
                cuts.push_back({0, h / 3, h / 2, 2 * h / 3 + 1, h});
            }
            for (const std::vector<int>& edges : cuts)
                EXPECT_EQ(inBands(rows, edges), expected) << "cut in " << edges.size() - 1;
            EXPECT_TRUE(rows.endBands());
            EXPECT_FALSE(rows.failed());
        }
    }
}

TEST(JpegRowsBands, OnlyWholeProgressiveFilesAreHandedOutInBands) {
    const QImage picture = detailed(120, 80);
    const QByteArray progressive = picturefixtures::jpegOf(picture, 90, TJFLAG_PROGRESSIVE);
    // 40 scans stop short of the last bits of the first AC coefficients,
    // which libjpeg then smooths; 12 carry only the DC.
    for (const QByteArray& bytes :
         {picturefixtures::jpegOf(picture), picturefixtures::jpegWithScans(picture, 40),
          picturefixtures::jpegWithScans(picture, 12), progressive.left(progressive.size() / 2)}) {
        ASSERT_FALSE(bytes.isEmpty());
        JpegRows rows(bytes, JpegScale{});
        ASSERT_TRUE(rows.started());
        EXPECT_FALSE(rows.readyForBands());
        EXPECT_FALSE(JpegRows::Band(rows, 0, 8).started());
        EXPECT_FALSE(rows.endBands());
    }

    JpegRows rows(progressive, JpegScale{});
    ASSERT_TRUE(rows.readyForBands());
    // Bands out of the picture are refused.
    for (const auto& [top, bottom] :
         {std::pair{-1, 4}, std::pair{4, 4}, std::pair{0, 81}, std::pair{9, 3}})
        EXPECT_FALSE(JpegRows::Band(rows, top, bottom).started()) << top << " to " << bottom;
    // Once a row has been read the reader hands out no bands.
    JpegRows reading(progressive, JpegScale{});
    QImage strip(120, 4, QImage::Format_RGB32);
    ASSERT_EQ(reading.read(strip), 4);
    EXPECT_FALSE(reading.readyForBands());
}

} // namespace
