#pragma once

#include "platform/geom/geom_EdgeLayer.h"

#include <unordered_map>

// Keeps a point list out of an edge layer that has it already.
class geom_ShapeDedup {
public:
    explicit geom_ShapeDedup(const geom_EdgeLayer& layer) : m_layer(layer) {}

    // When this is false the caller must add the list next. The hash only finds a candidate; the points decide.
    bool seen(std::span<const cdb::Point> points);

private:
    const geom_EdgeLayer& m_layer;
    std::unordered_map<uint64_t, size_t> m_firstVertices;
};
