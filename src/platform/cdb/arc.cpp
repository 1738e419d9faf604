/*
 * Derives an arc's bounding box and its chain of points from the centre, radii and angles.
 */
#include "platform/cdb/arc.h"

#include "platform/cdb/ellipse.h"

#include <cmath>

namespace cdb {

Rect arc::bBox() const
{
    Rect box(pointAt(m_start), pointAt(m_start + m_sweep));
    const double lowest = std::min(m_start, m_start + m_sweep);
    for (const double axis : {0.0, 90.0, 180.0, 270.0}) {
        // How far the axis lies above the arc's lower angle, from 0 up to 360. Starting at 350
        // with a sweep of 20, axis 0 is 10 ahead and so extends the box.
        const double ahead = std::fmod(std::fmod(axis - lowest, 360.0) + 360.0, 360.0);
        if (ahead <= std::abs(m_sweep)) box.extend(pointAt(axis));
    }
    return box;
}

Point arc::pointAt(double degrees) const
{
    return pointOnEllipse(m_centre, m_xRadius, m_yRadius, degrees);
}

void arc::createPolygon(std::vector<Point>& chain) const
{
    chain.resize(kNumPoints);
    // Dividing by one less than the count puts the last point exactly at the end angle.
    for (unsigned i = 0; i < kNumPoints; ++i) chain[i] = pointAt(m_start + m_sweep * i / (kNumPoints - 1));
}

} // namespace cdb
