#pragma once

#include "platform/geom/geom_EdgeLayer.h"

#include <memory_resource>
#include <unordered_map>

// Keeps a point list out of an edge layer that has it already.
class geom_ShapeDedup {
public:
    geom_ShapeDedup(const geom_EdgeLayer& layer, size_t expected) : m_layer(layer), m_firstVertices(expected, &m_memory)
    {}

    // When this is false the caller must add the list next. The hash only finds a candidate; the points decide.
    bool seen(std::span<const cdb::Point> points);

private:
    const geom_EdgeLayer& m_layer;
    std::pmr::monotonic_buffer_resource m_memory;
    std::pmr::unordered_map<uint64_t, size_t> m_firstVertices;
};
