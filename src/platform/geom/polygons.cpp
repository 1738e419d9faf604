/*
 * Treats a layer's flat list of rings as polygons: polygonsOf groups each ring that is not a hole
 * with the holes right after it, and a Polygon is then a half-open range of ring indices. Its
 * methods read the rings through a pointer to the layer, which therefore has to outlive them. A
 * separate index finds the boxes near an area, first by tree and then by an exact overlap test.
 */
#include "platform/geom/kernels.h"

namespace geom {

namespace {

// Beyond this, trying every pair of edges costs more than the sweep that it might save.
constexpr size_t kMaxVerticesToTry = 32;

// A zero product, with p or q on the line itself, counts as straddling, so edges that merely touch
// are caught too.
bool straddles(Point from, Point to, Point p, Point q)
{
    const __int128 first = cdb::crossProduct(from, to, p);
    const __int128 second = cdb::crossProduct(from, to, q);
    return !(first > 0 && second > 0) && !(first < 0 && second < 0);
}

bool touchesItself(std::span<const Point> ring)
{
    const size_t n = ring.size();
    for (size_t i = 0; i + 2 < n; ++i) {
        const Rect box(ring[i], ring[i + 1]);
        // Edges that share a vertex are skipped: j starts two past i, and for i = 0 it stops
        // before the closing edge, which ends at ring[0].
        for (size_t j = i + 2; j < (i == 0 ? n - 1 : n); ++j) {
            const Point p = ring[j];
            const Point q = ring[j + 1 < n ? j + 1 : 0];
            // For edges on one line every product is zero, and the boxes alone tell whether they
            // meet.
            if (box.overlaps({p, q}) && straddles(ring[i], ring[i + 1], p, q) && straddles(p, q, ring[i], ring[i + 1]))
                return true;
        }
    }
    return false;
}

} // namespace

size_t Polygon::numVertices() const
{
    size_t count = 0;
    for (uint32_t i = first; i < end; ++i) count += layer->ring(i).size();
    return count;
}

bool Polygon::isManhattan() const
{
    for (uint32_t i = first; i < end; ++i) {
        Point previous = layer->ring(i).back();
        for (const Point p : layer->ring(i)) {
            if (p.x != previous.x && p.y != previous.y) return false;
            previous = p;
        }
    }
    return true;
}

// Gives 0, undecided, for a drawn outline that touches itself or has more than 32 vertices; the
// sign of the area is used only once neither holds.
int Polygon::winding() const
{
    if (layer->kind(first) != RingKind::Drawn) return 1;
    if (outline().size() > kMaxVerticesToTry || touchesItself(outline())) return 0;
    return cdb::doubleArea(outline()) < 0 ? -1 : 1;
}

void Polygon::copyTo(geom_EdgeLayer& target) const
{
    for (uint32_t i = first; i < end; ++i) target.addRing(layer->ring(i), layer->kind(i));
}

// Rings Outer, Hole, Hole, Outer give the ranges 0 to 3 and 3 to 4. A hole with no ring before it
// joins no polygon.
Polygons polygonsOf(const geom_EdgeLayer& layer)
{
    Polygons polygons;
    polygons.reserve(layer.numRings());
    for (uint32_t i = 0; i < layer.numRings(); ++i) {
        if (layer.kind(i) != RingKind::Hole)
            polygons.push_back({&layer, i, i + 1});
        else if (!polygons.empty())
            polygons.back().end = i + 1;
    }
    return polygons;
}

bool isSameList(const Polygons& a, const Polygons& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Polygon& p, const Polygon& q) {
        if (p.end - p.first != q.end - q.first) return false;
        for (uint32_t i = 0; i < p.end - p.first; ++i) {
            const std::span<const Point> one = p.layer->ring(p.first + i);
            const std::span<const Point> other = q.layer->ring(q.first + i);
            if (!std::equal(one.begin(), one.end(), other.begin(), other.end())) return false;
        }
        return true;
    });
}

// Empty boxes stay out of the tree but keep their place in m_boxes, so an id is still the caller's
// position.
BoxIndex::BoxIndex(std::vector<Rect> boxes) : m_boxes(std::move(boxes))
{
    std::vector<cdb::kdtree::Item> items;
    for (uint32_t id = 0; id < m_boxes.size(); ++id) {
        if (!m_boxes[id].isEmpty()) items.push_back({m_boxes[id], id});
    }
    m_tree.build(std::move(items));
}

std::vector<uint32_t> BoxIndex::near(const Rect& area) const
{
    std::vector<uint32_t> ids;
    m_tree.query(area, ids);
    std::erase_if(ids, [&](uint32_t id) { return !m_boxes[id].overlaps(area); });
    return ids;
}

} // namespace geom
