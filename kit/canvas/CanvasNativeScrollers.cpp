// The canvas's platform scroll bars (see CanvasNativeScrollers.h): layout of
// the two QScrollBar children inside the frame, their ranges from the
// document size, and the bounds-change report.
#include "kit/canvas/CanvasNativeScrollers.h"

#include "platform/core/numeric.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace TamrinCanvas {

void NativeScrollBar::paintEvent(QPaintEvent* e) {
    if (drawsSlot) {
        QScrollBar::paintEvent(e);
        return;
    }
    // The knob alone: the track stays transparent over the content.
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_ScrollBarSlider;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
}

// The connections last as long as the bars, which the canvas owns, and their lambdas hold this
// object's address. It must therefore stay alive and in place while a bar can still change its
// value.
CanvasNativeScrollers::CanvasNativeScrollers(QWidget* canvas) {
    mH = new NativeScrollBar(Qt::Horizontal, canvas);
    mV = new NativeScrollBar(Qt::Vertical, canvas);
    for (NativeScrollBar* bar : {mH, mV}) {
        bar->hide();
        bar->setRange(0, 0);
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int) { onValueChanged(); });
    }
}

void CanvasNativeScrollers::setHasHorizontalScroller(bool v) {
    mHasH = v;
    layout();
}

void CanvasNativeScrollers::setHasVerticalScroller(bool v) {
    mHasV = v;
    layout();
}

void CanvasNativeScrollers::setAlphaValue(double a) {
    mAlpha = a;
    layout();
}

void CanvasNativeScrollers::setFrame(const TamrinGeometry::IntRect& r) {
    mFrame = r;
    layout();
}

void CanvasNativeScrollers::setDocumentSize(QSizeF s) {
    // A document is never smaller than nothing, and never beyond what a bar's
    // integer range holds.
    static constexpr double kMaxSide = 1e9;
    // The finite test comes first because clamp would let a NaN through; NaN and infinities become
    // 0.
    const auto side = [](double v) {
        return std::isfinite(v) ? std::clamp(v, 0.0, kMaxSide) : 0.0;
    };
    mDocument = QSizeF(side(s.width()), side(s.height()));
    layout();
}

void CanvasNativeScrollers::setBarThickness(int points) {
    mThickness = std::max(0, points);
    layout();
}

void CanvasNativeScrollers::setDrawsSlots(bool v) {
    mH->drawsSlot = v;
    mV->drawsSlot = v;
    mH->update();
    mV->update();
}

// A bar takes its room whenever it is switched on, even while alpha 0 keeps it hidden. With both
// bars 10 thick, a 200 x 100 frame leaves 190 x 90.
QSizeF CanvasNativeScrollers::clipSize() const {
    const double w = double(mFrame.Width) - (mHasV ? double(mThickness) : 0.0);
    const double h = double(mFrame.Height) - (mHasH ? double(mThickness) : 0.0);
    return QSizeF(std::max(0.0, w), std::max(0.0, h));
}

QPointF CanvasNativeScrollers::documentVisibleOrigin() const {
    return QPointF(double(mH->value()), double(mV->value()));
}

// Reporting is left to the bars' valueChanged signals. A move along both axes therefore reports
// twice, the first time with the new x and the old y.
void CanvasNativeScrollers::scrollPoint(QPointF p) {
    const auto whole = [](double v) { return imvaro::roundToIntSaturating(v); };
    mH->setValue(whole(p.x())); // each bar holds the value within its range
    mV->setValue(whole(p.y()));
}

void CanvasNativeScrollers::layout() {
    // A shrinking range can pull a bar's value back and emit valueChanged halfway through, when
    // the other bar still has its old range. The flag holds such reports until both are set.
    mLayingOut = true;
    const QSizeF clip = clipSize();
    const int t = mThickness;
    const bool shown = mAlpha > 0.0;
    // Rounded up so that the last fraction of a point can be reached: a document 500.5 wide in a
    // clip of 190 gives a maximum of 311. A document that fits gives 0, which also puts the origin
    // back to 0.
    const auto range = [](double doc, double visible) {
        return imvaro::toIntSaturating(std::max(0.0, std::ceil(doc - visible)));
    };
    mH->setRange(0, range(mDocument.width(), clip.width()));
    mH->setPageStep(std::max(1, imvaro::toIntSaturating(clip.width())));
    mV->setRange(0, range(mDocument.height(), clip.height()));
    mV->setPageStep(std::max(1, imvaro::toIntSaturating(clip.height())));
    const TamrinGeometry::IntRect& f = mFrame;
    const auto i = [](std::int64_t v) { return imvaro::toIntSaturating(double(v)); };
    // Each bar stops one thickness short when the other is present, leaving the corner where they
    // would meet free.
    mV->setGeometry(i(f.Right() - t), i(f.Top), t, std::max(0, i(f.Height) - (mHasH ? t : 0)));
    mH->setGeometry(i(f.Left), i(f.Bottom() - t), std::max(0, i(f.Width) - (mHasV ? t : 0)), t);
    mH->setVisible(shown && mHasH);
    mV->setVisible(shown && mHasV);
    // Must be cleared before the call below, which would otherwise return without reporting.
    mLayingOut = false;
    onValueChanged();
}

void CanvasNativeScrollers::onValueChanged() {
    if (mLayingOut) return;
    const QPointF now = documentVisibleOrigin();
    if (now == mReported) return;
    // Stored before the callback runs, so a handler that scrolls or changes the layout again is
    // compared with the origin it was just told about.
    mReported = now;
    if (boundsChanged) boundsChanged();
}

} // namespace TamrinCanvas
