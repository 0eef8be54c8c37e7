/*
 * Fills a small image with red and reads one pixel back.
 */
#include <QImage>

#include <gtest/gtest.h>

TEST(Smoke, OffscreenApplicationRuns) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
}
