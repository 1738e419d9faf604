#pragma once

#include "platform/cdb/geometry.h"

#include <utility>

// Loose edges, for geom_Boolean::MergeEdges. Their direction does not matter.
class geom_SegLayer {
public:
    using Edge = std::pair<cdb::Point, cdb::Point>;

    void AddEdge(int x1, int y1, int x2, int y2) { m_edges.emplace_back(cdb::Point(x1, y1), cdb::Point(x2, y2)); }
    const std::vector<Edge>& edges() const { return m_edges; }

private:
    std::vector<Edge> m_edges;
};
