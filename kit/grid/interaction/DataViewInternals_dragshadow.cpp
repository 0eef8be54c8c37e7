// The drop shadow of the drag pictures (a dragged column, dragged rows):
// the picture over a transparent margin with a blurred silhouette under it,
// cut away wherever the picture covers it. QPainter draws no shadows; the
// silhouette is the drawing primitives' (platform/ui/DropShadow.h).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/DragRules.h"
#include "platform/core/color.h"
#include "platform/core/numeric.h"
#include "platform/ui/DropShadow.h"

#include <QPainter>
#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

// Black at opacity 0.6: transparency byte 0x66 in the kit's colour value.
constexpr imvaro::ColorValue kShadowColor = 0x66000000u;

// A soft shadow loses nothing visible when its silhouette is blurred at a
// fraction of the picture's resolution: a tall picture would otherwise cost
// a blur of every pixel. Past this radius (pixels) the silhouette shrinks.
constexpr double kFullResolutionBlur = 2.5;

} // namespace

QImage DataViewInternals::AddShadow(const QImage& picture, i64 size, bool top, bool bottom,
                                    bool left, bool right) {
    if (picture.isNull()) return picture;
    const i64 s = std::clamp<i64>(size, 0, kMaxRowPictureSide);
    const DragRules::ShadowMargins m = DragRules::shadowMargins(s, top, bottom, left, right);
    const int w =
        int(std::clamp<i64>(i64(picture.width()) + m.left + m.right, 1, kMaxRowPictureSide));
    const int h =
        int(std::clamp<i64>(i64(picture.height()) + m.top + m.bottom, 1, kMaxRowPictureSide));
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QImage p = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p.setDevicePixelRatio(1.0);
    const QPointF at(double(m.left), double(m.top));

    QPainter g(&out);
    const double blur = double(s) / 2.0;
    if (blur > 0.0) {
        const int factor = std::max(1, imvaro::toIntSaturating(blur / kFullResolutionBlur));
        const QImage small =
            factor > 1 ? p.scaled(std::max(1, p.width() / factor), std::max(1, p.height() / factor),
                                  Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       : p;
        int margin = 0;
        const QImage silhouette = imvaro::ui::shadowSilhouette(
            small, blur / double(factor), imvaro::toQColor(kShadowColor), &margin);
        const double sx = double(p.width()) / double(small.width());
        const double sy = double(p.height()) / double(small.height());
        g.save();
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QRectF(at.x() - double(margin) * sx,
                           at.y() - double(margin) * sy + double(m.offsetY),
                           double(silhouette.width()) * sx, double(silhouette.height()) * sy),
                    silhouette);
        g.restore();
    }
    g.end();
    // No shadow under any pixel of the picture, translucent ones included:
    // wherever the picture has ink it replaces what lies there, so a faded
    // part shows what lies behind it and nothing of the shadow.
    const int intoTop = int(std::min<i64>(m.top, out.height()));
    const int intoLeft = int(std::min<i64>(m.left, out.width()));
    const int rows = std::min(p.height(), out.height() - intoTop);
    const int columns = std::min(p.width(), out.width() - intoLeft);
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y + intoTop)) + intoLeft;
        for (int x = 0; x < columns; ++x)
            if (qAlpha(in[x]) != 0) to[x] = in[x];
    }
    return out;
}

} // namespace TamrinDataView::Internal
