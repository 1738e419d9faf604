#pragma once

#include "platform/geom/kernels.h"

#include <deque>
#include <functional>

namespace geom {

// Finds the boundary of a region that is given by the winding numbers of edges at any angle. Crossings are kept as
// fractions and every decision is exact, so the boundary is empty just when the region is, however thin that may be.
class ExactSweep {
public:
    // Two operands and a mask.
    static constexpr uint8_t kNumInputs = 3;
    using Winding = std::array<int, kNumInputs>;
    // Whether a place belongs to the region. One without any winding must not.
    using Rule = std::function<bool(const Winding&)>;

    // A ring of the boundary, rounded to the nearest units. It had the region on its left before that.
    struct Outline {
        Ring ring;
        bool isHole;
    };

    void add(std::span<const Point> ring, uint8_t input);
    // Adds one to the winding number wherever the polygon is filled.
    void add(const Polygon& polygon, uint8_t input);
    // Uses up what was added.
    std::vector<Outline> outlines(const Rule& rule);

private:
    // Both parts lie in [0, 1). The denominator is a cross product of two edges, and so has up to 65 bits.
    struct Fraction {
        __int128 x;
        __int128 y;
        __int128 denominator;
    };

    // The sweep meets vertices from left to right, and from the bottom up where they have the same x.
    struct Vertex {
        Point whole;
        const Fraction* fraction = nullptr;

        int compare(const Vertex& other) const;
        // Positive on the left of the edge's line, which is above it.
        int sideOf(const Edge& edge) const;
        Point rounded() const;
    };

    // A stretch of an edge begins or ends. Edges run in the order of the sweep.
    struct Event {
        Vertex at;
        Edge edge;
        uint8_t input;
        int8_t windingChange;
        int8_t countChange;
    };

    // A straight piece of the boundary, on the line of `edge`, which reaches at least as far.
    struct Piece {
        Vertex first;
        Vertex last;
        Edge edge;
        // With the region on its left, it runs from `first` to `last`.
        bool forwards;
        size_t next;
    };

    class Front;

    static void addStretch(std::vector<Event>& events, const Piece& stretch, uint8_t input, int weight);
    static void addRing(std::vector<Event>& events, std::span<const Point> ring, uint8_t input, int weight);
    std::vector<Piece> boundary(std::vector<Event> events, const Rule& rule);

    std::vector<Event> m_events;
    std::deque<Fraction> m_fractions;
};

} // namespace geom
