// Cuts holes into polygons. Each hole hangs on a seam that the ring runs along both ways, so the area is exact
// wherever a seam lies. Seams run straight down where they can, and so keep a Manhattan polygon Manhattan.

#include "platform/cdb/cdb.h"
#include "platform/cdb/edgeIndex.h"

#include <tuple>

namespace cdb {

namespace {

using Ring = std::vector<Point>;
using Edge = edgeIndex::Edge;

// Joins the first vertex of `hole` to `foot`, which lies on the edge at `position` of `ring`.
struct Seam {
    uint32_t ring;
    uint32_t position;
    Point foot;
    uint32_t hole;
};

bool isLower(Point a, Point b)
{
    return std::tie(a.y, a.x) < std::tie(b.y, b.x);
}

// The outline counter-clockwise, then the holes from the bottom up, each clockwise from its lowest vertex.
std::vector<Ring> arrange(std::span<const Point> outline, std::span<const Ring> holes)
{
    std::vector<Ring> rings{Ring(outline.begin(), outline.end())};
    if (doubleArea(outline) < 0) std::reverse(rings[0].begin(), rings[0].end());
    for (const Ring& given : holes) {
        Ring& hole = rings.emplace_back(given);
        if (doubleArea(hole) > 0) std::reverse(hole.begin(), hole.end());
        std::rotate(hole.begin(), std::min_element(hole.begin(), hole.end(), isLower), hole.end());
    }
    std::stable_sort(rings.begin() + 1, rings.end(), [](const Ring& a, const Ring& b) { return isLower(a[0], b[0]); });
    return rings;
}

// For a floor that has no grid point below `start`: the seam to its lower end, or to the vertex that hides that end.
Seam slantedSeam(edgeIndex& index, const Edge& floor, Point start, uint32_t hole)
{
    const Point end = std::min(floor.from, floor.to, isLower);
    const int side = end.x > start.x ? 1 : -1;
    Seam seam{floor.ring, floor.position, end, hole};
    for (const Edge* edge : index.near({start, end})) {
        for (const Point p : {edge->from, edge->to}) {
            if (edge->ring >= hole || p == start || !Rect(start, end).contains(p)) continue;
            if (crossProduct(floor.from, floor.to, p) < 0) continue;
            const __int128 turn = side * crossProduct(start, seam.foot, p);
            if (turn < 0 || (turn == 0 && p.y > seam.foot.y)) seam = {edge->ring, edge->position, p, hole};
        }
    }
    return seam;
}

// Every hole is joined to a ring before it, so all hang together. The seams come in the order a walk meets them.
std::vector<Seam> findSeams(const std::vector<Ring>& rings)
{
    std::vector<Edge> edges;
    for (uint32_t i = 0; i < rings.size(); ++i) edgeIndex::appendRing(edges, rings[i], i);
    std::erase_if(edges, [](const Edge& edge) {
        return edge.from.x == edge.to.x || (edge.from.y == edge.to.y && edge.from.x > edge.to.x);
    });
    edgeIndex index(std::move(edges));

    std::vector<Seam> seams;
    for (uint32_t hole = 1; hole < rings.size(); ++hole) {
        const Point start = rings[hole][0];
        const Edge* floor = index.below(
            {start, 1, 0}, [hole](const Edge& edge) { return edge.ring < hole && edge.from.x < edge.to.x; });
        if (!floor) {
            seams.push_back({0, 0, rings[0][0], hole});
        } else if (const EdgeHeight height(floor->from, floor->to, start.x); height.isWhole()) {
            seams.push_back({floor->ring, floor->position, {start.x, height.rounded()}, hole});
        } else {
            seams.push_back(slantedSeam(index, *floor, start, hole));
        }
    }
    const auto place = [&](const Seam& seam) {
        const int64_t along = std::abs(int64_t{seam.foot.x} - rings[seam.ring][seam.position].x);
        return std::tuple(seam.ring, seam.position, along, rings[seam.hole][0].x, seam.hole);
    };
    std::sort(seams.begin(), seams.end(), [&](const Seam& a, const Seam& b) { return place(a) < place(b); });
    return seams;
}

Ring joinRings(const std::vector<Ring>& rings, const std::vector<Seam>& seams)
{
    struct Walk {
        uint32_t ring;
        uint32_t vertex;
        size_t seam;
    };
    const auto startOf = [&](uint32_t ring) {
        const auto first =
            std::partition_point(seams.begin(), seams.end(), [&](const Seam& s) { return s.ring < ring; });
        return Walk{ring, 0, static_cast<size_t>(first - seams.begin())};
    };

    Ring joined;
    std::vector<Walk> stack{startOf(0)};
    while (!stack.empty()) {
        Walk& walk = stack.back();
        const Ring& ring = rings[walk.ring];
        if (walk.seam < seams.size() && seams[walk.seam].ring == walk.ring && seams[walk.seam].position < walk.vertex) {
            const Seam& seam = seams[walk.seam++];
            joined.push_back(seam.foot);
            stack.push_back(startOf(seam.hole));
        } else if (walk.vertex < ring.size()) {
            joined.push_back(ring[walk.vertex++]);
        } else {
            joined.push_back(ring[0]);
            stack.pop_back();
            if (!stack.empty()) joined.push_back(seams[stack.back().seam - 1].foot);
        }
    }
    compressPoints(joined);
    return joined;
}

bool boxHolds(const Rect& box, std::span<const Point> ring)
{
    return std::all_of(ring.begin(), ring.end(), [&](Point p) { return box.contains(p); });
}

bool surrounds(const figure* object, std::span<const Point> hole)
{
    if (object->objType() != ObjType::Polygon) return false;
    Ring buffer;
    const std::span<const Point> outline = static_cast<const polygon*>(object)->points(buffer);
    return std::all_of(hole.begin(), hole.end(), [&](Point p) { return ptInPoly(outline, p, true); });
}

} // namespace

shape* cellView::dbCreateHole(std::span<const Point> ring, short layer, shape* hint)
{
    const Ring hole(ring.begin(), ring.end());
    if (hint && hint->layer() == layer && surrounds(hint, hole)) return dbCreateHoles({&hole, 1}, hint);
    const std::vector<figure*> candidates = dbGetOverlaps(boundingBox(hole), layer);
    const auto newest = std::find_if(candidates.rbegin(), candidates.rend(),
                                     [&](const figure* object) { return surrounds(object, hole); });
    return newest == candidates.rend() ? nullptr : dbCreateHoles({&hole, 1}, static_cast<shape*>(*newest));
}

shape* cellView::dbCreateHoles(std::span<const std::vector<Point>> holes, shape* target)
{
    if (!target || target->objType() != ObjType::Polygon) return nullptr;
    const Rect box = target->bBox();
    for (const Ring& hole : holes) {
        if (hole.size() < 3 || !boxHolds(box, hole)) return nullptr;
    }
    auto* outline = static_cast<polygon*>(target);
    Ring buffer;
    const std::vector<Ring> rings = arrange(outline->points(buffer), holes);
    const Ring joined = joinRings(rings, findSeams(rings));
    if (joined.size() < 3 || joined.size() > pointList::kMaxPoints) return nullptr;
    outline->setPoints(this, joined);
    return target;
}

} // namespace cdb
