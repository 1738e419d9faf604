#pragma once

#include "platform/cdb/shape.h"

namespace cdb {

// A filled ellipse or circle with axes along x and y.
class ellipse final : public shape {
public:
    // What the readers give an ellipse whose file says nothing of its edges.
    static constexpr unsigned kDefaultSegments = 128;

    ellipse(Point centre, int xRadius, int yRadius, short layer, unsigned segments)
        : shape(ObjType::Ellipse, layer), m_centre(centre), m_xRadius(xRadius), m_yRadius(yRadius),
          m_numSegments(segments)
    {}

    using shape::bBox;
    Rect bBox() const;

    Point centre() const { return m_centre; }
    int xRadius() const { return m_xRadius; }
    int yRadius() const { return m_yRadius; }
    // How many edges the ellipse should get as a polygon; 0 leaves that to the caller.
    unsigned numSegments() const { return m_numSegments; }
    void numSegments(unsigned segments) { m_numSegments = segments; }

    // `count` points of the outline, counter-clockwise from the right.
    void createPolygon(std::vector<Point>& ring, unsigned count) const;

private:
    friend class figure;

    void translate(Point offset) { m_centre = moved(m_centre, offset.x, offset.y); }

    Point m_centre;
    int m_xRadius;
    int m_yRadius;
    unsigned m_numSegments;
};

Point pointOnEllipse(Point centre, int xRadius, int yRadius, double degrees);

} // namespace cdb
