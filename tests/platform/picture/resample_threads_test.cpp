// A large picture is resampled in bands on several threads: the bytes are
// the one-thread filter's (the row-by-row resampler runs on this thread only),
// and a band whose memory cannot be had gives a null picture, not the end of
// the process. The row-by-row resampler made in bands, each fed its own
// source rows, gives the bytes of feeding it every row in turn; a feed that
// fails or throws fails the whole.
#include "platform/core/bands.h"
#include "platform/picture/resample.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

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

// Each band's feed pushes its source rows of the picture, and counts them.
RowResampler::BandFeed feedOf(const QImage& source, std::atomic<int>& pushed) {
    return [&source, &pushed](RowResampler::SourceRows rows,
                              const std::function<void(const uchar*)>& push) {
        EXPECT_LE(0, rows.top);
        EXPECT_LT(rows.top, rows.bottom);
        EXPECT_LE(rows.bottom, source.height());
        for (int y = rows.top; y < rows.bottom; ++y)
            push(source.constScanLine(y));
        pushed += rows.bottom - rows.top;
        return true;
    };
}

TEST(ResampleThreads, RowsMadeInBandsGiveTheRowByRowBytes) {
    for (const auto& [from, to] :
         {std::pair{QSize(4000, 3000), kBandedTo}, std::pair{QSize(1200, 900), QSize(1000, 700)},
          std::pair{QSize(50, 90), QSize(120, 200)}, std::pair{QSize(9, 700), QSize(9, 3)}}) {
        SCOPED_TRACE(testing::Message() << from.width() << " to " << to.width());
        QImage source = bandedSource().copy(QRect(QPoint(0, 0), from));
        RowResampler whole(from, to, false, QSizeF(from.width() - 0.5, from.height() - 0.75));
        for (int y = 0; y < from.height(); ++y)
            whole.push(source.constScanLine(y));
        RowResampler banded(from, to, false, QSizeF(from.width() - 0.5, from.height() - 0.75));
        std::atomic<int> pushed{0};
        ASSERT_TRUE(banded.makeInBands(feedOf(source, pushed)));
        // The bands read a few rows twice where their taps overlap, no more.
        EXPECT_GE(pushed.load(), from.height() * 9 / 10);
        EXPECT_LE(pushed.load(), from.height() * 3 / 2);
        EXPECT_FALSE(banded.push(source.constScanLine(0)));
        EXPECT_EQ(banded.take(), whole.take());
    }
}

TEST(ResampleThreads, AFeedThatFailsFailsTheBands) {
    const QImage source = bandedSource();
    {
        // A feed that stops short of its rows.
        RowResampler rows(source.size(), kBandedTo, false);
        std::atomic<int> calls{0};
        EXPECT_FALSE(rows.makeInBands(
            [&](RowResampler::SourceRows band, const std::function<void(const uchar*)>& push) {
                if (calls++ == 1) return true;
                for (int y = band.top; y < band.bottom; ++y)
                    push(source.constScanLine(y));
                return true;
            }));
        EXPECT_TRUE(rows.take().isNull());
    }
    {
        RowResampler rows(source.size(), kBandedTo, false);
        EXPECT_FALSE(
            rows.makeInBands([](RowResampler::SourceRows,
                                const std::function<void(const uchar*)>&) { return false; }));
        EXPECT_TRUE(rows.take().isNull());
    }
    {
        RowResampler rows(source.size(), kBandedTo, false);
        EXPECT_THROW(rows.makeInBands([](RowResampler::SourceRows,
                                         const std::function<void(const uchar*)>&) -> bool {
            throw std::runtime_error("feed");
        }),
                     std::runtime_error);
    }
    {
        const imvaro::BandRunner::ScopedFailingBand failing(1);
        RowResampler rows(source.size(), kBandedTo, false);
        std::atomic<int> pushed{0};
        EXPECT_THROW(rows.makeInBands(feedOf(source, pushed)), std::bad_alloc);
    }
    // Once rows have been pushed, no bands.
    RowResampler started(source.size(), kBandedTo, false);
    started.push(source.constScanLine(0));
    std::atomic<int> pushed{0};
    EXPECT_FALSE(started.makeInBands(feedOf(source, pushed)));
    EXPECT_EQ(pushed.load(), 0);
}

} // namespace
