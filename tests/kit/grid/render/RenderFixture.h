// The rendering tests' fixture: the engine fixture's window and grid, with
// the grid's paint hook and canvas fields reachable, a focusable neighbour in
// the same window and a second window to take the activation, fixed colours
// (system colours off) and helpers that read pictures.
#pragma once

#include "tests/kit/grid/engine/EngineFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <cstdlib>

namespace rendertest {

using enginetest::i64;
using TamrinDataView::Internal::DataViewInternals;

class RenderProbe : public enginetest::EngineProbe {
public:
    using DataViewInternals::OpaqueScrollingArea;
    using DataViewInternals::PaintDragLayer;
    using DataViewInternals::PaintOverlayLayer;
    using DataViewInternals::PaintScrollers;
    using DataViewInternals::PaintScrollingLayer;
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::isDarkMode;
    using TamrinScrollingCanvas::isMojave;
    using TamrinScrollingCanvas::isOpen;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mBackingScale;
    using TamrinScrollingCanvas::mbounds;
    using TamrinScrollingCanvas::mZoom;
};

// Colours the tests set, far apart from each other and from text.
constexpr imvaro::ColorValue kRowA = 0x00F0F0F0u;
constexpr imvaro::ColorValue kRowB = 0x00D0E0F0u;
constexpr imvaro::ColorValue kHighlight = 0x00204080u;
constexpr imvaro::ColorValue kInactiveHighlight = 0x00A0A0A0u;
constexpr imvaro::ColorValue kText = 0x00000000u;
constexpr imvaro::ColorValue kHighlightedText = 0x00FFFFFFu;

inline QRgb rgb(imvaro::ColorValue c) {
    return imvaro::toQColor(c).rgba();
}

// Pixels of r whose colour is neither background nor fully transparent.
inline int inkPixels(const QImage& image, const QRect& r, QRgb background) {
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(background)) +
                          std::abs(qGreen(p) - qGreen(background)) +
                          std::abs(qBlue(p) - qBlue(background));
            if (qAlpha(p) > 0 && d > 60) ++n;
        }
    return n;
}

class RenderFixture : public enginetest::EngineFixture {
protected:
    RenderProbe* makeGrid(QWidget& parent) override {
        parent.resize(kWindowWidth, kWindowHeight + kNeighbourHeight);
        return place<RenderProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
    }
    void SetUp() override {
        EngineFixture::SetUp();
        neighbour = new QLineEdit(window.get());
        neighbour->setGeometry(0, kWindowHeight, kWindowWidth, kNeighbourHeight);
        grid->setFocusPolicy(Qt::StrongFocus);
        grid->mUsesSystemColors = false;
        // Columns as wide as their expressions say, not stretched to fill
        // the control (the layout fits them unless underflow is allowed).
        grid->mAllowsUnderflow = true;
        grid->iUsesAlternatingRowColors = true;
        grid->miListBackgroundColorA = kRowA;
        grid->miListBackgroundColorB = kRowB;
        grid->miListHighlightColor = kHighlight;
        grid->miListDisabledHighlightColor = kInactiveHighlight;
        grid->miTextColor = kText;
        grid->miListHighlightedTextColor = kHighlightedText;
    }
    void TearDown() override {
        other.reset();
        EngineFixture::TearDown();
    }

    RenderProbe& probe() { return static_cast<RenderProbe&>(*grid); }

    // The window shown, active, and the focus on the grid.
    void showFocused() {
        show();
        window->activateWindow();
        ASSERT_TRUE(waitFor([this] { return grid->isActiveWindow(); }));
        grid->setFocus();
        ASSERT_TRUE(waitFor([this] { return window->focusWidget() == grid; }));
        settle();
    }
    // Active, with the focus on the neighbour.
    void focusNeighbour() {
        neighbour->setFocus();
        ASSERT_TRUE(waitFor([this] { return window->focusWidget() == neighbour; }));
    }
    void focusGrid() {
        window->activateWindow();
        ASSERT_TRUE(waitFor([this] { return grid->isActiveWindow(); }));
        grid->setFocus();
        ASSERT_TRUE(waitFor([this] { return window->focusWidget() == grid; }));
    }
    // Another window takes the activation.
    void deactivate() {
        if (!other) {
            other = std::make_unique<QWidget>();
            other->resize(50, 50);
        }
        other->show();
        other->activateWindow();
        ASSERT_TRUE(waitFor([this] { return !grid->isActiveWindow(); }));
    }

    // One paint of the scrolling layer at zoom 1, origin (0, 0), into a
    // picture of the control's size filled with a colour of its own.
    QImage paintLayer(imvaro::ColorValue ground = 0x00FF00FFu) {
        QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(imvaro::toQColor(ground));
        QPainter g(&image);
        const TamrinGeometry::DoubleRect area(0.0, 0.0, double(grid->width()),
                                              double(grid->height()));
        probe().PaintScrollingLayer(g, area, 1.0, 0.0, 0.0);
        return image;
    }

    // The paint the canvas makes of the view: the area in view at the
    // current scroll, with the origin at its top left.
    QImage paintView(imvaro::ColorValue ground = 0x00FF00FFu) {
        QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(imvaro::toQColor(ground));
        QPainter g(&image);
        const double z = probe().lZoom;
        const double x0 = grid->ScrollPositionX() / z;
        const double y0 = grid->ScrollPositionY() / z;
        const TamrinGeometry::DoubleRect area(x0, y0, double(grid->width()) / z,
                                              double(grid->height()) / z);
        probe().PaintScrollingLayer(g, area, z, x0, y0);
        return image;
    }

    // One paint of the overlay layer over the whole control, origin (0, 0),
    // into a picture of the control's size filled with a colour of its own.
    QImage paintOverlay(imvaro::ColorValue ground = 0x00FF00FFu) {
        QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(imvaro::toQColor(ground));
        QPainter g(&image);
        const TamrinGeometry::IntRect area{0, 0, grid->width(), grid->height()};
        probe().PaintOverlayLayer(g, area, 1.0, 0.0, 0.0);
        return image;
    }

    static constexpr int kNeighbourHeight = 30;
    QLineEdit* neighbour = nullptr;
    std::unique_ptr<QWidget> other;
};

} // namespace rendertest
