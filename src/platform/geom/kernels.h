#pragma once

// The inside of the geometry engine.

#include "platform/cdb/kdtree.h"
#include "platform/geom/geom_EdgeLayer.h"

#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace geom {

using cdb::Point;
using cdb::Rect;
using Ring = std::vector<Point>;
using RingKind = geom_EdgeLayer::RingKind;

inline constexpr Rect kEverywhere(INT_MIN, INT_MIN, INT_MAX, INT_MAX);

constexpr Rect intersection(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

// ---- Operands (polygons.cpp).

// A ring of an edge layer with the holes that follow it.
struct Polygon {
    const geom_EdgeLayer* layer;
    uint32_t first;
    uint32_t end;

    std::span<const Point> outline() const { return layer->ring(first); }
    Rect bBox() const { return cdb::boundingBox(outline()); }
    size_t numVertices() const;
    bool isManhattan() const;
    // 1 when the rings wind once around all that they fill, -1 when they do so clockwise, and 0 when only a sweep
    // can tell: the polygon may cross itself.
    int winding() const;
    void copyTo(geom_EdgeLayer& target) const;

    template <class Visit>
    void forEachEdge(Visit visit) const
    {
        for (uint32_t i = first; i < end; ++i) {
            Point from = layer->ring(i).back();
            for (const Point to : layer->ring(i)) visit(std::exchange(from, to), to);
        }
    }
};

using Polygons = std::vector<Polygon>;

Polygons polygonsOf(const geom_EdgeLayer& layer);
// Vertex for vertex, so that their XOR is empty without a sweep.
bool isSameList(const Polygons& a, const Polygons& b);

// Boxes found by place; their ids count from 0.
class BoxIndex {
public:
    explicit BoxIndex(std::vector<Rect> boxes);

    const Rect& box(uint32_t id) const { return m_boxes[id]; }
    // Those that overlap or touch the area.
    std::vector<uint32_t> near(const Rect& area) const;

private:
    std::vector<Rect> m_boxes;
    cdb::kdtree m_tree;
};

// ---- Whole operations (combine.cpp, trapezoids.cpp). They pick the kernel for each part of the plane.

enum class Operation { And, Or, Not, Xor };

struct Task {
    Operation operation;
    // The result is cut off here.
    Rect window = kEverywhere;
    bool markSlivers = false;
};

geom_EdgeLayer combine(const Polygons& a, const Polygons& b, const Task& task);
geom_EdgeLayer merge(const Polygons& polygons, const Rect& window = kEverywhere);
// Growth stops at the limits of 32 bits; `pastRange`, if given, counts the polygons whose growth it stopped.
geom_EdgeLayer resize(const geom_EdgeLayer& merged, int distance, size_t* pastRange = nullptr);
// With `keepSlivers`, a polygon whose pieces all round to nothing stays whole.
geom_EdgeLayer trapezoids(const geom_EdgeLayer& merged, bool keepSlivers);
// Pieces of at most `maxVertices` vertices, which is 4 or more, cut along diagonals between vertices.
// `rounded`, if given, counts the polygons that had to be cut into trapezoids, rounded at the cuts.
geom_EdgeLayer partition(const geom_EdgeLayer& merged, size_t maxVertices, size_t* rounded = nullptr);

// ---- The Manhattan kernel (ManhattanSet.cpp), which is exact.

class ManhattanSet {
public:
    ManhattanSet();
    ~ManhattanSet();

    void reserveFor(const Polygons& polygons);
    void add(const Rect& box);
    // A slanted edge is taken as two sides of its box, which changes nothing outside that box.
    void add(const Polygon& polygon, const Rect& window = kEverywhere);
    void add(const ManhattanSet& other);
    void apply(Operation operation, const ManhattanSet& other);

    void appendPolygons(geom_EdgeLayer& target) const;
    void appendRectangles(geom_EdgeLayer& target) const;

private:
    struct Data;

    std::unique_ptr<Data> m_data;
};

// ---- The kernel for any angle (anyAngle.cpp), which is exact until it rounds its result.

// How far sizing can move a corner, as a multiple of the distance.
inline constexpr int kMitreLimit = 2;

struct Pieces {
    // They have their area on the left.
    std::vector<Ring> rings;
    // A point of each piece that the rounding has wiped out.
    std::vector<Point> wipedOut;
    // Set unless the exact result is empty.
    std::optional<Point> anyPoint;
};

// The part of the result that lies in the mask.
Pieces combineAnyAngle(const Polygons& a, const Polygons& b, Operation operation, const geom_EdgeLayer& mask);
// `pastRange`, if given, is set when a corner is held at the limits of 32 bits.
std::vector<Ring> resizeAnyAngle(const Polygon& merged, int distance, bool* pastRange = nullptr);

// ---- From edges to polygons (rings.cpp).

using Edge = std::pair<Point, Point>;

// Whether, after `arrival`, going on to `a` turns further left than going on to `b`. Turning back comes last.
bool turnsFurtherLeft(const Edge& arrival, Point a, Point b);

// Follows the edges, as many of which must enter each point as leave it, taking the leftmost turn at a junction.
std::vector<Ring> traceRings(std::vector<Edge> edges);

// Finds the counter-clockwise rings of a list that lie around another.
class RingIndex {
public:
    explicit RingIndex(const std::vector<Ring>& rings);

    // Twice the area; negative for a clockwise ring.
    __int128 area(uint32_t ring) const { return m_areas[ring]; }
    // Those that are larger, and whose boxes hold its box; the smallest first.
    std::vector<uint32_t> candidatesAround(uint32_t ring) const;
    // Positive when `inner` lies inside, negative when outside, and 0 when all its vertices lie on `outer`.
    int side(uint32_t inner, uint32_t outer) const;

private:
    const std::vector<Ring>& m_rings;
    std::vector<__int128> m_areas;
    BoxIndex m_outerBoxes;
};

// Makes polygons of the rings of pieces that do not overlap: edges that two pieces share cancel out.
void stitch(const std::vector<Ring>& pieces, geom_EdgeLayer& target);

} // namespace geom
