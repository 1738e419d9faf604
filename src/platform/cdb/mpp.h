#pragma once

#include "platform/cdb/pointList.h"
#include "platform/cdb/shape.h"

namespace cdb {

// One part of a multi-part path, in database units: a path beside the centre line, or, when `length` is positive,
// a row of `width` by `length` rectangles with `space` between them.
struct mppLayer {
    int width = 0;
    int length = 0;
    int space = 0;
    int beginExt = 0;
    int endExt = 0;
    short layer = 0;
    // To the left of the centre line.
    int offset = 0;

    bool operator==(const mppLayer&) const = default;
};

// A template of the library. The master path is the first part.
struct mppRule {
    const std::string& name() const { return ruleName; }

    std::string ruleName;
    std::vector<mppLayer> layers;
};

// A centre line drawn with all parts of a rule, as the rule was when the path was made.
class mpp final : public shape {
public:
    struct Part {
        short layer;
        std::vector<Point> points;
    };

    mpp(std::span<const Point> centreLine, mppRule rule)
        : shape(ObjType::Mpp, kMppLayer), m_points(centreLine, pointList::Storage::Plain), m_rule(std::move(rule))
    {}

    using shape::bBox;
    Rect bBox() const;
    unsigned nPoints() const { return m_points.size(); }
    const Point* ptlist() const { return points().data(); }
    std::span<const Point> points() const { return m_points.stored(); }
    const mppRule& rule() const { return m_rule; }

    // The polygons of all parts, in the rule's order. Rectangles are put on the grid, where it is above 1.
    std::vector<Part> createPolygons(int xGrid, int yGrid) const;

private:
    friend class figure;

    void translate(Point offset) { m_points.translate(offset); }

    pointList m_points;
    mppRule m_rule;
};

} // namespace cdb
