/*
 * Finds the start angle and sweep of an arc from two boxes. crossings() gives the points where the
 * box sides meet, and two of them split the ellipse into two arcs. The ray through the middle of
 * one arc, followed by exitPoint(), then decides which of the two is meant.
 */
#include "skill/arcAngles.h"

#include "platform/host/messages.h"

#include <array>
#include <cmath>
#include <numbers>

namespace skill {

namespace {

using cdb::Point;
using cdb::Rect;

// Stored arcs have their angles by this factor, not by the exact one.
constexpr double kDegreesPerRadian = 180 / 3.1415926;
// Wraps angles that are still in radians; the factor above is applied last.
constexpr double kFullTurn = 2 * std::numbers::pi;

struct Side {
    Point from;
    Point to;
    bool isLevel;

    bool endsAt(Point p) const { return from == p || to == p; }
    bool holds(Point p) const { return Rect(from, to).contains(p); }
};

// Counter-clockwise from the lower left corner.
std::array<Side, 4> sidesOf(const Rect& box)
{
    const Point lowerRight(box.right, box.bottom);
    const Point upperLeft(box.left, box.top);
    return {{{box.lowerLeft(), lowerRight, true},
             {lowerRight, box.upperRight(), false},
             {box.upperRight(), upperLeft, true},
             {upperLeft, box.lowerLeft(), false}}};
}

// Touching counts as crossing; a common corner does not.
std::vector<Point> crossings(const Rect& ellipseBox, const Rect& sweepBox)
{
    std::vector<Point> points;
    for (const Side& side : sidesOf(ellipseBox)) {
        for (const Side& cut : sidesOf(sweepBox)) {
            if (side.isLevel == cut.isLevel || side.endsAt(cut.from) || side.endsAt(cut.to)) continue;
            // The upright side gives x and the level one y.
            const Point at = side.isLevel ? Point(cut.from.x, side.from.y) : Point(side.from.x, cut.from.y);
            // A side that runs right through the ellipse's box, with both ends outside, does not
            // count.
            if (side.holds(at) && cut.holds(at) && (ellipseBox.contains(cut.from) || ellipseBox.contains(cut.to)))
                points.push_back(at);
        }
    }
    return points;
}

// Where a ray from a point inside the box leaves it.
Point exitPoint(const Rect& box, Point from, double angle)
{
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    const auto reach = [](double low, double high, double start, double step) {
        return step == 0 ? HUGE_VAL : ((step > 0 ? high : low) - start) / step;
    };
    // The nearer side is met first. From the middle of a box reaching 10 each way, a ray at 45
    // degrees leaves at (10, 10).
    const double distance = std::min(reach(box.left, box.right, from.x, dx), reach(box.bottom, box.top, from.y, dy));
    return {dbRound(from.x + distance * dx), dbRound(from.y + distance * dy)};
}

} // namespace

ArcAngles arcAngles(const Rect& ellipseBox, const Rect& sweepBox, Point centre)
{
    const std::vector<Point> ends = crossings(ellipseBox, sweepBox);
    if (ends.size() != 2) {
        db::error("arc with %zu intersects!\n", ends.size());
        return {-90, 180};
    }
    const auto angleOf = [&](Point p) {
        // Subtracted as doubles, so that coordinates far apart cannot overflow.
        return std::atan2(static_cast<double>(p.y) - centre.y, static_cast<double>(p.x) - centre.x);
    };
    double start = angleOf(ends[0]);
    // The added turn keeps the sweep from being negative: from 170 to -170 degrees is -340, which
    // becomes 20.
    double sweep = std::fmod(angleOf(ends[1]) - start + kFullTurn, kFullTurn);
    // The crossings come in the order of the sides, not of the arc, so the sweep may be the wrong
    // one of the two; then the ends change places. With an ellipse box from -10 to 10 and a sweep
    // box from 0 to 20, the ends are at 0 and 90 degrees and the middle ray leaves at (10, 10),
    // inside the sweep box, so they stay.
    if (!sweepBox.normalised().contains(exitPoint(ellipseBox, centre, start + sweep / 2))) {
        start = angleOf(ends[1]);
        sweep = kFullTurn - sweep;
    }
    return {start * kDegreesPerRadian, sweep * kDegreesPerRadian};
}

} // namespace skill
