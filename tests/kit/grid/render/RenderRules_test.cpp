// The rendering's pure arithmetic: opacity tables, colours from hue,
// saturation and value in range, the shading bands of low cells, the
// triangles, the folded values, the folder animation's reach and the
// locked-column cache bound.
#include "kit/grid/render/RenderRules.h"

#include <QColor>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace TamrinDataView::Internal::RenderRules;

int opacityAfter(const MaskTable& table, int opacity) {
    QImage p(1, 1, QImage::Format_ARGB32_Premultiplied);
    p.fill(QColor(255, 0, 0, opacity));
    applyMask(p, table);
    return qAlpha(p.pixel(0, 0));
}

TEST(RenderRules, DraggedPicturesKeepTheirShareOfOpacity) {
    struct Case {
        const MaskTable* table;
        int before;
        int after;
    };
    const Case cases[] = {
        {&draggedRowsMask(), 255, 192},   {&draggedRowsMask(), 100, 75}, {&draggedRowsMask(), 0, 0},
        {&draggedColumnMask(), 255, 204}, {&draggedColumnMask(), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opacityAfter(*c.table, c.before), c.after) << c.before;
    EXPECT_EQ(draggedRowsMask()[0], 63);
    EXPECT_EQ(draggedColumnMask()[0], 51);
    EXPECT_EQ(draggedColumnMask()[255], 255);
}

TEST(RenderRules, MaskedPixelsKeepTheirColour) {
    QImage p(1, 1, QImage::Format_ARGB32_Premultiplied);
    p.fill(QColor(200, 100, 50));
    applyMask(p, draggedRowsMask());
    const QColor c = p.pixelColor(0, 0); // unpremultiplied
    EXPECT_NEAR(c.red(), 200, 2);
    EXPECT_NEAR(c.green(), 100, 2);
    EXPECT_NEAR(c.blue(), 50, 2);
}

TEST(RenderRules, ColoursOutOfRangeAreBroughtIntoIt) {
    // A value past 1 stays the brightest, not black; alpha bytes past 255 clear.
    EXPECT_EQ(mhsv(0.0, 0.0, 1.3, 0) & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_EQ(mhsv(0.0, 0.0, -0.4, 0) & 0x00FFFFFFu, 0x00000000u);
    EXPECT_EQ(mhsv(0.0, 0.0, 0.5, 350) >> 24, 255u);
    EXPECT_EQ(mhsv(0.0, 0.0, 0.5, -20) >> 24, 0u);
    EXPECT_EQ(mhsv(0.0, 2.0, 1.0, 0) & 0x00FFFFFFu, 0x00FF0000u); // saturation 1
    EXPECT_EQ(mhsv(1.0, 1.0, 1.0, 0), mhsv(0.0, 1.0, 1.0, 0));    // the hue wraps
    EXPECT_EQ(mhsv(std::nan(""), std::nan(""), std::nan(""), std::nan("")), 0u);
}

TEST(RenderRules, FocusRingAndGroupTitleValues) {
    EXPECT_DOUBLE_EQ(focusRingValue(0.0), 0.85);
    EXPECT_DOUBLE_EQ(focusRingValue(1.0), 0.85);
    EXPECT_DOUBLE_EQ(focusRingValue(0.5), 0.5);
    EXPECT_DOUBLE_EQ(groupTitleValue(0.0), 0.25);
    EXPECT_DOUBLE_EQ(groupTitleValue(1.0), 1.0); // white stays white
    const Hsv black = hsvOf(mhsv(0.3, 0.5, groupTitleValue(0.0), 0));
    EXPECT_NEAR(black.v, 0.25, 0.01);
}

TEST(RenderRules, BandsOfLowCellsDivideNothingByZero) {
    for (const std::int64_t h : {0, 1}) {
        const std::int64_t a = std::int64_t(double(h) * 0.3);
        const std::int64_t c0 = std::int64_t(double(h) * 0.5);
        for (std::int64_t i = 0; i <= h; ++i) {
            EXPECT_TRUE(std::isfinite(sortBandValue(0.5, i, h)));
            EXPECT_TRUE(std::isfinite(lowerBandAlpha(i, h, a)));
            EXPECT_TRUE(std::isfinite(upperBandAlpha(i, c0)));
        }
    }
    EXPECT_DOUBLE_EQ(lowerBandAlpha(20, 20, 6), 165.0);
    EXPECT_DOUBLE_EQ(lowerBandAlpha(6, 20, 6), 315.0);
    EXPECT_DOUBLE_EQ(upperBandAlpha(0, 10), 100.0);
    EXPECT_NEAR(sortBandValue(0.5, 0, 20), 0.4, 1e-12);  // the top 0.1 darker
    EXPECT_NEAR(sortBandValue(0.5, 20, 20), 0.6, 1e-12); // the bottom 0.1 lighter
}

TEST(RenderRules, TrianglesPointWhereTheyShould) {
    const QPolygonF up = sortTriangle(10.0, true);
    const QPolygonF down = sortTriangle(10.0, false);
    // The apex is the lone vertex away from the base line.
    EXPECT_DOUBLE_EQ(down[2].y(), 10.0); // ascending: apex down
    EXPECT_DOUBLE_EQ(up[2].y(), 0.0);    // descending: apex up
    EXPECT_DOUBLE_EQ(down.boundingRect().width(), 12.0);
    EXPECT_DOUBLE_EQ(disclosureRotation(false, false, false, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(disclosureRotation(true, false, false, 0.0), 1.57);
    EXPECT_NEAR(disclosureRotation(true, true, true, 0.5), 0.81, 1e-12);
    EXPECT_NEAR(disclosureRotation(false, true, false, 0.5), 0.81, 1e-12);
}

TEST(RenderRules, FolderAnimationReachesOnlyWhatCanMoveIntoView) {
    // 13200 pixels of children at scale 2: half shown leaves 3300 points.
    EXPECT_DOUBLE_EQ(expandingReach(13200.0, 6600.0, 2.0, 1.0), 3300.0);
    EXPECT_DOUBLE_EQ(expandingReach(13200.0, 13200.0, 2.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(collapsingReach(5000.0, 0.0, 2.0, 2.0), 1250.0);
    EXPECT_DOUBLE_EQ(collapsingReach(5000.0, 0.5, 0.0, 1.0), 0.0);
}

TEST(RenderRules, LockedCacheKeepsFiveControlHeights) {
    EXPECT_DOUBLE_EQ(lockedCacheLimit(500.0, 20.0, 1.0), 125.0);
    EXPECT_DOUBLE_EQ(lockedCacheLimit(500.0, 20.0, 2.0), 62.5);
    EXPECT_TRUE(std::isfinite(lockedCacheLimit(500.0, 0.0, 1.0)));
}

} // namespace

namespace {

// An opaque picture, given the opaque format, draws the pixels it drew
// before (as a copy instead of a blend), on a painter at scale 1 and 2;
// one translucent pixel keeps it as it was, and another holder's copy stays.
TEST(RenderRules, AnOpaquePictureDrawsTheSameAsACopy) {
    QImage picture(64, 9, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 28, (x * y) % 256));
    const auto drawn = [](const QImage& p, double scale) {
        QImage target(100, 40, QImage::Format_ARGB32_Premultiplied);
        target.fill(QColor(10, 200, 30, 180));
        QImage shown = p;
        shown.setDevicePixelRatio(scale);
        QPainter g(&target);
        g.scale(scale, scale);
        g.drawImage(QPointF(3.0, 2.0), shown);
        return target;
    };
    const QImage blended1 = drawn(picture, 1.0);
    const QImage blended2 = drawn(picture, 2.0);
    QImage opaque = picture.copy();
    EXPECT_TRUE(markOpaque(opaque));
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(drawn(opaque, 1.0), blended1);
    EXPECT_EQ(drawn(opaque, 2.0), blended2);

    QImage translucent = picture.copy();
    translucent.setPixel(63, 8, qPremultiply(qRgba(10, 10, 10, 254)));
    EXPECT_FALSE(markOpaque(translucent));
    EXPECT_EQ(translucent.format(), QImage::Format_ARGB32_Premultiplied);
    QImage shared = picture.copy();
    const QImage holder = shared;
    EXPECT_TRUE(markOpaque(shared));
    EXPECT_EQ(holder.format(), QImage::Format_ARGB32_Premultiplied) << "the other holder's stays";
}

} // namespace
