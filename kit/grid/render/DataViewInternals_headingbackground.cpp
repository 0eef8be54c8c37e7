// Heading backgrounds: StandardHeadingBackgroundPaint paints one heading
// cell's standard background, the custom look (flat, or shaded in bands from
// the heading colours, darker when pressed) or the native one, and
// Render_MacHeaderCell makes the native cell's picture from the style's
// heading section and sort arrow (platform/ui/WidgetPictures.h). The cell's
// caption and custom sort mark are _heading.cpp's.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"
#include "platform/ui/WidgetPictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;
using RenderRules::mhsv;

constexpr double kNativeArrowWidth = 10.0; // points, at the cell's right end
constexpr double kNativeArrowRight = 4.0;  // points left of the right edge
constexpr int kPressedShadeAlpha = 40;     // of 255, over a held native section

// The width of what g draws into, in g's units.
i64 graphicsWidth(const QPainter& g) {
    const QPaintDevice* d = g.device();
    if (!d) return 0;
    if (d->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(d);
        return toInt64Saturating(double(image->width()) / image->devicePixelRatio());
    }
    return d->width();
}

void fillLine(QPainter& g, i64 x, i64 y, i64 width, imvaro::ColorValue color) {
    g.fillRect(QRect(int(x), int(y), int(width + 1), 1), imvaro::toQColor(color));
}

} // namespace

void DataViewInternals::StandardHeadingBackgroundPaint(QPainter& g, i64 column, i64 x, i64 width,
                                                       i64 height, bool printing,
                                                       const QString& caption) {
    assertMainThread("DataViewInternals::StandardHeadingBackgroundPaint");
    const std::shared_ptr<DataSource> ds = iDataSource();
    const ListColumnRef lc = ds->Column(column);
    const i64 alpha = iHeadingBGAlpha;
    bool pressed = column == LastHeadingColumnMouseDown;
    if (pressed) {
        // Only while the pointer is still over the cell's heading.
        if (RelativeMouseY() > Calculate_HeadingSpace(true)) pressed = false;
        const i64 mx = MousePositionX();
        if (mx < lc->LeftActual || mx > lc->LeftActual + lc->WidthActual) pressed = false;
    }
    const i64 count = ds->ColumnCount();
    if (width < 1 && column < count - 1) return;
    const i64 gw = graphicsWidth(g);
    if (column == count - 1 && gw > x + width)
        StandardHeadingBackgroundPaint(g, -1, x + width - 1, gw - (x + width) + 2, height, printing,
                                       QString());

    if (!mUsesSystemHeaders && !hasVibrantHeader) {
        ColorValue bg = StandardHeadingBackgroundColor(column);
        const QRect cell(int(x), 0, int(width), int(height));
        if (miFlatHeader) {
            if (pressed) {
                const RenderRules::Hsv c = RenderRules::hsvOf(bg);
                bg = mhsv(c.h, c.s, c.v - 0.2, 0);
            }
            g.fillRect(cell, imvaro::toQColor(bg));
            return;
        }
        if (pressed) g.fillRect(cell, imvaro::toQColor(ColorValue(alpha & 0xFF) << 24));
        if (column > -1 && column == mSortColumn) {
            const RenderRules::Hsv c =
                RenderRules::hsvOf(mColorIzedHeader ? iHeadingSelectedBGColor() : bg);
            g.fillRect(cell, imvaro::toQColor(mhsv(c.h, c.s, c.v * 0.7, double(alpha))));
            for (i64 i = height; i >= 0; --i)
                fillLine(g, x, i, width,
                         mhsv(c.h, c.s * 1.1, RenderRules::sortBandValue(c.v, i, height),
                              double(alpha)));
            // One pixel into the next cell, except for the last column.
            const i64 outlineW = column == count - 1 ? width : width + 1;
            g.setPen(imvaro::toQColor(mhsv(c.h, c.s, c.v - 0.5, 200)));
            g.setBrush(Qt::NoBrush);
            if (outlineW > 0 && height > 0)
                g.drawRect(QRect(int(x), 0, int(outlineW - 1), int(height - 1)));
        } else {
            const RenderRules::Hsv c = RenderRules::hsvOf(bg);
            g.fillRect(cell, imvaro::toQColor(mhsv(c.h, c.s * 1.2, c.v, double(alpha))));
            const QColor edge = imvaro::toQColor(mhsv(c.h, c.s, c.v * 0.5, 180));
            g.fillRect(QRect(int(x), 0, 1, int(height + 1)), edge);
            g.fillRect(QRect(int(x), int(height - 1), int(width + 1), 1), edge);
            const i64 a = toInt64Saturating(double(height) * 0.3);
            for (i64 i = a; i <= height; ++i)
                fillLine(g, x, i, width,
                         mhsv(c.h, c.s, c.v - 0.3, RenderRules::lowerBandAlpha(i, height, a)));
            const i64 c0 = toInt64Saturating(double(height) * 0.5);
            for (i64 k = c0; k >= 0; --k)
                fillLine(g, x, k, width,
                         mhsv(c.h, c.s, c.v + 0.3, RenderRules::upperBandAlpha(k, c0)));
        }
        if (!mUsesSystemSortIndicators) return;
    }

    if (!mUsesSystemHeaders && !mUsesSystemSortIndicators) return;
    const bool sorted = column > -1 && column == mSortColumn;
    const i64 direction = sorted ? lc->SortDirection : 0;
    const QImage pic =
        Render_MacHeaderCell(QSize(int(std::max<i64>(1, width)), int(std::max<i64>(1, height))),
                             caption, pressed, sorted, direction);
    g.drawImage(QRectF(double(x), 0.0, double(pic.width()), double(pic.height())), pic);
    if (mUsesSystemHeaders || hasVibrantHeader) {
        const QColor border = imvaro::toQColor(BorderColor);
        if (height - 4 >= 3)
            g.fillRect(QRect(int(x + width - 1), 3, 1, int(height - 4 - 3 + 1)), border);
        if (width >= 1) g.fillRect(QRect(int(x), int(height - 1), int(width), 1), border);
    }
}

imvaro::ColorValue DataViewInternals::StandardHeadingBackgroundColor(i64 column) {
    if (hasVibrantHeader) return imvaro::kColorUnset;
    if (!mUsesSystemHeaders && column > -1) {
        const ListColumnRef lc = iDataSource()->Column(column);
        if (lc->HeadingBGColor != imvaro::kColorUnset) return lc->HeadingBGColor;
    }
    // With appearances the scheme's heading colour is unset: only the
    // separators and the sort arrow are drawn.
    return iHeadingBGColor();
}

QImage DataViewInternals::Render_MacHeaderCell(const QSize& size, const QString& /*caption*/,
                                               bool pressed, bool /*sorted*/, i64 sortDirection) {
    assertMainThread("DataViewInternals::Render_MacHeaderCell");
    const double d = std::max(1e-6, mBackingScale * mZoom); // device pixels per point
    const double fw = std::ceil(double(size.width()) / d - 1.0);
    const double fh = std::ceil(double(size.height()) / d);
    const int pw = int(std::clamp<i64>(toInt64Saturating(fw * d), 1, kMaxRowPictureSide));
    const int ph = int(std::clamp<i64>(toInt64Saturating(fh * d), 1, kMaxRowPictureSide));
    QImage pic(pw, ph, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    const imvaro::ui::WidgetLook look{palette(), isActiveWindow(), isEnabled(), d};
    QPainter g(&pic);
    // Without appearances the whole native cell is drawn; with them only
    // its sort arrow, over the heading strip's own background.
    if (!isMojave && mUsesSystemHeaders && !hasVibrantHeader) {
        g.fillRect(pic.rect(), imvaro::toQColor(iHeadingBGColor()));
        const QImage section =
            imvaro::ui::headerSectionPicture(QSize(pw, ph), pressed, false, look);
        g.drawImage(QRectF(0.0, 0.0, double(pw), double(ph)), section);
        // Styles that draw a pressed section as a raised one still show it held.
        if (pressed) {
            QColor shade = look.palette.color(QPalette::Shadow);
            shade.setAlpha(kPressedShadeAlpha);
            g.fillRect(pic.rect(), shade);
        }
    }
    if (sortDirection != 0 && mUsesSystemSortIndicators) {
        const int aw = std::max(1, imvaro::toIntSaturating(kNativeArrowWidth * d));
        const int ax = pw - imvaro::toIntSaturating((kNativeArrowWidth + kNativeArrowRight) * d);
        // The native arrow points the custom triangle's way: up descending.
        const QImage arrow = imvaro::ui::sortArrowPicture(QSize(aw, ph), sortDirection != -1, look);
        g.drawImage(QRectF(double(std::max(0, ax)), 0.0, double(aw), double(ph)), arrow);
    }
    return pic;
}

} // namespace TamrinDataView::Internal
