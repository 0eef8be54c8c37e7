// The orientation table, the mirrors and turns it is made of, and the two
// colour effects.
#include "platform/picture/orientation.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

// Every pixel distinct: x and y in red and green, their high bits in blue.
QImage distinctPixels(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    // Blue holds four bits for each coordinate's high part, so pixels stay distinct for sides up
    // to 4096: (300, 5) becomes red 44, green 5, blue 16. A conversion to a format with fewer
    // colours, such as greyscale, can make pixels equal again.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8), 255));
    return image.convertToFormat(format);
}

TEST(Orientation, EveryValuePutsTheCornersWhereExifSays) {
    // The sides differ, so a turn that forgets to swap them shows in the size.
    const QImage stored = quadrantPicture(40, 30);
    // 0 and 9 lie just outside the Exif range of 1 to 8 and must leave the picture as stored, as
    // must -1 below.
    for (int value = 0; value <= 9; ++value) {
        SCOPED_TRACE(value);
        const QImage upright = applyOrientation(stored, value);
        EXPECT_EQ(upright.size(), swapsSides(value) ? QSize(30, 40) : QSize(40, 30));
        EXPECT_EQ(cornersOf(upright), expectedCorners(value));
    }
    EXPECT_EQ(cornersOf(applyOrientation(stored, -1)), expectedCorners(1));
}

// Sides that are not multiples of the turns' tile size, so every partial tile
// is visited; each pixel is checked against the defining formula.
TEST(Orientation, EveryPixelFollowsTheFormula) {
    const int w = 70, h = 37;
    const QImage s = distinctPixels(w, h);
    // Maps a pixel of the result back to the stored one. For 5 to 8 the sides are swapped, so x
    // runs below h and y below w. With value 6, a clockwise quarter turn, the result's (0, 0)
    // comes from (0, 36), the stored bottom left; with 8 it comes from (69, 0), the top right.
    const auto source = [&](int value, int x, int y) {
        switch (value) {
        case 2:
            return s.pixel(w - 1 - x, y);
        case 3:
            return s.pixel(w - 1 - x, h - 1 - y);
        case 4:
            return s.pixel(x, h - 1 - y);
        case 5:
            return s.pixel(y, x);
        case 6:
            return s.pixel(y, h - 1 - x);
        case 7:
            return s.pixel(w - 1 - y, h - 1 - x);
        case 8:
            return s.pixel(w - 1 - y, x);
        default:
            return s.pixel(x, y);
        }
    };
    for (int value = 1; value <= 8; ++value) {
        SCOPED_TRACE(value);
        const QImage d = applyOrientation(s, value);
        int wrong = 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x)
                wrong += d.pixel(x, y) != source(value, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Orientation, TurnsAndMirrorsUndoThemselvesInEveryFormat) {
    QImage translucent = distinctPixels(9, 5, QImage::Format_ARGB32);
    // One pixel with low alpha among opaque ones, so that a lost or altered alpha shows in the
    // comparison.
    translucent.setPixel(2, 3, qRgba(10, 20, 30, 40));
    const QImage pictures[] = {distinctPixels(9, 5),
                               translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                               translucent, distinctPixels(9, 5, QImage::Format_RGB888),
                               distinctPixels(9, 5, QImage::Format_Grayscale8)};
    for (const QImage& p : pictures) {
        SCOPED_TRACE(int(p.format()));
        // Four quarter turns come back to the start only if each one moves every pixel correctly,
        // but four turns the wrong way would too; the direction is checked by the formula test
        // above.
        EXPECT_TRUE(samePixels(rotate90(rotate90(rotate90(rotate90(p)))), p));
        EXPECT_TRUE(samePixels(rotate270(rotate90(p)), p));
        EXPECT_TRUE(samePixels(mirrorLeftRight(mirrorLeftRight(p)), p));
        EXPECT_TRUE(samePixels(mirrorTopBottom(mirrorTopBottom(p)), p));
        EXPECT_EQ(rotate90(p).size(), QSize(5, 9));
        EXPECT_EQ(rotate90(p).hasAlphaChannel(), p.hasAlphaChannel());
    }
    // 32-bit pictures keep their format; the argument is left alone.
    const QImage premultiplied = pictures[1];
    // copy() duplicates the pixels. A plain assignment would share them, and a write into the
    // argument could then change both sides of the comparison.
    const QImage before = premultiplied.copy();
    EXPECT_EQ(rotate270(premultiplied).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(samePixels(premultiplied, before));
}

TEST(Orientation, NullStaysNull) {
    // 6 asks for a real turn, so the null result does not come merely from having nothing to do.
    EXPECT_TRUE(applyOrientation(QImage(), 6).isNull());
    EXPECT_TRUE(mirrorLeftRight(QImage()).isNull());
    EXPECT_TRUE(rotate90(QImage()).isNull());
    EXPECT_TRUE(invert(QImage()).isNull());
    EXPECT_TRUE(blackAndWhite(QImage()).isNull());
}

TEST(Effects, InvertComplementsColourAndKeepsAlpha) {
    QImage opaque(2, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(0, 100, 255));
    opaque.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage inverted = invert(opaque);
    // Each channel c becomes 255 - c, so 100 gives 155.
    EXPECT_EQ(inverted.pixel(0, 0), qRgb(255, 155, 0));
    EXPECT_EQ(inverted.pixel(1, 0), qRgb(0, 0, 0));

    // Half-transparent pure red: premultiplied (128, 0, 0, 128). Its
    // complement is half-transparent cyan, premultiplied (0, 128, 128, 128).
    QImage translucent(1, 1, QImage::Format_ARGB32_Premultiplied);
    translucent.setPixel(0, 0, qRgba(128, 0, 0, 128));
    const QImage inv = invert(translucent);
    EXPECT_EQ(inv.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb raw = reinterpret_cast<const QRgb*>(inv.constScanLine(0))[0];
    // In premultiplied form the complement is alpha - c: red 128 - 128 = 0, green and blue 128 - 0
    // = 128. Using 255 - c would give channels above alpha, which this format does not allow.
    EXPECT_EQ(raw, qRgba(0, 128, 128, 128));
    EXPECT_EQ(invert(inv).pixel(0, 0), translucent.pixel(0, 0));
}

TEST(Effects, BlackAndWhiteIsLumaGrey) {
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    // This format is not premultiplied, so green is at full strength with alpha 0x80, and its grey
    // must come from 255 and not from a halved value.
    picture.setPixel(2, 0, qRgba(0, 255, 0, 0x80));
    const QImage grey = blackAndWhite(picture);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(77, 77, 77)); // 0.299 of full red
    // White stays exactly white only if the three weights add up to the whole; a sum slightly
    // short would give 254.
    EXPECT_EQ(grey.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(grey.pixel(2, 0)), 0x80);
    EXPECT_EQ(qRed(grey.pixel(2, 0)), qGreen(grey.pixel(2, 0)));
    // 0.587 * 255 is about 149.7; the tolerance of 1 leaves room for rounding on the way.
    EXPECT_NEAR(qRed(grey.pixel(2, 0)), 150, 1);     // 0.587 of full green
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0)); // argument untouched
}

} // namespace
