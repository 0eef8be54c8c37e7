// Strokes along an axis cover exactly the units they name (both end units,
// a width centred on the line), dashes fall where the pattern's phase puts
// them, a transparent colour leaves no mark, a width of 0 is one device
// pixel, and the painter is left as it was.
#include "platform/ui/LineStroke.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using namespace imvaro::ui;

namespace {

QImage white(int w = 60, int h = 40, double dpr = 1.0) {
    QImage image(int(w * dpr), int(h * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDevicePixelRatio(dpr);
    return image;
}

bool inked(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
}

std::set<int> inkedRows(const QImage& image) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y)) rows.insert(y);
    return rows;
}

std::set<int> inkedColumns(const QImage& image) {
    std::set<int> columns;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y)) columns.insert(x);
    return columns;
}

} // namespace

TEST(LineStroke, AxisLinesCoverTheirUnitsAndTheirWidthAcross) {
    struct Case {
        double width;
        std::set<int> across;
    };
    for (const Case& c : {Case{1.0, {10}}, Case{2.0, {9, 10}}, Case{3.0, {9, 10, 11}}}) {
        SCOPED_TRACE(c.width);
        QImage h = white();
        {
            QPainter p(&h);
            strokeSegment(p, 5, 10, 20, 10, Qt::black, c.width, std::nullopt);
        }
        EXPECT_EQ(inkedRows(h), c.across);
        const std::set<int> along = inkedColumns(h);
        EXPECT_EQ(*along.begin(), 5);
        EXPECT_EQ(*along.rbegin(), 20) << "both end units";
        EXPECT_EQ(along.size(), 16u);

        QImage v = white();
        {
            QPainter p(&v);
            strokeSegment(p, 10, 20, 10, 5, Qt::black, c.width, std::nullopt); // drawn upwards
        }
        EXPECT_EQ(inkedColumns(v), c.across);
        EXPECT_EQ(*inkedRows(v).begin(), 5);
        EXPECT_EQ(*inkedRows(v).rbegin(), 20);
    }
}

// Unit k of a dashed line from x1 is on when (phase + k - x1) mod 4w < 2w,
// whichever way the line is drawn.
TEST(LineStroke, DashesFollowThePhaseInWidthUnits) {
    for (double w : {1.0, 2.0}) {
        for (double phase : {0.0, 1.0, 65.0}) {
            SCOPED_TRACE(testing::Message() << "width " << w << " phase " << phase);
            QImage image = white();
            {
                QPainter p(&image);
                strokeSegment(p, 3, 20, 50, 20, Qt::black, w, phase);
            }
            for (int k = 3; k <= 50; ++k) {
                const int m = int(phase + k - 3) % int(4 * w);
                EXPECT_EQ(inked(image, k, 20), m < 2 * w) << k;
            }
        }
    }
    QImage up = white();
    {
        QPainter p(&up);
        strokeSegment(p, 20, 30, 20, 2, Qt::black, 1.0, 1.0);
    }
    for (int y = 2; y <= 30; ++y)
        EXPECT_EQ(inked(up, 20, y), (1 + 30 - y) % 4 < 2) << y;
}

TEST(LineStroke, ATransparentColourLeavesNoMarkAndThePainterIsPutBack) {
    QImage image = white();
    QPainter p(&image);
    const QPen pen(Qt::red, 3.0);
    p.setPen(pen);
    strokeSegment(p, 5, 10, 40, 10, QColor(0, 0, 0, 0), 1.0, std::nullopt);
    strokeSegment(p, 5, 5, 40, 30, QColor(0, 0, 0, 0), 1.0, std::nullopt);
    strokeSegment(p, 5, 5, 40, 30, Qt::blue, 2.0, 3.0); // slanted: with a pen
    EXPECT_EQ(p.pen(), pen);
    p.end();
    EXPECT_FALSE(inked(image, 20, 10));
    EXPECT_FALSE(inkedRows(image).empty()) << "the slanted line draws";
}

TEST(LineStroke, WidthZeroIsOneDevicePixelAndFarLinesCostNothing) {
    QImage image = white(60, 40, 2.0);
    {
        QPainter p(&image);
        strokeSegment(p, 5, 10, 20, 10, Qt::black, 0.0, std::nullopt);
    }
    EXPECT_EQ(inkedRows(image).size(), 1u) << "one device row at scale 2";

    QImage far = white();
    {
        QPainter p(&far);
        strokeSegment(p, 1e15, 10, -1e15, 10, Qt::black, 1.0, 2.0);
        strokeSegment(p, 5, 1e15, 5, 1e15 + 10, Qt::black, 1.0, std::nullopt);
    }
    EXPECT_EQ(inkedRows(far), std::set<int>{10});
    EXPECT_EQ(inkedColumns(far).size(), 30u) << "half of the row, dashed";
}

// A picture at scale 2, with and without a transform of the painter's own:
// a line across the whole surface reaches its far end.
TEST(LineStroke, LinesReachTheFarEdgeOfScaledSurfaces) {
    for (double dpr : {1.0, 2.0}) {
        for (double zoom : {1.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << dpr << " " << zoom);
            QImage image = white(60, 40, dpr);
            {
                QPainter p(&image);
                p.scale(zoom, zoom);
                strokeSegment(p, 0, 10, 119, 10, Qt::black, 1.0, std::nullopt);
            }
            EXPECT_TRUE(inked(image, image.width() - 1, int(10 * zoom * dpr)));
        }
    }
}
