// A large picture is resampled in bands on several threads: the bytes are
// the one-thread filter's (the row-by-row resampler runs on this thread only).
#include "platform/picture/resample.h"

#include <gtest/gtest.h>

namespace {

using namespace imvaro::picture;

TEST(ResampleThreads, BandsGiveTheOneThreadBytes) {
    // Enough work for at least two bands: 4000 × 3000 to 800 × 600.
    QImage source(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF);
    }
    const QSize size(800, 600);
    RowResampler rows(source.size(), size, false);
    for (int y = 0; y < source.height(); ++y)
        rows.push(source.constScanLine(y));
    EXPECT_EQ(resampleLanczos3(source, size), rows.take());
}

} // namespace
