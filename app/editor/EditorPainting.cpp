// Coverage and blending of the editor's translucent fills.
#include "app/editor/EditorPainting.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace EditorPainting {

namespace {

// Samples per pixel side for the partly covered pixels.
constexpr int kSamples = 4;
constexpr int kSampleCount = kSamples * kSamples;

struct Shape {
    QRectF rect;
    double radius;

    // The point lies inside the rectangle and, in a corner, inside its arc.
    bool contains(double x, double y) const {
        // Left and top edges belong to the shape, right and bottom do not, so two abutting
        // rectangles never both claim a point.
        if (x < rect.left() || x >= rect.right() || y < rect.top() || y >= rect.bottom())
            return false;
        if (radius <= 0) return true;
        // The nearest arc centre; between the centres along one side that difference is 0. With a
        // rectangle from 0 to 10 and radius 3, point (1, 1) gives 4 + 4 <= 9, inside. The bounds
        // stay in order because fillRoundedRect caps the radius.
        const double cx = std::clamp(x, rect.left() + radius, rect.right() - radius);
        const double cy = std::clamp(y, rect.top() + radius, rect.bottom() - radius);
        const double dx = x - cx;
        const double dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }

    // The whole pixel lies inside (no sampling needed).
    bool coversPixel(int x, int y) const {
        // The 1e-9 keeps a pixel flush with the excluded right or bottom edge whole. Pixels in a
        // corner square fail the last test and are sampled, which costs time but no accuracy.
        return contains(x, y) && contains(x + 1 - 1e-9, y) && contains(x, y + 1 - 1e-9) &&
               contains(x + 1 - 1e-9, y + 1 - 1e-9) &&
               (radius <= 0 || (x >= rect.left() + radius && x + 1 <= rect.right() - radius) ||
                (y >= rect.top() + radius && y + 1 <= rect.bottom() - radius));
    }

    // Counts samples at offsets 0.125, 0.375, 0.625 and 0.875 along each side, from 0 to 16; a
    // vertical edge through the pixel's middle gives 8.
    int coverage(int x, int y) const {
        if (coversPixel(x, y)) return kSampleCount;
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy)
            for (int sx = 0; sx < kSamples; ++sx)
                inside += contains(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
        return inside;
    }
};

} // namespace

void fillRoundedRect(QImage& picture, const QRectF& rect, double radius, const QColor& colour) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || rect.isEmpty() ||
        !std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return;
    const Shape shape{rect, std::min({radius, rect.width() / 2, rect.height() / 2})};
    // Rounded outwards to include partly covered pixels, then clipped so that scanLine and line[x]
    // stay within the picture. A rectangle wholly outside leaves the loops empty.
    const int left = std::max(0, imvaro::toIntSaturating(std::floor(rect.left())));
    const int top = std::max(0, imvaro::toIntSaturating(std::floor(rect.top())));
    const int right = std::min(picture.width(), imvaro::toIntSaturating(std::ceil(rect.right())));
    const int bottom =
        std::min(picture.height(), imvaro::toIntSaturating(std::ceil(rect.bottom())));
    const QRgb source = qPremultiply(colour.rgba());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = left; x < right; ++x) {
            const int covered = shape.coverage(x, y);
            if (covered == 0) continue;
            // The colour scaled by the covered part, then "source over".
            const auto part = [covered](int channel) {
                // Adding half the divisor rounds to nearest: 100 at coverage 8 gives 808 / 16 =
                // 50.
                return (channel * covered + kSampleCount / 2) / kSampleCount;
            };
            const int a = part(qAlpha(source));
            const QRgb under = line[x];
            // Colours are premultiplied, so only what lies beneath is weighted: alpha 68 keeps 187
            // of 255.
            const int keep = 255 - a;
            const auto over = [keep](int top, int below) {
                return top + (below * keep + 127) / 255;
            };
            // Alpha takes the same formula as the colours, so no colour exceeds its alpha, as the
            // premultiplied format requires, and an opaque pixel stays opaque: 68 + 187 = 255.
            line[x] = qRgba(over(part(qRed(source)), qRed(under)),
                            over(part(qGreen(source)), qGreen(under)),
                            over(part(qBlue(source)), qBlue(under)), over(a, qAlpha(under)));
        }
    }
}

} // namespace EditorPainting
