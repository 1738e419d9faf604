#include "platform/geom/kernels.h"

#include <boost/polygon/polygon.hpp>

namespace geom {

namespace {

namespace bp = boost::polygon;

// Wider than a layout's coordinates, since the sweep keeps the ends of its range for itself.
using Coordinate = long long;
using Set = bp::polygon_90_set_data<Coordinate>;

// The set is a list of corners, at each of which the winding number of all that lies above and right changes.
void addRing(Set& set, std::span<const Point> ring, int weight, const Rect& window)
{
    // Moving every vertex into the window leaves the winding numbers inside it as they are.
    const auto corner = [&](Point p, int change) {
        const Coordinate x = std::clamp(p.x, window.left, window.right);
        const Coordinate y = std::clamp(p.y, window.bottom, window.top);
        set.insert(std::pair(y, std::pair(x, change)));
    };
    Point from = ring.back();
    for (const Point to : ring) {
        if (from.x != to.x) {
            corner(from, weight);
            corner(to, -weight);
        }
        from = to;
    }
}

template <class Outline>
void appendRing(const Outline& outline, RingKind kind, Ring& buffer, geom_EdgeLayer& target)
{
    buffer.clear();
    for (auto p = outline.begin(); p != outline.end(); ++p)
        buffer.emplace_back(static_cast<int>((*p).x()), static_cast<int>((*p).y()));
    if ((cdb::doubleArea(buffer) < 0) != (kind == RingKind::Hole)) std::reverse(buffer.begin(), buffer.end());
    target.addRing(buffer, kind);
}

} // namespace

struct ManhattanSet::Data {
    Set set{bp::HORIZONTAL};
};

ManhattanSet::ManhattanSet() : m_data(std::make_unique<Data>()) {}

ManhattanSet::~ManhattanSet() = default;

void ManhattanSet::add(const Rect& box)
{
    if (!box.isEmpty()) addRing(m_data->set, geom_corners(box), 1, kEverywhere);
}

void ManhattanSet::add(const Polygon& polygon, const Rect& window)
{
    if (const int winding = polygon.winding(); winding != 0) {
        for (uint32_t i = polygon.first; i < polygon.end; ++i)
            addRing(m_data->set, polygon.layer->ring(i), winding, window);
        return;
    }
    // A set is where the winding number is positive, so this takes the lobes of each sense in turn.
    for (const int sense : {1, -1}) {
        Set lobes(bp::HORIZONTAL);
        addRing(lobes, polygon.outline(), sense, window);
        lobes.clean();
        m_data->set.insert(lobes);
    }
}

void ManhattanSet::add(const ManhattanSet& other)
{
    m_data->set.insert(other.m_data->set);
}

void ManhattanSet::apply(Operation operation, const ManhattanSet& other)
{
    using namespace bp::operators;
    switch (operation) {
    case Operation::And: m_data->set &= other.m_data->set; break;
    case Operation::Or: add(other); break;
    case Operation::Not: m_data->set -= other.m_data->set; break;
    case Operation::Xor: m_data->set ^= other.m_data->set; break;
    }
}

void ManhattanSet::appendPolygons(geom_EdgeLayer& target) const
{
    std::vector<bp::polygon_90_with_holes_data<Coordinate>> polygons;
    m_data->set.get(polygons);
    Ring buffer;
    for (const auto& polygon : polygons) {
        appendRing(polygon, RingKind::Outer, buffer, target);
        for (auto hole = polygon.begin_holes(); hole != polygon.end_holes(); ++hole)
            appendRing(*hole, RingKind::Hole, buffer, target);
    }
}

void ManhattanSet::appendRectangles(geom_EdgeLayer& target) const
{
    std::vector<bp::rectangle_data<Coordinate>> rectangles;
    m_data->set.get_rectangles(rectangles, bp::VERTICAL);
    for (const auto& r : rectangles) {
        const Rect box(static_cast<int>(bp::xl(r)), static_cast<int>(bp::yl(r)), static_cast<int>(bp::xh(r)),
                       static_cast<int>(bp::yh(r)));
        target.addRing(geom_corners(box), RingKind::Outer);
    }
}

} // namespace geom
