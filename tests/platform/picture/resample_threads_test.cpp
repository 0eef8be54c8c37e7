// A large picture is resampled in bands on several threads: the bytes are
// the one-thread filter's (the row-by-row resampler runs on this thread only),
// and a band whose memory cannot be had gives a null picture, not the end of
// the process.
#include "platform/core/bands.h"
#include "platform/picture/resample.h"

#include <gtest/gtest.h>

namespace {

using namespace imvaro::picture;

// Enough work for at least two bands: 4000 × 3000 to 800 × 600.
const QSize kBandedTo(800, 600);

QImage bandedSource() {
    QImage source(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF);
    }
    return source;
}

TEST(ResampleThreads, BandsGiveTheOneThreadBytes) {
    const QImage source = bandedSource();
    RowResampler rows(source.size(), kBandedTo, false);
    for (int y = 0; y < source.height(); ++y)
        rows.push(source.constScanLine(y));
    EXPECT_EQ(resampleLanczos3(source, kBandedTo), rows.take());
}

TEST(ResampleThreads, AnAllocationFailureInABandGivesANullPicture) {
    const QImage source = bandedSource();
    for (const int band : {0, 1}) {
        SCOPED_TRACE(band);
        const imvaro::BandRunner::ScopedFailingBand failing(band);
        EXPECT_TRUE(resampleLanczos3(source, kBandedTo).isNull());
    }
    EXPECT_EQ(resampleLanczos3(source, kBandedTo).size(), kBandedTo) << "the next one works";
}

} // namespace
