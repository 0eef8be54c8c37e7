// Several threads reading pictures at once, through every decoder, must get
// what one thread gets: the readers keep no shared state between calls (and
// GraphicsMagick's libtiff handlers never meet Qt's TIFF reads); colour
// profiles are converted with each thread's own transforms.
#include "app/shell/PictureStuff.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace PictureStuff;
using namespace picturefixtures;
using imvaro::FolderItem;

// Works in two passes over one job list: each job runs once on this thread to set the expected
// picture, then eight threads run the whole list three times and count differing results, 8 × 3 ×
// 14 = 336 comparisons in all.
TEST(PictureReadingThreads, ConcurrentReadsMatchASingleThread) {
    const testsupport::TempDir dir;
    const QImage stored = quadrantPicture(320, 200);
    // Orientation 6 is a quarter turn, so the 320 × 200 stored picture must come out as 200 × 320.
    const FolderItem jpeg(dir.write("a.jpg", jpegWithOrientation(stored, 6)));
    const FolderItem png(dir.write("a.png", qtEncoded(stored, "png")));
    const FolderItem tiff(
        dir.write("a.tif", qtEncoded(stored, "tiff", QImageIOHandler::TransformationRotate90)));
    const FolderItem gif(dir.write("a.gif", magickEncoded(stored, "GIF")));
    const FolderItem gmTiff(dir.write("gm.tiff", magickEncoded(stored, "TIFF", 8)));
    // The explicit length 4 keeps the zero byte of the TIFF signature, which a plain string
    // conversion would stop at. The filler after it holds no usable directory.
    const FolderItem broken(dir.write("broken.tif", QByteArray("II*\0", 4) + QByteArray(900, 'k')));
    const QByteArray adobe = adobeRgbProfile();
    const FolderItem adobeJpeg(dir.write("adobe.jpg", withIccProfile(jpegOf(stored), adobe)));
    const FolderItem p3Jpeg(
        dir.write("p3.jpg", withIccProfile(jpegOf(stored), displayP3Profile())));
    const FolderItem adobePng(dir.write("adobe.png", qtEncodedWithProfile(stored, "png", adobe)));
    const FolderItem adobeTiff(
        dir.write("adobe.tif", magickEncodedWithProfile(stored, "TIFF", adobe)));

    // Each job with the answer one thread gets.
    std::vector<std::function<QImage()>> jobs = {[&] { return GetAsCorrectedPicture(jpeg); },
                                                 [&] { return AsCGImageThumb(jpeg); },
                                                 [&] { return GetAsCorrectedPicture(png); },
                                                 [&] { return AsCGImageThumb(tiff); },
                                                 [&] { return GetAsCorrectedPicture(tiff); },
                                                 [&] { return asGMImage(gif); },
                                                 [&] { return CheckAndRotate(gmTiff, QImage()); },
                                                 [&] { return GetAsCorrectedPicture(broken); },
                                                 [&] { return asGMImage(broken); },
                                                 [&] { return GetAsCorrectedPicture(adobeJpeg); },
                                                 [&] { return AsCGImageThumb(adobeJpeg); },
                                                 [&] { return GetAsCorrectedPicture(p3Jpeg); },
                                                 [&] { return GetAsCorrectedPicture(adobePng); },
                                                 [&] { return asGMImage(adobeTiff); }};
    // Filled before any thread starts and only read afterwards, so the threads can share it and
    // the jobs without a lock.
    std::vector<QImage> expected;
    for (const auto& job : jobs)
        expected.push_back(job());
    // The indices follow the order of the job list: 0 is the JPEG, 6 the TIFF with orientation 8.
    // Fixed sizes are needed here because comparing runs alone would pass if every read failed
    // alike.
    ASSERT_EQ(expected[0].size(), QSize(200, 320));
    ASSERT_EQ(expected[6].size(), QSize(200, 320));
    // Two null pictures compare equal, so a broken file that fails every time counts as a match.
    ASSERT_TRUE(expected[7].isNull());
    // Converted: not the numbers an untagged read gives.
    ASSERT_FALSE(samePixels(
        expected[9], GetAsCorrectedPicture(FolderItem(dir.write("plain.jpg", jpegOf(stored))))));

    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop goes on changing it; the other
    // captures are references that stay valid until the joins below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread 3 starts at job 3 and wraps to job 0 at i = 11, since (11 + 3) % 14 = 0.
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < jobs.size(); ++i) {
                    // Threads start at different jobs so different decoders overlap.
                    const std::size_t j = (i + std::size_t(t)) % jobs.size();
                    if (jobs[j]() != expected[j]) ++mismatches;
                }
        });
    // Joining comes before the count is read, and a thread destroyed unjoined would end the
    // program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
