// Straight strokes: lines along an axis filled as whole units (dashes as
// runs of them), anything else stroked with a pen.
#include "platform/ui/LineStroke.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace imvaro::ui {

namespace {

// Units beyond the painted surface that a line still keeps, so a line far
// off the surface costs nothing and never reaches the limits of a QRect.
constexpr double kVisibleMargin = 4.0;
// Dash pattern: on and off, each this many line widths.
constexpr double kDashWidths = 2.0;
// Coordinates within this many units reach no limit of the painter's.
constexpr double kOrdinaryCoordinate = 1e6;

// The painter's surface in its own units, widened by the margin; the whole
// plane when the transform cannot be inverted. The combined transform maps
// to device pixels, a widget's hi-dpi scale included, so the surface is
// taken in pixels: a widget reports points, pictures their pixels.
QRectF visibleUnits(const QPainter& p, double width) {
    const QPaintDevice* d = p.device();
    if (!d) return {};
    bool invertible = false;
    const QTransform inverse = p.combinedTransform().inverted(&invertible);
    if (!invertible) return QRectF(-1e9, -1e9, 2e9, 2e9);
    const double toPixels =
        d->devType() == QInternal::Widget ? std::max(1.0, d->devicePixelRatioF()) : 1.0;
    const QRectF surface(0.0, 0.0, double(d->width()) * toPixels, double(d->height()) * toPixels);
    const double m = kVisibleMargin + std::max(0.0, width);
    return inverse.mapRect(surface).adjusted(-m, -m, m, m);
}

double positiveMod(double a, double m) {
    const double r = std::fmod(a, m);
    return r < 0.0 ? r + m : r;
}

// One axis-aligned line: along from a to b (inclusive units) at c across.
void fillAxisLine(QPainter& p, bool horizontal, double a, double b, double c, double width,
                  const QColor& color, std::optional<double> phase) {
    // Grid lines come by the thousand in a few colours: a brush made for
    // each would cost more than the fill.
    thread_local QBrush brush;
    if (brush.color() != color || brush.style() != Qt::SolidPattern) brush = QBrush(color);
    // A solid line of ordinary coordinates is left to the painter's own
    // clipping; dashes and far coordinates are cut to the surface first.
    const auto ordinary = [](double v) { return std::fabs(v) < kOrdinaryCoordinate; };
    if (!phase && ordinary(a) && ordinary(b) && ordinary(c) && width < kOrdinaryCoordinate) {
        const double lo = std::min(a, b);
        const double len = std::fabs(b - a) + 1.0;
        const double across = c + std::floor((1.0 - width) / 2.0);
        const QRectF r =
            horizontal ? QRectF(lo, across, len, width) : QRectF(across, lo, width, len);
        p.fillRect(r, brush);
        return;
    }
    const QRectF visible = visibleUnits(p, width);
    if (visible.isEmpty()) return;
    const double across = c + std::floor((1.0 - width) / 2.0);
    const double acrossLo = horizontal ? visible.top() : visible.left();
    const double acrossHi = horizontal ? visible.bottom() : visible.right();
    if (across + width < acrossLo || across > acrossHi) return;
    const double alongLo = horizontal ? visible.left() : visible.top();
    const double alongHi = horizontal ? visible.right() : visible.bottom();
    const double lo = std::max(std::min(a, b), std::floor(alongLo));
    const double hi = std::min(std::max(a, b), std::ceil(alongHi));
    if (lo > hi) return;

    const auto fill = [&](double from, double to) { // inclusive units along
        const QRectF r = horizontal ? QRectF(from, across, to - from + 1.0, width)
                                    : QRectF(across, from, width, to - from + 1.0);
        p.fillRect(r, brush);
    };
    if (!phase) {
        fill(lo, hi);
        return;
    }
    // Distances from the line's start point; the pattern runs from there.
    const double dir = b >= a ? 1.0 : -1.0;
    const double dLo = std::min((lo - a) * dir, (hi - a) * dir);
    const double dHi = std::max((lo - a) * dir, (hi - a) * dir);
    const double on = kDashWidths * width;
    const double period = 2.0 * on;
    double d = dLo;
    while (d <= dHi) {
        const double m = positiveMod(*phase + d, period);
        if (m < on) {
            const double runEnd = std::min(dHi, d + std::ceil(on - m) - 1.0);
            const double p1 = a + dir * d;
            const double p2 = a + dir * runEnd;
            fill(std::min(p1, p2), std::max(p1, p2));
            d = runEnd + 1.0;
        } else {
            d += std::ceil(period - m);
        }
    }
}

} // namespace

void strokeSegment(QPainter& painter, double x1, double y1, double x2, double y2,
                   const QColor& color, double width, std::optional<double> dashPhase) {
    if (!painter.isActive() || color.alpha() == 0) return;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    if (width >= 1.0 && (y1 == y2 || x1 == x2)) {
        if (y1 == y2 && x1 != x2)
            fillAxisLine(painter, true, x1, x2, y1, width, color, dashPhase);
        else
            fillAxisLine(painter, false, y1, y2, x1, width, color, dashPhase);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double penWidth = width > 0.0 ? width : 0.0; // 0 is Qt's cosmetic pen
    QPen pen(color, penWidth, Qt::SolidLine, Qt::FlatCap);
    if (dashPhase) {
        pen.setDashPattern({kDashWidths, kDashWidths});
        // Qt counts the offset in pen widths, a cosmetic pen's width as 1.
        pen.setDashOffset(*dashPhase / std::max(1.0, penWidth));
    }
    painter.setPen(pen);
    painter.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    painter.restore();
}

} // namespace imvaro::ui
