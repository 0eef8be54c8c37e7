// A probe canvas for the tests: its layer paint handlers fill solid colours
// where the test put content, and every event it gets is recorded (paint
// calls with their arguments, shown rectangles, life-cycle events). It opens
// a real (offscreen) window and steps a clock of its own, which also drives
// its timers: they fire only when the test moves the clock and calls
// runTimers() (or step()), never by themselves.
#pragma once

#include "kit/canvas/TamrinScrollingCanvas.h"
#include "kit/foundation/TimerScheduler.h"

#include <QColor>
#include <QPainter>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TamrinGeometry {
inline void PrintTo(const DoubleRect& r, std::ostream* os) {
    *os << "(" << r.left() << ", " << r.top() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const IntRect& r, std::ostream* os) {
    *os << "[" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << "]";
}
} // namespace TamrinGeometry

namespace canvastest {

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

struct PaintCall {
    std::string layer; // "scrolling", "drag", "overlay"
    DoubleRect area;
    double scale = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    QSize device; // pixel size of what was painted on
};

// Something the probe paints, in the layer's own coordinates.
struct Content {
    QRectF rect;
    QColor color;
};

// The clock and the stepped timers, made before the canvas (a base class
// that comes first) so that every timer of the canvas is made on them.
struct SteppedTime {
    enum Kind { Stepped, Real };
    explicit SteppedTime(Kind kind) {
        if (kind == Stepped)
            installed.emplace(timers = std::make_shared<TamrinKit::SteppedTimerScheduler>(
                                  [this] { return clock; }));
    }
    double clock = 5'000'000.0; // microseconds; above the first frame-rate window
    std::shared_ptr<TamrinKit::SteppedTimerScheduler> timers; // null on real time
    std::optional<TamrinKit::ScopedTimerScheduler> installed;
};

class CanvasProbe : public SteppedTime, public TamrinScrollingCanvas {
public:
    explicit CanvasProbe(Kind time = Stepped)
        : SteppedTime(time) {
        if (time == Stepped) set_MicrosecondClock([this] { return clock; });
    }

    // Fires the timers due at the present clock.
    void runTimers() {
        if (timers) timers->runDue();
    }
    // Moves the clock on and fires what came due on the way, one due time
    // after the other.
    void step(double microseconds) {
        const double until = clock + microseconds;
        while (timers) {
            const double due = timers->nextDueMs() * 1000.0;
            if (due < 0.0 || due > until) break;
            clock = std::max(clock, due);
            timers->runDue();
        }
        clock = until;
        runTimers();
    }

    // Opens the canvas in an offscreen window of the given size, with a layer
    // of the given size; calls and shown rectangles start empty.
    void openAt(int w, int h, std::int64_t layerW, std::int64_t layerH) {
        resize(w, h);
        show();
        set_ScrollingLayerSize(Size{layerW, layerH});
        settle();
    }
    // The same in cached mode with the scrolling layer's cache built, so
    // that later updates are partial; nothing recorded or pending.
    void openCachedAt(int w, int h, std::int64_t layerW, std::int64_t layerH) {
        set_renderMode(kRenderCached);
        openAt(w, h, layerW, layerH);
        RedrawScrollingLayer();
        settle();
    }
    // Empties every list, stops a pending frame and forgets what was recorded.
    void settle() {
        InvalidRegions.clear();
        InvalidRegionsScrolling.clear();
        InvalidRegionsDrag.clear();
        InvalidRegionsStatic.clear();
        RefreshTimer->set_Mode(TimerTMN::kModeOff);
        forget();
    }
    void forget() {
        calls.clear();
        displayed.clear();
        events.clear();
    }
    // One frame now, as the refresh timer would run it.
    void frame() { RefreshTimerRun(RefreshTimer.get()); }
    // A paint of the given areas into a picture of the control's size.
    QImage paintAreas(const std::vector<IntRect>& areas) {
        QImage image(width(), height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter g(&image);
        Event_Paint(g, areas);
        return image;
    }
    std::vector<PaintCall> callsOf(const std::string& layer) const {
        std::vector<PaintCall> out;
        for (const PaintCall& c : calls)
            if (c.layer == layer) out.push_back(c);
        return out;
    }

    // What the tests reach inside the canvas.
    using TamrinScrollingCanvas::BGTileRect64;
    using TamrinScrollingCanvas::CGBGPattern;
    using TamrinScrollingCanvas::dragbufferimage;
    using TamrinScrollingCanvas::dragTimer;
    using TamrinScrollingCanvas::invalidateDrag;
    using TamrinScrollingCanvas::invalidateScrolling;
    using TamrinScrollingCanvas::invalidateStatic;
    using TamrinScrollingCanvas::InvalidRegions;
    using TamrinScrollingCanvas::InvalidRegionsDrag;
    using TamrinScrollingCanvas::InvalidRegionsScrolling;
    using TamrinScrollingCanvas::InvalidRegionsStatic;
    using TamrinScrollingCanvas::isOpen;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mBackgroundPattern;
    using TamrinScrollingCanvas::mBackingScale;
    using TamrinScrollingCanvas::mbounds;
    using TamrinScrollingCanvas::mFrameCount;
    using TamrinScrollingCanvas::MyScrollView;
    using TamrinScrollingCanvas::mZoom;
    using TamrinScrollingCanvas::noDrawScrollers;
    using TamrinScrollingCanvas::PaintCocoa;
    using TamrinScrollingCanvas::PostResizeTimer;
    using TamrinScrollingCanvas::RedrawDragLayer;
    using TamrinScrollingCanvas::RedrawScrollingLayer;
    using TamrinScrollingCanvas::RedrawStaticLayer;
    using TamrinScrollingCanvas::RefreshTimer;
    using TamrinScrollingCanvas::RefreshTimerRun;
    using TamrinScrollingCanvas::RenderDrag;
    using TamrinScrollingCanvas::RenderImage;
    using TamrinScrollingCanvas::RenderOverlay;
    using TamrinScrollingCanvas::ReRenderZoomTimer;
    using TamrinScrollingCanvas::ScrollH;
    using TamrinScrollingCanvas::ScrollingImageScaled;
    using TamrinScrollingCanvas::ScrollV;
    using TamrinScrollingCanvas::set_ZoomTimer;
    using TamrinScrollingCanvas::ZoomTimer;

    std::vector<Content> scrolling, drag, overlay;
    bool scrollingAnswer = true;
    bool dragAnswer = true;
    bool overlayAnswer = true;
    bool preRenderAnswer = false;
    bool throwInScrolling = false;
    std::function<void()> onPaintScrolling; // runs inside the scrolling handler
    std::function<void()> onPreRender;
    std::function<void()> onOpen;
    std::vector<PaintCall> calls;
    std::vector<IntRect> displayed;
    std::vector<std::string> events;
    int frames = 0; // doPreRender calls, one per frame

protected:
    bool PaintScrollingLayer(QPainter& g, const DoubleRect& area, double scale, double x0,
                             double y0) override {
        record("scrolling", g, area, scale, x0, y0);
        if (throwInScrolling) throw std::runtime_error("probe: scrolling handler failed");
        fill(g, scrolling, area, scale, x0, y0);
        if (onPaintScrolling) onPaintScrolling();
        return scrollingAnswer;
    }
    bool PaintDragLayer(QPainter& g, const DoubleRect& area, double scale, double x0,
                        double y0) override {
        record("drag", g, area, scale, x0, y0);
        fill(g, drag, area, scale, x0, y0);
        return dragAnswer;
    }
    bool PaintOverlayLayer(QPainter& g, const IntRect& area, double scale, double x0,
                           double y0) override {
        const DoubleRect a(area);
        record("overlay", g, a, scale, x0, y0);
        fill(g, overlay, a, scale, x0, y0);
        return overlayAnswer;
    }
    bool doPreRender() override {
        ++frames;
        if (onPreRender) onPreRender();
        return preRenderAnswer;
    }
    void setNeedsDisplayInRect(const IntRect& r) override {
        displayed.push_back(r);
        TamrinScrollingCanvas::setNeedsDisplayInRect(r);
    }
    void Open() override {
        events.push_back("Open");
        if (onOpen) onOpen();
    }
    void Close() override { events.push_back("Close"); }
    void Resizing() override { events.push_back("Resizing"); }
    void Resized() override { events.push_back("Resized"); }
    void ThemeChanged() override { events.push_back("ThemeChanged"); }
    void ScrollingLayerSizeChanged() override { events.push_back("ScrollingLayerSizeChanged"); }
    void BackingScaleChanged(double) override { events.push_back("BackingScaleChanged"); }
    void ZoomChanged() override { events.push_back("ZoomChanged"); }

private:
    void record(const char* layer, QPainter& g, const DoubleRect& area, double scale, double x0,
                double y0) {
        const QPaintDevice* d = g.device();
        calls.push_back({layer, area, scale, x0, y0, d ? QSize(d->width(), d->height()) : QSize()});
    }
    static void fill(QPainter& g, const std::vector<Content>& items, const DoubleRect& area,
                     double scale, double x0, double y0) {
        const QRectF a(area.left(), area.top(), area.width(), area.height());
        g.save();
        g.scale(scale, scale);
        g.translate(-x0, -y0);
        for (const Content& c : items)
            g.fillRect(c.rect.intersected(a), c.color);
        g.restore();
    }
};

inline QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

} // namespace canvastest
