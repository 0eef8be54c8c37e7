// The drag pictures' shadow: the result's size and where the picture sits
// for the sides asked for, an opaque picture kept exactly, the shadow's
// offset and blur against an unreduced reference, a fading picture showing
// no shadow through its transparent part, and the picture left unchanged.
#include "platform/core/color.h"
#include "platform/ui/DropShadow.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <cmath>

namespace {

using namespace enginetest;

class Shadow : public EngineFixture {
protected:
    static QImage opaque(int w, int h, QColor c = QColor(200, 40, 90)) {
        QImage p(w, h, QImage::Format_ARGB32_Premultiplied);
        p.fill(c);
        return p;
    }
    static int alphaAt(const QImage& im, int x, int y) { return qAlpha(im.pixel(x, y)); }
};

TEST_F(Shadow, SizeAndPlaceOfThePicture) {
    struct Case {
        int w, h;
        i64 s;
        bool top, bottom, left, right;
        QSize size;
        QPoint at;
    };
    const Case cases[] = {
        {100, 400, 10, false, false, true, true, {115, 400}, {5, 0}},
        {200, 60, 30, true, true, true, true, {245, 91}, {15, 10}},
        {50, 20, 12, false, false, false, false, {50, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QImage p = opaque(c.w, c.h);
        const QImage out = engine().AddShadow(p, c.s, c.top, c.bottom, c.left, c.right);
        EXPECT_EQ(out.size(), c.size) << c.s;
        EXPECT_EQ(out.pixel(c.at), p.pixel(0, 0)) << "the picture's corner";
        EXPECT_EQ(out.pixel(c.at + QPoint(c.w - 1, c.h - 1)), p.pixel(0, 0));
        if (c.at.x() > 0) {
            EXPECT_NE(out.pixel(c.at - QPoint(1, 0)), p.pixel(0, 0)) << "left of it: the shadow";
        }
    }
    EXPECT_TRUE(engine().AddShadow(QImage(), 10, true, true, true, true).isNull());
    const QImage odd = engine().AddShadow(opaque(10, 10), -40, true, true, true, true);
    EXPECT_EQ(odd.size(), QSize(10, 10)) << "a negative size adds nothing";
}

TEST_F(Shadow, AnOpaquePictureIsKeptExactlyAndTheShadowLiesBelowIt) {
    const QImage p = opaque(200, 60);
    const QImage out = engine().AddShadow(p, 30, true, true, true, true);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(out.pixel(15 + x, 10 + y), p.pixel(x, y)) << x << "," << y;
    // Offset 5 down, no horizontal offset: below p more shadow than above,
    // left and right of p the same at the same distance.
    const int mid = 15 + 100;
    EXPECT_GT(alphaAt(out, mid, 10 + 60 + 3), alphaAt(out, mid, 10 - 4));
    EXPECT_NEAR(alphaAt(out, 15 - 3, 40), alphaAt(out, 15 + 200 + 2, 40), 3);
    // Black at 0.6 at most, fading out with the distance.
    for (int x = 15 + 200; x < 245; ++x) {
        const QRgb px = out.pixel(x, 40);
        EXPECT_EQ(qRed(px), 0);
        EXPECT_LE(qAlpha(px), 154);
        if (x > 15 + 200) {
            EXPECT_LE(qAlpha(px), qAlpha(out.pixel(x - 1, 40))) << x;
        }
    }
    EXPECT_EQ(alphaAt(out, 244, 40), 0) << "two blur radii out";
}

TEST_F(Shadow, TheBlurMatchesAnUnreducedSilhouetteWithinATolerance) {
    const QImage p = opaque(120, 80);
    const i64 s = 30; // blur 15: the silhouette is reduced for speed
    const QImage out = engine().AddShadow(p, s, true, true, true, true);
    int margin = 0;
    const QImage ref =
        imvaro::ui::shadowSilhouette(p, double(s) / 2.0, imvaro::toQColor(0x66000000u), &margin);
    const int L = 15, T = 10, dy = 5;
    int worst = 0;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (x >= L && x < L + 120 && y >= T && y < T + 80) continue; // p itself
            const int rx = x - L + margin, ry = y - T - dy + margin;
            const int expected = rx >= 0 && ry >= 0 && rx < ref.width() && ry < ref.height()
                                     ? qAlpha(ref.pixel(rx, ry))
                                     : 0;
            worst = std::max(worst, std::abs(alphaAt(out, x, y) - expected));
        }
    }
    EXPECT_LE(worst, 12) << "alpha out of 255";
}

TEST_F(Shadow, AFadingPictureShowsNoShadowThroughItsTransparentPart) {
    QImage p(60, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 100; ++y) {
        const int a = y < 20 ? 255 : std::max(0, 255 - (y - 20) * 4); // clear from row 84 on
        for (int x = 0; x < 60; ++x)
            p.setPixel(x, y, qPremultiply(qRgba(255, 255, 255, a)));
    }
    const QImage before = p.copy();
    const QImage out = engine().AddShadow(p, 10, false, false, true, true);
    EXPECT_EQ(p, before) << "the picture is not changed";
    // Inside p, where it is clear, nothing of the shadow shows.
    for (int x = 10; x < 50; ++x)
        EXPECT_LE(alphaAt(out, 5 + x, 99), 2) << x;
    // Where it is translucent no shadow shows through it: the picture's own
    // alpha, where the shadow would show.
    int margin = 0;
    const QImage ref = imvaro::ui::shadowSilhouette(p, 5.0, imvaro::toQColor(0x66000000u), &margin);
    for (const int y : {40, 55, 70}) {
        EXPECT_GT(qAlpha(ref.pixel(30 + margin, y + margin)), 20) << y;
        EXPECT_EQ(alphaAt(out, 5 + 30, y), qAlpha(p.pixel(30, y))) << y;
    }
}

} // namespace
