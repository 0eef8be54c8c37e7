// The Lanczos-3 resampler: its kernel and weights, flat pictures, edges and
// alpha, the smallest and odd sizes, enlarging, and the fast loops against
// the plain ones and against the filter computed in doubles.
#include "platform/picture/resample.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace imvaro::picture;

QImage noise(int width, int height, bool alpha, unsigned seed) {
    std::mt19937 random(seed);
    QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto v = random();
            picture.setPixel(x, y,
                             qRgba(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF),
                                   alpha ? int(v >> 24) : 255));
        }
    return picture;
}

// The filter as defined, in doubles: edge pixels repeat, weights sum to one.
double referenceAt(const QImage& s, double cx, double cy, double sx, double sy, int channel) {
    const auto weightsFor = [](double centre, double stretch, int count) {
        std::vector<double> w(std::size_t(count), 0.0);
        const double support = 3 * stretch;
        for (int j = int(std::floor(centre - support)); j <= int(std::ceil(centre + support)); ++j)
            w[std::size_t(std::clamp(j, 0, count - 1))] += lanczos3((j + 0.5 - centre) / stretch);
        double total = 0;
        for (double v : w)
            total += v;
        for (double& v : w)
            v /= total;
        return w;
    };
    const std::vector<double> wx = weightsFor(cx, sx, s.width());
    const std::vector<double> wy = weightsFor(cy, sy, s.height());
    double sum = 0;
    for (int y = 0; y < s.height(); ++y) {
        if (wy[std::size_t(y)] == 0) continue;
        const uchar* line = s.constScanLine(y);
        for (int x = 0; x < s.width(); ++x)
            sum += wy[std::size_t(y)] * wx[std::size_t(x)] * line[x * 4 + channel];
    }
    return sum;
}

TEST(Lanczos3, KernelAndWeights) {
    EXPECT_DOUBLE_EQ(lanczos3(0), 1.0);
    EXPECT_NEAR(lanczos3(0.5), 0.607927, 1e-6);
    EXPECT_NEAR(lanczos3(-1.5), -0.135095, 1e-6);
    EXPECT_NEAR(lanczos3(2.5), 0.024317, 1e-6);
    for (double zero : {1.0, 2.0, -2.0, 3.0, 3.5, -7.0})
        EXPECT_NEAR(lanczos3(zero), 0.0, 1e-12) << zero;

    // The same size: each output is its own source sample, one tap.
    const ResampleWeights same = lanczos3Weights(9, 9);
    ASSERT_EQ(same.taps, 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(same.first[std::size_t(i)], i);
        EXPECT_EQ(same.weights[std::size_t(i)], ResampleWeights::kOne);
    }

    // Twice as large: output 51's centre is at source 25.75, so its taps sit
    // at −2.75 … 2.25 (in 1/16384, the largest tap taking the rounding).
    const ResampleWeights twice = lanczos3Weights(100, 200);
    const std::vector<int> want = {493, -2184, 14628, 4440, -1114, 121};
    const int first = twice.first[51];
    ASSERT_LE(first, 23);
    ASSERT_GE(first + twice.taps, 29);
    std::vector<int> got;
    for (int k = 0; k < twice.taps; ++k) {
        const int w = twice.weights[std::size_t(51 * twice.taps + k)];
        if (first + k >= 23 && first + k <= 28)
            got.push_back(w);
        else
            EXPECT_EQ(w, 0) << first + k;
    }
    EXPECT_EQ(got, want);

    // Every output of every pass sums to exactly one and reads inside.
    for (auto [from, to] : {std::pair{1, 1},
                            {1, 7},
                            {7, 1},
                            {41, 1},
                            {6000, 60},
                            {3, 10},
                            {1000, 999},
                            {999, 1000},
                            {4000, 1067}}) {
        const ResampleWeights w = lanczos3Weights(from, to);
        ASSERT_EQ(w.first.size(), std::size_t(to));
        for (int i = 0; i < to; ++i) {
            int sum = 0;
            for (int k = 0; k < w.taps; ++k)
                sum += w.weights[std::size_t(i * w.taps + k)];
            EXPECT_EQ(sum, ResampleWeights::kOne) << from << "→" << to << " at " << i;
            EXPECT_GE(w.first[std::size_t(i)], 0);
            EXPECT_LE(w.first[std::size_t(i)] + w.taps, from);
        }
    }
}

TEST(Resample, FlatStaysFlatAtEverySize) {
    const QSize sizes[][2] = {
        {{1, 1}, {7, 3}},   {{5, 9}, {1, 1}},      {{640, 480}, {123, 77}},
        {{3, 2}, {10, 10}}, {{6000, 41}, {60, 1}}, {{17, 1}, {5, 1}},
    };
    for (const QRgb colour : {qRgb(200, 100, 50), qRgba(200, 100, 50, 128), qRgba(0, 0, 0, 0)})
        for (const auto& pair : sizes) {
            QImage flat(pair[0], QImage::Format_ARGB32);
            flat.fill(QColor::fromRgba(colour));
            const QImage out = resampleLanczos3(flat, pair[1]);
            ASSERT_EQ(out.size(), pair[1]);
            const QRgb want = flat.convertToFormat(out.format()).pixel(0, 0);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y), want)
                        << pair[0].width() << "x" << pair[0].height() << " at " << x << "," << y;
        }
}

TEST(Resample, FormatsAndFailures) {
    EXPECT_TRUE(resampleLanczos3(QImage(), QSize(4, 4)).isNull());
    EXPECT_TRUE(resampleLanczos3(noise(8, 8, false, 1), QSize(0, 4)).isNull());
    EXPECT_EQ(resampleLanczos3(noise(8, 8, false, 1), QSize(3, 5)).format(), QImage::Format_RGB32);
    EXPECT_EQ(resampleLanczos3(noise(8, 8, true, 1), QSize(3, 5)).format(),
              QImage::Format_ARGB32_Premultiplied);
    // At its own size the picture comes back unfiltered.
    const QImage same = noise(8, 8, false, 2);
    EXPECT_EQ(resampleLanczos3(same, same.size()), same);
}

// Noise at odd sizes, smaller and larger, with and without alpha: the fast
// loops give the plain loops' bytes, and both stay within one level of the
// filter computed in doubles; premultiplied colours never exceed alpha.
TEST(Resample, FastAndPlainLoopsAgreeWithTheFilter) {
    const QSize cases[][2] = {
        {{37, 23}, {11, 7}}, {{37, 23}, {80, 51}}, {{64, 5}, {13, 9}},
        {{2, 2}, {5, 3}},    {{101, 3}, {3, 101}}, {{9, 9}, {1, 1}},
    };
    unsigned seed = 10;
    for (const bool alpha : {false, true})
        for (const auto& pair : cases) {
            SCOPED_TRACE(testing::Message()
                         << pair[0].width() << "x" << pair[0].height() << " to " << pair[1].width()
                         << "x" << pair[1].height() << (alpha ? " alpha" : ""));
            const QImage source = noise(pair[0].width(), pair[0].height(), alpha, ++seed)
                                      .convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
            const QImage fast = resampleLanczos3(source, pair[1], ResampleLoops::Fast);
            const QImage plain = resampleLanczos3(source, pair[1], ResampleLoops::Plain);
            ASSERT_EQ(fast.size(), pair[1]);
            EXPECT_EQ(fast, plain);
            const double sx = std::max(1.0, double(source.width()) / pair[1].width());
            const double sy = std::max(1.0, double(source.height()) / pair[1].height());
            int worst = 0;
            for (int y = 0; y < fast.height(); ++y) {
                const uchar* line = fast.constScanLine(y);
                for (int x = 0; x < fast.width(); ++x) {
                    const double cx = (x + 0.5) * source.width() / pair[1].width();
                    const double cy = (y + 0.5) * source.height() / pair[1].height();
                    double want[4];
                    for (int c = 0; c < 4; ++c)
                        want[c] = std::clamp(referenceAt(source, cx, cy, sx, sy, c), 0.0, 255.0);
                    for (int c = 0; c < 4; ++c) {
                        const double expected = alpha ? std::min(want[c], want[3]) : want[c];
                        worst =
                            std::max(worst, int(std::ceil(std::abs(line[x * 4 + c] - expected))));
                        if (alpha) {
                            ASSERT_LE(line[x * 4 + c], line[x * 4 + 3]);
                        }
                    }
                }
            }
            EXPECT_LE(worst, 1);
        }
}

// A hard edge keeps its place and its steepness: halved, a step from black
// to white stays a step of about one output pixel, with the ringing the
// kernel gives (under 10 %), and transparent parts stay fully transparent
// beyond the kernel's reach.
TEST(Resample, EdgesStaySharpAndTransparencyStaysClear) {
    QImage step(200, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 200; ++x)
            step.setPixel(x, y, x < 100 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage half = resampleLanczos3(step, QSize(100, 5));
    const auto grey = [&](int x) { return qGreen(half.pixel(x, 2)); };
    EXPECT_EQ(grey(10), 0);
    EXPECT_EQ(grey(90), 255);
    EXPECT_LT(grey(48), 30);
    EXPECT_GT(grey(51), 225);
    EXPECT_NEAR(grey(49) + grey(50), 255, 1);

    QImage half_clear(40, 20, QImage::Format_ARGB32);
    half_clear.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            half_clear.setPixel(x, y, qRgba(255, 0, 0, 128));
    for (const QSize size : {QSize(13, 7), QSize(120, 60)}) {
        const QImage out = resampleLanczos3(half_clear, size);
        EXPECT_EQ(out.pixel(out.width() - 1, out.height() / 2), 0u) << size.width();
        EXPECT_EQ(qAlpha(out.pixel(0, 0)), 128) << size.width();
    }
}

// Fed row by row, the filter gives the whole picture's bytes; a content
// extent short of the last sample moves the outputs toward the top left.
TEST(Resample, RowByRowGivesTheWholePicturesBytes) {
    for (const auto& pair :
         {std::pair{QSize(203, 117), QSize(64, 37)}, std::pair{QSize(50, 90), QSize(120, 200)},
          std::pair{QSize(9, 700), QSize(9, 3)}}) {
        const QImage source = noise(pair.first.width(), pair.first.height(), false, 7);
        RowResampler rows(source.size(), pair.second, false);
        ASSERT_TRUE(rows.ok());
        EXPECT_TRUE(rows.take().isNull()); // not all in yet
        for (int y = 0; y < source.height(); ++y)
            ASSERT_TRUE(rows.push(source.constScanLine(y)));
        EXPECT_FALSE(rows.push(source.constScanLine(0)));
        EXPECT_EQ(rows.take(), resampleLanczos3(source, pair.second)) << pair.first.width();
    }
    EXPECT_FALSE(RowResampler(QSize(0, 4), QSize(2, 2), false).ok());

    // Output 40 of 100 → 50 is centred on source 81; with the content
    // ending at 99.5 it is centred on 80.595.
    const auto centreOf = [](const ResampleWeights& w, int i) {
        double sum = 0;
        for (int k = 0; k < w.taps; ++k)
            sum += w.weights[std::size_t(i * w.taps + k)] * (w.first[std::size_t(i)] + k + 0.5);
        return sum / ResampleWeights::kOne;
    };
    EXPECT_NEAR(centreOf(lanczos3Weights(100, 50), 40), 81.0, 0.01);
    EXPECT_NEAR(centreOf(lanczos3Weights(100, 50, 99.5), 40), 80.595, 0.01);
    EXPECT_EQ(lanczos3Weights(100, 50, 0).weights, lanczos3Weights(100, 50).weights);
}

} // namespace
