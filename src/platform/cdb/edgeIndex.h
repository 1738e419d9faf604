#pragma once

#include "platform/cdb/kdtree.h"

#include <functional>

namespace cdb {

// Finds the edges of a set of rings by place, in exact arithmetic.
class edgeIndex {
public:
    struct Edge {
        Point from;
        Point to;
        // The caller's numbers for the ring and for the edge's place in it.
        uint32_t ring;
        uint32_t position;

        Rect box() const { return {from, to}; }
    };

    // The place an infinitesimal step from `at` in the direction (dx, dy), and a smaller step yet to the left of
    // that. It lies on no edge, so it has a side of every one.
    struct Probe {
        Point at;
        int64_t dx;
        int64_t dy;
    };

    static void appendRing(std::vector<Edge>& edges, std::span<const Point> ring, uint32_t number);

    explicit edgeIndex(std::vector<Edge> edges);

    const std::vector<Edge>& edges() const { return m_edges; }
    // The edges whose boxes overlap or touch the area, until the next query.
    const std::vector<const Edge*>& near(const Rect& area);
    // The nearest edge straight below the probe, of those that `accept` takes; null when there is none.
    const Edge* below(const Probe& probe, const std::function<bool(const Edge&)>& accept = {});

private:
    std::vector<Edge> m_edges;
    kdtree m_tree;
    Rect m_extent;
    std::vector<uint32_t> m_candidates;
    std::vector<const Edge*> m_found;
};

// A height of an edge that is not vertical, as a fraction with a positive denominator.
struct EdgeHeight {
    EdgeHeight(Point from, Point to, int x);

    bool isWhole() const { return numerator % denominator == 0; }
    // To the nearest unit; halves go up.
    int rounded() const;

    __int128 numerator;
    int64_t denominator;
};

} // namespace cdb
