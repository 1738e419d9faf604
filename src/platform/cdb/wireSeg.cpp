#include "platform/cdb/wireSeg.h"

#include "platform/utility/cppNumber.h"

#include <cmath>

namespace cdb {

wireSeg::wireSeg(ObjType type, Point start, Point end, const dbSegParam* param)
    : shape(type, param->layer), m_ends{start, end}, m_param(param)
{
    flag<Style>(param->pen.style);
}

Rect wireSeg::bBox() const
{
    // Rounded as stroke::outline rounds, so that a segment and the same wire as a path cover the same metal.
    const auto side = [](int centre, double offset) { return cppClampToInt(std::floor(centre + offset + 0.5)); };
    const double half = width() / 2.0;
    const double after = getStroke().reach(endExt());
    const double before = std::max(getStroke().reach(beginExt()), -after - static_cast<double>(length()));
    const bool horizontal = objType() == ObjType::HSeg;
    return {Point(side(start().x, horizontal ? -before : -half), side(start().y, horizontal ? -half : -before)),
            Point(side(end().x, horizontal ? after : half), side(end().y, horizontal ? half : after))};
}

void wireSeg::createPolygon(std::vector<Point>& ring) const
{
    if (length() != 0 || objType() == ObjType::HSeg) return getStroke().outline(m_ends, ring);

    // A line of no length is widened as a horizontal one, so mirror it at the diagonal and back.
    const Point mirrored(start().y, start().x);
    getStroke().outline({&mirrored, 1}, ring);
    for (Point& p : ring) std::swap(p.x, p.y);
    std::reverse(ring.begin(), ring.end());
}

void wireSeg::translate(Point offset)
{
    for (Point& p : m_ends) p = moved(p, offset.x, offset.y);
}

} // namespace cdb
