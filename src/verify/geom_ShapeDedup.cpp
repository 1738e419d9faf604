/*
 * Finds repeated point lists by hash, then compares them with the layer's own vertices.
 */
#include "verify/geom_ShapeDedup.h"

bool geom_ShapeDedup::seen(std::span<const cdb::Point> points)
{
    constexpr uint64_t kPrime = 0x100000001b3;
    uint64_t hash = 0x14650fb0739d0383;
    for (const cdb::Point p : points)
        hash = (((hash ^ static_cast<uint32_t>(p.x)) * kPrime) ^ static_cast<uint32_t>(p.y)) * kPrime;

    const std::vector<cdb::Point>& stored = m_layer.vertices();
    // A new hash records where the caller's next polygon will start. After a collision the first
    // entry stays, so the later list is simply added again.
    const auto [entry, isNew] = m_firstVertices.try_emplace(hash, stored.size());
    const size_t first = entry->second;
    return !isNew && first < stored.size() && m_layer.getLastPartitionEdge(first) - first + 1 == points.size() &&
           std::equal(points.begin(), points.end(), stored.begin() + first);
}
