// The static heading: the heading row drawn on the overlay from cached
// pictures of control-wide segments, so it stays at the top while the rows
// scroll and moves sideways with the columns, on the control background
// colour, with the locked columns' heading drawn again over a sideways
// scroll. The segment pictures are rendered by Render_HeaderSeg; the
// arithmetic is FeedbackRules.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/EdgePaint.h"
#include "kit/grid/render/FeedbackRules.h"
#include "platform/core/numeric.h"
#include "platform/ui/LineStroke.h"

#include <QPainter>
#include <cmath>

namespace TamrinDataView::Internal {

using imvaro::toInt64Saturating;

// ===== drawing primitives: the static heading

bool DataViewInternals::Draw_StaticHeader(QPainter& g, bool forHeaderView) {
    assertMainThread("DataViewInternals::Draw_StaticHeader");
    if (hasVibrantHeader && !forHeaderView) return true;
    // The drag feedback draws the columns with their headings.
    if (ColumnDraggingIndex > -1) return true;

    const double s = mBackingScale;
    const double ratio = FeedbackRules::pictureRatio(s);
    const i64 y0 =
        forHeaderView ? 0 : FeedbackRules::headingTop(miHeaderOffset, mbounds.top(), iStaticHeader);
    const i64 w = Width();
    const double headingHeight = double(iHeadingHeight()) * mZoom;
    for (int pass = 0; pass < 2; ++pass) {
        const double L = mbounds.left();     // afresh: rendering runs the owner's code
        if (L >= 0.0 && pass == 1) continue; // one segment covers unscrolled content
        const i64 k = FeedbackRules::headingSegment(L, w, pass);
        QImage picture;
        if (const auto found = RenderedHeading.find(k); found != RenderedHeading.end())
            picture = found->second;
        if (picture.isNull()) {
            picture = Render_HeaderSeg(double(k) * double(w) * s, double(w) * s);
            picture.setDevicePixelRatio(ratio);
            RenderedHeading[k] = picture;
        }
        const double left = L + double(k) * double(w);
        if (!hasVibrantHeader && mojaveControlBackgroundColor.isValid())
            g.fillRect(QRectF(left, double(y0), double(w), headingHeight),
                       mojaveControlBackgroundColor);
        g.drawImage(QPointF(left, double(y0)), picture);
    }

    i64 lockedWidth = 0;
    const i64 widths = i64(ColumnWidths().size());
    for (i64 c = 0; c < LockedColumnCount && c < widths; ++c)
        lockedWidth = toInt64Saturating(double(lockedWidth) + double(mColumnWidth(c)) * lZoom);
    if (LockedColumnCount <= 0 || !(mbounds.left() < 0.0)) return false;

    // The locked heading, afresh each time, over the scrolled one.
    QImage locked = Render_HeaderSeg(0.0, double(lockedWidth) * s);
    locked.setDevicePixelRatio(ratio);
    // Summed as reals: an extreme header offset would overflow the integers.
    double bottom = 0.0;
    if (iUsesSystemHeaders() || forHeaderView) {
        // Native-looking cells are translucent: the scrolled heading under
        // them goes first.
        const QPainter::CompositionMode mode = g.compositionMode();
        g.setCompositionMode(QPainter::CompositionMode_Clear);
        g.fillRect(QRectF(0.0, double(y0), double(lockedWidth), double(locked.height()) / s + 1.0),
                   Qt::transparent);
        g.setCompositionMode(mode);
        bottom = double(Calculate_HeadingSpace(true)) + double(y0);
    } else {
        bottom = double(Calculate_HeadingSpace(true)) + double(miHeaderOffset) - 1.0 + double(y0);
    }
    g.drawImage(QPointF(0.0, double(y0)), locked);
    strokeLockedEdge(g, double(lockedWidth), double(y0), bottom);
    return false;
}

} // namespace TamrinDataView::Internal
