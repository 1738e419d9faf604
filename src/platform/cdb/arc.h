#pragma once

#include "platform/cdb/shape.h"

namespace cdb {

// A stretch of an ellipse's outline, without a width. Angles are in degrees, counter-clockwise from the x axis.
class arc final : public shape {
public:
    // The points that stand for an arc as a chain.
    static constexpr unsigned kNumPoints = 65;

    arc(Point centre, int xRadius, int yRadius, double start, double sweep, short layer)
        : shape(ObjType::Arc, layer), m_centre(centre), m_xRadius(xRadius), m_yRadius(yRadius), m_start(start),
          m_sweep(sweep)
    {}

    using shape::bBox;
    Rect bBox() const;

    Point centre() const { return m_centre; }
    int xRadius() const { return m_xRadius; }
    int yRadius() const { return m_yRadius; }
    double startAngle() const { return m_start; }
    double sweepAngle() const { return m_sweep; }
    Point pointAt(double degrees) const;

    // An open chain from the start to the end.
    void createPolygon(std::vector<Point>& chain) const;

private:
    friend class figure;

    void translate(Point offset) { m_centre = moved(m_centre, offset.x, offset.y); }

    Point m_centre;
    int m_xRadius;
    int m_yRadius;
    double m_start;
    double m_sweep;
};

} // namespace cdb
