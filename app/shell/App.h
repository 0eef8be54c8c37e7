// The application object: the current settings every window and worker
// shares. Start-up, the open and close events and the menu commands are added
// with the application shell; this file holds the settings and their access.
//
// Threads: settings change only on the main thread, but the batch worker and
// the editor's loaders read them while they run. Scalars are atomics; the
// watermark fields sit behind one lock so a render takes them as one snapshot.
#pragma once

#include <QImage>
#include <atomic>
#include <cstdint>
#include <mutex>

// What one render needs of the watermark settings, copied at once.
struct WatermarkSettings {
    bool watermark = false;
    QImage watermarkimage;
    std::int64_t watermarkhalign = 0;
    std::int64_t watermarkvalign = 0;
    std::int64_t watermarkBlendMode = 0;
};

class App {
public:
    static App& instance();

    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Scale mode: 0 scale by percent, 1 fit the longer side to a size.
    std::atomic<std::int64_t> mode{0};
    std::atomic<std::int64_t> mscale{0};
    std::atomic<bool> preserveDate{false};
    std::atomic<std::int64_t> quality{0};
    std::atomic<bool> warnoverwrite{false};

    std::int64_t scale() const { return mscale.load(); }
    void set_scale(std::int64_t value) { mscale.store(value); }

    bool watermark() const;
    void set_watermark(bool value);
    QImage watermarkimage() const;
    void set_watermarkimage(const QImage& value);
    std::int64_t watermarkhalign() const;
    void set_watermarkhalign(std::int64_t value);
    std::int64_t watermarkvalign() const;
    void set_watermarkvalign(std::int64_t value);
    std::int64_t watermarkBlendMode() const;
    void set_watermarkBlendMode(std::int64_t value);

    WatermarkSettings watermarkSnapshot() const;
    void set_watermarkSnapshot(const WatermarkSettings& value);

private:
    mutable std::mutex mWatermarkLock;
    WatermarkSettings mWatermark; // guarded by mWatermarkLock
};
