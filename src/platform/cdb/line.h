#pragma once

#include "platform/cdb/pointList.h"
#include "platform/cdb/shape.h"

namespace cdb {

// An open chain of points without a width.
class line final : public shape {
public:
    line(std::span<const Point> points, short layer)
        : shape(ObjType::Line, layer), m_points(points, pointList::Storage::Plain)
    {}

    using shape::bBox;
    Rect bBox() const { return m_points.bBox(); }
    unsigned nPoints() const { return m_points.size(); }
    const Point* ptlist() const { return points().data(); }
    std::span<const Point> points() const { return m_points.stored(); }

    // Takes the points as a closed ring.
    bool ptInPoly(const Point& p, bool includeEdges = true) const { return cdb::ptInPoly(points(), p, includeEdges); }

private:
    friend class figure;

    void translate(Point offset) { m_points.translate(offset); }

    pointList m_points;
};

} // namespace cdb
