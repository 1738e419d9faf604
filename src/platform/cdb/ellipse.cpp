/*
 * Computes an ellipse's box and its outline as a polygon, rounding each point to whole units.
 */
#include "platform/cdb/ellipse.h"

#include <cmath>
#include <numbers>

namespace cdb {

Rect ellipse::bBox() const
{
    return {moved(m_centre, -int64_t{m_xRadius}, -int64_t{m_yRadius}), moved(m_centre, m_xRadius, m_yRadius)};
}

void ellipse::createPolygon(std::vector<Point>& ring, unsigned count) const
{
    ring.resize(count);
    // The first point is not repeated: radius 10 and count 4 give offsets (10, 0), (0, 10), (-10,
    // 0), (0, -10).
    for (unsigned i = 0; i < count; ++i) ring[i] = pointOnEllipse(m_centre, m_xRadius, m_yRadius, 360.0 * i / count);
}

Point pointOnEllipse(Point centre, int xRadius, int yRadius, double degrees)
{
    const double angle = degrees * std::numbers::pi / 180;
    return moved(centre, dbRound(xRadius * std::cos(angle)), dbRound(yRadius * std::sin(angle)));
}

} // namespace cdb
