// Cell background: Render_CellBG paints one cell's background before its
// content, through the owner's CellBackgroundPaint, the live selection colour
// or the colour its caller chose. The caller picks that colour
// (_rowsegment.cpp); the colour scheme itself is filled in engine/.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"

#include <QPainter>
#include <algorithm>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;

constexpr imvaro::ColorValue kFullyTransparent = 255; // alpha byte

} // namespace

void DataViewInternals::Render_CellBG(QPainter& g, i64 x, i64 row, i64 column, i64 width,
                                      i64 height, i64 rowHeight, ColorValue color, i64 y) {
    assertMainThread("DataViewInternals::Render_CellBG");
    if (width == 0) return;
    const QColor fill = imvaro::toQColor(color);
    g.setPen(fill); // stays the painter's colour after the call
    i64 ownerColumn = column;
    mapColumnGet(ownerColumn);

    if (events.CellBackgroundPaint) {
        bool painted = false;
        {
            // The owner draws in unzoomed points from the cell's top-left corner.
            const PainterState state(g);
            const double s = lZoom * mBackingScale;
            g.setClipRect(QRectF(double(x), double(y), double(width), double(height)),
                          Qt::IntersectClip);
            g.translate(double(x), double(y));
            g.scale(s, s);
            g.setRenderHint(QPainter::Antialiasing, false);
            painted = events.CellBackgroundPaint(g, row, ownerColumn);
        }
        if (painted) return;
    }

    if (isMojave && mUsesSystemColors && renderSelected(row, column)) {
        // The live selection colour of the state, whatever the caller passed.
        const QColor& live = isActiveWindow() && FocusIsChild() ? MojaveSelectedRowColor
                                                                : MojaveSelectedRowColorDisabled;
        // Before the first colour-scheme rebuild there is no live colour yet.
        if (live.isValid()) {
            g.fillRect(QRectF(double(x), double(y), double(width), double(height)), live);
            return;
        }
    }

    if ((color >> 24) >= kFullyTransparent) return;
    const std::shared_ptr<DataSource> ds = iDataSource();
    // A cell taller than its row is filled whole, then its row's band again.
    if (ds->hasCellHeights() && ds->CellHasHeight(row, column) && rowHeight < height)
        g.fillRect(QRectF(double(x), double(y), double(width), double(height)), fill);
    g.fillRect(QRectF(double(x), double(y), double(width),
                      double(rowHeight) * mBackingScale / double(WinScale)),
               fill);
}

} // namespace TamrinDataView::Internal
