// TamrinScrollingCanvas: the kit's layered scrolling canvas, base class of the
// grid engine. A QWidget that shows a large content surface (the scrolling
// layer) through its rectangle, scrolls and zooms it, paints it in stacked
// layers from cached QImages or directly, and hands every paint and input step
// to its subclass through protected virtual events (false: not handled).
// Declared here once and defined across this folder, one file per concern
// (README.md lists them). Main thread only.
//
// Index of the declaration
//   types and constants
//   construction
//   properties: appearance, layers and pictures, scroll geometry, zoom,
//               scroll bars, vibrancy, clock
//   operations: redraw requests, off-screen rendering, scroll bars and
//               layout, coordinates, input, window lookups
//   events (protected virtual hooks, the 55 of the canvas)
//   protected state: life cycle, layer caches, pictures, invalid lists,
//               frame timing, scroll geometry, zoom, animations, input
//   private members
#pragma once

#include "kit/canvas/CanvasPhysics.h"
#include "kit/canvas/CanvasRegions.h"
#include "kit/foundation/KitRuntime.h"
#include "kit/foundation/ScrollerHost.h"
#include "kit/foundation/TamrinGeometry.h"
#include "kit/foundation/TamrinScrollerClass.h"
#include "kit/foundation/TimerTMN.h"
#include "platform/core/color.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class QNativeGestureEvent;
class QPainter;
class QWindow;

namespace TamrinCanvas {
class CanvasNativeScrollers;
}

class TamrinScrollingCanvas : public QWidget, public ScrollerHost {
    Q_OBJECT

public:
    // ===== types and constants
    using DoubleRect = TamrinGeometry::DoubleRect;
    using DoublePoint = TamrinGeometry::DoublePoint;
    using IntRect = TamrinGeometry::IntRect;
    using IntPoint = TamrinGeometry::IntPoint;

    // The kit's integer size, in points.
    struct Size {
        std::int64_t Width = 0;
        std::int64_t Height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // A rectangle of four doubles in the order x, y, width, height.
    struct CGRect64 {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    enum class WrapMode : std::int64_t { None = 0, Horizontal = 1, Vertical = 2 };

    // Visual-effect materials keep the platform's numbering; any value may be stored.
    enum class NSVisualEffectMaterials : std::int64_t {
        AppearanceBased = 0,
        Light = 1,
        Titlebar = 3,
        WindowBackground = 12,
        ContentBackground = 18,
        UnderWindowBackground = 21,
    };

    static constexpr std::int64_t kRenderCached = 0;
    static constexpr std::int64_t kRenderDirect = 1;
    static constexpr std::int64_t kRenderDirectZoomedIn = 2;  // direct at zoom >= 1
    static constexpr std::int64_t kRenderDirectZoomedOut = 3; // direct at zoom < 1

    static constexpr double kRefreshPeriodDuringOpenMs = 10.0;
    static constexpr double kRefreshPeriodMs = 1.0; // one frame per pass of the event loop
    static constexpr double kDragPollPeriodMs = 1.0;
    static constexpr double kPostResizePeriodMs = 100.0;   // lets a live resize settle
    static constexpr std::int64_t kScrollBarThickness = 8; // points, the custom bars
    static constexpr std::int64_t kDefaultLayerSide = 100; // points, before any size is set
    // A layer request is widened by this many points so that anti-aliased
    // edges of what changed are repainted too.
    static constexpr double kRequestMarginPoints = 3.0;
    // A layer step of the frame serves what was queued when it began plus at
    // most this many requests that its own paint handlers make meanwhile; the
    // rest waits for the next frame, so a handler that asks for its own
    // rectangle on every call cannot hold a frame open.
    static constexpr std::size_t kLayerReRequestsPerStep = 32;
    // Wheel events further apart than this end a burst (DuringScroll).
    static constexpr double kWheelBurstGapMicroseconds = 100000.0;
    static constexpr double kFrameRateWindowMicroseconds = 1000000.0;
    // The strip under the title bar of a window whose content runs beneath it.
    static constexpr std::int64_t kTitleStripHeight =
        23; // points; presses above it are the title's
    // The platform's momentum events came at about 60 per second; the kinetic
    // source feeds the momentum path at that rate.
    static constexpr double kMomentumFramePeriodMs = 16.0;
    // A touchpad that reports pixel deltas without gesture phases has lifted
    // its fingers once it has been silent this long.
    static constexpr double kSilentGestureEndMs = 60.0;
    // Edge scrolling: steps at least 10 ms apart, full speed after 20 ms.
    static constexpr double kEdgeStepGapMicroseconds = 10000.0;
    static constexpr double kEdgeFullSpeedMicroseconds = 20000.0;
    // No wheel or trackpad delta moves further than this in one event: more
    // than any layer shows at once, and far from every integer limit.
    static constexpr double kMaxScrollDelta = 1e6;       // points
    static constexpr std::int64_t kDefaultTileSide = 64; // pixels, a tile of plain colour

    // ===== construction
    explicit TamrinScrollingCanvas(QWidget* parent = nullptr);
    ~TamrinScrollingCanvas() override;
    TamrinScrollingCanvas(const TamrinScrollingCanvas&) = delete;
    TamrinScrollingCanvas& operator=(const TamrinScrollingCanvas&) = delete;
    virtual void destructor() {} // does nothing; kept for subclasses that call it

    // ===== properties: appearance
    std::int64_t Width() const override; // the control's size in points
    std::int64_t Height() const override;
    double BackingScale() const;     // 1.0 until open
    void set_BackingScale(double v); // ignored below 1.0; rebuilds backdrop and pattern
    bool Bordered() const { return mBordered; }
    void set_Bordered(bool v);
    bool Interpolation() const { return mInterpolation; }
    void set_Interpolation(bool v) { mInterpolation = v; } // repaints nothing
    bool UseAlpha() const { return mUseAlpha; }
    void set_UseAlpha(bool v);

    // ===== properties: layers and pictures (a null QImage is "no picture")
    std::int64_t renderMode() const { return mrenderMode; }
    void set_renderMode(std::int64_t value);
    imvaro::ColorValue BackgroundColor() const { return mBackgroundColor.value_or(0); }
    void set_BackgroundColor(imvaro::ColorValue c);
    const QImage& BackgroundPattern() const { return pBackgroundPattern; }
    void set_BackgroundPattern(const QImage& p);
    const QImage& BackdropImage() const { return pBackgroundImage; }
    void set_BackdropImage(const QImage& p);
    const QImage& OverlayImage() const { return pOverlayImage; }
    void set_OverlayImage(const QImage& p);
    const QImage& ScrollingImage() const { return pImage; }
    void set_ScrollingImage(const QImage& p); // a picture also sets the layer size

    // ===== properties: scroll geometry
    const DoubleRect* scrollBounds() const override { return &mbounds; }
    void set_scrollBounds(const DoubleRect& bounds) override;
    double ScrollPositionX() const { return -mbounds.left(); }
    void set_ScrollPositionX(double v);
    double ScrollPositionY() const { return -mbounds.top(); }
    void set_ScrollPositionY(double v);
    Size ScrollingLayerSize(); // never empty: an unset size becomes the control's
    void set_ScrollingLayerSize(const Size& s);
    std::int64_t ScrollingLayerWidth() const; // 0 while unset
    void set_ScrollingLayerWidth(std::int64_t v);
    std::int64_t ScrollingLayerHeight() const;
    void set_ScrollingLayerHeight(std::int64_t v);

    // ===== properties: zoom
    double Zoom() const { return mZoom; }
    void set_Zoom(double v);
    IntPoint ZoomPoint(); // content coordinates; made at the view centre when unset
    void set_ZoomPoint(const std::optional<IntPoint>& p) override;

    // ===== properties: scroll bars and bounce
    bool AutoHideScrollers() const override;
    void set_AutoHideScrollers(bool v);
    bool UseNativeScrollers() const override { return mUseNativeScrollers; }
    void set_UseNativeScrollers(bool b);
    bool ScrollBarHorizontal() const override { return mScrollBarHorizontal; }
    void set_ScrollBarHorizontal(bool v) { mScrollBarHorizontal = v; }
    bool ScrollBarVertical() const override { return mScrollBarVertical; }
    void set_ScrollBarVertical(bool v) { mScrollBarVertical = v; }
    const IntRect& mScrollerBounds() const override { return mScrollerBoundsRect; }
    std::int64_t ScrollBarSize() const { return mScrollBarSize; }
    void set_ScrollBarSize(std::int64_t v);
    std::int64_t ScrollbarBorderSize() const { return mScrollbarBorderSize; }
    void set_ScrollbarBorderSize(std::int64_t v);
    imvaro::ColorValue ScrollbarColor() const { return mScrollbarColor; }
    void set_ScrollbarColor(imvaro::ColorValue v);
    imvaro::ColorValue ScrollbarBorderColor() const { return mScrollbarOutlineColor; }
    void set_ScrollbarBorderColor(imvaro::ColorValue v);
    bool ScrollBarsHaveBorder() const { return mScrollBarsHaveBorder; }
    void set_ScrollBarsHaveBorder(bool v);
    bool ScrollerOnLeft() const { return mScrollerOnLeft; }
    void set_ScrollerOnLeft(bool v);
    bool PageScroll() const { return mPageScroll; }
    void set_PageScroll(bool v);
    bool DisableHorizontalBounce() const { return mDisableHorizontalBounce; }
    void set_DisableHorizontalBounce(bool v) { mDisableHorizontalBounce = v; }
    bool DisableVerticalBounce() const { return mDisableVerticalBounce; }
    void set_DisableVerticalBounce(bool v) { mDisableVerticalBounce = v; }
    std::int64_t NSScrollerStyle() const { return mNSScrollerStyle; }
    void set_NSScrollerStyle(std::int64_t v) { mNSScrollerStyle = v; }
    std::optional<QCursor> MouseCursor() const override { return mMouseCursor; }
    void set_MouseCursor(const std::optional<QCursor>& cursor) override;

    // ===== properties: vibrancy (no visual-effect views on this platform)
    NSVisualEffectMaterials NSVisualEffectMaterial() const { return mNSVisualEffectMaterial; }
    void set_NSVisualEffectMaterial(NSVisualEffectMaterials m);
    NSVisualEffectMaterials NSVisualEffectMaterialWindow() const {
        return mNSVisualEffectMaterialWindow;
    }
    void set_NSVisualEffectMaterialWindow(NSVisualEffectMaterials m);

    // ===== properties: the clock (microseconds) read by frame timing and
    // animations; tests step it by hand. It reaches the scroll bars too.
    void set_MicrosecondClock(TamrinKit::MicrosecondClock clock);

    // ===== operations: redraw requests (none of them paints, except Refresh)
    void Invalidate() override;                          // the whole view
    virtual void invalidateArea(const DoubleRect& area); // view coordinates
    virtual void Refresh(); // rebuilds every layer cache now, shows the view next frame
    virtual void RefreshRect(std::int64_t x, std::int64_t y, std::int64_t width,
                             std::int64_t height); // content: scrolling and drag layers
    virtual void RefreshRectDragLayer(std::int64_t x, std::int64_t y, std::int64_t width,
                                      std::int64_t height);
    virtual void RefreshRectScrollingLayer(std::int64_t x, std::int64_t y, std::int64_t width,
                                           std::int64_t height);
    virtual void RefreshRectStaticLayer(std::int64_t x, std::int64_t y, std::int64_t width,
                                        std::int64_t height); // view: the overlay layer
    // True when the layers are painted directly and their caches are unused:
    // by the render mode, or because a layer cache would exceed its cap.
    bool isVectorMode() const;

    // ===== operations: off-screen rendering
    virtual void RenderToGraphics(QPainter& g, bool scrollingLayer, bool dragLayer,
                                  bool overlayPicture);
    // A new picture of the layer (and the view, with the overlay picture);
    // a null QImage when there is nothing to draw or it cannot be allocated.
    virtual QImage Snapshot(bool scrollingLayer, bool dragLayer, bool overlayPicture);
    // The full composition at the given zoom with the layer at g's origin;
    // the canvas's own zoom, bounds and backing scale are put back on every path.
    virtual void PrintTo(QPainter& g, std::int64_t x, std::int64_t y, std::int64_t offsetX,
                         std::int64_t offsetY, std::int64_t extra1, std::int64_t extra2,
                         double zoom);
    // Draws the control into g at (x, y), by default without its scroll bars.
    virtual void drawInto(QPainter& g, std::int64_t x, std::int64_t y);
    virtual void drawInto(QPainter& g, std::int64_t x, std::int64_t y, bool hideScrollers);
    // Restricts g to (x, y, width, height) moved by the offsets, kept inside
    // g; clip False undoes the last clip True on the same painter.
    virtual void ClipGraphics(QPainter& g, std::int64_t x, std::int64_t y, std::int64_t offsetX,
                              std::int64_t offsetY, std::int64_t width, std::int64_t height,
                              bool clip);
    virtual void SetInterpolationQuality(QPainter* g, bool interpolate, bool force);

    // ===== operations: scroll bars, layout and appearance
    virtual void AdjustBounds(QPainter* g); // g null: the control's own size
    virtual void AdjustNSScrollers();
    virtual std::int64_t ScrollbarSpace() const; // room one bar takes
    virtual bool HScrollerIsVisible() const;
    virtual bool VScrollerIsVisible() const;
    bool GetAutoHidesScrollers() const;
    virtual void UpdateBorderColor();
    virtual void UpdateDarkMode(); // raises ThemeChanged
    virtual void UpdateIsMojave();
    virtual void UpdateLinuxResolution() { LinuxScale = 1.0; }
    virtual imvaro::ColorValue colorFromNSColor(const QColor& c) const; // a system colour
    virtual bool EnableVibrancy(bool titleBar, bool window, std::int64_t appearance,
                                NSVisualEffectMaterials material);

    // ===== operations: coordinates and view areas
    virtual IntPoint TranslatePointFromView(const IntPoint& p) const;
    virtual IntPoint TranslatePointToView(const IntPoint& p) const;
    virtual IntRect TranslateRectFromView(const IntRect& r) const;
    virtual IntRect TranslateRectToView(const IntRect& r) const;
    virtual std::int64_t trueLeft() const;
    virtual std::int64_t trueTop() const;
    virtual std::int64_t MaxXOffset() const;
    virtual std::int64_t MaxYOffset() const;

    // ===== operations: scrolling and input
    void PageDown() override;
    void PageLeft() override;
    void PageRight() override;
    void PageUp() override;
    virtual void ScrollToRect(std::int64_t x, std::int64_t y, std::int64_t width,
                              std::int64_t height, double duration);
    virtual bool DoMouseDown(std::int64_t x, std::int64_t y);
    virtual bool DoScrollWheel(double x, double y, double deltaX, double deltaY, std::int64_t phase,
                               std::int64_t momentumPhase);
    virtual void dragTimerRun(TimerTMN* timer);  // one poll of a tracked press
    virtual std::int64_t MousePositionX() const; // content coordinates
    virtual std::int64_t MousePositionY() const;
    virtual std::int64_t RelativeMouseX() const; // view coordinates
    virtual std::int64_t RelativeMouseY() const;
    void doMouseDrag(std::int64_t x, std::int64_t y); // one drag step to the press's taker
    bool CheckEdgeScroll();    // starts or stops edge scrolling; true: beyond a scrollable edge
    void doEdgeScroll();       // one edge-scroll step
    void ScrollToViewBounds(); // eases an over-scrolled layer back into range
    void DoMagnify64(double magnification, DoublePoint p); // p in view coordinates
    void DoMagnify32(double magnification, float x, float y);
    void DoRotate64(double rotation, DoublePoint p); // p measured from the bottom edge
    void DoRotate32(double rotation, float x, float y);
    // Runs `loop` (a menu, a drag, a dialog: anything that spins its own event
    // loop) with the press poll stopped. Such a loop takes the button's
    // release, so a press still tracked gets its release when it returns.
    void RunNestedLoop(const std::function<void()>& loop);

    // ===== operations: the platform's gesture and scroll entry points
    // One wheel or trackpad event as the tracking view saw it: view point,
    // platform deltas (positive: content moves right or down), precise
    // (pixel) deltas or lines, and the two gesture phases.
    struct WheelInput {
        double x = 0.0;
        double y = 0.0;
        double scrollingDeltaX = 0.0;
        double scrollingDeltaY = 0.0;
        bool hasPreciseScrollingDeltas = true;
        std::int64_t phase = 0;
        std::int64_t momentumPhase = 0;
    };
    void SwipeGesture(const WheelInput& e); // the tracking view's scroll handler
    void ZoomGesture(double magnification, DoublePoint p);
    void RotateGesture(double rotation, DoublePoint p); // p in view coordinates
    void TouchBegan(std::int64_t touches);
    void TouchEnded();
    void didScroll();      // the native bars' clip view moved
    void doNotification(); // the native visible area changed: the layer follows it

    // ===== operations: windows
    // The window that shows the canvas; in Qt every widget has one.
    virtual QWidget* TrueWindowOrNil() const;
    // Its native window, or null before it has been created.
    virtual QWindow* TrueWindowOrNilHandle() const;

    // ===== operations: the kit's events, as the canvas handles them
    virtual void Event_Open();
    virtual void Event_Close();
    virtual void Event_Paint(QPainter& g, const std::vector<IntRect>& areas);
    virtual bool Event_ConstructContextualMenu(QMenu& base, std::int64_t x, std::int64_t y);
    virtual bool Event_ContextualMenuAction(QAction* hitItem);
    virtual bool Event_DragOver(std::int64_t x, std::int64_t y, const QMimeData* obj,
                                std::int64_t action);
    virtual void Event_DropObject(const QMimeData* obj, std::int64_t action);
    virtual bool Event_KeyDown(const QString& key);
    virtual bool Event_MouseDown(std::int64_t x, std::int64_t y);
    virtual void Event_MouseDrag(std::int64_t x, std::int64_t y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();
    virtual void Event_MouseMove(std::int64_t x, std::int64_t y);
    virtual void Event_MouseUp(std::int64_t x, std::int64_t y);
    virtual bool Event_MouseWheel(std::int64_t x, std::int64_t y, std::int64_t deltaX,
                                  std::int64_t deltaY);
    // Shows a built contextual menu and answers the chosen item (null: none).
    // It runs a nested event loop; tests answer without one.
    virtual QAction* showContextualMenu(QMenu& menu, const QPoint& globalPos);

    // ===== public fields
    bool isMojave = false;   // appearances (light and dark) are available
    bool isDarkMode = false; // the palette is dark
    imvaro::ColorValue BorderColor = 0x00444444u;
    double LinuxScale = 1.0; // scale factor the subclass multiplies by; 1.0 here
    float WinScale = 1.0f;   // another platform's factor; 1.0 here
    bool NSScrollerSlots = true;
    bool UseOverlayLayer = false;
    bool UseDragLayer = false;
    std::int64_t FPS = 0;           // frames painted in the last one-second window
    double LastFrameDuration = 0.0; // microseconds
    WrapMode WrapAroundMode = WrapMode::None;
    std::int64_t AlignmentHorizonal =
        0; // layer narrower than the view: 0, 2 centre, 1 start, 3 end
    std::int64_t AlignmentVertical = 0;
    bool ScrollPast = true;
    double MinZoom = -1.0; // 0 or less: no limit
    double MaxZoom = -1.0;
    double ScrollToDuration = 0.5;    // seconds
    double ScrollwheelDuration = 0.5; // seconds
    double SnapBackDuration = 0.5;    // seconds
    bool Scrolling = false;
    bool PreventMomentumScrollx = false;
    bool PreventMomentumScrolly = false;
    bool ScrollOnEdgeDrag = true;
    bool BuiltInScrollers = true;
    bool MouseDownRegular = false;

protected:
    // ===== events: each a protected virtual hook; the default does nothing
    // and answers false (not handled). Paint events pass g, the area, and the
    // scale and layer coordinates (x0, y0) of g's top-left corner: the handler
    // draws the layer point (x, y) at (scale (x - x0), scale (y - y0)).
    using i64 = std::int64_t;
    // The window became active, respectively inactive.
    virtual void Activate() {}
    virtual void AdjustScrollerBounds(IntRect& /*bounds*/) {}
    virtual void BackingScaleChanged(double /*scale*/) {}
    virtual void Close() {}
    virtual bool ConstructContextualMenu(QMenu& /*base*/, i64 /*x*/, i64 /*y*/) { return false; }
    virtual bool ConstructContextualMenuOverlayLayer(QMenu& /*base*/, i64 /*x*/, i64 /*y*/) {
        return false;
    }
    virtual bool ConstructContextualMenuScrollingLayer(QMenu& /*base*/, i64 /*x*/, i64 /*y*/) {
        return false;
    }
    virtual bool ContextualMenuAction(QAction* /*hitItem*/) { return false; }
    virtual bool ContextualMenuActionOverlayLayer(QAction* /*hitItem*/) { return false; }
    virtual bool ContextualMenuActionScrollingLayer(QAction* /*hitItem*/) { return false; }
    virtual void Deactivate() {}
    virtual bool doPreRender() { return false; } // true: another frame, please
    // The second press of a double click, in view coordinates: raised after
    // that press and before its release, which still comes as a release.
    virtual bool DoubleClick(i64 /*x*/, i64 /*y*/) { return false; }
    // The DragOver family: false accepts for that receiver, true refuses.
    virtual bool DragOver(i64 /*x*/, i64 /*y*/, const QMimeData* /*obj*/, i64 /*action*/) {
        return false;
    }
    virtual bool DragOverOverlayLayer(i64 /*x*/, i64 /*y*/, const QMimeData* /*obj*/,
                                      i64 /*action*/) {
        return false;
    }
    virtual bool DragOverScrollingLayer(double /*x*/, double /*y*/, const QMimeData* /*obj*/,
                                        i64 /*action*/) {
        return false;
    }
    virtual void DropObject(const QMimeData* /*obj*/, i64 /*action*/) {}
    virtual void DropObjectOverlayLayer(const QMimeData* /*obj*/, i64 /*action*/) {}
    virtual void DropObjectScrollingLayer(const QMimeData* /*obj*/, i64 /*action*/) {}
    virtual bool EdgeScroll(i64 /*x*/, i64 /*y*/) { return false; }
    // The control got, respectively lost, the keyboard focus (not when a
    // menu opens or the window changes: Activate and Deactivate tell that).
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual bool KeyDown(const QString& /*key*/) { return false; }
    virtual void KeyUp(const QString& /*key*/) {} // once per key, at its real release
    virtual bool Magnify(double /*magnification*/, double /*x*/, double /*y*/) { return false; }
    virtual bool MouseDown(i64 /*x*/, i64 /*y*/) { return false; }
    virtual bool MouseDownOverlayLayer(i64 /*x*/, i64 /*y*/) { return false; }
    virtual bool MouseDownScrollingLayer(double /*x*/, double /*y*/) { return false; }
    virtual void MouseDrag(i64 /*x*/, i64 /*y*/) {}
    virtual void MouseDragOverlayLayer(i64 /*x*/, i64 /*y*/) {}
    virtual void MouseDragScrollingLayer(double /*x*/, double /*y*/) {}
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual void MouseMove(i64 /*x*/, i64 /*y*/) {}
    virtual bool MouseMoveOverlayLayer(i64 /*x*/, i64 /*y*/) { return false; }
    virtual bool MouseMoveScrollingLayer(double /*x*/, double /*y*/) { return false; }
    virtual void MouseUp(i64 /*x*/, i64 /*y*/) {}
    virtual void MouseUpOverlayLayer(i64 /*x*/, i64 /*y*/) {}
    virtual void MouseUpScrollingLayer(double /*x*/, double /*y*/) {}
    virtual bool MouseWheelOverlayLayer(i64 /*x*/, i64 /*y*/, i64 /*deltaX*/, i64 /*deltaY*/) {
        return false;
    }
    virtual bool MouseWheelScrollingLayer(double /*x*/, double /*y*/, double& /*deltaX*/,
                                          double& /*deltaY*/) {
        return false;
    }
    virtual void Open() {}
    // Paint results: true means the handler painted. A cached scrolling redraw
    // that gets false keeps its old pixels, a drag redraw empties the drag
    // cache, an overlay redraw takes the rectangle either way.
    virtual bool PaintDragLayer(QPainter& /*g*/, const DoubleRect& /*area*/, double /*scale*/,
                                double /*x0*/, double /*y0*/) {
        return false;
    }
    virtual bool PaintOverlayLayer(QPainter& /*g*/, const IntRect& /*area*/, double /*scale*/,
                                   double /*x0*/, double /*y0*/) {
        return false;
    }
    virtual bool PaintScrollers(QPainter& /*g*/) { return false; } // true: it drew them
    virtual bool PaintScrollingLayer(QPainter& /*g*/, const DoubleRect& /*area*/, double /*scale*/,
                                     double /*x0*/, double /*y0*/) {
        return false;
    }
    // Not an event: a promise about the paint the same arguments will get.
    // The rectangle of g (its units, as PaintScrollingLayer draws) that the
    // scrolling layer will cover with opaque pixels, so the background need
    // not be drawn under it; empty (the default) promises nothing.
    virtual QRectF OpaqueScrollingArea(const DoubleRect& /*area*/, double /*scale*/, double /*x0*/,
                                       double /*y0*/) {
        return {};
    }
    virtual void Resized() {}
    virtual void Resizing() {}
    virtual void Rotate(double /*rotation*/, double /*x*/, double /*y*/) {}
    virtual void Scrolled() {}
    virtual void ScrollingLayerSizeChanged() {}
    virtual void ScrollPastX(bool /*atStart*/) {}
    virtual void ScrollPastY(bool /*atStart*/) {}
    virtual void ThemeChanged() {}
    virtual void ZoomChanged() {}

    // ===== protected operations: the frame, the layer caches, composition
    // One refresh frame (see README). A null timer sets no timer mode.
    void RefreshTimerRun(TimerTMN* timer);
    bool doPrerender(); // the animation steps and doPreRender; true: another frame
    void DoPostResize(TimerTMN* timer);
    void ReRenderZoom(TimerTMN* timer);
    void invalidateScrolling(double x, double y, double width, double height);
    void invalidateDrag(double x, double y, double width, double height);
    void invalidateStatic(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    void RedrawScrollingLayer(); // the whole layer
    void RedrawScrollingLayer(const DoubleRect& area);
    void RedrawStaticLayer();
    void RedrawStaticLayer(const DoubleRect& area);
    void RedrawDragLayer();
    void RedrawDragLayer(const DoubleRect& area);
    // Composes one pass of a frame into g (see README, composition).
    void PaintCocoa(QPainter& g, const std::vector<IntRect>& areas, bool useTransparencyLayer,
                    double originX, double originY, bool isMainPass);
    // Marks a view rectangle for the next paint; the frame's only way to the
    // screen. Tests record what a frame shows by overriding it.
    virtual void setNeedsDisplayInRect(const IntRect& r);
    bool CheckWrapHoriz();
    bool CheckWrapVert();
    void doPaintScrollers(QPainter& g, const IntRect& area);
    void zoomTimerRun(TimerTMN* timer);
    void ZoomSnapBackTimerRun(TimerTMN* timer);
    void DragScrollTimerRun(TimerTMN* timer);
    void ScrollToTimerRun(TimerTMN* timer);
    void ScrollToMouseTimerRun(TimerTMN* timer);
    DoubleRect ViewArea() const;
    DoubleRect ViewableScrollingArea() const;
    std::int64_t ViewIsInBounds() const;
    bool ViewIsRebounding() const { return false; }

    // Animation targets: a content rectangle to show, a scroll offset to ease to.
    const std::optional<IntRect>& ScrollTargetRect() const { return mScrollToRect; }
    void set_ScrollTargetRect(const std::optional<IntRect>& r);
    const std::optional<IntPoint>& ScrollMouseTargetPoint() const { return mScrollMouseToPoint; }
    void set_ScrollMouseTargetPoint(const std::optional<IntPoint>& p);

    // Animation flags: setting one true asks for a frame, which runs its step.
    bool ZoomTimer() const { return mZoomTimer; }
    void set_ZoomTimer(bool v);
    bool ZoomSnapBackTimer() const { return mZoomSnapBackTimer; }
    void set_ZoomSnapBackTimer(bool v);
    bool DragScrollTimer() const { return mDragScrollTimer; }
    void set_DragScrollTimer(bool v);
    bool ScrollToTimer() const { return mScrollToTimer; }
    void set_ScrollToTimer(bool v);
    bool ScrollToMouseTimer() const { return mScrollToMouseTimer; }
    void set_ScrollToMouseTimer(bool v);
    bool touching() const { return mtouching; }
    void set_touching(bool v) { mtouching = v; }

    // ===== Qt's events, passed on to the Event_ handlers above
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void nativeGestureEvent(QNativeGestureEvent* e);

    // ===== protected state: life cycle and appearance
    bool isOpen = false;
    double mBackingScale = 1.0;
    bool hasVibrancy = false;
    bool HasFullSizeContentView = false;

    // ===== protected state: layer caches (null QImage: empty). One pixel
    // per point, ARGB32 premultiplied; updated in place.
    QImage RenderImage;                     // the scrolling layer, mScrollingLayerSize
    QImage RenderDrag;                      // the drag layer, mScrollingLayerSize
    QImage RenderOverlay;                   // the overlay layer, the control's size
    QImage BufferImage;                     // scratch of a partial scrolling redraw, exact size
    QImage BufferImageAbsolute;             // scratch of a partial overlay redraw, exact size
    QImage dragbufferimage;                 // scratch of a partial drag redraw, grown only
    std::optional<DoubleRect> RelativeArea; // content area of the last direct paint
    bool noDrawScrollers = false;

    // ===== protected state: pictures. p* is the picture as given, m* the
    // copy the painters draw (ARGB32 premultiplied, at device resolution).
    QImage mImage, pImage, ScrollingImageScaled;
    QImage mBackdropImage, pBackgroundImage;
    QImage mBackgroundPattern, pBackgroundPattern; // mBackgroundPattern: the finished tile
    QImage CGBGPattern;    // the tiled background of the whole view, device pixels
    CGRect64 BGTileRect64; // the tile's size in pixels
    QImage mOverlayImage, pOverlayImage;

    // ===== protected state: invalid rectangles. New entries go last; the
    // frame takes them from the end.
    TamrinCanvas::RectList InvalidRegions;          // view
    TamrinCanvas::RectList InvalidRegionsScrolling; // content, scrolling cache
    TamrinCanvas::RectList InvalidRegionsDrag;      // content, drag cache
    TamrinCanvas::RectList InvalidRegionsStatic;    // view, overlay cache

    // ===== protected state: timers and frame timing
    std::unique_ptr<TimerTMN> RefreshTimer;
    std::unique_ptr<TimerTMN> dragTimer;
    std::unique_ptr<TimerTMN> ReRenderZoomTimer;
    std::unique_ptr<TimerTMN> PostResizeTimer;
    std::int64_t mFrameCount = 0;
    double FrameCountResetTime = 0.0; // microseconds
    std::int64_t oldwidth = 0;
    std::int64_t oldheight = 0;
    double LastMouseWheelTime = 0.0; // microseconds
    std::int64_t DuringScroll = 0;

    // ===== protected state: scroll geometry
    DoubleRect mbounds{0.0, 0.0, double(kDefaultLayerSide), double(kDefaultLayerSide)};
    // Unset until first read or set; opening sets it to the window's size.
    std::optional<Size> mScrollingLayerSize;
    IntRect mScrollerBoundsRect{0, 0, kDefaultLayerSide, kDefaultLayerSide};
    double XOffset = 0.0;
    double YOffset = 0.0;
    bool NotifiedScrollPastX = false;
    bool NotifiedScrollPastY = false;

    // ===== protected state: zoom
    double mZoom = 1.0;
    double lZoom = 1.0;   // the zoom in effect for painting and coordinates
    double NewZoom = 0.0; // -1.0: no change pending
    std::optional<DoublePoint> mZoomPoint;
    std::optional<IntPoint> ZoomMousePoint;

    // ===== protected state: animations
    double ScrollToDurationTemp = -1.0;
    std::optional<IntRect> ScrollToStartRect;
    double ScrollToStartTime = 0.0;
    std::optional<IntRect> mScrollToRect;
    std::optional<IntPoint> ScrollToMouseStartPoint;
    double ScrollToMouseStartTime = 0.0;
    std::optional<IntPoint> mScrollMouseToPoint;
    double ScrollToViewStartTIme = 0.0;
    bool isTrackPadScroll = false;

    // ===== protected state: scroll bars and input
    std::unique_ptr<TamrinScrollerClass> ScrollH;
    std::unique_ptr<TamrinScrollerClass> ScrollV;
    // The platform's bars (UseNativeScrollers); made when the canvas opens.
    std::unique_ptr<TamrinCanvas::CanvasNativeScrollers> MyScrollView;
    double NSScrollingRatioX = 1.0;
    double NSScrollingRatioY = 1.0;
    std::int64_t LastX = 0, LastY = 0, LastDX = 0, LastDY = 0;
    std::int64_t lastmx = 0, lastmy = 0; // the last hover position handled
    bool MouseDownScrolling = false;
    bool MouseDownOverlay = false;
    bool MouseDownRegularCMM = false;
    bool MouseDownOverlayCMM = false;
    bool MouseDownScrollingCMM = false;
    QPointer<QMenu> OldCMBase;      // the base of the last menu a receiver built
    std::int64_t DragOverLayer = 0; // 1 owner, 2 overlay, 4 scrolling layer accepted
    // A DragOver handler sets this to take an external drag as a move; without
    // it the canvas never accepts a move from another application (an
    // accepted move makes the source delete what it sent).
    bool DragMoveWanted = false;

    // The pointer as Qt's mouse events report it: the implicit grab brings
    // moves and the release even outside the control. The press poll reads
    // this, never the global cursor.
    struct PointerState {
        std::int64_t x = 0; // view coordinates
        std::int64_t y = 0;
        bool buttonDown = false;
        bool contextualClick = false; // the last press was a contextual (right) click
        bool dragHover = false;       // a drag and drop hovers over the canvas
    };
    PointerState mPointer;
    // The kinetic source: the momentum this platform does not send.
    TamrinCanvas::KineticScroll mKinetic;
    std::unique_ptr<TimerTMN> mKineticTimer; // feeds momentum events while a flick runs
    bool MouseButtonDown() const { return mPointer.buttonDown || mPointer.dragHover; }

    // The clock every timing rule reads.
    double Microseconds() const { return mClock(); }

private:
    // Pieces of the frame and of composition (see the .cpp files).
    std::size_t serveLayerList(TamrinCanvas::RectList& list, bool drag, const DoubleRect& view);
    bool layerListsPending() const;
    void requestFrame();
    void invalidateContentArea(std::int64_t x, std::int64_t y, std::int64_t width,
                               std::int64_t height);
    void runCloseSteps(bool raiseEvent);
    void makeScrollBars();
    QImage pictureToOSType(const QImage& p);
    void cacheAllocationFailed(const Size& s);
    void RedrawScrollingLayerCG(const DoubleRect& area);
    void RedrawStaticLayerCG(const DoubleRect& area);
    void RedrawDragLayerCG(const DoubleRect& area);
    void RenderCocoa(QPainter& g, bool scrollingLayer, bool dragLayer, bool overlayPicture);
    // Where a direct paint of the scrolling layer goes for one area: the part
    // of the area the layer lies in (view units) and the layer coordinates
    // of its top-left corner; nothing when the layer misses the area.
    struct DirectLayerPass {
        DoubleRect clip;
        double x0 = 0.0;
        double y0 = 0.0;
    };
    // pass: directLayerPass of the same area and origin.
    void paintLayers(QPainter& g, const IntRect& area, const QRectF& layerRect, double originX,
                     double originY, const std::optional<DirectLayerPass>& pass);
    std::optional<DirectLayerPass> directLayerPass(const IntRect& area, double originX,
                                                   double originY) const;
    // The area in layer coordinates at the zoom, as the layer's paint gets it.
    DoubleRect layerArea(const IntRect& area, double originX, double originY) const;
    // The view rectangle the scrolling layer promises to cover opaquely in
    // this area (whole points inside the promise), or an empty one.
    QRect opaqueLayerCover(const IntRect& area, double originX, double originY,
                           const std::optional<DirectLayerPass>& pass);
    // A clear colour without a pattern tiles nothing but clear pixels, which
    // the paint then need not compose at every frame.
    bool backgroundIsClear() const {
        return pBackgroundPattern.isNull() && ((BackgroundColor() >> 24) & 0xFFu) == 0xFFu;
    }
    void drawBackground(QPainter& g, double viewW, double viewH, const QRect& covered = {});
    void buildTiledBackground(double viewW, double viewH);
    void drawBorder(QPainter& g, double w, double h) const;
    void RefreshScroller(const DoubleRect& area);
    void applyScrollerSettings();
    void centreZoomPoint();
    void makeNativeScrollers();
    void nativeScroll(double deltaX, double deltaY);
    QSizeF nativeDocumentSize(double layerW, double layerH) const;
    void layoutNativeBars();
    void counterpartStep();
    void raiseRelease(std::int64_t x, std::int64_t y);
    void finishTrackedPress();
    void updatePointer(const QMouseEvent& e);
    bool pressTracked() const;
    void wheelStep(double x, double y, double deltaX, double deltaY);
    void trackpadStep(double x, double y, double deltaX, double deltaY, std::int64_t phase,
                      std::int64_t momentumPhase);
    void momentumStep(double deltaX, double deltaY, const DoubleRect& before);
    void settleAfterMove(bool showBarsAtOnce, const DoubleRect& before);
    void movedCheck(const DoubleRect& before);
    void startKinetic();
    void stopKinetic();
    void kineticTick();
    // The scroll-bar set-up for the kind in use and the present style: bar
    // size, the platform bars and their style, bounds. Run when the kind
    // changes, and for the platform's bars also at open and on every style
    // change.
    void rebuildScrollers();
    void endSilentGesture();
    void deliverGesture(const WheelInput& e);

    // Appearance and pictures
    std::optional<imvaro::ColorValue> mBackgroundColor; // unset reads as 0
    bool mInterpolation = false;
    bool mUseAlpha = true;
    bool mBordered = false;
    bool mTransparent = true;      // the parent shows through
    bool mEraseBackground = false; // the background colour is opaque
    std::int64_t mrenderMode = kRenderDirect;
    NSVisualEffectMaterials mNSVisualEffectMaterial = NSVisualEffectMaterials::AppearanceBased;
    NSVisualEffectMaterials mNSVisualEffectMaterialWindow =
        NSVisualEffectMaterials::AppearanceBased;

    // Scroll bars
    bool mAutoHideScrollers = true;
    bool mUseNativeScrollers = false;
    bool mScrollBarHorizontal = true;
    bool mScrollBarVertical = true;
    bool mDisableHorizontalBounce = false;
    bool mDisableVerticalBounce = false;
    bool mPageScroll = false;
    bool mScrollerOnLeft = false;
    bool mScrollBarsHaveBorder = false;
    std::int64_t mNSScrollerStyle = 0;
    std::int64_t mScrollBarSize = 10;
    std::int64_t mScrollbarBorderSize = 1;
    imvaro::ColorValue mScrollbarColor = 0x00555555u;
    imvaro::ColorValue mScrollbarOutlineColor = 0x00000000u;
    std::optional<QCursor> mMouseCursor;

    // Animation flags
    bool mZoomTimer = false;
    bool mZoomSnapBackTimer = false;
    bool mDragScrollTimer = false;
    bool mScrollToTimer = false;
    bool mScrollToMouseTimer = false;
    bool mtouching = false;

    // Life cycle
    bool mClosed = false;  // close ran; no frame is armed until the next open
    bool mInFrame = false; // RefreshTimerRun is running
    // A layer cache of the current size could not be allocated: the layers
    // are painted directly until the size changes.
    bool mLayerCacheFailed = false;
    bool mWindowClosing = false;      // the window got a close event; its hide closes us
    bool mWindowActive = false;       // as last reported through Activate and Deactivate
    void noteWindowActivation();      // raises Activate or Deactivate once per change
    QPointer<QWidget> mWatchedWindow; // the window whose close closes us
    TamrinKit::MicrosecondClock mClock = TamrinKit::Microseconds;

    // Input
    std::unique_ptr<QMenu> mBuiltMenu; // the last built contextual menu, alive for its action
    bool mInDragPoll = false;          // dragTimerRun is running; a nested loop may not re-enter it
    bool mPollSuspended = false;       // RunNestedLoop stopped the poll of a tracked press
    int mNestedLoopDepth = 0;          // RunNestedLoop calls running
    bool mContextPressTaken =
        false; // the last contextual press was kept: Qt's menu event is not ours
    std::int64_t mDragAcceptedAction = 0; // Qt::DropAction of the last accepted hover
    double mEdgeScrollLastStep = -1.0;    // microseconds; -1 until the first edge step

    // Wheel and trackpad
    TamrinCanvas::NotchAccumulator mNotches;
    TamrinCanvas::VelocityTracker mVelocity;
    std::unique_ptr<TimerTMN> mSilentGestureTimer; // ends a pixel-delta gesture without phases
    bool mSilentGestureActive = false;
    WheelInput mLastGesture; // position and kind of the last trackpad event
    bool mInWheelEvent = false;
    WheelInput mCurrentWheel; // the Qt wheel event being handled, as the platform's event

    // The class-level flag of the system's scroll-bar style.
    static inline bool doesAutoHideScrollers = false;
};
