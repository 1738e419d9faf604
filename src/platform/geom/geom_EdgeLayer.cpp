/*
 * Keeps the points of all rings in one array and records for each ring just where it ends, so that
 * it begins where the one before it ended.
 */
#include "platform/geom/geom_EdgeLayer.h"

#include "platform/utility/cppException.h"

void geom_EdgeLayer::AddPoint(int x, int y)
{
    const cdb::Point p(x, y);
    if (m_open) {
        m_vertices.push_back(p);
        ++m_rings.back().end;
    } else {
        AddPolygon({&p, 1});
        // This has to come after AddPolygon, which clears the flag through addRing.
        m_open = true;
    }
}

void geom_EdgeLayer::AddRect(const cdb::Rect& box)
{
    if (!box.isEmpty()) AddPolygon(geom_corners(box));
}

void geom_EdgeLayer::addRing(std::span<const cdb::Point> points, RingKind kind)
{
    // Even an empty ring ends the polygon that AddPoint was building.
    m_open = false;
    if (points.empty()) return;
    CPP_CHECK_RANGE(m_rings.size() < UINT32_MAX);
    m_vertices.insert(m_vertices.end(), points.begin(), points.end());
    m_rings.push_back({m_vertices.size(), kind});
}

void geom_EdgeLayer::reserve(size_t numPolygons)
{
    constexpr size_t kUsualVertices = 6;
    m_rings.reserve(numPolygons);
    m_vertices.reserve(kUsualVertices * numPolygons);
}

size_t geom_EdgeLayer::getLastPartitionEdge(size_t first) const
{
    CPP_CHECK_INDEX(first < m_vertices.size());
    // With rings that end at 4 and 7, vertex 4 belongs to the second, and the result is 6.
    return std::partition_point(m_rings.begin(), m_rings.end(), [&](const Ring& r) { return r.end <= first; })->end - 1;
}
