// The grid's paginator as pure functions: the page scale, the truncation of
// scaled lengths, which rows one page holds and where the next page starts,
// and how a printed cell's font and size fall back. The engine's printing
// (DataViewInternals_printing.cpp) builds its records and draws from these;
// nothing here touches a widget or a data source.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TamrinDataView::Internal {

// A scaled length in whole page units, toward zero. A product that misses
// a whole number only by rounding noise (20 - 40 × 0.2 = 11.999…) counts
// as that number.
std::int64_t scaledLength(double value);

// The page scale: the smaller of scale and width / total. Nothing when any
// of the three is not a finite number above 0 (no page can be laid out).
std::optional<double> printPageScale(double scale, double width, double total);

// Where a page's rows start: the whole part of startRow, negative and NaN
// as 0, huge values saturating.
std::int64_t printFirstRow(double startRow);

struct PagedRow {
    std::int64_t row = 0;
    std::int64_t y = 0;      // top edge in page units (may be above the page)
    std::int64_t height = 0; // scaled height
};
struct PageRows {
    std::vector<PagedRow> rows;
    double next = 0.0; // the start row of the following page
};
// One page's rows from startRow on: a row that does not fit and is shorter
// than a quarter of the page goes to the next page; a taller one is taken
// and cut at the bottom edge. No row that would start at or below the bottom
// edge is taken (it would not show, and the next page starts with it).
// rowHeight gives a row's height in grid units.
PageRows paginate(double startRow, std::int64_t count, std::int64_t pageHeight, double scale,
                  std::int64_t headingHeight,
                  const std::function<std::int64_t(std::int64_t)>& rowHeight);

// A printed cell's font: its own, else the grid's when it is empty or
// "system" (any case), else "Helvetica" when that is too.
QString printFontName(const QString& cellFont, const QString& gridFont);
// A printed cell's size: its own, else the grid's when 0, else 12.
double printTextSize(double cellSize, double gridSize);

} // namespace TamrinDataView::Internal
