// The rendering's arithmetic (see RenderRules.h).
#include "kit/grid/render/RenderRules.h"

#include "platform/core/numeric.h"

#include <QColor>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal::RenderRules {

namespace {

// Truncation rounds each entry down, towards more opaque: with divisor 4, entry 0 is 63.75 and
// becomes 63, while entry 255 stays 255. For a divisor above 1 no entry falls below its index, so
// applying the table never raises a pixel's opacity.
MaskTable makeMask(double divisor) {
    MaskTable t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = std::uint8_t(imvaro::saturatingTrunc<int>(
            std::min(255.0, double(i) + (255.0 - double(i)) / divisor)));
    return t;
}

// Infinities become 0 along with NaN. This has to run before std::clamp, which lets a NaN through.
double finiteOr0(double x) {
    return std::isfinite(x) ? x : 0.0;
}

// A band's fraction num / den, 0 where the cell is too low to divide.
double fraction(double num, double den) {
    return den != 0.0 ? num / den : 0.0;
}

} // namespace

const MaskTable& draggedRowsMask() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MaskTable table = makeMask(4.0);
    return table;
}

const MaskTable& draggedColumnMask() {
    static const MaskTable table = makeMask(5.0);
    return table;
}

void applyMask(QImage& picture, const MaskTable& table) {
    if (picture.isNull()) return;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0) continue;
            // The table counts transparency and the pixel counts opacity, hence the inversion both
            // ways: with the dragged-rows table, opacity 128 looks up entry 127, gets 159 and
            // becomes 96.
            const int na = 255 - table[std::size_t(255 - a)];
            if (na == a) continue;
            // Premultiplied: the colour channels follow the opacity.
            line[x] = qRgba(qRed(p) * na / a, qGreen(p) * na / a, qBlue(p) * na / a, na);
        }
    }
}

bool markOpaque(QImage& picture) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.isNull()) return false;
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // ANDing a row's pixels leaves the top byte at 0xFF only if every alpha in the row is
        // 0xFF, so one test per row is enough.
        QRgb all = 0xFF000000u;
        for (int x = 0; x < w; ++x)
            all &= line[x];
        if ((all >> 24) != 0xFFu) return false;
    }
    return picture.reinterpretAsFormat(QImage::Format_RGB32);
}

Hsv hsvOf(ColorValue color) {
    const QColor c = imvaro::toQColor(color);
    float h = 0.0f, s = 0.0f, v = 0.0f;
    c.getHsvF(&h, &s, &v);
    // Qt reports a hue of -1 for a colour without one.
    return Hsv{h < 0.0f ? 0.0 : double(h), double(s), double(v)};
}

ColorValue mhsv(double h, double s, double v, double alpha) {
    double hue = finiteOr0(h);
    // Wraps negative hues too: -0.25 becomes 0.75, and 1.0 becomes 0.
    hue -= std::floor(hue);
    const double sat = std::clamp(finiteOr0(s), 0.0, 1.0);
    const double val = std::clamp(finiteOr0(v), 0.0, 1.0);
    // The cap keeps the hue below 1 after rounding: a tiny negative hue wraps to exactly 1.0 in a
    // double.
    const QColor c = QColor::fromHsvF(float(std::min(hue, 0.999999)), float(sat), float(val));
    const auto a = ColorValue(std::clamp(imvaro::saturatingTrunc<int>(finiteOr0(alpha)), 0, 255));
    return (imvaro::fromQColor(c) & 0x00FFFFFFu) | (a << 24);
}

double focusRingValue(double v) {
    // Both ends fold to the same value: 0 and 1 give 0.85, 0.5 stays 0.5.
    return std::abs((finiteOr0(v) - 0.5) * 0.7) + 0.5;
}

double groupTitleValue(double v) {
    const double x = finiteOr0(v);
    return std::clamp(std::max(x + 0.25, x * 0.75), 0.0, 1.0);
}

double sortBandValue(double v, i64 i, i64 h) {
    return (v + 0.1) - fraction(double(h - i), double(h)) * 0.2;
}

double lowerBandAlpha(i64 i, i64 h, i64 a) {
    return double(
        imvaro::saturatingTrunc<i64>(fraction(double(h - i), double(h - a)) * 150.0 + 165.0));
}

double upperBandAlpha(i64 c, i64 c0) {
    // Runs from 100 at c = 0 to 350 at c = c0.
    return double(imvaro::saturatingTrunc<i64>(fraction(double(c), double(c0)) * 250.0 + 100.0));
}

QPolygonF sortTriangle(double u, bool descending) {
    if (descending) return QPolygonF({QPointF(0.0, u), QPointF(1.2 * u, u), QPointF(0.6 * u, 0.0)});
    return QPolygonF({QPointF(0.0, 0.0), QPointF(1.2 * u, 0.0), QPointF(0.6 * u, u)});
}

QPolygonF disclosureTriangle() {
    return QPolygonF({QPointF(-3.5, -4.0), QPointF(3.5, 0.0), QPointF(-3.5, 4.0)});
}

double disclosureRotation(bool expanded, bool animating, bool expanding, double percent) {
    // A running animation takes precedence over the expanded state; percent is a fraction from 0
    // to 1 here.
    if (animating) return expanding ? 1.62 * percent : (1.0 - percent) * 1.62;
    return expanded ? 1.57 : 0.0;
}

double expandingReach(double maxPixels, double shownPixels, double backingScale, double zoom) {
    const double d = backingScale * zoom;
    // Written as a negation so that a NaN scale is caught as well as zero and negative ones.
    if (!(d > 0.0)) return 0.0;
    return std::max(0.0, finiteOr0((maxPixels - shownPixels) / d));
}

double collapsingReach(double pictureHeight, double percent, double backingScale, double zoom) {
    const double d = backingScale * zoom;
    if (!(d > 0.0)) return 0.0;
    // A picture 400 pixels high, a quarter of the way through at scale 2 and zoom 1, reaches 150
    // points.
    return std::max(0.0, finiteOr0((1.0 - percent) * pictureHeight / d));
}

double lockedCacheLimit(double controlHeight, double defaultRowHeight, double zoom) {
    // The result counts rows: height 600 with rows of 20 at zoom 1 gives 150.
    const double d = defaultRowHeight * zoom;
    // Without a row height the bound falls back to one row per point.
    return d > 0.0 ? controlHeight * 5.0 / d : controlHeight * 5.0;
}

} // namespace TamrinDataView::Internal::RenderRules
