// Drop shadows: a sharp silhouette without blur, a blurred one spread
// beyond the picture with its coverage kept, and a picture drawn over its
// shadow at the offset, in the shadow's opacity; an invisible shadow draws
// nothing of itself.
#include "platform/ui/DropShadow.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace imvaro::ui;

namespace {

QImage square(int side, QColor c = Qt::white) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

double alphaSum(const QImage& image) {
    double s = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            s += qAlpha(image.pixel(x, y));
    return s;
}

} // namespace

TEST(DropShadow, SilhouettesAreSharpOrSpreadWithTheirCoverageKept) {
    int margin = -1;
    const QImage sharp = shadowSilhouette(square(8), 0.0, Qt::black, &margin);
    EXPECT_EQ(margin, 0);
    ASSERT_EQ(sharp.size(), QSize(8, 8));
    EXPECT_EQ(sharp.pixel(3, 3), qRgba(0, 0, 0, 255));

    const QImage soft = shadowSilhouette(square(8), 8.0, Qt::black, &margin);
    EXPECT_GT(margin, 0);
    EXPECT_EQ(soft.width(), 8 + 2 * margin);
    EXPECT_GT(qAlpha(soft.pixel(margin - 1, margin + 4)), 0) << "spreads past the edge";
    EXPECT_LT(qAlpha(soft.pixel(margin, margin)), 255) << "softens the corner";
    EXPECT_NEAR(alphaSum(soft), 64.0 * 255.0, 64.0 * 255.0 * 0.02);
}

TEST(DropShadow, APictureIsDrawnOverItsShadowAtTheOffset) {
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // Black at 60 % opacity (alpha 153), three units down, no blur.
        const DropShadow shadow{0.0, 3.0, 0.0, QColor(0, 0, 0, 153)};
        drawWithShadow(p, QRectF(10, 10, 10, 10), square(10, Qt::red), QRectF(), shadow);
    }
    EXPECT_EQ(target.pixel(15, 15), qRgb(255, 0, 0)) << "the picture on top";
    EXPECT_EQ(qRed(target.pixel(15, 21)), 102) << "the shadow below it: 255 x 0.4";
    EXPECT_EQ(target.pixel(15, 23), qRgb(255, 255, 255)) << "three units, no more";
    EXPECT_EQ(target.pixel(15, 8), qRgb(255, 255, 255)) << "nothing above";

    QImage plain(40, 40, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    {
        QPainter p(&plain);
        drawWithShadow(p, QRectF(10, 10, 10, 10), square(10, Qt::red), QRectF(),
                       DropShadow{0.0, 3.0, 4.0, QColor(0, 0, 0, 0)});
    }
    EXPECT_EQ(plain.pixel(15, 21), qRgb(255, 255, 255)) << "an invisible shadow draws nothing";
}
