// The slow kernel gets only what lies in the boxes of slanted polygons, and that cluster by cluster. The borders of
// those boxes are crossed by Manhattan edges alone, so the results on their two sides fit exactly.

#include "platform/geom/kernels.h"

namespace geom {

namespace {

// An operand, sorted by kernel.
struct Operand {
    Operand(const Polygons& polygons, const Rect& window)
    {
        manhattan.reserveFor(polygons);
        for (const Polygon& polygon : polygons) {
            if (polygon.isManhattan())
                manhattan.add(polygon, window);
            else if (polygon.bBox().overlaps(window))
                anyAngle.push_back(polygon);
        }
    }

    // Gives the slow kernel its share of the Manhattan polygons.
    void share(const ManhattanSet& zone)
    {
        ManhattanSet inside;
        inside.add(manhattan);
        inside.apply(Operation::And, zone);
        inside.appendPolygons(shared);
        for (const Polygon& polygon : polygonsOf(shared)) anyAngle.push_back(polygon);
    }

    ManhattanSet manhattan;
    Polygons anyAngle;
    geom_EdgeLayer shared;
};

std::vector<Rect> boxesOf(const Polygons& a, const Polygons& b, const Rect& window)
{
    std::vector<Rect> boxes;
    for (const Polygons* operand : {&a, &b}) {
        for (const Polygon& polygon : *operand) boxes.push_back(intersection(polygon.bBox(), window));
    }
    return boxes;
}

// Returns a point of each piece that the rounding has wiped out.
std::vector<Point> combineClusters(const Polygons& a, const Polygons& b, const Task& task, std::vector<Ring>& rings)
{
    const BoxIndex index(boxesOf(a, b, task.window));
    std::vector<bool> taken(a.size() + b.size());
    std::vector<Point> wipedOut;
    for (uint32_t seed = 0; seed < taken.size(); ++seed) {
        if (taken[seed]) continue;
        taken[seed] = true;
        std::vector<uint32_t> cluster{seed};
        for (size_t next = 0; next < cluster.size(); ++next) {
            for (const uint32_t id : index.near(index.box(cluster[next]))) {
                if (!taken[id]) cluster.push_back(id);
                taken[id] = true;
            }
        }
        std::sort(cluster.begin(), cluster.end());
        Polygons fromA;
        Polygons fromB;
        for (const uint32_t id : cluster) {
            if (id < a.size())
                fromA.push_back(a[id]);
            else
                fromB.push_back(b[id - a.size()]);
        }
        if (task.operation == Operation::Xor && isSameList(fromA, fromB)) continue;
        for (const Point p : combineAnyAngle(fromA, fromB, task, rings)) wipedOut.push_back(p);
    }
    return wipedOut;
}

Rect unitSquareAt(Point p)
{
    const Point corner(std::min(p.x, INT_MAX - 1), std::min(p.y, INT_MAX - 1));
    return {corner, cdb::moved(corner, 1, 1)};
}

geom_EdgeLayer combineMixed(Operand& a, Operand& b, const Task& task)
{
    const std::vector<Rect> zoneBoxes = boxesOf(a.anyAngle, b.anyAngle, task.window);
    ManhattanSet zone;
    for (const Rect& box : zoneBoxes) zone.add(box);
    a.share(zone);
    b.share(zone);
    std::vector<Ring> pieces;
    const std::vector<Point> wipedOut = combineClusters(a.anyAngle, b.anyAngle, task, pieces);

    geom_EdgeLayer outside;
    a.manhattan.apply(task.operation, b.manhattan);
    a.manhattan.apply(Operation::Not, zone);
    a.manhattan.appendPolygons(outside);

    geom_EdgeLayer result;
    const BoxIndex zoneIndex(zoneBoxes);
    for (const Polygon& polygon : polygonsOf(outside)) {
        if (zoneIndex.near(polygon.bBox()).empty()) {
            polygon.copyTo(result);
            continue;
        }
        for (uint32_t i = polygon.first; i < polygon.end; ++i)
            pieces.emplace_back(outside.ring(i).begin(), outside.ring(i).end());
    }
    stitch(pieces, result);
    if (task.markSlivers) {
        for (const Point p : wipedOut) result.addRing(geom_corners(unitSquareAt(p)), RingKind::Outer);
    }
    return result;
}

// All that lies within `reach` of the polygon's edges, in x and in y.
void addRim(ManhattanSet& rim, const Polygon& polygon, int64_t reach)
{
    for (uint32_t i = polygon.first; i < polygon.end; ++i) {
        Point from = polygon.layer->ring(i).back();
        for (const Point to : polygon.layer->ring(i)) {
            rim.add(Rect(from, to).grown(reach));
            from = to;
        }
    }
}

} // namespace

geom_EdgeLayer combine(const Polygons& a, const Polygons& b, const Task& task)
{
    geom_EdgeLayer result;
    if (task.operation == Operation::Xor && isSameList(a, b)) return result;
    Operand first(a, task.window);
    Operand second(b, task.window);
    if (!first.anyAngle.empty() || !second.anyAngle.empty()) return combineMixed(first, second, task);
    first.manhattan.apply(task.operation, second.manhattan);
    first.manhattan.appendPolygons(result);
    return result;
}

geom_EdgeLayer merge(const Polygons& polygons, const Rect& window)
{
    return combine(polygons, {}, {Operation::Or, window});
}

geom_EdgeLayer resize(const geom_EdgeLayer& merged, int distance)
{
    if (distance == 0) return merged;
    geom_EdgeLayer result;
    ManhattanSet body;
    ManhattanSet rim;
    for (const Polygon& polygon : polygonsOf(merged)) {
        if (polygon.isManhattan()) {
            body.add(polygon);
            addRim(rim, polygon, std::abs(int64_t{distance}));
        } else {
            std::vector<Ring> rings;
            resizeAnyAngle(polygon, distance, rings);
            stitch(rings, result);
        }
    }
    const bool mayOverlap = distance > 0 && !result.empty();
    body.apply(distance > 0 ? Operation::Or : Operation::Not, rim);
    body.appendPolygons(result);
    return mayOverlap ? merge(polygonsOf(result)) : result;
}

} // namespace geom
