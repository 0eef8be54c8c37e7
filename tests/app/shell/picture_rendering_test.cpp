// The scaled render and the watermark: the size rule and its limits, where
// the watermark lands and how it is clipped, transparency over white,
// pictures of every format, and downscaling without aliasing.
#include "app/shell/BuiltinPictures.h"
#include "app/shell/PictureStuff.h"
#include "platform/picture/limits.h"
#include "tests/support/fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace PictureStuff;

namespace {

// The picture rendered at percent of its size.
QImage renderAt(const QImage& picture, std::int64_t percent, const WatermarkSettings& watermark) {
    return renderScaledImage(picture, scaledSize(picture.size(), 0, percent), watermark);
}

QImage solid(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

WatermarkSettings watermarkOf(const QImage& picture, std::int64_t halign, std::int64_t valign,
                              std::int64_t mode = 0) {
    WatermarkSettings s;
    s.watermark = true;
    s.watermarkimage = picture;
    s.watermarkhalign = halign;
    s.watermarkvalign = valign;
    s.watermarkBlendMode = mode;
    return s;
}

int channelError(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// The one size rule: whole numbers, so that no pixel is lost where a
// factor's product would fall just below a whole number.
TEST(ScaledSize, WholeNumbersByModeAndTheLimits) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        QSize source;
        std::int64_t mode;
        std::int64_t scale;
        QSize want; // empty: no picture
    };
    const Case cases[] = {
        {{1001, 667}, 0, 50, {500, 333}},
        {{1001, 667}, 0, 250, {2502, 1667}},
        {{100, 100}, 0, 29, {29, 29}},    // 100 × 0.29 is 28.99… in doubles
        {{531, 400}, 1, 500, {500, 376}}, // 500 / 531 × 531 is 499.99… in doubles
        {{1600, 1200}, 1, 800, {800, 600}},
        {{640, 480}, 1, 800, {640, 480}}, // fit to size never enlarges
        {{400, 1000}, 1, 500, {200, 500}},
        {{101, 99}, 0, 50, {50, 49}},
        {{10000, 2}, 0, 1, {100, 1}}, // each side is raised to 1 on its own
        {{1000, 3}, 1, 100, {100, 1}},
        {{1001, 667}, 0, 0, {1, 1}},
        {{1001, 667}, 0, -3, {1, 1}},
        {{100, 100}, 1, 0, {1, 1}},
        {{100, 100}, 2, 100, {1, 1}},        // a mode of neither kind
        {{1000, 10}, 0, 6550, {65500, 655}}, // the largest side a JPEG holds
        {{1000, 10}, 0, 6551, {}},
        {{20000, 20000}, 0, 100, {}}, // 400 megapixels: over the pixel cap
        {{100, 100}, 0, kHuge, {}},   // no overflow on the way
        {{100, 100}, 1, kHuge, {100, 100}},
        {{}, 0, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledSize(c.source, c.mode, c.scale), c.want)
            << c.source.width() << "x" << c.source.height() << " mode " << c.mode << " scale "
            << c.scale;
}

TEST(RenderScaledImage, SizeFormatAndFailures) {
    const QImage picture = testsupport::patternImage(531, 400);
    const WatermarkSettings off;
    const QImage fitted = renderScaledImage(picture, QSize(500, 376), off);
    EXPECT_EQ(fitted.size(), QSize(500, 376));
    EXPECT_EQ(fitted.format(), QImage::Format_RGB32);
    // Failures give no picture, and the too-large ones allocate nothing.
    for (QSize size : {QSize(), QSize(0, 5), QSize(65501, 10), QSize(20000, 20000)})
        EXPECT_TRUE(renderScaledImage(picture, size, off).isNull()) << size.width();
    EXPECT_TRUE(renderScaledImage(QImage(), QSize(5, 5), off).isNull());
}

TEST(Watermark, Positions) {
    struct Case {
        std::int64_t halign, valign;
        QPoint want;
    };
    const QSize render(500, 333);
    const QSize mark(100, 40);
    const Case cases[] = {
        {0, 0, {5, 5}},     {1, 1, {200, 146}},  {2, 2, {395, 288}},
        {3, 3, {395, 288}}, {-1, 7, {395, 288}}, {0, 2, {5, 288}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watermarkPosition(render, mark, c.halign, c.valign), c.want)
            << c.halign << "," << c.valign;
    // Larger than the picture: negative places, the centre truncated to zero.
    EXPECT_EQ(watermarkPosition(render, {601, 400}, 1, 1), QPoint(-50, -33));
    EXPECT_EQ(watermarkPosition(render, {601, 400}, 2, 2), QPoint(-106, -72));
}

TEST(Watermark, DrawnAtItsPlaceAndNaturalSize) {
    const QRgb grey = qRgb(128, 128, 128);
    const QImage picture = solid(1001, 667, grey);
    const QImage mark = solid(100, 40, qRgb(255, 0, 0));
    const QImage out = renderAt(picture, 50, watermarkOf(mark, 1, 1));
    ASSERT_EQ(out.size(), QSize(500, 333));
    for (QPoint p : {QPoint(200, 146), QPoint(299, 185), QPoint(250, 160)})
        EXPECT_EQ(out.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(199, 146), QPoint(200, 145), QPoint(300, 185), QPoint(299, 186)})
        EXPECT_EQ(out.pixel(p), grey) << p.x() << "," << p.y();

    // The blend mode reaches the compositor: multiply of red on grey.
    const QImage multiplied = renderAt(picture, 50, watermarkOf(mark, 0, 0, 1));
    EXPECT_EQ(multiplied.pixel(5, 5), qRgb(128, 0, 0));
    EXPECT_EQ(multiplied.pixel(4, 5), grey);

    // The source picture is not changed, even when the render shares it.
    const QImage same = renderAt(picture, 100, watermarkOf(mark, 0, 0));
    EXPECT_EQ(same.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(5, 5), grey);
}

TEST(Watermark, OffOrWithoutPictureGivesThePlainRender) {
    const QImage picture = testsupport::patternImage(400, 300);
    const QImage plain = renderAt(picture, 50, WatermarkSettings{});
    WatermarkSettings noPicture = watermarkOf(QImage(), 0, 0);
    EXPECT_EQ(renderAt(picture, 50, noPicture), plain);
    WatermarkSettings off = watermarkOf(solid(10, 10, qRgb(255, 0, 0)), 0, 0);
    off.watermark = false;
    EXPECT_EQ(renderAt(picture, 50, off), plain);
}

TEST(Watermark, LargerThanTheRenderIsClipped) {
    const QImage mark = testsupport::patternImage(601, 400);
    QImage picture = solid(500, 333, qRgb(0, 0, 0));
    watermarkit(picture, watermarkOf(mark, 1, 1));
    // The watermark's middle shows: its pixel (50, 33) lands on (0, 0).
    EXPECT_EQ(picture.pixel(0, 0), mark.pixel(50, 33));
    EXPECT_EQ(picture.pixel(499, 332), mark.pixel(549, 365));
    QImage bottomRight = solid(500, 333, qRgb(0, 0, 0));
    watermarkit(bottomRight, watermarkOf(mark, 2, 2));
    EXPECT_EQ(bottomRight.pixel(0, 0), mark.pixel(106, 72));
    EXPECT_EQ(bottomRight.pixel(494, 327), mark.pixel(600, 399));
}

TEST(RenderScaledImage, TransparencyShowsWhite) {
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 128));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (std::int64_t percent : {100, 50, 300}) {
        const QImage out = renderAt(picture, percent, WatermarkSettings{});
        EXPECT_LE(channelError(out.pixel(1, out.height() / 2), qRgb(255, 127, 127)), 1) << percent;
        EXPECT_EQ(out.pixel(out.width() - 1, out.height() / 2), qRgb(255, 255, 255)) << percent;
    }
}

// Each format renders as the colour it holds, at the same size, smaller and
// larger.
TEST(RenderScaledImage, EveryPictureFormat) {
    const QImage base = solid(64, 48, qRgb(200, 100, 50));
    const QImage::Format formats[] = {
        QImage::Format_Indexed8,
        QImage::Format_Grayscale8,
        QImage::Format_Grayscale16,
        QImage::Format_RGB888,
        QImage::Format_BGR888,
        QImage::Format_RGB16,
        QImage::Format_ARGB32,
        QImage::Format_RGBX8888,
        QImage::Format_RGBA64,
        QImage::Format_RGBX64,
        QImage::Format_A2BGR30_Premultiplied,
        QImage::Format_Mono,
    };
    for (QImage::Format format : formats) {
        const QImage picture = base.convertToFormat(format, Qt::ThresholdDither);
        ASSERT_FALSE(picture.isNull()) << format;
        const QRgb held = picture.pixel(0, 0);
        for (std::int64_t percent : {100, 25, 200}) {
            const QImage out = renderAt(picture, percent, WatermarkSettings{});
            ASSERT_EQ(out.format(), QImage::Format_RGB32) << format;
            for (QPoint p : {QPoint(0, 0), QPoint(out.width() / 2, out.height() / 2),
                             QPoint(out.width() - 1, out.height() - 1)})
                EXPECT_LE(channelError(out.pixel(p), held), 1)
                    << "format " << format << " at " << percent;
        }
    }
    // 16-bit with alpha and an indexed picture with a transparent entry.
    QImage deep(8, 8, QImage::Format_RGBA64);
    deep.fill(QColor(0, 0, 255, 128));
    EXPECT_LE(channelError(renderAt(deep, 100, {}).pixel(3, 3), qRgb(127, 127, 255)), 1);
    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0)});
    indexed.fill(0);
    EXPECT_EQ(renderAt(indexed, 50, {}).pixel(2, 2), qRgb(255, 255, 255));
}

// A 1-pixel checkerboard has nothing a smaller picture can show but its mean:
// any aliasing shows as pixels far from mid-grey, also with edges left over.
TEST(RenderScaledImage, DownscalingDoesNotAlias) {
    constexpr int kTolerance = 3;
    for (QSize size : {QSize(800, 800), QSize(803, 611), QSize(6000, 41)}) {
        QImage board(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(board.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        for (std::int64_t percent : {12, 17, 1}) {
            const QImage out = renderAt(board, percent, WatermarkSettings{});
            ASSERT_FALSE(out.isNull());
            int worst = 0;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    worst = std::max(worst, channelError(out.pixel(x, y), qRgb(127, 127, 127)));
            EXPECT_LE(worst, kTolerance)
                << size.width() << "x" << size.height() << " at " << percent;
        }
    }
}

// The example watermark under the default blend mode (Multiply) marks a
// light and a dark photograph alike: a white example left both untouched.
TEST(WatermarkExample, ShowsUnderMultiplyOnLightAndDarkPhotographs) {
    const QImage example = WatermarkExample();
    ASSERT_EQ(example.size(), QSize(200, 80));
    struct Case {
        const char* name;
        int base;      // the photograph's darkest level, rising 30 across it
        int threshold; // levels a pixel must change by to count as marked
    };
    for (const Case c : {Case{"light", 200, 60}, Case{"dark", 45, 20}}) {
        SCOPED_TRACE(c.name);
        QImage photo(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const int level = c.base + 30 * x / photo.width();
                photo.setPixel(x, y, qRgb(level, level - 5 * y / photo.height(), level));
            }
        const QImage plain = renderAt(photo, 100, WatermarkSettings{});
        const QImage marked = renderAt(photo, 100, watermarkOf(example, 1, 1, 1));
        const QPoint at = watermarkPosition(photo.size(), example.size(), 1, 1);
        int changed = 0;
        for (int y = 0; y < example.height(); ++y)
            for (int x = 0; x < example.width(); ++x)
                if (channelError(plain.pixel(at + QPoint(x, y)), marked.pixel(at + QPoint(x, y))) >=
                    c.threshold)
                    ++changed;
        // The lettering, the emblem and the frame: well over a tenth of it.
        EXPECT_GT(changed, example.width() * example.height() / 10);
        // Nothing changes outside it.
        EXPECT_EQ(plain.pixel(2, 2), marked.pixel(2, 2));
    }
}
