#pragma once

#include "platform/cdb/pointList.h"
#include "platform/cdb/shape.h"

namespace cdb {

// One ring, in the order given and without a repeated first point. A hole is a keyhole of that ring.
class polygon final : public shape {
public:
    polygon(std::span<const Point> ring, short layer)
        : shape(ObjType::Polygon, layer), m_points(ring, pointList::Storage::CompressIfManhattan)
    {}

    using shape::bBox;
    Rect bBox() const { return m_points.bBox(); }
    unsigned nPoints() const { return m_points.size(); }
    // Doubles the memory of a Manhattan polygon for good; walkers of whole layouts call points().
    const Point* ptlist() const { return m_points.points(); }
    // The vertices, which may live in `buffer`.
    std::span<const Point> points(std::vector<Point>& buffer) const { return m_points.vertices(buffer); }
    // As kept: of a Manhattan polygon, perhaps only every other vertex.
    std::span<const Point> storedPoints() const { return m_points.stored(); }

    void setPoints(cellView* owner, std::span<const Point> ring);
    // Drops redundant vertices, unless fewer than three would be left.
    void compressPoints();

private:
    friend class figure;

    void translate(Point offset) { m_points.translate(offset); }

    mutable pointList m_points;
};

} // namespace cdb
