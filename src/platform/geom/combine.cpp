// Where slanted edges are few, the slow kernel gets only the zone that their boxes cover. The border of that zone is
// crossed by Manhattan edges alone, so the results on its two sides fit exactly.

#include "platform/geom/kernels.h"

namespace geom {

namespace {

// When slanted polygons have more than one vertex in so many, a zone costs more than it saves.
constexpr size_t kVerticesPerSlanted = 8;

// An operand, sorted by kernel.
struct Operand {
    Operand(const Polygons& polygons, const Rect& window)
    {
        for (const Polygon& polygon : polygons) {
            if (!polygon.isManhattan() && polygon.bBox().overlaps(window)) slanted.push_back(polygon);
        }
    }

    // Gives the slow kernel its share of the Manhattan polygons, and the fast one the slanted polygons.
    Polygons share(const ManhattanSet& zone, const Rect& window)
    {
        ManhattanSet inside;
        inside.add(manhattan);
        inside.apply(Operation::And, zone);
        inside.appendPolygons(shared);
        Polygons forZone = polygonsOf(shared);
        for (const Polygon& polygon : slanted) {
            forZone.push_back(polygon);
            manhattan.add(polygon, window);
        }
        return forZone;
    }

    void addManhattan(const Polygons& polygons, const Rect& window)
    {
        manhattan.reserveFor(polygons);
        for (const Polygon& polygon : polygons) {
            if (polygon.isManhattan()) manhattan.add(polygon, window);
        }
    }

    Polygons slanted;
    ManhattanSet manhattan;
    geom_EdgeLayer shared;
};

size_t numVertices(const Polygons& a, const Polygons& b)
{
    size_t count = 0;
    for (const Polygons* operand : {&a, &b}) {
        for (const Polygon& polygon : *operand) count += polygon.numVertices();
    }
    return count;
}

std::vector<Rect> boxesOfSlantedEdges(const Polygons& a, const Polygons& b, const Rect& window)
{
    std::vector<Rect> boxes;
    for (const Polygons* operand : {&a, &b}) {
        for (const Polygon& polygon : *operand) {
            polygon.forEachEdge([&](Point from, Point to) {
                if (from.x != to.x && from.y != to.y) boxes.push_back(intersection({from, to}, window));
            });
        }
    }
    return boxes;
}

void addUnitSquare(geom_EdgeLayer& target, Point p)
{
    const Point corner(std::min(p.x, INT_MAX - 1), std::min(p.y, INT_MAX - 1));
    target.addRing(geom_corners({corner, cdb::moved(corner, 1, 1)}), RingKind::Outer);
}

void appendPieces(const Pieces& pieces, bool markSlivers, geom_EdgeLayer& result)
{
    stitch(pieces.rings, result);
    if (!markSlivers) return;
    for (const Point p : pieces.wipedOut) addUnitSquare(result, p);
    // A thin frame is lost when its hole rounds to its outline.
    if (result.empty() && pieces.anyPoint) addUnitSquare(result, *pieces.anyPoint);
}

void combineByZone(Operand& a, Operand& b, const Task& task, geom_EdgeLayer& result)
{
    const std::vector<Rect> zoneBoxes = boxesOfSlantedEdges(a.slanted, b.slanted, task.window);
    ManhattanSet zone;
    for (const Rect& box : zoneBoxes) zone.add(box);
    geom_EdgeLayer mask;
    zone.appendPolygons(mask);
    Pieces pieces = combineAnyAngle(a.share(zone, task.window), b.share(zone, task.window), task.operation, mask);

    geom_EdgeLayer outside;
    a.manhattan.apply(task.operation, b.manhattan);
    a.manhattan.apply(Operation::Not, zone);
    a.manhattan.appendPolygons(outside);

    const BoxIndex zoneIndex(zoneBoxes);
    for (const Polygon& polygon : polygonsOf(outside)) {
        if (zoneIndex.near(polygon.bBox()).empty()) {
            polygon.copyTo(result);
            continue;
        }
        for (uint32_t i = polygon.first; i < polygon.end; ++i)
            pieces.rings.emplace_back(outside.ring(i).begin(), outside.ring(i).end());
    }
    appendPieces(pieces, task.markSlivers, result);
}

} // namespace

geom_EdgeLayer combine(const Polygons& a, const Polygons& b, const Task& task)
{
    geom_EdgeLayer result;
    if (task.operation == Operation::Xor && isSameList(a, b)) return result;
    Operand first(a, task.window);
    Operand second(b, task.window);
    const size_t slantedVertices = numVertices(first.slanted, second.slanted);
    if (slantedVertices * kVerticesPerSlanted > numVertices(a, b)) {
        geom_EdgeLayer mask;
        mask.AddRect(task.window);
        appendPieces(combineAnyAngle(a, b, task.operation, mask), task.markSlivers, result);
        return result;
    }
    first.addManhattan(a, task.window);
    second.addManhattan(b, task.window);
    if (slantedVertices > 0) {
        combineByZone(first, second, task, result);
    } else {
        first.manhattan.apply(task.operation, second.manhattan);
        first.manhattan.appendPolygons(result);
    }
    return result;
}

geom_EdgeLayer merge(const Polygons& polygons, const Rect& window)
{
    return combine(polygons, {}, {Operation::Or, window});
}

geom_EdgeLayer resize(const geom_EdgeLayer& merged, int distance, size_t* pastRange)
{
    if (distance == 0) return merged;
    geom_EdgeLayer result;
    ManhattanSet body;
    // All that lies within reach of an edge, in x and in y.
    ManhattanSet rim;
    const int64_t reach = std::abs(int64_t{distance});
    const auto countPastRange = [pastRange](bool isPast) {
        if (pastRange && isPast) ++*pastRange;
    };
    for (const Polygon& polygon : polygonsOf(merged)) {
        if (polygon.isManhattan()) {
            body.add(polygon);
            polygon.forEachEdge([&](Point from, Point to) { rim.add(Rect(from, to).grown(reach)); });
            const Rect box = polygon.bBox();
            countPastRange(distance > 0 &&
                           (int64_t{box.left} - reach < INT_MIN || int64_t{box.bottom} - reach < INT_MIN ||
                            int64_t{box.right} + reach > INT_MAX || int64_t{box.top} + reach > INT_MAX));
        } else {
            bool isPast = false;
            // A shrinking corner may pass the edge on its way, but its polygon doesn't.
            stitch(resizeAnyAngle(polygon, distance, distance > 0 ? &isPast : nullptr), result);
            countPastRange(isPast);
        }
    }
    const bool mayOverlap = distance > 0 && !result.empty();
    body.apply(distance > 0 ? Operation::Or : Operation::Not, rim);
    body.appendPolygons(result);
    return mayOverlap ? merge(polygonsOf(result)) : result;
}

} // namespace geom
