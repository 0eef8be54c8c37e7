// Members of later steps that the rendering calls: the grid-line rectangle
// and the heading and group properties (layout and properties), the dragged
// picture's shadow (pointer input). Each does the least the rendering
// needs; its own step completes it.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"
#include "platform/ui/DropShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {
constexpr imvaro::ColorValue kShadowColor = 0x66000000u;
} // namespace

QImage DataViewInternals::AddShadow(const QImage& picture, i64 size, bool top, bool bottom,
                                    bool left, bool right) {
    if (picture.isNull()) return picture;
    const i64 lm = left ? size / 2 : 0;
    const i64 rm = right ? size : 0;
    const i64 tm = top ? size / 3 : 0;
    const i64 bm = bottom ? imvaro::toInt64Saturating(double(size) * 0.7) : 0;
    const i64 w = std::clamp<i64>(i64(picture.width()) + lm + rm, 1, kMaxRowPictureSide);
    const i64 h = std::clamp<i64>(i64(picture.height()) + tm + bm, 1, kMaxRowPictureSide);
    QImage out(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QImage source = picture;
    source.setDevicePixelRatio(1.0);
    QPainter g(&out);
    // A soft shadow loses nothing when blurred at a fraction of the size: a
    // tall dragged picture would otherwise cost a blur of every pixel.
    const double blur = double(size) / 2.0;
    const int factor = std::max(1, imvaro::toIntSaturating(blur / 3.0));
    const QImage small = factor > 1 ? source.scaled(std::max(1, source.width() / factor),
                                                    std::max(1, source.height() / factor),
                                                    Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    : source;
    int margin = 0;
    const QImage shadow = imvaro::ui::shadowSilhouette(small, blur / double(factor),
                                                       imvaro::toQColor(kShadowColor), &margin);
    const double dy = double(imvaro::toInt64Saturating(double(bm) * 0.25));
    {
        g.save();
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const double sx = double(source.width()) / double(std::max(1, small.width()));
        const double sy = double(source.height()) / double(std::max(1, small.height()));
        g.drawImage(QRectF(double(lm) - double(margin) * sx, double(tm) - double(margin) * sy + dy,
                           double(shadow.width()) * sx, double(shadow.height()) * sy),
                    shadow);
        g.restore();
    }
    // No shadow under the picture itself, so a translucent one is not darkened.
    QImage cut = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int cutWidth = cut.width();
    for (int y = 0; y < cut.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cut.scanLine(y));
        for (int x = 0; x < cutWidth; ++x)
            line[x] = qAlpha(line[x]) > 0 ? 0xFF000000u : 0u;
    }
    g.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    g.drawImage(QPointF(double(lm), double(tm)), cut);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.drawImage(QPointF(double(lm), double(tm)), source);
    return out;
}

} // namespace TamrinDataView::Internal
