/*
 * Writes the special shapes of a net in two passes. Wires and vias come first, as a chain of
 * statements in which m_status decides between a status word and NEW. Rectangles and polygons are
 * collected meanwhile and follow as clauses of their own, since one in the middle would break the
 * chain. The status carries over from shape to shape, so each net needs a new object.
 */
#include "lefdef/io_DefOutSpecialWiring.h"

using cdb::ObjType;

// The special flag is tested the opposite way in io_DefOutRouting::writes, so no shape is written
// by both.
bool io_DefOutSpecialWiring::writes(const cdb::shape& shape)
{
    if (!shape.isSpecial()) return false;
    switch (shape.objType()) {
    case ObjType::ViaInst: return !static_cast<const cdb::viaInst&>(shape).getVia()->layers().empty();
    case ObjType::Path:
    case ObjType::HSeg:
    case ObjType::VSeg:
    case ObjType::Rectangle:
    case ObjType::Polygon: return true;
    default: return false;
    }
}

void io_DefOutSpecialWiring::write(const cdb::net& net)
{
    std::vector<const cdb::shape*> areas;
    for (const cdb::shape* shape : net.shapes()) {
        if (!writes(*shape)) continue;
        const ObjType type = shape->objType();
        if (type == ObjType::Path) {
            const auto& path = static_cast<const cdb::path&>(*shape);
            writeWire(path, path.points(), path.getStroke());
        } else if (type == ObjType::HSeg || type == ObjType::VSeg) {
            const auto& segment = static_cast<const cdb::wireSeg&>(*shape);
            writeWire(segment, segment.centreLine(), segment.getStroke());
        } else if (type == ObjType::ViaInst) {
            writeVia(static_cast<const cdb::viaInst&>(*shape));
        } else {
            areas.push_back(shape);
        }
    }
    for (const cdb::shape* area : areas) {
        m_out << "  + ";
        const char* word = area->getShapeStr();
        // A SHAPE word needs the status in front of it. A routed area without such a word gets
        // neither and starts directly with RECT or POLYGON.
        if (word || area->wiringType() != cdb::WiringType::Routed) m_out << area->getTypeStr() << " + ";
        if (word) m_out << "SHAPE " << word << " + ";
        m_out << (area->objType() == ObjType::Polygon ? "POLYGON " : "RECT ") << m_out.layerName(area->layer());
        m_out.outline(*area);
        m_out << '\n';
    }
}

// The status word where it changes, which the result tells; else NEW.
bool io_DefOutSpecialWiring::writeStatus(const cdb::shape& shape)
{
    // The exchange stores the new status and hands back the old one. At the start m_status is
    // empty and differs from any status, so the first statement gets its word.
    const bool changes = std::exchange(m_status, shape.wiringType()) != shape.wiringType();
    if (changes)
        m_out << "  + " << shape.getTypeStr() << ' ';
    else
        m_out << "  NEW ";
    return changes;
}

void io_DefOutSpecialWiring::writeWire(const cdb::shape& wire, std::span<const cdb::Point> points,
                                       const cdb::stroke& pen)
{
    // A zero is left out because DEF assumes no extension for special wires, unlike the half width
    // of regular ones. An octagon end states the stored value, other styles what the pen makes of
    // it.
    const auto extension = [&pen](int stored) -> std::optional<int> {
        const int reach = pen.style == cdb::db_PathStyle::Octagon ? stored : static_cast<int>(pen.reach(stored));
        return reach != 0 ? std::optional(reach) : std::nullopt;
    };
    writeStatus(wire);
    m_out << m_out.layerName(wire.layer()) << ' ' << m_out.scaled(pen.width);
    if (const char* word = wire.getShapeStr()) m_out << " + SHAPE " << word << ' ';
    m_out.point(points.front(), extension(pen.beginExt));
    m_out << ' ';
    // The first point is already written with the begin extension; inner points carry none, and
    // the last one takes the end extension.
    for (size_t i = 1; i < points.size(); ++i)
        m_out.nextPoint(points[i - 1], points[i], i + 1 == points.size() ? extension(pen.endExt) : std::nullopt);
    m_out << (wire.objType() == ObjType::Path ? "\n" : " \n");
}

void io_DefOutSpecialWiring::writeVia(const cdb::viaInst& via)
{
    const char* layer = m_out.layerName(via.getVia()->getFirstLayer());
    // The width means nothing before a lone via.
    const bool opens = writeStatus(via);
    m_out << (opens ? " " : "") << layer << (opens ? " 0" : " 2");
    if (const char* word = via.getShapeStr()) m_out << (opens ? " + SHAPE " : "  + SHAPE ") << word;
    m_out.point(via.origin());
    m_out.via(via);
    m_out << '\n';
}
