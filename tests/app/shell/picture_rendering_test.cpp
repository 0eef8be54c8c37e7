// The scaled render and the watermark: sizes and their limits, the filter
// plan, where the watermark lands and how it is clipped, transparency over
// white, pictures of every format, and downscaling without aliasing.
#include "app/shell/PictureStuff.h"
#include "platform/picture/limits.h"
#include "tests/support/fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace PictureStuff;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

TEST(RenderSize, FactorsAndLimits) {
    const QSize big(1001, 667);
    struct Case {
        QSize source;
        double factor;
        QSize want; // empty: no picture
    };
    const Case cases[] = {
        {big, 0.5, {500, 333}},
        {big, 1, {1001, 667}},
        {big, 2.5, {2502, 1667}},
        {big, 0, {1, 1}},
        {big, -3, {1, 1}},
        {big, 1e-9, {1, 1}},
        {{10000, 2}, 0.01, {100, 1}}, // each side is raised to 1 on its own
        {big, kNaN, {}},
        {big, kInf, {}},
        {big, -kInf, {}},
        {big, 1e300, {}},                 // saturates instead of overflowing
        {{1000, 10}, 65.5, {65500, 655}}, // the largest side a JPEG holds
        {{1000, 10}, 65.501, {}},
        {{20000, 20000}, 1, {}}, // 400 megapixels: over the pixel cap
        {{}, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderSize(c.source, c.factor), c.want)
            << c.source.width() << "x" << c.source.height() << " at " << c.factor;
}

TEST(RenderScaledImage, SizeFormatAndFailures) {
    const QImage picture = testsupport::patternImage(1001, 667);
    const WatermarkSettings off;
    const QImage half = renderScaledImage(picture, 0.5, off);
    EXPECT_EQ(half.size(), QSize(500, 333));
    EXPECT_EQ(half.format(), QImage::Format_RGB32);
    for (double factor : {0.0, -1.0})
        EXPECT_EQ(renderScaledImage(picture, factor, off).size(), QSize(1, 1)) << factor;
    // Failures give no picture, and the too-large ones allocate nothing.
    for (double factor : {kNaN, kInf, -kInf, 1e12})
        EXPECT_TRUE(renderScaledImage(picture, factor, off).isNull()) << factor;
    EXPECT_TRUE(renderScaledImage(QImage(), 0.5, off).isNull());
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
    const QImage out = renderScaledImage(picture, 0.5, watermarkOf(mark, 1, 1));
    ASSERT_EQ(out.size(), QSize(500, 333));
    for (QPoint p : {QPoint(200, 146), QPoint(299, 185), QPoint(250, 160)})
        EXPECT_EQ(out.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(199, 146), QPoint(200, 145), QPoint(300, 185), QPoint(299, 186)})
        EXPECT_EQ(out.pixel(p), grey) << p.x() << "," << p.y();

    // The blend mode reaches the compositor: multiply of red on grey.
    const QImage multiplied = renderScaledImage(picture, 0.5, watermarkOf(mark, 0, 0, 1));
    EXPECT_EQ(multiplied.pixel(5, 5), qRgb(128, 0, 0));
    EXPECT_EQ(multiplied.pixel(4, 5), grey);

    // The source picture is not changed, even when the render shares it.
    const QImage same = renderScaledImage(picture, 1, watermarkOf(mark, 0, 0));
    EXPECT_EQ(same.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(5, 5), grey);
}

TEST(Watermark, OffOrWithoutPictureGivesThePlainRender) {
    const QImage picture = testsupport::patternImage(400, 300);
    const QImage plain = renderScaledImage(picture, 0.5, WatermarkSettings{});
    WatermarkSettings noPicture = watermarkOf(QImage(), 0, 0);
    EXPECT_EQ(renderScaledImage(picture, 0.5, noPicture), plain);
    WatermarkSettings off = watermarkOf(solid(10, 10, qRgb(255, 0, 0)), 0, 0);
    off.watermark = false;
    EXPECT_EQ(renderScaledImage(picture, 0.5, off), plain);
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
    for (double factor : {1.0, 0.5, 3.0}) {
        const QImage out = renderScaledImage(picture, factor, WatermarkSettings{});
        EXPECT_LE(channelError(out.pixel(1, out.height() / 2), qRgb(255, 127, 127)), 1) << factor;
        EXPECT_EQ(out.pixel(out.width() - 1, out.height() / 2), qRgb(255, 255, 255)) << factor;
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
        for (double factor : {1.0, 0.25, 2.0}) {
            const QImage out = renderScaledImage(picture, factor, WatermarkSettings{});
            ASSERT_EQ(out.format(), QImage::Format_RGB32) << format;
            for (QPoint p : {QPoint(0, 0), QPoint(out.width() / 2, out.height() / 2),
                             QPoint(out.width() - 1, out.height() - 1)})
                EXPECT_LE(channelError(out.pixel(p), held), 1)
                    << "format " << format << " at " << factor;
        }
    }
    // 16-bit with alpha and an indexed picture with a transparent entry.
    QImage deep(8, 8, QImage::Format_RGBA64);
    deep.fill(QColor(0, 0, 255, 128));
    EXPECT_LE(channelError(renderScaledImage(deep, 1, {}).pixel(3, 3), qRgb(127, 127, 255)), 1);
    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0)});
    indexed.fill(0);
    EXPECT_EQ(renderScaledImage(indexed, 0.5, {}).pixel(2, 2), qRgb(255, 255, 255));
}

// A 1-pixel checkerboard has nothing a smaller picture can show but its mean:
// any aliasing shows as pixels far from mid-grey. The sizes cover the filter
// alone and the box pre-shrink with edges left over.
TEST(RenderScaledImage, DownscalingDoesNotAlias) {
    constexpr int kTolerance = 3;
    for (QSize size : {QSize(800, 800), QSize(803, 611), QSize(6000, 41)}) {
        QImage board(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(board.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        for (double factor : {1.0 / 8, 1.0 / 6, 0.01}) {
            const QImage out = renderScaledImage(board, factor, WatermarkSettings{});
            ASSERT_FALSE(out.isNull());
            int worst = 0;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    worst = std::max(worst, channelError(out.pixel(x, y), qRgb(127, 127, 127)));
            EXPECT_LE(worst, kTolerance)
                << size.width() << "x" << size.height() << " at " << factor;
        }
    }
}
