#pragma once

#include "platform/geom/geom_Reporters.h"
#include "platform/geom/geom_SegLayer.h"

// The geometry engine's operations on whole layers, on the calling thread. Operands need not be merged first, and
// are better not: results are exact but for the crossings of slanted edges, which each operation rounds to the
// nearest unit.
class geom_Boolean {
public:
    // The masks of SelectAndMark. To overlap is to share area, to abut to share a stretch of edge but no area, and
    // to touch either of them.
    static constexpr unsigned kOverlap = 1;
    static constexpr unsigned kTouch = 4;
    static constexpr unsigned kAbut = 16;

    // What becomes of a piece of a result that is too thin to survive the rounding. A comparison must not lose it,
    // and has a square of one unit reported in its place.
    enum class Slivers { Drop, Mark };

    void Merge(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const;
    void Union(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const;
    void Intersect(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const;
    void Subtract(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const;
    void Xor(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter,
             Slivers slivers = Slivers::Drop) const;
    // Moves every edge outwards, or inwards for a negative distance. Corners stay sharp, but for those under 60
    // degrees, which are squared off. Growth stops at the limits of 32 bits; the count of polygons whose growth it
    // stopped is returned.
    size_t Sizing(const geom_EdgeLayer& set, int distance, geom_PartitionReporter& reporter) const;
    // Reports the rings as they are.
    void FeedThru(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const;
    // Reports the area as pieces of four points with vertical sides: lower left, lower right, upper right, upper
    // left. One side of a piece may have no length.
    void Traplize(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const;
    // Reports the area as counter-clockwise pieces of at most `maxVertices` vertices, 4 or more, cut only along lines
    // between vertices, so that the pieces cover the area exactly. Only where slanted edges cross are the points
    // rounded, as in every operation. A polygon that still crosses itself once they are rounded can't be cut so; it
    // is cut into trapezoids, rounded at the cuts, and the count of such polygons is returned.
    size_t Partition(const geom_EdgeLayer& set, size_t maxVertices, geom_PartitionReporter& reporter) const;

    // Reports each pair of polygons that are in a contact of the mask. Both operands must be results of the engine.
    void SelectAndMark(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_SelectionReporter& reporter,
                       unsigned mask) const;

    // Joins edges that share their ends into rings, each reported with its first point repeated at the end. A ring
    // inside an odd number of others is a hole. Open chains are not reported.
    void MergeEdges(const geom_SegLayer& edges, geom_PartitionReporter& reporter) const;
};
