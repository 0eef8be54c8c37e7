// Drawing utilities: the drop shadow a painter draws pictures under, a
// picture part drawn into a rectangle, and one cell rendered into a picture
// of its own (behind the public RenderCell). The help tag is
// interaction/DataViewInternals_helptags.cpp; shadows are
// platform/ui/DropShadow.h.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"
#include "platform/ui/DropShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using imvaro::toInt64Saturating;

namespace {

// Alpha byte 255: fully transparent, no shadow at all.
constexpr imvaro::ColorValue kAlphaMask = 0xFF000000u;

QImage transparentPixel() {
    QImage p(1, 1, QImage::Format_ARGB32_Premultiplied);
    p.fill(Qt::transparent);
    return p;
}

} // namespace

// ===== drawing primitives: utilities

void DataViewInternals::CGSetShadow(QPainter& g, i64 dx, i64 dy, double blur, ColorValue color) {
    assertMainThread("DataViewInternals::CGSetShadow");
    mShadow = PainterShadow{
        &g, g.device(), dx, dy, std::isfinite(blur) ? std::max(0.0, blur) : 0.0, color};
}

namespace {

imvaro::ui::DropShadow shadowOn(const DataViewInternals::PainterShadow& s, const QPainter& g) {
    imvaro::ui::DropShadow out;
    if (s.painter != &g || s.device != g.device() || (s.color & kAlphaMask) == kAlphaMask)
        return out;
    out.dx = double(s.dx);
    out.dy = double(s.dy); // down, as everything the grid draws counts y
    out.blur = s.blur;
    out.color = imvaro::toQColor(s.color);
    return out;
}

} // namespace

void DataViewInternals::DrawPictureNative(QPainter& g, const QImage& picture, i64 x, i64 y,
                                          i64 width, i64 height, i64 sourceX, i64 sourceY,
                                          i64 sourceWidth, i64 sourceHeight) {
    assertMainThread("DataViewInternals::DrawPictureNative");
    if (picture.isNull() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    imvaro::ui::drawWithShadow(
        g, QRectF(double(x), double(y), double(width), double(height)), picture,
        QRectF(double(sourceX), double(sourceY), double(sourceWidth), double(sourceHeight)),
        shadowOn(mShadow, g));
}

void DataViewInternals::DrawPictureShadowed(QPainter& g, const QImage& picture, double x,
                                            double y) {
    assertMainThread("DataViewInternals::DrawPictureShadowed");
    if (picture.isNull()) return;
    const double ratio = picture.devicePixelRatio() > 0.0 ? picture.devicePixelRatio() : 1.0;
    imvaro::ui::drawWithShadow(
        g, QRectF(x, y, double(picture.width()) / ratio, double(picture.height()) / ratio), picture,
        QRectF(), shadowOn(mShadow, g));
}

QImage DataViewInternals::iRenderCell(i64 row, i64 column, bool drawBackground) {
    assertMainThread("DataViewInternals::iRenderCell");
    const std::shared_ptr<DataSource> ds = iDataSource();
    // Rows outside the table are the renderer's to answer; a column outside
    // it has no edges in the layout.
    const std::optional<SourceColumn> at = tableColumn(ViewColumn(column));
    if (!at) return transparentPixel();
    const i64 c = at->value; // everything below takes the display position
    if (CachedColumnWidths.empty() || i64(colx.size()) < ds->ColumnCount() + 1) {
        std::vector<i64>& widths = Calculate_ColumnWidths();
        if (&widths != &CachedColumnWidths) CachedColumnWidths = widths;
    }
    if (i64(colx.size()) < c + 2) return transparentPixel();

    // At the layout's own resolution (zoom x backing scale) and with that as
    // its pixel ratio: the cell as the row shows it, at its size in points.
    const double ratio = lZoom * mBackingScale;
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return transparentPixel();
    const i64 x = toInt64Saturating(colx[std::size_t(c)]);
    const i64 width = std::clamp<i64>(toInt64Saturating(std::ceil(colx[std::size_t(c + 1)])) - x, 1,
                                      kMaxRowPictureSide);
    const double points = double(ds->CellHeight(row, c));
    const i64 height =
        std::clamp<i64>(toInt64Saturating(std::ceil(points * ratio)), 1, kMaxRowPictureSide);
    QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return transparentPixel();
    Render_RowSeg(row, x, width, toInt64Saturating(std::ceil(points * lZoom)), true, c, c, ratio,
                  drawBackground, &picture);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace TamrinDataView::Internal
