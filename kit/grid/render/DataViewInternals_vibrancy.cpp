// Translucency: the engine's side of the public enableVibrancy and
// EnableVibrantHeader, and the picture a translucent heading view would
// show. This platform has no visual-effect views: the canvas answers that
// it set up no translucent background, and the heading keeps being drawn on
// the overlay (_staticheader.cpp). Window live-resize hooks have no
// counterpart either; the live-resize state stays off.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using imvaro::toInt64Saturating;

namespace {
// Height of the standard title bar a full-size content view runs under.
constexpr DataViewInternals::i64 kTitleBarHeightPoints = 22;
} // namespace

// ===== drawing primitives: translucency

bool DataViewInternals::iEnableVibrancy(bool fullSizeContent, bool behindWindow, i64 appearance,
                                        NSVisualEffectMaterials material) {
    assertMainThread("DataViewInternals::iEnableVibrancy");
    const QWidget* top = window();
    const i64 topEdge = top == this ? 0 : i64(mapTo(top, QPoint(0, 0)).y());
    if (fullSizeContent && topEdge < kTitleBarHeightPoints) {
        // What the heading offset's setter does: the heading starts below
        // the title bar the content runs under.
        miHeaderOffset = kTitleBarHeightPoints - topEdge;
        AdjustScrollingLayerSize();
        Invalidate();
    }
    // Named, not virtual: the public control's override of EnableVibrancy
    // comes back here.
    const bool result =
        TamrinScrollingCanvas::EnableVibrancy(fullSizeContent, behindWindow, appearance, material);
    doRaiseThemechanged();
    return result;
}

void DataViewInternals::iEnableVibrantHeader() {
    assertMainThread("DataViewInternals::iEnableVibrantHeader");
    // With no effect view to put the heading in, only the static heading
    // remains of it; a later call tries again and finds the same.
    iStaticHeader = true;
}

DataViewInternals::HeaderViewPicture DataViewInternals::headerDrawRect(const QRectF& bounds) {
    assertMainThread("DataViewInternals::headerDrawRect");
    const double s = mBackingScale;
    const double h = std::isfinite(bounds.height()) ? std::floor(bounds.height()) + 1.0 : 1.0;
    const QRectF r(0.0, 0.0, double(Width()), h);
    const i64 pw = std::max<i64>(1, toInt64Saturating(s * r.width()));
    const i64 ph = std::max<i64>(1, toInt64Saturating(s * r.height()));
    HeaderViewPicture out{QImage(int(std::min<i64>(pw, kMaxRowPictureSide)),
                                 int(std::min<i64>(ph, kMaxRowPictureSide)),
                                 QImage::Format_ARGB32_Premultiplied),
                          r};
    if (out.picture.isNull()) return out;
    out.picture.fill(Qt::transparent);
    out.picture.setDevicePixelRatio(s);
    {
        QPainter g(&out.picture);
        Draw_StaticHeader(g, true);
    }
    return out;
}

} // namespace TamrinDataView::Internal
