#include "platform/geom/kernels.h"

#include <boost/polygon/polygon.hpp>

#include <exception>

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
            corner({to.x, from.y}, -weight);
        }
        from = to;
    }
}

// Stands in for the container of Boost's polygons, so that they need not all be held at once.
//
// Boost's sweep takes itself apart wrongly when an exception passes through it, so the first failure to take a polygon
// waits here until the sweep has ended, and the polygons after it are dropped.
class PolygonSink {
public:
    using value_type = bp::polygon_90_with_holes_data<Coordinate>;

    explicit PolygonSink(geom_EdgeLayer& target) : m_target(target) {}

    std::nullptr_t end() const { return nullptr; }
    void insert(std::nullptr_t, const value_type& polygon) noexcept
    {
        if (m_failure) return;
        try {
            append(polygon, RingKind::Outer);
            for (auto hole = polygon.begin_holes(); hole != polygon.end_holes(); ++hole) append(*hole, RingKind::Hole);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    // Raises the failure, if there was one.
    void finish() const
    {
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    template <class Outline>
    void append(const Outline& outline, RingKind kind)
    {
        m_ring.clear();
        for (const auto& p : outline) m_ring.emplace_back(static_cast<int>(p.x()), static_cast<int>(p.y()));
        if ((cdb::doubleArea(m_ring) < 0) != (kind == RingKind::Hole)) std::reverse(m_ring.begin(), m_ring.end());
        m_target.addRing(m_ring, kind);
    }

    geom_EdgeLayer& m_target;
    Ring m_ring;
    std::exception_ptr m_failure;
};

// Boost's operators would copy the result, and sort and sweep it once more before it is read.
template <class Rule>
void sweep(const Set& a, const Set& b, Set& result)
{
    a.sort();
    b.sort();
    result.applyBooleanBinaryOp(a.begin(), a.end(), b.begin(), b.end(), bp::boolean_op::BinaryCount<Rule>());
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
    if (operation == Operation::Or) return add(other);
    auto result = std::make_unique<Data>();
    if (operation == Operation::And) sweep<bp::boolean_op::BinaryAnd>(m_data->set, other.m_data->set, result->set);
    if (operation == Operation::Not) sweep<bp::boolean_op::BinaryNot>(m_data->set, other.m_data->set, result->set);
    if (operation == Operation::Xor) sweep<bp::boolean_op::BinaryXor>(m_data->set, other.m_data->set, result->set);
    m_data = std::move(result);
}

void ManhattanSet::appendPolygons(geom_EdgeLayer& target) const
{
    PolygonSink sink(target);
    m_data->set.get(sink);
    sink.finish();
}

void ManhattanSet::reserveFor(const Polygons& polygons)
{
    size_t count = 0;
    for (const Polygon& polygon : polygons) count += polygon.numVertices();
    m_data->set.reserve(count);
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
