/*
 * Finds the edges near a rectangle, or the nearest edge below a probe, with a tree to narrow the
 * choice and wide integers to settle it. appendRing turns rings into edges, and the constructor
 * gives the tree their boxes under their index in m_edges. below calls near on ever taller strips
 * and compares the hits as unrounded fractions. Both queries refill the same buffers.
 */
#include "platform/cdb/edgeIndex.h"

#include "platform/utility/cppNumber.h"

namespace cdb {

namespace {

// An edge from left to right.
struct Span {
    explicit Span(const edgeIndex::Edge& edge) : left(std::min(edge.from, edge.to)), right(std::max(edge.from, edge.to))
    {}

    __int128 dx() const { return int64_t{right.x} - left.x; }
    __int128 dy() const { return int64_t{right.y} - left.y; }
    EdgeHeight heightAt(int x) const { return {left, right, x}; }

    Point left;
    Point right;
};

bool leansRight(const edgeIndex::Probe& probe)
{
    // Straight down counts as right, as the left of that direction is towards larger x.
    return probe.dx != 0 ? probe.dx > 0 : probe.dy < 0;
}

bool passesBelow(const Span& edge, const edgeIndex::Probe& probe)
{
    const int x = probe.at.x;
    // Half-open ranges: at x = 5 a probe leaning right takes an edge over 5 to 9 but not one over
    // 0 to 5. A vertical edge fails either way, so dx() is positive in what follows.
    if (leansRight(probe) ? x < edge.left.x || x >= edge.right.x : x <= edge.left.x || x > edge.right.x) return false;
    __int128 side = crossProduct(edge.left, edge.right, probe.at);
    if (side == 0) side = edge.dx() * probe.dy - edge.dy() * probe.dx;
    if (side == 0) side = probe.dx;
    return side > 0;
}

bool isHigher(const Span& a, const Span& b, const edgeIndex::Probe& probe)
{
    const __int128 lead = a.heightAt(probe.at.x).numerator * b.dx() - b.heightAt(probe.at.x).numerator * a.dx();
    if (lead != 0) return lead > 0;
    const __int128 steeper = a.dy() * b.dx() - b.dy() * a.dx();
    return leansRight(probe) ? steeper > 0 : steeper < 0;
}

} // namespace

EdgeHeight::EdgeHeight(Point from, Point to, int x)
{
    if (to.x < from.x) std::swap(from, to);
    denominator = int64_t{to.x} - from.x;
    numerator = static_cast<__int128>(from.y) * denominator +
                static_cast<__int128>(int64_t{to.y} - from.y) * (int64_t{x} - from.x);
}

int EdgeHeight::rounded() const
{
    const __int128 raised = 2 * numerator + denominator;
    // Division truncates toward zero, so a negative remainder takes one off: -3/4 has raised = -2,
    // which gives 0 - 1 = -1.
    return static_cast<int>(raised / (2 * denominator) - (raised % (2 * denominator) < 0 ? 1 : 0));
}

void edgeIndex::appendRing(std::vector<Edge>& edges, std::span<const Point> ring, uint32_t number)
{
    for (uint32_t i = 0; i < ring.size(); ++i) {
        const Point to = ring[i + 1 < ring.size() ? i + 1 : 0];
        if (to != ring[i]) edges.push_back({ring[i], to, number, i});
    }
}

edgeIndex::edgeIndex(std::vector<Edge> edges) : m_edges(std::move(edges))
{
    std::vector<kdtree::Item> items;
    items.reserve(m_edges.size());
    for (const Edge& edge : m_edges) {
        items.push_back({edge.box(), static_cast<uint32_t>(items.size())});
        m_extent.extend(edge.box());
    }
    m_tree.build(std::move(items));
}

const std::vector<const edgeIndex::Edge*>& edgeIndex::near(const Rect& area)
{
    m_candidates.clear();
    m_found.clear();
    m_tree.query(area, m_candidates);
    for (const uint32_t id : m_candidates) {
        if (m_edges[id].box().overlaps(area)) m_found.push_back(&m_edges[id]);
    }
    return m_found;
}

const edgeIndex::Edge* edgeIndex::below(const Probe& probe, const std::function<bool(const Edge&)>& accept)
{
    // A ray that grows until it hits something meets few edges, however many lie further down.
    for (int64_t reach = 256;; reach *= 4) {
        const int bottom = cppClampToInt(probe.at.y - reach);
        const Edge* best = nullptr;
        // `accept` runs while this loop reads m_found, so it must not query the same index.
        for (const Edge* edge : near({probe.at.x, bottom, probe.at.x, probe.at.y})) {
            if (!passesBelow(Span(*edge), probe) || (accept && !accept(*edge))) continue;
            if (!best || isHigher(Span(*edge), Span(*best), probe)) best = edge;
        }
        if (bottom <= m_extent.bottom) return best;
        // A box can reach into the strip while its edge is lower at this x. From y = 1000 the
        // first strip ends at 744; a hit at height 200 waits for the next, down to -24, as an edge
        // between may have been missed.
        if (best && Span(*best).heightAt(probe.at.x).numerator >= bottom * Span(*best).dx()) return best;
    }
}

} // namespace cdb
