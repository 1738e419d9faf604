#include "platform/geom/ExactSweep.h"

#include <cmath>

namespace geom {

namespace {

enum Input : uint8_t { First, Second, Mask };

bool holds(Operation operation, bool inFirst, bool inSecond)
{
    switch (operation) {
    case Operation::And: return inFirst && inSecond;
    case Operation::Or: return inFirst || inSecond;
    case Operation::Not: return inFirst && !inSecond;
    case Operation::Xor: break;
    }
    return inFirst != inSecond;
}

// Leaves out the rings that the rounding has flattened or turned over.
Pieces survivors(std::vector<ExactSweep::Outline> outlines)
{
    Pieces pieces;
    if (!outlines.empty()) pieces.anyPoint = outlines[0].ring[0];
    for (ExactSweep::Outline& outline : outlines) {
        const __int128 area = cdb::doubleArea(outline.ring);
        if (outline.isHole ? area < 0 : area > 0)
            pieces.rings.push_back(std::move(outline.ring));
        else if (!outline.isHole)
            pieces.wipedOut.push_back(outline.ring[0]);
    }
    return pieces;
}

struct Direction {
    Direction(Point from, Point to)
        : x(static_cast<double>(to.x) - from.x), y(static_cast<double>(to.y) - from.y), length(std::hypot(x, y))
    {
        x /= length;
        y /= length;
    }

    double x;
    double y;
    double length;
};

// What becomes of a corner when its two edges move to their right. Where the ring that these points make winds
// forwards is the sized polygon. Each point is handed over as its step from the corner.
template <class Append>
void sizeCorner(Point previous, Point corner, Point next, double distance, Append appendStep)
{
    // Halves go up, also when noise has left one a little short.
    constexpr double kHalf = 0.5 + 1e-6;
    constexpr double kSharpestMitre = 2.0 / (kMitreLimit * kMitreLimit) - 1;
    const auto append = [&](const Direction& edge, double ahead) {
        appendStep(static_cast<int64_t>(std::floor(edge.x * ahead + edge.y * distance + kHalf)),
                   static_cast<int64_t>(std::floor(edge.y * ahead - edge.x * distance + kHalf)));
    };
    const Direction in(previous, corner);
    const Direction out(corner, next);
    const double sine = in.x * out.y - in.y * out.x;
    const double cosine = in.x * out.x + in.y * out.y;
    const double angle = std::atan2(std::abs(sine), cosine);
    const double mitre = std::abs(distance) * std::tan(angle / 2);

    if (sine * distance >= 0 && cosine >= kSharpestMitre) {
        append(in, mitre);
    } else if (sine * distance >= 0) {
        const double square = std::abs(distance) * std::tan(angle / 4);
        append(in, square);
        append(out, -square);
    } else if (2 * std::max(mitre, std::abs(distance * sine)) <= std::min(in.length, out.length)) {
        append(in, -mitre);
    } else {
        // The edges may be gone before they meet. The way through the corner itself is right in any case.
        append(in, 0);
        appendStep(0, 0);
        append(out, 0);
    }
}

} // namespace

Pieces combineAnyAngle(const Polygons& a, const Polygons& b, Operation operation, const geom_EdgeLayer& mask)
{
    ExactSweep sweep;
    for (const Polygon& polygon : a) sweep.add(polygon, First);
    for (const Polygon& polygon : b) sweep.add(polygon, Second);
    for (const Polygon& polygon : polygonsOf(mask)) sweep.add(polygon, Mask);
    return survivors(sweep.outlines([operation](const ExactSweep::Winding& winding) {
        return winding[Mask] > 0 && holds(operation, winding[First] > 0, winding[Second] > 0);
    }));
}

std::vector<Ring> resizeAnyAngle(const Polygon& merged, int distance, bool* pastRange)
{
    const auto isFilled = [](const ExactSweep::Winding& winding) { return winding[First] > 0; };
    ExactSweep sweep;
    Ring sized;
    for (uint32_t i = merged.first; i < merged.end; ++i) {
        const std::span<const Point> ring = merged.layer->ring(i);
        const size_t n = ring.size();
        sized.clear();
        for (size_t j = 0; j < n; ++j) {
            const Point corner = ring[j];
            sizeCorner(ring[(j + n - 1) % n], corner, ring[(j + 1) % n], distance, [&](int64_t dx, int64_t dy) {
                const Point moved = cdb::moved(corner, dx, dy);
                if (pastRange && (moved.x != corner.x + dx || moved.y != corner.y + dy)) *pastRange = true;
                sized.push_back(moved);
            });
        }
        sweep.add(sized, First);
    }
    return survivors(sweep.outlines(isFilled)).rings;
}

} // namespace geom
