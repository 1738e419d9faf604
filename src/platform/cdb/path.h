#pragma once

#include "platform/cdb/pointList.h"
#include "platform/cdb/shape.h"
#include "platform/cdb/stroke.h"

namespace cdb {

// A centre line with a width. The extensions answer as they were given; see stroke for what they mean.
class path final : public shape {
public:
    path(std::span<const Point> centreLine, short layer, const stroke& pen);

    using shape::bBox;
    Rect bBox() const { return getStroke().bBox(points()); }
    unsigned nPoints() const { return m_points.size(); }
    const Point* ptlist() const { return points().data(); }
    std::span<const Point> points() const { return m_points.stored(); }

    int width() const { return m_width; }
    db_PathStyle style() const { return flag<Style>(); }
    int beginExt() const { return m_beginExt; }
    int endExt() const { return m_endExt; }
    stroke getStroke() const { return {m_width, style(), m_beginExt, m_endExt}; }

    void createPolygon(std::vector<Point>& ring) const { getStroke().outline(points(), ring); }
    // The box of the metal from point `index` to the next, with half the width added at a bend.
    Rect segmentBox(unsigned index) const;
    void compressPoints();

private:
    friend class figure;

    void translate(Point offset) { m_points.translate(offset); }

    pointList m_points;
    int m_width;
    int m_beginExt;
    int m_endExt;
};

} // namespace cdb
