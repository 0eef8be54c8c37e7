// Renders on worker threads while the main thread replaces the watermark
// settings: each render must take the settings as one snapshot, never the
// picture of one setting at the place of another.
#include "app/shell/App.h"
#include "app/shell/PictureStuff.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(RenderScaledImageThreads, TakesTheWatermarkSettingsAsOneSnapshot) {
    constexpr int kWorkers = 4;
    constexpr int kRendersPerWorker = 100;
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const auto settings = [](QRgb colour, std::int64_t align) {
        QImage mark(10, 10, QImage::Format_RGB32);
        mark.fill(colour);
        WatermarkSettings s;
        s.watermark = true;
        s.watermarkimage = mark;
        s.watermarkhalign = align;
        s.watermarkvalign = align;
        return s;
    };
    const WatermarkSettings topLeftRed = settings(red, 0);
    const WatermarkSettings bottomRightBlue = settings(blue, 2);
    App& app = App::instance();
    const WatermarkSettings saved = app.watermarkSnapshot();
    app.set_watermarkSnapshot(topLeftRed);

    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    std::atomic<int> torn{0};
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < kRendersPerWorker; ++i) {
                const QImage out = PictureStuff::renderScaledImage(picture, picture.size(),
                                                                   app.watermarkSnapshot());
                const bool a = out.pixel(5, 5) == red && out.pixel(90, 90) != blue;
                const bool b = out.pixel(90, 90) == blue && out.pixel(5, 5) != red;
                if (a == b) ++torn;
            }
            ++done;
        });
    }
    for (bool flip = false; done.load() < kWorkers; flip = !flip)
        app.set_watermarkSnapshot(flip ? topLeftRed : bottomRightBlue);
    for (std::thread& t : workers)
        t.join();
    app.set_watermarkSnapshot(saved);
    EXPECT_EQ(torn.load(), 0);
}

// Renders running on several workers at once agree with one on this thread.
// (The sizes keep Qt's own smooth scaling on one thread: its thread pool is
// not built for ThreadSanitizer, which then reports Qt's internal hand-offs.)
TEST(RenderScaledImageThreads, RendersAgreeAcrossThreads) {
    QImage picture(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
    }
    const QImage expected =
        PictureStuff::renderScaledImage(picture, QSize(120, 90), WatermarkSettings{});
    ASSERT_EQ(expected.size(), QSize(120, 90));
    std::atomic<int> different{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&] {
            if (PictureStuff::renderScaledImage(picture, QSize(120, 90), WatermarkSettings{}) !=
                expected)
                ++different;
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(different.load(), 0);
}
