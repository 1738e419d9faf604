// Cuts polygons into pieces of few vertices along diagonals between their own vertices, so that no new point is made
// and no area is rounded away: the pieces tile the polygon exactly.
//
// A sweep from left to right adds the diagonals that leave only pieces that every vertical line crosses at most once
// (x-monotone ones), which also joins the holes to the outline. A piece with too many vertices is then cut into
// triangles, and the triangles are gathered again into pieces of the size asked for.

#include "platform/geom/kernels.h"
#include "platform/utility/cppException.h"

#include <map>
#include <numeric>
#include <set>

namespace geom {

namespace {

// The vertices of one polygon, its outline and its holes, each with the region on its left. A vertex is known by its
// index, since a hole may touch the outline at a point that both have.
class Vertices {
public:
    explicit Vertices(const Polygon& polygon)
    {
        for (uint32_t i = polygon.first; i < polygon.end; ++i) {
            const std::span<const Point> ring = polygon.layer->ring(i);
            const auto start = static_cast<uint32_t>(m_points.size());
            m_points.insert(m_points.end(), ring.begin(), ring.end());
            for (uint32_t k = 0; k < ring.size(); ++k) {
                m_next.push_back(k + 1 == ring.size() ? start : start + k + 1);
                m_previous.push_back(k == 0 ? start + static_cast<uint32_t>(ring.size()) - 1 : start + k - 1);
            }
        }
        untangle();
    }

    uint32_t size() const { return static_cast<uint32_t>(m_points.size()); }
    Point at(uint32_t v) const { return m_points[v]; }
    uint32_t next(uint32_t v) const { return m_next[v]; }
    uint32_t previous(uint32_t v) const { return m_previous[v]; }
    // The order of the sweep: by x, then by y, then by index.
    bool before(uint32_t a, uint32_t b) const { return m_points[a] != m_points[b] ? m_points[a] < m_points[b] : a < b; }
    __int128 cross(uint32_t a, uint32_t b, uint32_t c) const
    {
        return cdb::crossProduct(m_points[a], m_points[b], m_points[c]);
    }

private:
    // Where rings touch, each arrival at the point goes on along the departure that bounds the same wedge of the
    // region, the one that turns furthest left. Then no two corners overlap, as in a polygon that touches nothing.
    void untangle()
    {
        std::vector<uint32_t> byPlace(size());
        std::iota(byPlace.begin(), byPlace.end(), 0);
        std::sort(byPlace.begin(), byPlace.end(), [this](uint32_t a, uint32_t b) { return before(a, b); });
        std::vector<uint32_t> departures;
        for (size_t first = 0, end = 0; first < byPlace.size(); first = end) {
            for (end = first + 1; end < byPlace.size() && at(byPlace[end]) == at(byPlace[first]);) ++end;
            if (end - first == 1) continue;
            const std::span<const uint32_t> here(byPlace.data() + first, end - first);
            departures.clear();
            for (const uint32_t v : here) {
                const Edge arrival(at(previous(v)), at(v));
                uint32_t best = next(here[0]);
                for (const uint32_t w : here.subspan(1)) {
                    if (turnsFurtherLeft(arrival, at(next(w)), at(best))) best = next(w);
                }
                departures.push_back(best);
            }
            std::vector<uint32_t> sorted = departures;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
            for (size_t i = 0; i < here.size(); ++i) {
                m_next[here[i]] = departures[i];
                m_previous[departures[i]] = here[i];
            }
        }
    }

    std::vector<Point> m_points;
    std::vector<uint32_t> m_next;
    std::vector<uint32_t> m_previous;
};

using Diagonal = std::pair<uint32_t, uint32_t>;
using Face = std::vector<uint32_t>;

// Follows the edges and the diagonals (given once, used both ways) around each face that has the region on its left.
std::vector<Face> tracedFaces(const Vertices& vertices, std::span<const Diagonal> edges,
                              std::span<const Diagonal> diagonals)
{
    const uint32_t n = vertices.size();
    std::vector<uint32_t> firstOut(n + 1, 0);
    for (const auto& [from, to] : edges) ++firstOut[from + 1];
    for (const auto& [a, b] : diagonals) {
        ++firstOut[a + 1];
        ++firstOut[b + 1];
    }
    std::partial_sum(firstOut.begin(), firstOut.end(), firstOut.begin());
    std::vector<uint32_t> targets(firstOut.back());
    std::vector<uint32_t> filled(firstOut.begin(), firstOut.end() - 1);
    for (const auto& [from, to] : edges) targets[filled[from]++] = to;
    for (const auto& [a, b] : diagonals) {
        targets[filled[a]++] = b;
        targets[filled[b]++] = a;
    }

    std::vector<bool> used(targets.size());
    std::vector<Face> faces;
    for (uint32_t start = 0; start < n; ++start) {
        for (uint32_t out = firstOut[start]; out < firstOut[start + 1]; ++out) {
            if (used[out]) continue;
            Face& face = faces.emplace_back();
            uint32_t from = start;
            uint32_t edge = out;
            while (!used[edge]) {
                used[edge] = true;
                face.push_back(from);
                const uint32_t to = targets[edge];
                const Edge arrival(vertices.at(from), vertices.at(to));
                uint32_t best = firstOut[to];
                for (uint32_t next = best + 1; next < firstOut[to + 1]; ++next) {
                    if (turnsFurtherLeft(arrival, vertices.at(targets[next]), vertices.at(targets[best]))) best = next;
                }
                from = to;
                edge = best;
            }
        }
    }
    return faces;
}

// Orders the edges that have the region above them from the bottom up. None crosses another, and a comparison is
// only made between two that a vertical line crosses at once, so it is enough to look where the later one begins.
struct FloorOrder {
    using is_transparent = void;
    // A vertex to find the edge below.
    struct Probe {
        uint32_t vertex;
    };

    const Vertices* vertices;

    bool operator()(uint32_t a, uint32_t b) const
    {
        if (a == b) return false;
        const bool aFirst = vertices->before(a, b);
        const uint32_t early = aFirst ? a : b;
        const uint32_t late = aFirst ? b : a;
        __int128 side = vertices->cross(early, vertices->next(early), late);
        if (side == 0) side = vertices->cross(early, vertices->next(early), vertices->next(late));
        if (side == 0) return a < b;
        return (side > 0) == aFirst;
    }
    bool operator()(uint32_t edge, Probe probe) const
    {
        return vertices->cross(edge, vertices->next(edge), probe.vertex) > 0;
    }
    bool operator()(Probe probe, uint32_t edge) const
    {
        return vertices->cross(edge, vertices->next(edge), probe.vertex) < 0;
    }
};

// The diagonals that leave x-monotone faces; nothing when the polygon defeats the sweep, as one that crosses itself
// may do.
std::optional<std::vector<Diagonal>> monotoneDiagonals(const Vertices& vertices)
{
    enum class Kind : uint8_t { Start, End, Split, Merge, Floor, Roof };
    const uint32_t n = vertices.size();
    std::vector<Kind> kinds(n);
    for (uint32_t v = 0; v < n; ++v) {
        const uint32_t p = vertices.previous(v);
        const uint32_t q = vertices.next(v);
        const bool convex = vertices.cross(p, v, q) >= 0;
        if (vertices.before(v, p) && vertices.before(v, q))
            kinds[v] = convex ? Kind::Start : Kind::Split;
        else if (vertices.before(p, v) && vertices.before(q, v))
            kinds[v] = convex ? Kind::End : Kind::Merge;
        else
            kinds[v] = vertices.before(p, v) ? Kind::Floor : Kind::Roof;
    }

    // An edge is known by its first vertex along the ring. Each waits for the next vertex that a diagonal from its
    // helper may reach.
    using Floors = std::set<uint32_t, FloorOrder>;
    Floors floors(FloorOrder{&vertices});
    std::vector<Floors::iterator> placeOf(n, floors.end());
    std::vector<uint32_t> helper(n);
    std::vector<Diagonal> diagonals;
    const auto helpedByMerge = [&](uint32_t edge) { return kinds[helper[edge]] == Kind::Merge; };

    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return vertices.before(a, b); });
    for (const uint32_t v : order) {
        const Kind kind = kinds[v];
        if (kind == Kind::End || kind == Kind::Merge || kind == Kind::Floor) {
            const uint32_t edge = vertices.previous(v);
            if (placeOf[edge] == floors.end()) return std::nullopt;
            if (helpedByMerge(edge)) diagonals.emplace_back(v, helper[edge]);
            floors.erase(std::exchange(placeOf[edge], floors.end()));
        }
        if (kind == Kind::Split || kind == Kind::Merge || kind == Kind::Roof) {
            const auto above = floors.lower_bound(FloorOrder::Probe{v});
            if (above == floors.begin()) return std::nullopt;
            const uint32_t floor = *std::prev(above);
            if (kind == Kind::Split || helpedByMerge(floor)) diagonals.emplace_back(v, helper[floor]);
            helper[floor] = v;
        }
        if (kind == Kind::Start || kind == Kind::Split || kind == Kind::Floor) {
            placeOf[v] = floors.insert(v).first;
            helper[v] = v;
        }
    }
    return diagonals;
}

// The diagonals that cut an x-monotone face, counter-clockwise, into triangles.
std::vector<Diagonal> triangleDiagonals(const Vertices& vertices, const Face& face)
{
    const size_t k = face.size();
    const auto before = [&](size_t a, size_t b) { return vertices.before(face[a], face[b]); };
    size_t leftmost = 0;
    size_t rightmost = 0;
    for (size_t i = 1; i < k; ++i) {
        if (before(i, leftmost)) leftmost = i;
        if (before(rightmost, i)) rightmost = i;
    }
    // Counter-clockwise from the leftmost vertex is the lower chain, which has the face above it.
    struct Stop {
        uint32_t vertex;
        bool onLower;
    };
    std::vector<Stop> lower;
    std::vector<Stop> upper;
    for (size_t i = leftmost; i != rightmost; i = (i + 1) % k) lower.push_back({face[i], true});
    for (size_t i = rightmost; i != leftmost; i = (i + 1) % k) upper.push_back({face[i], false});
    std::reverse(upper.begin(), upper.end());
    std::vector<Stop> sorted(k);
    std::merge(lower.begin(), lower.end(), upper.begin(), upper.end(), sorted.begin(),
               [&](const Stop& a, const Stop& b) { return vertices.before(a.vertex, b.vertex); });

    std::vector<Diagonal> diagonals;
    std::vector<Stop> stack{sorted[0], sorted[1]};
    for (size_t j = 2; j + 1 < k; ++j) {
        const Stop current = sorted[j];
        if (current.onLower != stack.back().onLower) {
            for (size_t i = 1; i < stack.size(); ++i) diagonals.emplace_back(current.vertex, stack[i].vertex);
            stack = {sorted[j - 1], current};
            continue;
        }
        Stop last = stack.back();
        stack.pop_back();
        // The diagonal runs inside when the vertex it passes lies beyond it, seen from the face.
        const auto reaches = [&](const Stop& target) {
            const __int128 side = vertices.cross(target.vertex, current.vertex, last.vertex);
            return current.onLower ? side < 0 : side > 0;
        };
        while (!stack.empty() && reaches(stack.back())) {
            last = stack.back();
            stack.pop_back();
            diagonals.emplace_back(current.vertex, last.vertex);
        }
        stack.push_back(last);
        stack.push_back(current);
    }
    for (size_t i = 1; i + 1 < stack.size(); ++i) diagonals.emplace_back(sorted[k - 1].vertex, stack[i].vertex);
    return diagonals;
}

Ring pointsOf(const Vertices& vertices, const Face& face)
{
    Ring ring;
    ring.reserve(face.size());
    for (const uint32_t v : face) ring.push_back(vertices.at(v));
    return ring;
}

// The edges of a face, each from one vertex to the next.
std::vector<Diagonal> edgesOf(const Face& face)
{
    std::vector<Diagonal> edges;
    edges.reserve(face.size());
    for (size_t i = 0; i < face.size(); ++i) edges.emplace_back(face[i], face[(i + 1) % face.size()]);
    return edges;
}

// Gathers the triangles of a face, which form a tree across their diagonals, into pieces of at most `most`
// triangles, and returns the diagonals that lie between two pieces.
std::vector<Diagonal> cutsBetweenPieces(const std::vector<Face>& triangles, size_t most)
{
    std::map<Diagonal, uint32_t> sideOf;
    for (uint32_t t = 0; t < triangles.size(); ++t) {
        for (const auto& [a, b] : edgesOf(triangles[t])) sideOf.emplace(Diagonal(a, b), t);
    }
    std::vector<std::vector<std::pair<uint32_t, Diagonal>>> neighbours(triangles.size());
    for (const auto& [edge, t] : sideOf) {
        const auto twin = sideOf.find({edge.second, edge.first});
        if (twin != sideOf.end()) neighbours[t].emplace_back(twin->second, edge);
    }

    // Bottom-up over the tree: a piece grows from its children until it would be too large, and then leaves its
    // largest children to pieces of their own.
    struct Node {
        uint32_t parent;
        Diagonal toParent;
        std::vector<std::pair<size_t, Diagonal>> children;
    };
    std::vector<Node> nodes(triangles.size());
    std::vector<bool> seen(triangles.size());
    std::vector<Diagonal> cuts;
    for (uint32_t root = 0; root < triangles.size(); ++root) {
        if (seen[root]) continue;
        seen[root] = true;
        std::vector<uint32_t> order{root};
        for (size_t i = 0; i < order.size(); ++i) {
            for (const auto& [next, edge] : neighbours[order[i]]) {
                if (seen[next]) continue;
                seen[next] = true;
                nodes[next].parent = order[i];
                nodes[next].toParent = edge;
                order.push_back(next);
            }
        }
        for (size_t i = order.size(); i-- > 0;) {
            Node& node = nodes[order[i]];
            std::sort(node.children.begin(), node.children.end(), std::greater<>());
            size_t size = 1;
            for (const auto& [childSize, edge] : node.children) size += childSize;
            for (size_t c = 0; size > most && c < node.children.size(); ++c) {
                size -= node.children[c].first;
                cuts.push_back(node.children[c].second);
            }
            if (i != 0) nodes[node.parent].children.emplace_back(size, node.toParent);
        }
    }
    return cuts;
}

// The pieces of a polygon; nothing when the sweep fails, as it may where rounding its crossings has left a polygon
// that still crosses itself.
std::optional<std::vector<Face>> piecesOf(const Vertices& vertices, size_t maxVertices)
{
    std::vector<Diagonal> edges;
    for (uint32_t v = 0; v < vertices.size(); ++v) edges.emplace_back(v, vertices.next(v));
    const std::optional<std::vector<Diagonal>> diagonals = monotoneDiagonals(vertices);
    if (!diagonals) return std::nullopt;

    std::vector<Face> found;
    const auto keep = [&](Face face) {
        const __int128 area = cdb::doubleArea(pointsOf(vertices, face));
        const bool fits = face.size() <= maxVertices;
        // A face without area lies along a run of edges in one line, which other faces cover.
        if (area > 0 && fits) found.push_back(std::move(face));
        return area >= 0 && fits;
    };
    for (Face& face : tracedFaces(vertices, edges, *diagonals)) {
        if (face.size() <= maxVertices) {
            if (!keep(std::move(face))) return std::nullopt;
            continue;
        }
        const std::vector<Diagonal> outline = edgesOf(face);
        const std::vector<Face> triangles = tracedFaces(vertices, outline, triangleDiagonals(vertices, face));
        for (Face& piece : tracedFaces(vertices, outline, cutsBetweenPieces(triangles, maxVertices - 2))) {
            if (!keep(std::move(piece))) return std::nullopt;
        }
    }
    return found;
}

} // namespace

geom_EdgeLayer partition(const geom_EdgeLayer& merged, size_t maxVertices, size_t* rounded)
{
    CPP_ASSERT(maxVertices >= 4);
    geom_EdgeLayer pieces;
    geom_EdgeLayer unsplit;
    ManhattanSet manhattan;
    for (const Polygon& polygon : polygonsOf(merged)) {
        if (polygon.isManhattan()) {
            manhattan.add(polygon);
            continue;
        }
        const Vertices vertices(polygon);
        std::optional<std::vector<Face>> found = piecesOf(vertices, maxVertices);
        // The pieces must add up to the polygon, or they are not used.
        __int128 area = 0;
        for (uint32_t i = polygon.first; i < polygon.end; ++i) area += cdb::doubleArea(polygon.layer->ring(i));
        for (const Face& face : found ? *found : std::vector<Face>()) area -= cdb::doubleArea(pointsOf(vertices, face));
        if (!found || area != 0) {
            polygon.copyTo(unsplit);
            continue;
        }
        for (const Face& face : *found) pieces.addRing(pointsOf(vertices, face), RingKind::Outer);
    }
    if (rounded) *rounded = polygonsOf(unsplit).size();
    const geom_EdgeLayer trapezoidal = trapezoids(unsplit, false);
    for (uint32_t i = 0; i < trapezoidal.numRings(); ++i) pieces.addRing(trapezoidal.ring(i), RingKind::Outer);
    manhattan.appendRectangles(pieces);
    return pieces;
}

} // namespace geom
