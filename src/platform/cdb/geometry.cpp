/*
 * Rounds and shifts coordinates within 32 bits, and measures, tests and simplifies outlines. Side
 * and area tests rest on the exact crossProduct, so no tolerance is involved. Rings are taken as
 * closed without a repeated first point, and compressPoints brings a list to that form, with
 * compressPathPoints as its first step.
 */
#include "platform/cdb/geometry.h"

#include "platform/utility/cppNumber.h"

#include <cmath>

int dbRound(double value)
{
    return cppClampToInt(std::round(value));
}

std::optional<int> dbRoundIfFits(double value)
{
    return cppFitsInt(std::round(value)) ? std::optional(dbRound(value)) : std::nullopt;
}

namespace cdb {

namespace {

inline bool liesBetween(Point p, Point a, Point b)
{
    // The box test keeps the tip of a spike: in (0, 0), (5, 0), (2, 0) the middle point is in line
    // but outside the box of the others.
    return crossProduct(a, b, p) == 0 && Rect(a, b).contains(p);
}

// For a vertex that differs from both its neighbours. The first test settles a right angle without any product.
inline bool isNoCorner(Point p, Point before, Point after)
{
    return (p.x == before.x) == (p.x == after.x) && liesBetween(p, before, after);
}

} // namespace

Point moved(Point p, int64_t dx, int64_t dy)
{
    return {cppClampToInt(p.x + dx), cppClampToInt(p.y + dy)};
}

Rect Rect::moved(int64_t dx, int64_t dy) const
{
    if (*this == Rect()) return *this;
    return {cppClampToInt(left + dx), cppClampToInt(bottom + dy), cppClampToInt(right + dx), cppClampToInt(top + dy)};
}

Rect Rect::grown(int64_t margin) const
{
    if (*this == Rect()) return *this;
    return {cppClampToInt(left - margin), cppClampToInt(bottom - margin), cppClampToInt(right + margin),
            cppClampToInt(top + margin)};
}

__int128 doubleArea(std::span<const Point> ring)
{
    __int128 sum = 0;
    // Signed triangles fan out from ring[0], so concave parts cancel; fewer than three points give
    // 0.
    for (size_t i = 2; i < ring.size(); ++i) sum += crossProduct(ring[0], ring[i - 1], ring[i]);
    return sum;
}

bool ptInPoly(std::span<const Point> ring, Point p, bool includeEdges)
{
    int winding = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point from = ring[i];
        const Point to = ring[(i + 1) % ring.size()];
        if (liesBetween(p, from, to)) return includeEdges;
        // Each edge includes its lower end and leaves out its upper one, so a vertex level with p
        // is not counted twice, and horizontal edges are not counted at all.
        if (from.y <= p.y && to.y > p.y && crossProduct(from, to, p) > 0) ++winding;
        if (from.y > p.y && to.y <= p.y && crossProduct(from, to, p) < 0) --winding;
    }
    return winding != 0;
}

void compressPathPoints(std::vector<Point>& path)
{
    // Most lists lose nothing, which one pass that only reads can tell.
    const auto dropsVertex = [&](size_t i) {
        return path[i] == path[i - 1] || (i + 1 < path.size() && isNoCorner(path[i], path[i - 1], path[i + 1]));
    };
    size_t kept = 1;
    while (kept < path.size() && !dropsVertex(kept)) ++kept;
    if (kept >= path.size()) return;

    // Those before `kept` stay, as they are.
    for (const Point p : std::span(path).subspan(kept)) {
        if (p == path[kept - 1]) continue;
        // The last kept point may lose its place once its successor is known. Writing never
        // overtakes reading, so the list can shrink in place.
        if (kept >= 2 && isNoCorner(path[kept - 1], path[kept - 2], p)) --kept;
        path[kept++] = p;
    }
    path.resize(kept);
}

void compressPoints(std::vector<Point>& ring)
{
    compressPathPoints(ring);
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    if (ring.size() > 2 && isNoCorner(ring.back(), ring[ring.size() - 2], ring.front())) ring.pop_back();
    // The path pass spares both ends, so the seam is settled here, the front last because it needs
    // the final back as its neighbour.
    if (ring.size() > 2 && isNoCorner(ring.front(), ring.back(), ring[1])) ring.erase(ring.begin());
}

} // namespace cdb
