/*
 * Joins pieces into outer rings with their holes. The edges are netted line by line, so that a
 * border run in opposite directions by two pieces vanishes, and the rest is traced into rings by
 * turning furthest left at each point. Rings that return to a vertex are cut into loops, and the
 * sign of a loop's area then tells an outer ring from a hole. An index built over the finished
 * loops finds the ring around each hole. Each outer ring is written ahead of its holes, the order
 * that polygonsOf relies on.
 */
#include "platform/geom/kernels.h"

#include <map>
#include <numeric>
#include <tuple>

namespace geom {

namespace {

// Where the number of edges that run along a line changes. The direction is in lowest terms, and leads to greater
// points.
struct LineEvent {
    int64_t dy;
    uint32_t dx;
    int change;
    Point at;

    // The last term is the same all along a line: with direction (1, 2), both (0, 3) and (2, 7)
    // give 3. It can outgrow 64 bits, hence the wider type.
    auto line() const
    {
        return std::tuple(dx, dy, static_cast<__int128>(dx) * at.y - static_cast<__int128>(dy) * at.x);
    }
};

// What is left of the edges when stretches that run against one another cancel. No vertex is given up, since
// one in a straight stretch may be where a hole touches it.
std::vector<Edge> netEdges(const std::vector<Ring>& rings)
{
    std::vector<LineEvent> events;
    for (const Ring& ring : rings) {
        for (size_t i = 0; i < ring.size(); ++i) {
            const Point from = ring[i];
            const Point to = ring[i + 1 < ring.size() ? i + 1 : 0];
            if (from == to) continue;
            const int64_t dx = int64_t{to.x} - from.x;
            const int64_t dy = int64_t{to.y} - from.y;
            // The divisor is negative for an edge that leads to a lesser point, so an edge and its
            // reverse fall on the same line. Such an edge has its +1 at the greater end and thus
            // counts as -1 in between.
            const int64_t divisor = from < to ? std::gcd(dx, dy) : -std::gcd(dx, dy);
            events.push_back({dy / divisor, static_cast<uint32_t>(dx / divisor), 1, from});
            events.push_back({dy / divisor, static_cast<uint32_t>(dx / divisor), -1, to});
        }
    }
    std::sort(events.begin(), events.end(), [](const LineEvent& a, const LineEvent& b) {
        const auto order = a.line() <=> b.line();
        return order != 0 ? order < 0 : a.at < b.at;
    });

    std::vector<Edge> edges;
    int count = 0;
    Point start;
    // With (0, 0) to (6, 0) against (4, 0) to (0, 0), the changes are 0 at x = 0, +1 at 4 and -1
    // at 6, which leaves (4, 0) to (6, 0). The count is back at zero at the end of each line, so
    // start never carries over to the next.
    for (size_t i = 0; i < events.size();) {
        const LineEvent& event = events[i];
        int change = 0;
        for (; i < events.size() && events[i].at == event.at && events[i].line() == event.line(); ++i)
            change += events[i].change;
        edges.insert(edges.end(), std::abs(count), count > 0 ? Edge(start, event.at) : Edge(event.at, start));
        count += change;
        start = event.at;
    }
    return edges;
}

// Cuts a ring wherever it comes back to a vertex. Rounding can tie an outline to a hole there, and the area of the
// whole would then say nothing of either.
void appendLoops(Ring ring, std::vector<Ring>& loops)
{
    Ring sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return loops.push_back(std::move(ring));

    // The vertices A B C B D give the loop B C when B returns; C is then forgotten, B stays open,
    // and A B D is left as the last loop.
    Ring open;
    std::map<Point, size_t> places;
    for (const Point p : ring) {
        const auto [entry, isNew] = places.try_emplace(p, open.size());
        if (isNew) {
            open.push_back(p);
            continue;
        }
        const size_t start = entry->second;
        loops.emplace_back(open.begin() + start, open.end());
        for (; open.size() > start + 1; open.pop_back()) places.erase(open.back());
    }
    loops.push_back(std::move(open));
}

std::vector<__int128> areasOf(const std::vector<Ring>& rings)
{
    std::vector<__int128> areas;
    areas.reserve(rings.size());
    for (const Ring& ring : rings) areas.push_back(cdb::doubleArea(ring));
    return areas;
}

std::vector<Rect> outerBoxes(const std::vector<Ring>& rings, const std::vector<__int128>& areas)
{
    std::vector<Rect> boxes(rings.size());
    for (size_t i = 0; i < rings.size(); ++i) {
        if (areas[i] > 0) boxes[i] = cdb::boundingBox(rings[i]);
    }
    return boxes;
}

} // namespace

// Ranks a target as left (3), straight on (2), right (1) or straight back (0). Within one rank the
// directions span less than a half turn, so a single cross product orders them. Equal directions
// give false, which keeps the candidate found first.
bool turnsFurtherLeft(const Edge& arrival, Point a, Point b)
{
    const auto sector = [&](Point p) {
        const __int128 side = cdb::crossProduct(arrival.first, arrival.second, p);
        if (side != 0) return side > 0 ? 3 : 1;
        return (arrival.first < arrival.second) == (arrival.second < p) ? 2 : 0;
    };
    return sector(a) != sector(b) ? sector(a) > sector(b) : cdb::crossProduct(arrival.second, b, a) > 0;
}

std::vector<Ring> traceRings(std::vector<Edge> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<bool> used(edges.size());
    std::vector<Ring> rings;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        Ring& ring = rings.emplace_back();
        size_t current = first;
        do {
            used[current] = true;
            const Edge& arrival = edges[current];
            ring.push_back(arrival.first);
            size_t best = edges.size();
            // Sorting has put the edges that leave one point side by side, and this finds the
            // first of them.
            size_t next =
                std::lower_bound(edges.begin(), edges.end(), Edge(arrival.second, {INT_MIN, INT_MIN})) - edges.begin();
            for (; next < edges.size() && edges[next].first == arrival.second; ++next) {
                // The first edge stays a candidate though used, since the ring closes only when
                // that edge wins the turn. A ring may therefore pass through its starting point
                // and go on.
                if (used[next] && next != first) continue;
                if (best == edges.size() || turnsFurtherLeft(arrival, edges[next].second, edges[best].second))
                    best = next;
            }
            current = best;
        } while (current != first && current != edges.size());
    }
    return rings;
}

// The boxes are computed from m_areas, so that member has to be declared ahead of m_outerBoxes.
RingIndex::RingIndex(const std::vector<Ring>& rings)
    : m_rings(rings), m_areas(areasOf(rings)), m_outerBoxes(outerBoxes(rings, m_areas))
{}

// A box that holds both the lower left and the upper right corner holds the whole ring's box.
// Demanding a greater area also keeps the ring itself out. The smallest candidate comes first,
// with the index settling ties.
std::vector<uint32_t> RingIndex::candidatesAround(uint32_t ring) const
{
    const Rect box = cdb::boundingBox(m_rings[ring]);
    const __int128 size = std::max(area(ring), -area(ring));
    std::vector<uint32_t> found = m_outerBoxes.near({box.lowerLeft(), box.lowerLeft()});
    std::erase_if(found,
                  [&](uint32_t id) { return area(id) <= size || !m_outerBoxes.box(id).contains(box.upperRight()); });
    std::sort(found.begin(), found.end(),
              [&](uint32_t a, uint32_t b) { return std::pair(area(a), a) < std::pair(area(b), b); });
    return found;
}

// Positive means inside, negative outside. A vertex on the border of the outer ring casts no vote,
// and a lead of two ends the count; 0 is a tie or a ring that lies on the border throughout.
int RingIndex::side(uint32_t inner, uint32_t outer) const
{
    // Rounding can push a vertex across a thin wall, so one alone does not decide.
    int votes = 0;
    for (const Point p : m_rings[inner]) {
        if (!cdb::ptInPoly(m_rings[outer], p, true))
            --votes;
        else if (cdb::ptInPoly(m_rings[outer], p, false))
            ++votes;
        if (std::abs(votes) == 2) break;
    }
    return votes;
}

void stitch(const std::vector<Ring>& pieces, geom_EdgeLayer& target)
{
    std::vector<Ring> rings;
    for (Ring& ring : traceRings(netEdges(pieces))) appendLoops(std::move(ring), rings);
    for (Ring& ring : rings) cdb::compressPoints(ring);

    // Areas and boxes are taken here once, so the rings must not change after this.
    const RingIndex index(rings);
    std::vector<std::vector<uint32_t>> holes(rings.size());
    for (uint32_t hole = 0; hole < rings.size(); ++hole) {
        if (index.area(hole) >= 0) continue;
        const std::vector<uint32_t> around = index.candidatesAround(hole);
        // The search stops short of the last candidate and falls back on it when no smaller one
        // fits. A tie counts as inside. A hole with no candidate is dropped.
        if (around.empty()) continue;
        // A hole lies in some ring, which spares the test of the largest.
        holes[*std::find_if(around.begin(), around.end() - 1, [&](uint32_t id) { return index.side(hole, id) >= 0; })]
            .push_back(hole);
    }
    for (uint32_t outer = 0; outer < rings.size(); ++outer) {
        if (index.area(outer) <= 0) continue;
        target.addRing(rings[outer], RingKind::Outer);
        for (const uint32_t hole : holes[outer]) target.addRing(rings[hole], RingKind::Hole);
    }
}

} // namespace geom
