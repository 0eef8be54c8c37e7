// Region cuts of DoubleRect: split (the grid of up to nine cells two
// rectangles cut out of the box they span), the four region operators built
// on it, and the one-line cuts SplitHorizontal and SplitVertical.
// The predicates the removal rules use are in TamrinGeometry.cpp.
#include "kit/foundation/TamrinGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TamrinGeometry {

namespace {

constexpr std::size_t kGridLines = 4; // cut lines per axis: both edges of both rectangles
constexpr std::size_t kMaxCells = (kGridLines - 1) * (kGridLines - 1);

// Ascending, with NaN last: a strict weak order even for non-numbers, which
// plain < is not (std::sort with it is undefined behaviour).
bool lessNaNLast(double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

std::array<double, kGridLines> sortedLines(double a0, double b0, double a1, double b1) {
    std::array<double, kGridLines> v{a0, b0, a1, b1};
    std::sort(v.begin(), v.end(), lessNaNLast);
    return v;
}

std::vector<DoubleRect> copyOf(const DoubleRect& a) {
    return {a.Clone()};
}

// Keeps the cells for which remove() is false, in grid order.
template <typename Remove>
std::vector<DoubleRect> keepUnless(std::vector<DoubleRect> cells, Remove remove) {
    std::erase_if(cells, remove);
    return cells;
}

} // namespace

std::vector<DoubleRect> DoubleRect::split(const DoubleRect& b) const {
    const auto xs = sortedLines(left(), b.left(), right(), b.right());
    const auto ys = sortedLines(top(), b.top(), bottom(), b.bottom());
    std::vector<DoubleRect> cells;
    cells.reserve(kMaxCells);
    for (std::size_t j = 0; j + 1 < kGridLines; ++j) {
        const double h = ys[j + 1] - ys[j];
        for (std::size_t i = 0; i + 1 < kGridLines; ++i) {
            const double w = xs[i + 1] - xs[i];
            // Coinciding edges give empty columns or rows; exact comparison.
            if (w == 0.0 || h == 0.0) continue;
            cells.emplace_back(xs[i], ys[j], w, h, 0.0);
        }
    }
    return cells;
}

std::vector<DoubleRect> DoubleRect::Operator_Add(const DoubleRect& b) const {
    if (Contains(b)) return copyOf(*this);
    return keepUnless(
        split(b), [&](const DoubleRect& cell) { return !Intersects(cell) && !b.Intersects(cell); });
}

std::vector<DoubleRect> DoubleRect::Operator_Subtract(const DoubleRect& b) const {
    if (!Intersects(b) && !Contains(b) && !b.Contains(*this) && b.Operator_Compare(this) != 0)
        return copyOf(*this);
    return keepUnless(split(b), [&](const DoubleRect& cell) {
        return !cell.Intersects(*this) || cell.Intersects(b) || cell.Operator_Compare(&b) == 0 ||
               b.Contains(cell);
    });
}

std::vector<DoubleRect> DoubleRect::operator_divide(const DoubleRect& b) const {
    if (!Intersects(b) && !Contains(b)) return copyOf(*this);
    return keepUnless(split(b), [&](const DoubleRect& cell) {
        return !Intersects(cell) && !Contains(cell) && Operator_Compare(&cell) != 0;
    });
}

std::vector<DoubleRect> DoubleRect::Operator_Modulo(const DoubleRect& b) const {
    if (!Intersects(b)) return copyOf(*this);
    return keepUnless(
        split(b), [&](const DoubleRect& cell) { return Intersects(cell) || b.Intersects(cell); });
}

std::optional<DoubleRect> DoubleRect::SplitHorizontal(double x) {
    if (left() >= x || x >= right()) return std::nullopt;
    DoubleRect piece(x, top(), right() - x, height(), 0.0);
    set_right(x);
    return piece;
}

std::optional<DoubleRect> DoubleRect::SplitVertical(double y) {
    if (top() >= y || y >= bottom()) return std::nullopt;
    DoubleRect piece(left(), y, width(), bottom() - y, 0.0);
    set_bottom(y);
    return piece;
}

} // namespace TamrinGeometry
