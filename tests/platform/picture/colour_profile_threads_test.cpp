// Conversions on several threads at once, pictures large enough to be split
// into bands, with two RGB profiles and a CMYK one (the source's words taken
// as CMYK samples): each thread's transforms are its own, and every result
// equals the one thread's.
#include "platform/picture/colour_profile.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

TEST(ColourProfileThreads, ConcurrentConversionsMatchASingleThread) {
    QImage source(2048, 1024, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const QByteArray profiles[] = {adobeRgbProfile(), displayP3Profile(), swappedCmykProfile()};
    const auto convert = [&profiles](QImage& picture, std::size_t which) {
        return which == 2 ? cmykToSrgb(picture, profiles[which])
                          : convertToSrgb(picture, profiles[which]);
    };
    std::vector<QImage> expected;
    for (std::size_t which = 0; which < std::size(profiles); ++which) {
        QImage converted = source.copy();
        ASSERT_EQ(convert(converted, which), ProfileUse::Converted);
        expected.push_back(converted);
    }

    constexpr int kThreads = 6;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round) {
                const std::size_t which = std::size_t(t + round) % std::size(profiles);
                QImage converted = source.copy();
                if (convert(converted, which) != ProfileUse::Converted ||
                    converted != expected[which])
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
