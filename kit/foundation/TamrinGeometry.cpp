// DoublePoint and DoubleRect: setters and their cache rules, edge tests,
// union, intersection, integer cover, rotation box and scaling.
// The region cuts are in TamrinGeometryRegions.cpp.
#include "kit/foundation/TamrinGeometry.h"

#include "platform/core/numeric.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace TamrinGeometry {

namespace {

// Keeps a rectangle's edges, sizes and derived values in step. The position and size setters
// recompute the opposite edge and drop two caches, the integer cover and the rotation box, which
// const getters refill on the next request. Tests and combinations read the plain edges and ignore
// rotation, except that UnionWithRotation goes through the rotation box first. New rectangles are
// built through the same setters or by copying, so they start without caches.
constexpr double kFullTurn = 2.0 * std::numbers::pi; // radians
constexpr double kHalfTurn = std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// The intersection and the rotation box reach one point beyond the exact
// area in each direction; the canvas sizes its redraw requests with that
// margin and relies on it.
constexpr double kOnePointMargin = 1.0;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return out;
}

int toIntClamped(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

// ----- IntRect, DoublePoint

std::int64_t IntRect::Right() const {
    return saturatingAdd(Left, Width);
}
std::int64_t IntRect::Bottom() const {
    return saturatingAdd(Top, Height);
}

QRect IntRect::toQRect() const {
    return QRect(toIntClamped(Left), toIntClamped(Top), toIntClamped(Width), toIntClamped(Height));
}

IntRect IntRect::fromQRect(const QRect& r) {
    return IntRect{r.x(), r.y(), r.width(), r.height()};
}

IntPoint DoublePoint::Operator_Convert() const {
    return IntPoint{imvaro::toInt64Saturating(std::round(x)),
                    imvaro::toInt64Saturating(std::round(y))};
}

// ----- construction

DoubleRect::DoubleRect(double left, double top, double width, double height, double rotation) {
    set_left(left);
    set_top(top);
    set_width(width);
    set_height(height);
    set_Rotation(rotation);
}

// The right and bottom edges come from adding the converted doubles in the setters, not from the
// saturating Right() and Bottom(). Rotation stays 0.
DoubleRect::DoubleRect(const IntRect& r) {
    set_left(double(r.Left));
    set_width(double(r.Width));
    set_top(double(r.Top));
    set_height(double(r.Height));
}

DoubleRect::DoubleRect(const DoubleRect& other)
    : dataStruct(other.dataStruct)
    , mRotation(other.mRotation) {}

DoubleRect& DoubleRect::operator=(const DoubleRect& other) {
    // Self-assignment leaves the caches alone, so references already handed out by the getters
    // stay valid.
    if (this != &other) {
        dataStruct = other.dataStruct;
        mRotation = other.mRotation;
        clearCaches();
    }
    return *this;
}

DoubleRect DoubleRect::Clone() const {
    return DoubleRect(*this);
}

// ----- properties

void DoubleRect::clearCaches() {
    mRect.reset();
    mRotatedRect.reset();
}

void DoubleRect::set_left(double v) {
    dataStruct.left = v;
    dataStruct.right = dataStruct.left + dataStruct.width;
    clearCaches();
}

void DoubleRect::set_top(double v) {
    dataStruct.top = v;
    dataStruct.bottom = dataStruct.top + dataStruct.height;
    clearCaches();
}

void DoubleRect::set_width(double v) {
    dataStruct.width = v;
    dataStruct.right = dataStruct.left + dataStruct.width;
    clearCaches();
}

void DoubleRect::set_height(double v) {
    dataStruct.height = v;
    dataStruct.bottom = dataStruct.top + dataStruct.height;
    clearCaches();
}

void DoubleRect::set_right(double v) {
    set_width(v - dataStruct.left);
    // left + (v - left) need not give v back in floating point.
    dataStruct.right = v;
}

void DoubleRect::set_bottom(double v) {
    set_height(v - dataStruct.top);
    // set_height has already dropped the caches and nothing refills them in between, so this
    // direct write cannot leave a stale cover. As in set_right, it makes the edge exactly v.
    dataStruct.bottom = v;
}

DoublePoint DoubleRect::Center() const {
    return DoublePoint{dataStruct.left + dataStruct.width / 2.0,
                       dataStruct.top + dataStruct.height / 2.0};
}

void DoubleRect::set_Center(const DoublePoint& p) {
    set_left(p.x - dataStruct.width / 2.0);
    set_top(p.y - dataStruct.height / 2.0);
}

void DoubleRect::set_Rotation(double v) {
    // A turn of -pi/2 becomes 3 pi/2. Exactly 2 pi is kept and not turned into 0, so RotatedRect
    // then computes a box with its margin instead of returning the rectangle itself.
    if (v > kFullTurn) v -= kFullTurn;
    if (v < 0.0) v += kFullTurn;
    mRotation = v;
    // The integer cover depends on the edges alone, so it survives a change of rotation.
    mRotatedRect.reset();
}

// ----- predicates

bool DoubleRect::Contains(const DoubleRect& b) const {
    return b.left() > left() && b.top() > top() && right() > b.right() && bottom() > b.bottom();
}

bool DoubleRect::Contains(const DoublePoint& p) const {
    return p.x > left() && right() > p.x && p.y > top() && bottom() > p.y;
}

bool DoubleRect::Contains(const IntPoint& p) const {
    return Contains(DoublePoint{double(p.X), double(p.Y)});
}

// Compares with the exclusive right and bottom edges: a span of 0 to 10 contains Left 1 with Width
// 8 (Right 9), but not Width 9 (Right 10).
bool DoubleRect::Contains(const IntRect& r) const {
    return double(r.Left) > left() && double(r.Top) > top() && right() > double(r.Right()) &&
           bottom() > double(r.Bottom());
}

bool DoubleRect::Overlaps(const DoubleRect& b) const {
    // Negates the four ways of lying apart. Spans 0 to 10 and 10 to 20 overlap, because 10 > 10 is
    // false.
    return !(b.left() > right() || left() > b.right() || b.top() > bottom() || top() > b.bottom());
}

bool DoubleRect::Overlaps(const IntRect& r) const {
    return !(double(r.Left) > right() || left() > double(r.Right()) || double(r.Top) > bottom() ||
             top() > double(r.Bottom()));
}

bool DoubleRect::Intersects(const DoubleRect& b) const {
    // Containment is strict, so two equal rectangles of positive size pass this test and count as
    // intersecting, as does an inner rectangle that shares an edge with the outer one.
    if (b.Contains(*this) || Contains(b)) return false;
    return !(b.left() >= right() || left() >= b.right() || b.top() >= bottom() ||
             top() >= b.bottom());
}

bool DoubleRect::Intersects(const IntRect& r) const {
    const IntRect& cover = Operator_Convert();
    // Enclosure is tested against the cover and, unlike Contains, allows equal edges. A rectangle
    // from 0.5 to 9.5 both ways has the cover 0 to 10, so an r of exactly 0 to 10 encloses it and
    // the result is false.
    const bool enclosesCover = r.Left <= cover.Left && r.Top <= cover.Top &&
                               cover.Right() <= r.Right() && cover.Bottom() <= r.Bottom();
    if (enclosesCover || Contains(r)) return false;
    return Overlaps(r);
}

int DoubleRect::Operator_Compare(const DoubleRect* other) const {
    if (other == nullptr) return -1;
    // Stored right and bottom are not compared, and rotations of 0 and 2 pi differ. A NaN in any
    // compared value makes a rectangle unequal even to itself.
    const bool equal = left() == other->left() && top() == other->top() &&
                       width() == other->width() && height() == other->height() &&
                       mRotation == other->mRotation;
    return equal ? 0 : 1;
}

// ----- derived values

double DoubleRect::HorizontalCenter() const {
    return left() + width() / 2.0;
}
double DoubleRect::VerticalCenter() const {
    return top() + height() / 2.0;
}

const IntRect& DoubleRect::Operator_Convert() const {
    if (!mRect) {
        // Rounds outward: left 1.2 and right 3.7 give Left 1 and Width 4 - 1 = 3.
        const double floorLeft = std::floor(left());
        const double floorTop = std::floor(top());
        // Differences are taken in doubles and then saturated, so extreme
        // edges cannot overflow the integer arithmetic.
        mRect = IntRect{imvaro::toInt64Saturating(floorLeft), imvaro::toInt64Saturating(floorTop),
                        imvaro::toInt64Saturating(std::ceil(right()) - floorLeft),
                        imvaro::toInt64Saturating(std::ceil(bottom()) - floorTop)};
    }
    return *mRect;
}

const DoubleRect& DoubleRect::RotatedRect() const {
    if (mRotation == 0.0) return *this;
    if (!mRotatedRect) {
        // d is the diagonal and a its angle to the horizontal side. The box's height and width are
        // the larger vertical and horizontal extents of the two turned diagonals.
        const double d = std::sqrt(height() * height() + width() * width());
        const double a = std::atan2(height(), width());
        // Fold the turn into [0, pi/2]; the box of t and of pi - t is the same.
        double t = mRotation;
        // Half a turn maps a rectangle onto itself, so 3 pi/2 gives the same box as pi/2.
        if (t > kHalfTurn) t -= kHalfTurn;
        if (t > kQuarterTurn) t = kHalfTurn - t;
        const double boxHeight = std::sin(a + t) * d;
        const double boxWidth = std::cos(t - a) * d;
        const DoublePoint c = Center();
        // The margin goes onto width and height after centring, so left and top stay exact. A 4 by
        // 2 rectangle at the origin, turned by pi/2, has an exact box 2 wide and 4 high, stored as
        // left 1, top -1, width 3, height 5.
        mRotatedRect = std::make_unique<DoubleRect>(c.x - boxWidth / 2.0, c.y - boxHeight / 2.0,
                                                    boxWidth + kOnePointMargin,
                                                    boxHeight + kOnePointMargin, 0.0);
    }
    return *mRotatedRect;
}

// ----- new rectangles

DoubleRect DoubleRect::Intersection(const DoubleRect& b) const {
    const double l = MaxD(left(), b.left());
    const double t = MaxD(top(), b.top());
    const double r = MinD(right(), b.right());
    const double bt = MinD(bottom(), b.bottom());
    // Spans 0 to 10 and 6 to 20 give left 6 and width 5. Spans that merely touch give width 1, so
    // a positive size does not prove a common area; 0 to 2 with 5 to 8 gives -2.
    return DoubleRect(l, t, r - l + kOnePointMargin, bt - t + kOnePointMargin, mRotation);
}

DoubleRect DoubleRect::Intersection(const IntRect& r) const {
    const double l = MaxD(left(), double(r.Left));
    const double t = MaxD(top(), double(r.Top));
    const double rt = MinD(right(), double(r.Right()));
    const double bt = MinD(bottom(), double(r.Bottom()));
    return DoubleRect(l, t, rt - l + kOnePointMargin, bt - t + kOnePointMargin, mRotation);
}

// Uses the unrotated edges of both. An empty rectangle is not skipped: a default one still pulls
// the result out to the origin.
DoubleRect DoubleRect::Union(const DoubleRect& b) const {
    const double l = MinD(left(), b.left());
    const double t = MinD(top(), b.top());
    const double r = MaxD(right(), b.right());
    const double bt = MaxD(bottom(), b.bottom());
    return DoubleRect(l, t, r - l, bt - t, 0.0);
}

DoubleRect DoubleRect::Union(const IntRect& r) const {
    const double l = MinD(left(), double(r.Left));
    const double t = MinD(top(), double(r.Top));
    const double rt = MaxD(right(), double(r.Right()));
    const double bt = MaxD(bottom(), double(r.Bottom()));
    return DoubleRect(l, t, rt - l, bt - t, 0.0);
}

DoubleRect DoubleRect::UnionWithRotation(const DoubleRect& other) const {
    // A rotated operand brings its box's margin into the union; one at rotation 0 adds none.
    return RotatedRect().Union(other.RotatedRect());
}

DoubleRect DoubleRect::Normalized() const {
    return DoubleRect(Operator_Convert());
}

DoubleRect DoubleRect::operator_multiply(double f) const {
    return DoubleRect(left() * f, top() * f, width() * f, height() * f, 0.0);
}

// ----- scaling

void DoubleRect::Scale(double f) {
    Scale(f, f);
}

// Each line reads only the value it replaces, and the setters rebuild the far edges: left 10 and
// width 20 with fx 2 give left 20 and right 60.
void DoubleRect::Scale(double fx, double fy) {
    set_left(left() * fx);
    set_width(width() * fx);
    set_top(top() * fy);
    set_height(height() * fy);
}

DoubleRect DoubleRect::Scaled(double f) const {
    // The copy has no caches of its own yet, so scaling it leaves the receiver and references to
    // its cached objects untouched.
    DoubleRect copy = Clone();
    copy.Scale(f);
    return copy;
}

DoubleRect DoubleRect::Scaled(double fx, double fy) const {
    DoubleRect copy = Clone();
    copy.Scale(fx, fy);
    return copy;
}

} // namespace TamrinGeometry
