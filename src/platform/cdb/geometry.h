#pragma once

// Points and boxes, in database units.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// Rounds halves away from zero and holds the result within 32 bits; NaN gives 0. The second form is for a reader
// that must refuse what doesn't fit.
int dbRound(double value);
std::optional<int> dbRoundIfFits(double value);

namespace cdb {

struct Point {
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int px, int py) : x(px), y(py) {}
    auto operator<=>(const Point&) const = default;
};

struct PointF {
    double x = 0;
    double y = 0;

    bool operator==(const PointF&) const = default;
};

// Points as vectors, for constructions that must not round on the way.
inline PointF operator+(PointF a, PointF b)
{
    return {a.x + b.x, a.y + b.y};
}
inline PointF operator*(PointF a, double factor)
{
    return {a.x * factor, a.y * factor};
}
inline PointF toPointF(Point p)
{
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// A default box is the empty one, which any point or box extends. A box of one point is not empty.
struct Rect {
    int left = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int top = std::numeric_limits<int>::min();

    constexpr Rect() = default;
    constexpr Rect(int l, int b, int r, int t) : left(l), bottom(b), right(r), top(t) {}
    // The normalised box between two opposite corners.
    constexpr Rect(Point a, Point b)
        : Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y))
    {}
    auto operator<=>(const Rect&) const = default;

    constexpr bool isEmpty() const { return left > right || bottom > top; }
    constexpr int64_t width() const { return isEmpty() ? 0 : int64_t{right} - left; }
    constexpr int64_t height() const { return isEmpty() ? 0 : int64_t{top} - bottom; }
    constexpr Point lowerLeft() const { return {left, bottom}; }
    constexpr Point upperRight() const { return {right, top}; }
    constexpr Rect normalised() const { return {lowerLeft(), upperRight()}; }

    constexpr bool contains(Point p) const { return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top; }
    // True also for boxes that only touch.
    constexpr bool overlaps(const Rect& other) const
    {
        return std::max(left, other.left) <= std::min(right, other.right) &&
               std::max(bottom, other.bottom) <= std::min(top, other.top);
    }

    constexpr void extend(Point p) { extend(Rect(p.x, p.y, p.x, p.y)); }
    constexpr void extend(const Rect& other)
    {
        left = std::min(left, other.left);
        bottom = std::min(bottom, other.bottom);
        right = std::max(right, other.right);
        top = std::max(top, other.top);
    }

    // Both stop at the limits of 32 bits and leave the default box as it is.
    Rect moved(int64_t dx, int64_t dy) const;
    Rect grown(int64_t margin) const;
};

// Stops at the limits of 32 bits.
Point moved(Point p, int64_t dx, int64_t dy);

inline Rect boundingBox(std::span<const Point> points)
{
    Rect box;
    for (const Point p : points) box.extend(p);
    return box;
}

// Twice the area of a ring, positive when it runs counter-clockwise.
__int128 doubleArea(std::span<const Point> ring);

// Positive when a, b, c turn left, zero when they lie on one line.
constexpr __int128 crossProduct(Point a, Point b, Point c)
{
    return static_cast<__int128>(int64_t{b.x} - a.x) * (int64_t{c.y} - a.y) -
           static_cast<__int128>(int64_t{b.y} - a.y) * (int64_t{c.x} - a.x);
}

// By the non-zero rule; `includeEdges` is the answer for a point on an edge.
bool ptInPoly(std::span<const Point> ring, Point p, bool includeEdges);

// Drop repeated vertices and those that lie on the way between their neighbours. The outline stays the same, so
// does the seam of a keyhole, and a path keeps its ends.
void compressPoints(std::vector<Point>& ring);
void compressPathPoints(std::vector<Point>& path);

} // namespace cdb
