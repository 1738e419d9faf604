#pragma once

#include "platform/cdb/geometry.h"

#include <array>

// Counter-clockwise from the lower left.
constexpr std::array<cdb::Point, 4> geom_corners(const cdb::Rect& box)
{
    return {box.lowerLeft(), {box.right, box.bottom}, box.upperRight(), {box.left, box.top}};
}

// A set of polygons, which may overlap. A caller's polygon is one ring of any winding, filled by the non-zero rule;
// it may touch or cross itself, and one without area adds nothing. Vertices are kept as given.
class geom_EdgeLayer {
public:
    // The engine's own polygons are a counter-clockwise Outer ring followed by its clockwise Holes.
    enum class RingKind : uint8_t { Drawn, Outer, Hole };

    // Begins a polygon, unless the one begun last has no vertex yet.
    void StartPoly() { m_open = false; }
    void AddPoint(int x, int y);
    // Each of these adds a whole polygon.
    void AddPolygon(std::span<const cdb::Point> points) { addRing(points, RingKind::Drawn); }
    void AddRect(const cdb::Rect& box);
    void addRing(std::span<const cdb::Point> points, RingKind kind);
    // Makes room for about so many small polygons.
    void reserve(size_t numPolygons);

    bool hasSameRings(const geom_EdgeLayer& other) const
    {
        return m_rings == other.m_rings && m_vertices == other.m_vertices;
    }
    bool empty() const { return m_rings.empty(); }
    const std::vector<cdb::Point>& vertices() const { return m_vertices; }
    // The index of the last vertex of the ring that holds vertex `first`.
    size_t getLastPartitionEdge(size_t first) const;

    uint32_t numRings() const { return static_cast<uint32_t>(m_rings.size()); }
    RingKind kind(uint32_t index) const { return m_rings[index].kind; }
    std::span<const cdb::Point> ring(uint32_t index) const
    {
        const size_t begin = index == 0 ? 0 : m_rings[index - 1].end;
        return {m_vertices.data() + begin, m_rings[index].end - begin};
    }

private:
    struct Ring {
        size_t end;
        RingKind kind;

        bool operator==(const Ring&) const = default;
    };

    std::vector<cdb::Point> m_vertices;
    std::vector<Ring> m_rings;
    bool m_open = false;
};
