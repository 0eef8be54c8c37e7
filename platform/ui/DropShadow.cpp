// Blurred silhouettes and pictures drawn over them.
#include "platform/ui/DropShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace imvaro::ui {

namespace {

// Three box passes come within a few percent of a Gaussian.
constexpr int kBoxPasses = 3;
// A shadow's blur radius counts as about two standard deviations.
constexpr double kRadiusPerSigma = 2.0;
// No silhouette grows beyond this many pixels on a side, whatever blur is
// asked: a shadow that wide is a wash of colour and costs a picture's size
// again in each direction.
constexpr int kMaxMargin = 512;

// The box radius whose three passes spread like a Gaussian of sigma.
int boxRadius(double sigma) {
    if (!(sigma > 0.0)) return 0;
    const double w = std::sqrt(12.0 * sigma * sigma / double(kBoxPasses) + 1.0);
    return std::max(0, int(std::lround((w - 1.0) / 2.0)));
}

// One box pass over rows (stride 1) or columns (stride width) of a, into b.
void boxPass(const std::vector<float>& a, std::vector<float>& b, int count, int length, int stride,
             int lineStep, int r) {
    const float norm = 1.0f / float(2 * r + 1);
    for (int line = 0; line < count; ++line) {
        const std::size_t base = std::size_t(line) * std::size_t(lineStep);
        const auto at = [&](int i) -> float {
            return (i < 0 || i >= length) ? 0.0f : a[base + std::size_t(i) * std::size_t(stride)];
        };
        float sum = 0.0f;
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            b[base + std::size_t(i) * std::size_t(stride)] = sum * norm;
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

} // namespace

QImage shadowSilhouette(const QImage& picture, double blurPixels, const QColor& color,
                        int* margin) {
    const int r = boxRadius(blurPixels / kRadiusPerSigma);
    const int m = std::min(kMaxMargin, kBoxPasses * r);
    if (margin) *margin = m;
    if (picture.isNull()) return {};
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width() + 2 * m;
    const int h = src.height() + 2 * m;
    std::vector<float> a(std::size_t(w) * std::size_t(h), 0.0f);
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            a[std::size_t(y + m) * std::size_t(w) + std::size_t(x + m)] = float(qAlpha(line[x]));
    }
    if (r > 0) {
        std::vector<float> b(a.size(), 0.0f);
        const int rr = std::min(r, kMaxMargin);
        for (int pass = 0; pass < kBoxPasses; ++pass) {
            boxPass(a, b, h, w, 1, w, rr);
            boxPass(b, a, w, h, w, 1, rr);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const QRgb c = color.rgba();
    const float ca = float(qAlpha(c)) / 255.0f;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha =
                std::clamp(a[std::size_t(y) * std::size_t(w) + std::size_t(x)], 0.0f, 255.0f) * ca /
                255.0f;
            const auto ch = [&](int v) { return int(std::lround(float(v) * alpha)); };
            line[x] =
                qRgba(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)), int(std::lround(255 * alpha)));
        }
    }
    out.setDevicePixelRatio(picture.devicePixelRatio());
    return out;
}

void drawWithShadow(QPainter& painter, const QRectF& target, const QImage& picture,
                    const QRectF& source, const DropShadow& shadow) {
    if (picture.isNull()) return;
    const QRectF src = source.isNull() ? QRectF(QPointF(0.0, 0.0), QSizeF(picture.size())) : source;
    if (shadow.visible()) {
        // The blur is asked for in the painter's units; the silhouette is
        // made in the picture's pixels, which the target maps to those units.
        const double unitsPerPixel = src.width() > 0.0 ? target.width() / src.width() : 1.0;
        const double blurPixels = unitsPerPixel > 0.0 ? shadow.blur / unitsPerPixel : 0.0;
        int m = 0;
        const QImage silhouette =
            shadowSilhouette(picture.copy(src.toAlignedRect()), blurPixels, shadow.color, &m);
        const double mx = double(m) * unitsPerPixel;
        const double my = src.height() > 0.0 ? double(m) * target.height() / src.height() : 0.0;
        painter.drawImage(target.adjusted(-mx, -my, mx, my).translated(shadow.dx, shadow.dy),
                          silhouette, QRectF(QPointF(0.0, 0.0), QSizeF(silhouette.size())));
    }
    painter.drawImage(target, picture, src);
}

} // namespace imvaro::ui
