// The paginator's pure rules (PrintLayout.h).
#include "kit/grid/output/PrintLayout.h"

#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

std::int64_t scaledLength(double value) {
    const double nearest = std::round(value);
    // The tolerance is 1e-7 for values up to 1 and grows with larger ones: at 2,000,000 a distance
    // below 0.2 still counts as noise.
    if (std::abs(value - nearest) < 1e-7 * std::max(1.0, std::abs(value)))
        return imvaro::toInt64Saturating(nearest);
    return imvaro::toInt64Saturating(value);
}

std::optional<double> printPageScale(double scale, double width, double total) {
    if (!std::isfinite(scale) || !std::isfinite(width) || !std::isfinite(total))
        return std::nullopt;
    if (scale <= 0.0 || width <= 0.0 || total <= 0.0) return std::nullopt;
    // Shrinks to fit but never enlarges: with scale 1 and width 500, a total of 1000 gives 0.5
    // while a total of 250 keeps 1.
    return std::min(scale, width / total);
}

std::int64_t printFirstRow(double startRow) {
    // Written as a negation because NaN fails every comparison; testing startRow <= 0 would let it
    // through.
    if (!(startRow > 0.0)) return 0;
    return imvaro::toInt64Saturating(std::floor(startRow));
}

PageRows paginate(double startRow, std::int64_t count, std::int64_t pageHeight, double scale,
                  std::int64_t headingHeight,
                  const std::function<std::int64_t(std::int64_t)>& rowHeight) {
    PageRows page;
    std::int64_t r = printFirstRow(startRow);
    page.next = double(r);
    if (r >= count) return page;
    const double fraction = std::max(0.0, startRow - double(r));
    // The part of the first row that is already printed is pushed up above the heading's lower
    // edge: startRow 3.25, a 40-unit row, scale 1 and a heading of 20 give y = 20 - 10 = 10.
    std::int64_t y = scaledLength(double(headingHeight) -
                                  double(rowHeight(r)) * scale * std::min(fraction, 1.0));
    std::int64_t lastHeight = 0;
    const double quarter = double(pageHeight) / 4.0;
    // Heights may be any numbers: the running edge saturates.
    while (r < count && y < pageHeight) {
        const std::int64_t srh = scaledLength(double(rowHeight(r)) * scale);
        const std::int64_t below = saturatingAdd(y, srh);
        // On a page 800 high the quarter is 200: a row of 150 crossing the bottom edge waits for
        // the next page, one of exactly 200 is taken and cut.
        if (pageHeight < below && quarter > double(srh)) break;
        page.rows.push_back({r, y, srh});
        y = below;
        lastHeight = srh;
        ++r;
    }
    page.next = double(r);
    // Turns the overhang into a fraction of the cut row: if row 7 is 400 high and ends at 900 on a
    // page of 800, 100 / 400 is left over and next is 7.75, which the following call splits again
    // into row and fraction. A zero height would divide by zero.
    if (pageHeight < y && !page.rows.empty() && lastHeight > 0)
        page.next = double(r - 1) + (1.0 - (double(y) - double(pageHeight)) / double(lastHeight));
    return page;
}

QString printFontName(const QString& cellFont, const QString& gridFont) {
    auto isSystem = [](const QString& name) {
        return name.isEmpty() || name.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0;
    };
    if (!isSystem(cellFont)) return cellFont;
    if (!isSystem(gridFont)) return gridFont;
    return QStringLiteral("Helvetica");
}

double printTextSize(double cellSize, double gridSize) {
    // Only an exact 0 means no size of its own, so a negative size is returned as it is.
    if (cellSize != 0.0) return cellSize;
    if (gridSize != 0.0) return gridSize;
    return 12.0;
}

} // namespace TamrinDataView::Internal
