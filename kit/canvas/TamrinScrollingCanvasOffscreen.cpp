// Drawing the canvas somewhere other than its own paint event: into any
// QPainter (RenderToGraphics), into a new picture (Snapshot), the full
// composition at a print zoom (PrintTo), and the control drawn without its
// scroll bars (drawInto). The composition itself is in ...Paint.cpp.
#include "kit/canvas/CanvasNativeScrollers.h"
#include "kit/canvas/CanvasPainting.h"
#include "kit/canvas/TamrinScrollingCanvas.h"

#include <exception>
#include <utility>
#include <vector>

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

void TamrinScrollingCanvas::RenderCocoa(QPainter& g, bool scrollingLayer, bool dragLayer,
                                        bool overlayPicture) {
    const QSizeF gs = TamrinCanvas::graphicsSize(g);
    const DoubleRect area(0.0, 0.0, gs.width(), gs.height());
    const TamrinCanvas::SavedState render(g);
    if (scrollingLayer && !mImage.isNull()) {
        // The scrolling picture defines the layer's size: it fills the layer.
        const Size s = mScrollingLayerSize.value_or(Size{});
        g.drawImage(QRectF(0.0, 0.0, double(s.Width), double(s.Height)), mImage);
    }
    if (!isVectorMode()) {
        // The caches at their own size, as direct painting draws the layers,
        // so a target larger than the layer does not stretch them.
        if (scrollingLayer && !RenderImage.isNull()) g.drawImage(QPointF(0.0, 0.0), RenderImage);
        if (dragLayer && !RenderDrag.isNull()) g.drawImage(QPointF(0.0, 0.0), RenderDrag);
    } else {
        if (scrollingLayer) {
            const TamrinCanvas::SavedState handler(g);
            PaintScrollingLayer(g, area, 1.0, 0.0, 0.0);
        }
        if (dragLayer) {
            const TamrinCanvas::SavedState handler(g);
            PaintDragLayer(g, area, 1.0, 0.0, 0.0);
        }
    }
    if (overlayPicture && !mOverlayImage.isNull()) g.drawImage(QPointF(0.0, 0.0), mOverlayImage);
}

void TamrinScrollingCanvas::RenderToGraphics(QPainter& g, bool scrollingLayer, bool dragLayer,
                                             bool overlayPicture) {
    RenderCocoa(g, scrollingLayer, dragLayer, overlayPicture);
    if (Bordered()) {
        const QSizeF gs = TamrinCanvas::graphicsSize(g);
        drawBorder(g, gs.width(), gs.height());
    }
}

QImage TamrinScrollingCanvas::Snapshot(bool scrollingLayer, bool dragLayer, bool overlayPicture) {
    const QSize s = TamrinCanvas::snapshotSize(scrollingLayer || dragLayer, overlayPicture,
                                               ScrollingLayerWidth(), ScrollingLayerHeight(),
                                               Width(), Height());
    if (s.isEmpty()) return {};
    QImage p(s, QImage::Format_ARGB32_Premultiplied);
    if (p.isNull()) return {}; // could not be allocated
    p.fill(Qt::transparent);
    {
        QPainter g(&p);
        RenderToGraphics(g, scrollingLayer, dragLayer, overlayPicture);
    }
    return p;
}

void TamrinScrollingCanvas::PrintTo(QPainter& g, std::int64_t x, std::int64_t y,
                                    std::int64_t offsetX, std::int64_t offsetY,
                                    std::int64_t /*extra1*/, std::int64_t /*extra2*/, double zoom) {
    const DoubleRect keptBounds = mbounds.Clone();
    const double keptScale = mBackingScale;
    const double keptZoom = mZoom;
    const double keptLZoom = lZoom;
    // Put back on every path; a handler failing inside the restore must not
    // hide the failure that brought us here.
    const auto restore = [&] {
        set_BackingScale(keptScale);
        mbounds = keptBounds;
        mZoom = keptZoom;
        lZoom = keptLZoom;
        Invalidate();
    };
    try {
        if (ScrollH) ScrollH->Hide(true);
        if (ScrollV) ScrollV->Hide(true);
        set_BackingScale(1.0);
        mZoom = zoom;
        // Direct painting draws at the print zoom too, as the layer's size does.
        lZoom = zoom;
        Invalidate();
        RefreshTimerRun(RefreshTimer.get()); // serve what is pending before printing
        mbounds =
            DoubleRect(double(x) * zoom - double(offsetX), double(y) * zoom - double(offsetY),
                       double(ScrollingLayerWidth()) * zoom, double(ScrollingLayerHeight()) * zoom);
        const std::vector<IntRect> areas{IntRect{0, 0, imvaro::toInt64Saturating(mbounds.width()),
                                                 imvaro::toInt64Saturating(mbounds.height())}};
        PaintCocoa(g, areas, false, 0.0, 0.0, true);
    } catch (...) {
        try {
            restore();
        } catch (...) {
            TamrinKit::reportUnhandledException(std::current_exception());
        }
        throw;
    }
    restore();
}

void TamrinScrollingCanvas::drawInto(QPainter& g, std::int64_t x, std::int64_t y) {
    drawInto(g, x, y, true);
}

void TamrinScrollingCanvas::drawInto(QPainter& g, std::int64_t x, std::int64_t y,
                                     bool hideScrollers) {
    struct FlagScope {
        bool& flag;
        FlagScope(bool& f, bool v)
            : flag(f) {
            flag = v;
        }
        ~FlagScope() { flag = false; }
    } scope(noDrawScrollers, hideScrollers);
    // The platform's bars are children of the canvas, which render() draws:
    // hidden for the drawing, and shown again as they were.
    struct HiddenBars {
        std::vector<std::pair<QWidget*, bool>> bars;
        ~HiddenBars() {
            for (const auto& [bar, visible] : bars)
                bar->setVisible(visible);
        }
    } hidden;
    if (hideScrollers && MyScrollView) {
        for (QWidget* bar : {static_cast<QWidget*>(MyScrollView->horizontal()),
                             static_cast<QWidget*>(MyScrollView->vertical())}) {
            hidden.bars.emplace_back(bar, bar->isVisible());
            bar->setVisible(false);
        }
    }
    render(&g, QPoint(TamrinCanvas::toInt(double(x)), TamrinCanvas::toInt(double(y))));
}
