/*
 * Turns a centre line and the parts of a rule into outlines. A part with a positive length becomes
 * rows of rectangles, one row for each leg: addRows() picks the stretch of the leg to fill, and
 * addRow() spaces the rectangles in it and puts them on the grid. Another part becomes one stroke
 * outline along the whole line.
 */
#include "platform/cdb/mpp.h"

#include "platform/cdb/stroke.h"

#include <cmath>

namespace cdb {

namespace {

stroke strokeOf(const mppLayer& part)
{
    return {part.width, db_PathStyle::Variable, part.beginExt, part.endExt};
}

int snapped(int value, int grid)
{
    // With a grid of 5, 7 gives 5 and 8 gives 10. A grid of 1 or less leaves the value as it is.
    return grid > 1 ? dbRound(std::round(static_cast<double>(value) / grid) * grid) : value;
}

// As many rectangles as fit between `first` and `last`, measured along the leg, as a centred row.
void addRow(const mppLayer& part, Point from, Point to, double first, double last, Point grid,
            std::vector<mpp::Part>& parts)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    const double space = std::max(part.space, 0);
    const double pitch = part.length + space;
    // A row of n rectangles has only n - 1 spaces, so one space is added before dividing. With
    // length 10, space 5 and a stretch from 0 to 42, 47 / 15 gives 3 rectangles; they cover 40, so
    // the row starts at 1. A stretch that is too short gives 0 or less, and the loop does not run.
    const auto count = static_cast<int64_t>((last - first + space) / pitch);
    const double start = (first + last - (static_cast<double>(count) * pitch - space)) / 2;

    for (int64_t i = 0; i < count; ++i) {
        const double along = std::floor(start + static_cast<double>(i) * pitch);
        const auto at = [&](double distance) {
            return moved(from, dbRound(dx * distance / length), dbRound(dy * distance / length));
        };
        const Point ends[] = {at(along), at(along + part.length)};
        std::vector<Point>& ring = parts.emplace_back(mpp::Part{part.layer, {}}).points;
        stroke{part.width}.outline(ends, ring, part.offset);

        // The rectangle moves as a whole by its lower left corner, so snapping does not change its
        // size.
        const Point corner = boundingBox(ring).lowerLeft();
        for (Point& p : ring)
            p = moved(p, int64_t{snapped(corner.x, grid.x)} - corner.x, int64_t{snapped(corner.y, grid.y)} - corner.y);
    }
}

void addRows(const mppLayer& part, std::span<const Point> centreLine, Point grid, std::vector<mpp::Part>& parts)
{
    // Rows stop this far short of a bend, so that the rectangles of two legs keep their space.
    const double clearance = part.width / 2.0 + std::abs(static_cast<double>(part.offset)) + std::max(part.space, 0);
    for (size_t i = 1; i < centreLine.size(); ++i) {
        const Point from = centreLine[i - 1];
        const Point to = centreLine[i];
        const double length = std::hypot(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
        // Only the outer ends of the line get the extensions. With width 4, offset 0 and space 2
        // the clearance is 4, so a middle leg of 30 is filled from 4 to 26.
        const double first = i == 1 ? -static_cast<double>(part.beginExt) : clearance;
        const double last = i + 1 == centreLine.size() ? length + part.endExt : length - clearance;
        // addRow() divides by the length, so a leg of length 0 must not reach it.
        if (length > 0) addRow(part, from, to, first, last, grid, parts);
    }
}

} // namespace

// A row of rectangles counts here as a solid stroke of its width, with no grid applied.
Rect mpp::bBox() const
{
    Rect box;
    std::vector<Point> ring;
    for (const mppLayer& part : m_rule.layers) {
        strokeOf(part).outline(points(), ring, part.offset);
        box.extend(boundingBox(ring));
    }
    return box;
}

std::vector<mpp::Part> mpp::createPolygons(int xGrid, int yGrid) const
{
    // A row keeps clear of each bend, and a repeated point or one on a straight run is none.
    std::vector<Point> corners(points().begin(), points().end());
    compressPathPoints(corners);

    std::vector<Part> parts;
    for (const mppLayer& part : m_rule.layers) {
        // Such a part adds no polygon and a row may add many, so match results to the rule by
        // Part::layer, not by index.
        if (part.width <= 0) continue;
        if (part.length > 0)
            addRows(part, corners, {xGrid, yGrid}, parts);
        else
            strokeOf(part).outline(points(), parts.emplace_back(Part{part.layer, {}}).points, part.offset);
    }
    return parts;
}

} // namespace cdb
