// Joins loose edges into rings. Followed both ways, the edges give each area that they enclose counter-clockwise,
// and the outline of each connected figure clockwise.

#include "platform/geom/geom_Boolean.h"
#include "platform/geom/kernels.h"

using namespace geom;

namespace {

std::vector<Edge> bothWays(const geom_SegLayer& layer)
{
    std::vector<Edge> edges;
    for (const auto& [from, to] : layer.edges()) {
        if (from == to) continue;
        edges.emplace_back(from, to);
        edges.emplace_back(to, from);
    }
    // Equal edges end up side by side and shrink to one, so a line given twice, or once in each
    // direction, still yields one edge each way.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Drops the chains that the ring runs out along and back.
void dropDeadEnds(Ring& ring)
{
    size_t end = 0;
    for (const Point p : ring) {
        // Coming back to the point before last means that the last one was the tip of a spur: A B
        // C B D becomes A B D.
        if (end >= 2 && ring[end - 2] == p)
            --end;
        else
            ring[end++] = p;
    }
    size_t begin = 0;
    while (end - begin >= 3) {
        // The ring is cyclic, so a spur may also straddle its ends. T A B C A has the tip first, A
        // B C A T has it last; both become A B C.
        if (ring[begin + 1] == ring[end - 1]) {
            ++begin;
            --end;
        } else if (ring[begin] == ring[end - 2]) {
            end -= 2;
        } else {
            break;
        }
    }
    ring = Ring(ring.begin() + begin, ring.begin() + end);
}

} // namespace

void geom_Boolean::MergeEdges(const geom_SegLayer& edges, geom_PartitionReporter& reporter) const
{
    std::vector<Ring> rings = traceRings(bothWays(edges));
    for (Ring& ring : rings) dropDeadEnds(ring);

    const RingIndex index(rings);
    std::vector<uint32_t> filled;
    std::vector<std::vector<uint32_t>> holes(rings.size());
    for (uint32_t ring = 0; ring < rings.size(); ++ring) {
        // What is left of an open chain has no area.
        if (index.area(ring) == 0) continue;
        std::vector<uint32_t> around = index.candidatesAround(ring);
        std::erase_if(around, [&](uint32_t outer) { return index.side(ring, outer) <= 0; });
        // Of three nested squares, the outer and the inner have 0 and 2 rings around them and are
        // filled; the middle one has 1, and its clockwise outline becomes a hole of the outer.
        if (index.area(ring) > 0 && around.size() % 2 == 0) filled.push_back(ring);
        if (index.area(ring) < 0 && around.size() % 2 == 1) holes[around.front()].push_back(ring);
    }

    const auto report = [&](Ring ring, bool isHole) {
        ring.push_back(ring.front());
        reporter(ring, isHole);
    };
    for (const uint32_t ring : filled) {
        report(rings[ring], false);
        for (const uint32_t hole : holes[ring]) report(rings[hole], true);
    }
}
