// Finds the polygons in contact from their edges, exactly. Between two places where it meets the other operand's
// edges, a ring is wholly inside or wholly outside that operand, so a probe after each such place tells all.

#include "platform/cdb/edgeIndex.h"
#include "platform/geom/geom_Boolean.h"
#include "platform/geom/kernels.h"

#include <map>

using cdb::edgeIndex;
using cdb::Point;

namespace {

using Edge = edgeIndex::Edge;

// The ring number of an edge is that of its polygon's outer ring.
edgeIndex indexEdges(const geom_EdgeLayer& layer)
{
    std::vector<Edge> edges;
    for (const geom::Polygon& polygon : geom::polygonsOf(layer)) {
        for (uint32_t i = polygon.first; i < polygon.end; ++i)
            edgeIndex::appendRing(edges, layer.ring(i), polygon.first);
    }
    return edgeIndex(std::move(edges));
}

int sideOf(const Edge& edge, Point p)
{
    const __int128 side = cdb::crossProduct(edge.from, edge.to, p);
    return (side > 0) - (side < 0);
}

bool liesOn(const Edge& edge, Point p)
{
    return edge.box().contains(p) && sideOf(edge, p) == 0;
}

bool cross(const Edge& a, const Edge& b)
{
    return sideOf(a, b.from) * sideOf(a, b.to) < 0 && sideOf(b, a.from) * sideOf(b, a.to) < 0;
}

bool shareStretch(const Edge& a, const Edge& b)
{
    const cdb::Rect common = geom::intersection(a.box(), b.box());
    return common.width() + common.height() > 0 && sideOf(a, b.from) == 0 && sideOf(a, b.to) == 0;
}

// Calls `note(own polygon, other polygon, whether they overlap)` for the contacts that show along the own edges.
template <class Note>
void findContacts(const std::vector<Edge>& own, edgeIndex& others, Note note)
{
    std::vector<Point> starts;
    for (const Edge& edge : own) {
        starts.clear();
        if (edge.position == 0) starts.push_back(edge.from);
        for (const Edge* other : others.near(edge.box())) {
            if (cross(edge, *other)) {
                note(edge.ring, other->ring, true);
                continue;
            }
            if (shareStretch(edge, *other)) note(edge.ring, other->ring, false);
            if (liesOn(*other, edge.from)) starts.push_back(edge.from);
            if (other->from != edge.to && liesOn(edge, other->from)) starts.push_back(other->from);
        }
        for (const Point start : starts) {
            const Edge* floor =
                others.below({start, int64_t{edge.to.x} - edge.from.x, int64_t{edge.to.y} - edge.from.y});
            if (floor && floor->from.x < floor->to.x) note(edge.ring, floor->ring, true);
        }
    }
}

} // namespace

void geom_Boolean::SelectAndMark(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_SelectionReporter& reporter,
                                 unsigned mask) const
{
    edgeIndex first = indexEdges(a);
    edgeIndex second = indexEdges(b);
    std::map<std::pair<uint32_t, uint32_t>, bool> overlapping;
    findContacts(first.edges(), second, [&](uint32_t own, uint32_t other, bool overlap) {
        overlapping[{own, other}] |= overlap;
    });
    findContacts(second.edges(), first, [&](uint32_t own, uint32_t other, bool overlap) {
        overlapping[{other, own}] |= overlap;
    });
    for (const auto& [pair, overlap] : overlapping) {
        if ((mask & (kTouch | (overlap ? kOverlap : kAbut))) != 0) reporter(pair.first, pair.second);
    }
}
