// The kit's double-precision geometry: the min/max helpers, DoublePoint,
// DoubleRect with its edge tests, union, intersection, integer cover, rotation
// box and scaling, and the region cuts (split and the four region operators).
// Drawing is not here; IntRect::toQRect() is the one bridge to Qt's types.
//
// Glossary
//   IntRect     the kit's integer rectangle: Left, Top, Width, Height, with
//               an exclusive Right = Left + Width, so that adjacent
//               rectangles share an edge value (QRect's right() is
//               Left + Width - 1, hence a type of our own).
//   cover       the smallest IntRect that holds a DoubleRect (Operator_Convert).
//   strictly inside   all four edge comparisons strict: nothing on an edge is
//               contained, and a rectangle never contains its equal.
//   closed overlap    touching edges and containment count (Overlaps).
//   open overlap      a common area of positive size (Intersects), and
//               neither rectangle holds the other.
//   cell        one of the up to nine pieces that split() cuts out of the box
//               two rectangles span, listed row by row from the top.
//
// DoubleRect is a value type. What it derives from its edges (the integer
// cover, the rotation box, the rectangle itself at rotation 0) comes back as
// a const reference to a cached object, so callers that ask twice get the
// same object, without a copy, until the next edge change. Copies carry no
// cache.
// Main thread only: the caches are filled on first use without locking.
#pragma once

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace TamrinGeometry {

// On equal values each returns b; MaxD and MinD also return b when either
// argument is not a number (every comparison with NaN is false).
constexpr double MaxD(double a, double b) {
    return a > b ? a : b;
}
constexpr double MinD(double a, double b) {
    return b > a ? a : b;
}
constexpr std::int64_t MaxInt(std::int64_t a, std::int64_t b) {
    return b < a ? a : b;
}
constexpr std::int64_t MinInt(std::int64_t a, std::int64_t b) {
    return a < b ? a : b;
}

struct IntPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;

    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct IntRect {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;

    // Exclusive edges; saturating, since a cover of huge or infinite doubles
    // holds the extreme values.
    std::int64_t Right() const;
    std::int64_t Bottom() const;

    // For drawing only; values beyond int saturate.
    QRect toQRect() const;
    static IntRect fromQRect(const QRect& r);

    friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct DoublePoint {
    double x = 0.0;
    double y = 0.0;

    // Nearest integers, halves away from zero; NaN gives 0, huge values saturate.
    IntPoint Operator_Convert() const;

    friend bool operator==(const DoublePoint&, const DoublePoint&) = default;
};

class DoubleRect {
public:
    // The six stored values; right and bottom are kept equal to left + width
    // and top + height by the setters, never computed by the getters.
    struct DoubleRectStruct {
        double left = 0.0;
        double top = 0.0;
        double width = 0.0;
        double height = 0.0;
        double right = 0.0;
        double bottom = 0.0;
    };

    // ----- construction
    DoubleRect() = default;
    // Through the setters, in this order; the rotation is folded as by set_Rotation.
    DoubleRect(double left, double top, double width, double height, double rotation = 0.0);
    explicit DoubleRect(const IntRect& r);
    // Copies take the edges and the rotation, never the caches (as Clone).
    DoubleRect(const DoubleRect& other);
    DoubleRect& operator=(const DoubleRect& other);
    DoubleRect(DoubleRect&&) noexcept = default;
    DoubleRect& operator=(DoubleRect&&) noexcept = default;
    ~DoubleRect() = default;

    // ----- properties
    double left() const { return dataStruct.left; }
    void set_left(double v);
    double top() const { return dataStruct.top; }
    void set_top(double v);
    double width() const { return dataStruct.width; }
    void set_width(double v);
    double height() const { return dataStruct.height; }
    void set_height(double v);
    double right() const { return dataStruct.right; }
    void set_right(double v); // width = v - left, then right = v exactly
    double bottom() const { return dataStruct.bottom; }
    void set_bottom(double v);
    DoublePoint Center() const;
    void set_Center(const DoublePoint& p); // moves; width and height stay
    double Rotation() const { return mRotation; }
    // Folded once: minus 2 pi above 2 pi, then plus 2 pi below 0, so only
    // inputs from -2 pi to 4 pi are sure to land in [0, 2 pi].
    void set_Rotation(double v);

    // ----- operations: predicates (allocate nothing)
    bool Contains(const DoubleRect& other) const; // strictly inside
    bool Contains(const DoublePoint& p) const;
    bool Contains(const IntPoint& p) const;
    bool Contains(const IntRect& r) const;
    bool Overlaps(const DoubleRect& other) const; // closed overlap
    bool Overlaps(const IntRect& r) const;
    // Open overlap and no containment. Rectangles that only touch do not
    // intersect; with an IntRect they do, since an IntRect's exclusive right
    // edge already lies one point outside it.
    bool Intersects(const DoubleRect& other) const;
    bool Intersects(const IntRect& r) const;
    // 0 when left, top, width, height and rotation are exactly equal, -1 for
    // nil, 1 for any difference (no ordering).
    int Operator_Compare(const DoubleRect* other) const;

    // ----- operations: derived values
    double HorizontalCenter() const;
    double VerticalCenter() const;
    // The integer cover, cached until an edge changes.
    const IntRect& Operator_Convert() const;
    // The axis-aligned box of this rectangle turned about its centre, one
    // unit larger each way; *this at rotation 0, else cached until an edge
    // or the rotation changes.
    const DoubleRect& RotatedRect() const;

    // ----- operations: new rectangles
    DoubleRect Clone() const;
    // One unit wider and taller than the common area, with this rotation;
    // no test that the two meet (disjoint ones give a size of zero or less).
    DoubleRect Intersection(const DoubleRect& other) const;
    DoubleRect Intersection(const IntRect& r) const;
    DoubleRect Union(const DoubleRect& other) const; // bounding box, rotation 0
    DoubleRect Union(const IntRect& r) const;
    DoubleRect UnionWithRotation(const DoubleRect& other) const;
    DoubleRect Normalized() const; // from the integer cover, rotation 0; sizes keep their sign
    DoubleRect operator_multiply(double f) const; // about the origin, rotation 0

    // ----- operations: scaling about the origin, rotation kept
    void Scale(double f);
    void Scale(double fx, double fy);
    [[nodiscard]] DoubleRect Scaled(double f) const;
    [[nodiscard]] DoubleRect Scaled(double fx, double fy) const;

    // ----- operations: regions (TamrinGeometryRegions.cpp)
    // Cells are new, rotation 0; a "copy of a" is Clone() and keeps a's rotation.
    std::vector<DoubleRect> split(const DoubleRect& b) const;
    std::vector<DoubleRect> Operator_Add(const DoubleRect& b) const;      // cells of the union
    std::vector<DoubleRect> Operator_Subtract(const DoubleRect& b) const; // cells of a outside b
    std::vector<DoubleRect> operator_divide(const DoubleRect& b) const;   // a cut along b's edges
    std::vector<DoubleRect> Operator_Modulo(const DoubleRect& b) const;   // cells in neither
    // Keeps the part left of x (above y) in the receiver and returns the
    // rest; nothing when the cut is on or outside an edge.
    std::optional<DoubleRect> SplitHorizontal(double x);
    std::optional<DoubleRect> SplitVertical(double y);

private:
    void clearCaches();

    DoubleRectStruct dataStruct;
    // Both cleared by every edge setter; mRotatedRect also by set_Rotation.
    mutable std::optional<IntRect> mRect;
    mutable std::unique_ptr<DoubleRect> mRotatedRect;
    double mRotation = 0.0;
};

inline bool operator==(const DoubleRect& a, const DoubleRect& b) {
    return a.Operator_Compare(&b) == 0;
}
inline DoubleRect operator*(const DoubleRect& a, double f) {
    return a.operator_multiply(f);
}
inline std::vector<DoubleRect> operator+(const DoubleRect& a, const DoubleRect& b) {
    return a.Operator_Add(b);
}
inline std::vector<DoubleRect> operator-(const DoubleRect& a, const DoubleRect& b) {
    return a.Operator_Subtract(b);
}
inline std::vector<DoubleRect> operator/(const DoubleRect& a, const DoubleRect& b) {
    return a.operator_divide(b);
}
inline std::vector<DoubleRect> operator%(const DoubleRect& a, const DoubleRect& b) {
    return a.Operator_Modulo(b);
}

} // namespace TamrinGeometry
