#pragma once

#include "platform/cdb/pointList.h"
#include "platform/cdb/shape.h"
#include "platform/cdb/stroke.h"

#include <utility>

namespace cdb {

// A centre line with a width. The extensions answer as they were given; see stroke for what they mean.
class path final : public shape {
public:
    path(std::span<const Point> centreLine, short layer, const stroke& pen);
    ~path();

    using shape::bBox;
    Rect bBox() const { return getStroke().bBox(points()); }
    unsigned nPoints() const { return m_points.size(); }
    const Point* ptlist() const { return points().data(); }
    std::span<const Point> points() const { return m_points.stored(); }

    int width() const { return m_width; }
    db_PathStyle style() const { return flag<Style>(); }
    int beginExt() const { return extensions().first; }
    int endExt() const { return extensions().second; }
    stroke getStroke() const
    {
        const auto [beginExt, endExt] = extensions();
        return {m_width, style(), beginExt, endExt};
    }

    void createPolygon(std::vector<Point>& ring) const { getStroke().outline(points(), ring); }
    // The box of the metal from point `index` to the next, with half the width added at a bend.
    Rect segmentBox(unsigned index) const;
    void compressPoints();

private:
    friend class figure;

    void translate(Point offset) { m_points.translate(offset); }

    // Few paths have extensions, which are kept beside them.
    std::pair<int, int> extensions() const { return hasClassEntry() ? givenExtensions() : std::pair{0, 0}; }
    std::pair<int, int> givenExtensions() const;

    pointList m_points;
    int m_width;
};

} // namespace cdb
