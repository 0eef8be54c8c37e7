// The platform's own scroll bars of a canvas whose UseNativeScrollers is on:
// two QScrollBar children that stand in for the hidden native scroll view,
// its document view and its scrollers. It knows the document size, the frame
// it covers and the visible origin, and tells the canvas when the user moved
// a bar; the canvas decides everything else (Scroll.cpp). Main thread only.
#pragma once

#include "kit/foundation/TamrinGeometry.h"

#include <QPointF>
#include <QScrollBar>
#include <QSizeF>
#include <functional>

namespace TamrinCanvas {

// A QScrollBar that can leave out its track (the knob slot) and draw only
// its knob, for NSScrollerSlots off.
class NativeScrollBar : public QScrollBar {
public:
    NativeScrollBar(Qt::Orientation o, QWidget* parent)
        : QScrollBar(o, parent) {}
    bool drawsSlot = true;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class CanvasNativeScrollers {
public:
    // ----- construction: both bars hidden, document 1 x 1
    explicit CanvasNativeScrollers(QWidget* canvas);
    CanvasNativeScrollers(const CanvasNativeScrollers&) = delete;
    CanvasNativeScrollers& operator=(const CanvasNativeScrollers&) = delete;

    // ----- properties ("hasHorizontalScroller", "setAlphaValue:", ...)
    bool hasHorizontalScroller() const { return mHasH; }
    void setHasHorizontalScroller(bool v);
    bool hasVerticalScroller() const { return mHasV; }
    void setHasVerticalScroller(bool v);
    double alphaValue() const { return mAlpha; }
    void setAlphaValue(double a); // 0 hides the bars, anything else shows those it has
    const TamrinGeometry::IntRect& frame() const { return mFrame; }
    void setFrame(const TamrinGeometry::IntRect& r); // view coordinates of the canvas
    QSizeF documentSize() const { return mDocument; }
    void setDocumentSize(QSizeF s);
    int barThickness() const { return mThickness; }
    void setBarThickness(int points);
    void setDrawsSlots(bool v);
    // The visible part of the document: its origin and the size left by the
    // bars that take room inside the frame.
    QPointF documentVisibleOrigin() const;
    QSizeF clipSize() const;

    // ----- operations
    // "scrollPoint:": the visible origin moves to p, held within the document.
    void scrollPoint(QPointF p);
    NativeScrollBar* horizontal() const { return mH; }
    NativeScrollBar* vertical() const { return mV; }

    // ----- events
    // The visible origin changed (a bar was moved, or a scroll or a smaller
    // document moved it): the clip view's bounds-change notification.
    std::function<void()> boundsChanged;

private:
    void layout();
    void onValueChanged();

    NativeScrollBar* mH = nullptr; // children of the canvas
    NativeScrollBar* mV = nullptr;
    TamrinGeometry::IntRect mFrame;
    QSizeF mDocument{1.0, 1.0};
    QPointF mReported; // the origin last reported through boundsChanged
    double mAlpha = 0.0;
    int mThickness = 10;
    bool mHasH = false;
    bool mHasV = false;
    bool mLayingOut = false; // range changes while laying out report once, at the end
};

} // namespace TamrinCanvas
