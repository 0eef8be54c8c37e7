// TamrinScrollingCanvas: construction, opening and closing, Qt's events,
// appearance (dark mode, border colour, backing scale), vibrancy and the
// window lookups. Redraw requests and the frame are in ...Invalidation.cpp,
// the caches in ...Layers.cpp, painting in ...Paint.cpp.
#include "kit/canvas/TamrinScrollingCanvas.h"

#include "kit/canvas/CanvasGuard.h"
#include "kit/canvas/CanvasNativeScrollers.h"

#include <QCloseEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>
#include <exception>

using TamrinCanvas::guarded;

// ===== construction

TamrinScrollingCanvas::TamrinScrollingCanvas(QWidget* parent)
    : QWidget(parent) {
    makeScrollBars();

    RefreshTimer = std::make_unique<TimerTMN>();
    RefreshTimer->events.Action = [this](TimerTMN& t) { RefreshTimerRun(&t); };
    dragTimer = std::make_unique<TimerTMN>();
    dragTimer->set_Period(kDragPollPeriodMs);
    dragTimer->set_Mode(TimerTMN::kModeOff);
    // Through the virtual, so that a subclass's poll runs instead.
    dragTimer->events.Action = [this](TimerTMN& t) { dragTimerRun(&t); };
    ReRenderZoomTimer = std::make_unique<TimerTMN>();
    PostResizeTimer = std::make_unique<TimerTMN>();
    PostResizeTimer->events.Action = [this](TimerTMN& t) { DoPostResize(&t); };
    PostResizeTimer->set_Period(kPostResizePeriodMs);
    ReRenderZoomTimer->events.Action = [this](TimerTMN& t) { ReRenderZoom(&t); };
    mKineticTimer = std::make_unique<TimerTMN>();
    mKineticTimer->set_Period(kMomentumFramePeriodMs);
    mKineticTimer->events.Action = [this](TimerTMN&) { kineticTick(); };
    mSilentGestureTimer = std::make_unique<TimerTMN>();
    mSilentGestureTimer->set_Period(kSilentGestureEndMs);
    mSilentGestureTimer->events.Action = [this](TimerTMN&) { endSilentGesture(); };

    setAutoFillBackground(false);
    setMouseTracking(true); // hover moves reach Event_MouseMove
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

TamrinScrollingCanvas::~TamrinScrollingCanvas() {
    if (mWatchedWindow) mWatchedWindow->removeEventFilter(this);
    // The subclass is gone by now, so Close cannot be raised; the canvas
    // still takes down what it owns.
    if (isOpen && !mClosed) runCloseSteps(false);
}

void TamrinScrollingCanvas::makeScrollBars() {
    ScrollH = std::make_unique<TamrinScrollerClass>(this, false, kScrollBarThickness);
    ScrollV = std::make_unique<TamrinScrollerClass>(this, true, kScrollBarThickness);
    ScrollV->events.Refresh = [this](TamrinScrollerClass&, const DoubleRect& a) {
        RefreshScroller(a);
    };
    ScrollH->events.Refresh = [this](TamrinScrollerClass&, const DoubleRect& a) {
        RefreshScroller(a);
    };
    applyScrollerSettings();
}

void TamrinScrollingCanvas::applyScrollerSettings() {
    // The bars draw with the canvas's settings from the start, so that what
    // the getters answer is what the screen shows.
    for (TamrinScrollerClass* bar : {ScrollH.get(), ScrollV.get()}) {
        if (!bar) continue;
        bar->set_FillColor(mScrollbarColor);
        bar->set_BorderColor(mScrollbarOutlineColor);
        bar->set_BorderWidth(mScrollbarBorderSize);
        bar->set_HasBorder(mScrollBarsHaveBorder);
        bar->set_AutoHide(mAutoHideScrollers);
        bar->PageScroll = mPageScroll;
        bar->UseAlpha = mUseAlpha;
        bar->set_MicrosecondClock(mClock);
    }
    if (ScrollV) ScrollV->onLeft = mScrollerOnLeft;
}

void TamrinScrollingCanvas::set_MicrosecondClock(TamrinKit::MicrosecondClock clock) {
    mClock = clock ? std::move(clock) : TamrinKit::MicrosecondClock(TamrinKit::Microseconds);
    if (ScrollH) ScrollH->set_MicrosecondClock(mClock);
    if (ScrollV) ScrollV->set_MicrosecondClock(mClock);
}

std::int64_t TamrinScrollingCanvas::Width() const {
    return width();
}
std::int64_t TamrinScrollingCanvas::Height() const {
    return height();
}

// ===== opening and closing

void TamrinScrollingCanvas::Event_Open() {
    makeNativeScrollers();
    isOpen = true;
    mClosed = false;
    mWindowActive = isActiveWindow(); // Activate and Deactivate report changes from here
    UpdateLinuxResolution();
    UpdateIsMojave();
    UpdateDarkMode();
    UpdateBorderColor();
    if (RefreshTimer) RefreshTimer->set_Period(kRefreshPeriodDuringOpenMs);
    doesAutoHideScrollers = GetAutoHidesScrollers();
    set_NSScrollerStyle(mNSScrollerStyle);

    QWidget* window = TrueWindowOrNil();
    set_BackingScale(window ? window->devicePixelRatioF() : 0.0);
    set_DisableHorizontalBounce(mDisableHorizontalBounce);
    set_DisableVerticalBounce(mDisableVerticalBounce);
    mScrollerBoundsRect = IntRect{0, 0, Width(), Height()};
    if (window) set_ScrollingLayerSize(Size{window->width(), window->height()});
    set_ScrollingImage(pImage);
    set_ScrollingLayerSize(ScrollingLayerSize());
    mTransparent = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    set_ScrollPositionX(0.0);
    set_ScrollPositionY(0.0);
    if (!pBackgroundImage.isNull()) set_BackdropImage(pBackgroundImage);
    // Platform bars asked for before opening are set up now that they exist.
    if (mUseNativeScrollers) rebuildScrollers();
    set_AutoHideScrollers(GetAutoHidesScrollers());

    Open();
    if (RefreshTimer) RefreshTimer->set_Period(kRefreshPeriodMs);
}

void TamrinScrollingCanvas::Event_Close() {
    if (!isOpen || mClosed) return;
    runCloseSteps(true);
}

void TamrinScrollingCanvas::runCloseSteps(bool raiseEvent) {
    // A press still held gets its release while its receiver is there to take it.
    if (raiseEvent && pressTracked()) finishTrackedPress();
    mClosed = true;
    if (raiseEvent) Close();
    stopKinetic();
    MouseDownRegular = MouseDownOverlay = MouseDownScrolling = false;
    for (TimerTMN* t : {dragTimer.get(), RefreshTimer.get(), ReRenderZoomTimer.get(),
                        PostResizeTimer.get(), mSilentGestureTimer.get()}) {
        if (t) t->set_Mode(TimerTMN::kModeOff);
    }
    if (ScrollH) ScrollH->close();
    if (ScrollV) ScrollV->close();
    for (QImage* image : {&RenderImage, &mImage, &RenderDrag, &RenderOverlay, &mBackdropImage,
                          &mBackgroundPattern, &mOverlayImage, &CGBGPattern, &ScrollingImageScaled})
        *image = QImage();
}

// ===== Qt's events

void TamrinScrollingCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    guarded([this] {
        QWidget* w = window();
        if (w != this && w != mWatchedWindow) {
            if (mWatchedWindow) mWatchedWindow->removeEventFilter(this);
            mWatchedWindow = w;
            w->installEventFilter(this);
        }
        if (!isOpen || mClosed) {
            if (mClosed) makeScrollBars(); // closing let the old bars go
            Event_Open();
        }
    });
}

void TamrinScrollingCanvas::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (mWindowClosing && !e->spontaneous()) {
        mWindowClosing = false;
        guarded([this] { Event_Close(); });
    }
}

void TamrinScrollingCanvas::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted()) guarded([this] { Event_Close(); });
}

bool TamrinScrollingCanvas::eventFilter(QObject* watched, QEvent* e) {
    if (watched == mWatchedWindow && e->type() == QEvent::Close) {
        // The window's close is accepted only if it hides; our hide event
        // follows at once in that case. A refused close leaves the flag to
        // be cleared on the next pass of the event loop.
        mWindowClosing = true;
        QMetaObject::invokeMethod(
            this, [this] { mWindowClosing = false; }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}

void TamrinScrollingCanvas::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (!isOpen || mClosed) return;
    guarded([this, type = e->type()] {
        if (type == QEvent::PaletteChange) {
            UpdateDarkMode();
        } else if (type == QEvent::ActivationChange) {
            noteWindowActivation();
        } else if (type == QEvent::StyleChange) {
            // A new style may prefer the other kind of scroll bars.
            const bool autoHide = GetAutoHidesScrollers();
            set_AutoHideScrollers(autoHide);
            doesAutoHideScrollers = autoHide;
            // The platform's bars take the new style's width and look.
            if (mUseNativeScrollers) rebuildScrollers();
            Invalidate();
        }
    });
}

bool TamrinScrollingCanvas::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture) {
        guarded([this, e] { nativeGestureEvent(static_cast<QNativeGestureEvent*>(e)); });
        return true;
    }
    bool screenChanged = e->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    screenChanged = screenChanged || e->type() == QEvent::DevicePixelRatioChange;
#endif
    if (screenChanged && isOpen && !mClosed)
        guarded([this] { set_BackingScale(devicePixelRatioF()); });
    // A canvas inside a window hears of the window's activation through these
    // two (only the window itself gets ActivationChange).
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) && isOpen &&
        !mClosed)
        guarded([this] { noteWindowActivation(); });
    return QWidget::event(e);
}

void TamrinScrollingCanvas::noteWindowActivation() {
    // Once per change: Qt may report one change more than once.
    const bool active = isActiveWindow();
    if (active == mWindowActive) return;
    mWindowActive = active;
    if (active)
        Activate();
    else
        Deactivate();
}

void TamrinScrollingCanvas::paintEvent(QPaintEvent* e) {
    guarded([this, e] {
        std::vector<IntRect> areas;
        for (const QRect& r : e->region())
            areas.push_back(IntRect::fromQRect(r));
        QPainter g(this);
        Event_Paint(g, areas);
    });
}

// ===== appearance

void TamrinScrollingCanvas::UpdateIsMojave() {
    // Qt palettes always carry a light or dark appearance.
    isMojave = true;
}

void TamrinScrollingCanvas::UpdateDarkMode() {
    constexpr int kDarkLightness = 128; // below the middle grey the palette is dark
    if (isMojave) isDarkMode = palette().color(QPalette::Window).lightness() < kDarkLightness;
    ThemeChanged();
}

void TamrinScrollingCanvas::UpdateBorderColor() {
    const imvaro::ColorValue bg = colorFromNSColor(palette().color(QPalette::Base));
    const imvaro::ColorValue sh = colorFromNSColor(palette().color(QPalette::Dark));
    BorderColor = TamrinCanvas::mixBorderColor(sh, bg);
}

imvaro::ColorValue TamrinScrollingCanvas::colorFromNSColor(const QColor& c) const {
    return c.isValid() ? imvaro::fromQColor(c) : 0xFF000000u; // invalid: transparent black
}

double TamrinScrollingCanvas::BackingScale() const {
    return isOpen ? mBackingScale : 1.0;
}

void TamrinScrollingCanvas::set_BackingScale(double v) {
    if (!(v >= 1.0)) return; // also NaN, and the 0 read without a window
    mBackingScale = v;
    set_BackdropImage(pBackgroundImage);
    set_BackgroundPattern(pBackgroundPattern);
    BackingScaleChanged(v);
}

// ===== vibrancy: this platform has no visual-effect views, so every call
// takes the "class not found" path and changes nothing.

bool TamrinScrollingCanvas::EnableVibrancy(bool /*titleBar*/, bool /*window*/,
                                           std::int64_t /*appearance*/,
                                           NSVisualEffectMaterials /*material*/) {
    // The appearance-based material is refused and a canvas that is not open
    // has no window to work on; past those checks the effect view class would
    // be looked up and is missing. Every path answers false, nothing changes.
    return false;
}

void TamrinScrollingCanvas::set_NSVisualEffectMaterial(NSVisualEffectMaterials m) {
    mNSVisualEffectMaterial = m;
    if (m == NSVisualEffectMaterials::AppearanceBased) return;
    EnableVibrancy(false, false, 0, NSVisualEffectMaterials::Light);
}

void TamrinScrollingCanvas::set_NSVisualEffectMaterialWindow(NSVisualEffectMaterials m) {
    mNSVisualEffectMaterialWindow = m;
    if (m == NSVisualEffectMaterials::AppearanceBased) return;
    EnableVibrancy(false, true, 0, NSVisualEffectMaterials::Light);
}

// ===== windows

QWidget* TamrinScrollingCanvas::TrueWindowOrNil() const {
    return window();
}

QWindow* TamrinScrollingCanvas::TrueWindowOrNilHandle() const {
    QWidget* w = TrueWindowOrNil();
    return w ? w->windowHandle() : nullptr;
}
