/*
 * Turns the regular shapes of a net into a chain of DEF routing statements. write() takes the
 * shapes in their stored order and hands each to the writer for its kind. The layer, last point,
 * last extension and taper of the open statement are kept between shapes, and a wire that matches
 * all four, or a via that fits the point and layer, goes on there. Every writer must therefore
 * leave this state as the text now stands. An object serves one net, since the first statement
 * alone gets "+ ROUTED".
 */
#include "lefdef/io_DefOutRouting.h"

#include "platform/cdb/techFile.h"

using cdb::ObjType;

namespace {

// How much of a line a point and a via take.
constexpr int kPointFill = 2;
constexpr int kViaFill = 3;
constexpr int kFullLine = 6;

bool isWire(const cdb::shape& shape)
{
    const ObjType type = shape.objType();
    return type == ObjType::Path || type == ObjType::HSeg || type == ObjType::VSeg;
}

// Nothing where the end is what a reader assumes.
std::optional<int> statedExtension(const cdb::path& path, int stored)
{
    const bool flush = path.style() == cdb::db_PathStyle::Flush;
    if (path.nPoints() < 2 || (!flush && path.style() != cdb::db_PathStyle::Variable)) return std::nullopt;
    const int extension = flush ? 0 : stored;
    // Half the width is the DEF default for regular wires. At width 200 a stored 100 gives
    // nothing, a stored 150 gives 150, and a flush end gives 0, which has to be stated.
    return extension < 0 || extension == path.width() / 2 ? std::nullopt : std::optional(extension);
}

// Whether the shape could go on from a via at `point` on that layer.
bool continuesOn(const cdb::shape* next, cdb::Point point, short layer)
{
    // A wire is compared by layer alone; whether it starts at the via is for startWire to find
    // out. No next shape gives false.
    if (!next || next->objType() != ObjType::ViaInst) return next && isWire(*next) && next->layer() == layer;
    const auto& via = static_cast<const cdb::viaInst&>(*next);
    return via.origin() == point && (via.getVia()->getFirstLayer() == layer || via.getVia()->getLastLayer() == layer);
}

} // namespace

// regularNets asks this too, so a net is not listed for the sake of a shape that write() would
// then skip.
bool io_DefOutRouting::writes(const cdb::techFile& tech, const cdb::shape& shape)
{
    if (shape.isSpecial()) return false;
    if (shape.objType() == ObjType::Rectangle) return cppText(tech.getLayerPurpose(shape.layer())) != "pin";
    if (shape.objType() == ObjType::ViaInst) return !static_cast<const cdb::viaInst&>(shape).getVia()->layers().empty();
    return isWire(shape);
}

const cdb::nonDefRule* io_DefOutRouting::taperRule(const cdb::library& lib, const cdb::shape& wire)
{
    return wire.hasProps() ? lib.getNonDefRule(wire.dbGetStringProp("taper")) : nullptr;
}

void io_DefOutRouting::write()
{
    const std::vector<cdb::shape*>& shapes = m_net.shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const cdb::shape& shape = *shapes[i];
        if (!writes(*m_lib.tech(), shape)) continue;
        switch (shape.objType()) {
        case ObjType::Path: writePath(static_cast<const cdb::path&>(shape)); break;
        case ObjType::Rectangle: writeRect(shape); break;
        case ObjType::ViaInst:
            writeVia(static_cast<const cdb::viaInst&>(shape), i + 1 < shapes.size() ? shapes[i + 1] : nullptr);
            break;
        // After writes() just HSeg and VSeg are left for this case, which is what makes the cast
        // valid.
        default: writeSegment(static_cast<const cdb::wireSeg&>(shape));
        }
    }
}

// A rule named by the wire itself comes first. Otherwise a bare TAPER marks a wire that has the
// default width of the layer although its net has a rule.
std::string io_DefOutRouting::taperText(const cdb::shape& wire, const cdb::stroke& pen) const
{
    if (const cdb::nonDefRule* rule = taperRule(m_lib, wire)) return " TAPERRULE " + rule->name() + ' ';
    if (m_net.ruleIndex() < 0) return {};
    // A segment at the wrong-way width keeps the extensions of the default width that it stands for.
    const cdb::Layer& rules = m_lib.tech()->layerTable(wire.layer());
    // With width 100 and wrongWayWidth 140, a segment 140 wide tapers if its beginExt is 50. With
    // a beginExt of 70 it counts as drawn to the rule of the net.
    const bool wrongWay =
        wire.objType() != ObjType::Path && pen.width == rules.wrongWayWidth && pen.beginExt == rules.width / 2;
    return pen.width == rules.width || wrongWay ? " TAPER" : "";
}

void io_DefOutRouting::openStatement(short layer, std::string taper)
{
    // The line break goes in front of NEW, so the last statement stays open for what ends the net.
    m_out << (std::exchange(m_fresh, false) ? "  + ROUTED " : "\n  NEW ") << m_out.layerName(layer) << taper;
    m_layer = layer;
    m_taper = std::move(taper);
    // The caller still has to write the first point and to set m_lastPoint and m_lastExtension.
    m_lineFill = 0;
}

// True when the wire had to open a statement.
bool io_DefOutRouting::startWire(const cdb::shape& wire, const cdb::stroke& pen, cdb::Point start,
                                 std::optional<int> extension)
{
    std::string taper = taperText(wire, pen);
    // The shared point is already written, with one extension, so that must suit the new wire as
    // well. An empty m_lastPoint equals no point and so forces a new statement.
    if (start == m_lastPoint && wire.layer() == m_layer && taper == m_taper && extension == m_lastExtension)
        return false;
    openStatement(wire.layer(), std::move(taper));
    m_out.point(start, extension);
    return true;
}

// Four points in a new statement bring the fill to 2, 4, 6 and 8; 8 is above kFullLine, so the
// break comes behind the fourth.
void io_DefOutRouting::countPoint()
{
    m_lineFill += kPointFill;
    if (m_lineFill <= kFullLine) return;
    m_out << "\n   ";
    m_lineFill = 0;
}

void io_DefOutRouting::writePath(const cdb::path& path)
{
    const std::span<const cdb::Point> points = path.points();
    // Must come before the two assignments below, as it compares the start with the end of the
    // previous shape. The path needs at least one point.
    startWire(path, path.getStroke(), points.front(), statedExtension(path, path.beginExt()));
    m_lastPoint = points.back();
    m_lastExtension = statedExtension(path, path.endExt());
    countPoint();
    for (size_t i = 1; i < points.size(); ++i) {
        m_out.nextPoint(points[i - 1], points[i], i + 1 == points.size() ? m_lastExtension : std::nullopt);
        countPoint();
    }
}

void io_DefOutRouting::writeSegment(const cdb::wireSeg& segment)
{
    cdb::Point from = segment.start();
    cdb::Point to = segment.end();
    // A segment may run either way. If its end touches the chain it is written backwards, so that
    // one new point is enough.
    if (to == m_lastPoint) std::swap(from, to);
    if (startWire(segment, segment.getStroke(), from, std::nullopt)) countPoint();
    m_out.nextPoint(from, to);
    countPoint();
    m_lastPoint = to;
    m_lastExtension.reset();
}

void io_DefOutRouting::writeRect(const cdb::shape& rect)
{
    const cdb::Rect box = rect.bBox();
    openStatement(rect.layer());
    m_out.point(box.lowerLeft());
    // Each edge is scaled before the subtraction, so the far corner falls where its own coordinate
    // would. At a tenth, 9 and 21 become 0 and 2, a width of 2, while the length 12 alone would
    // give 1.
    m_out << " RECT ( 0 0 " << m_out.scaled(box.right) - m_out.scaled(box.left) << ' '
          << m_out.scaled(box.top) - m_out.scaled(box.bottom) << " )";
    // Nothing can go on from a rectangle, so the next shape has to open a statement.
    m_lastPoint.reset();
}

void io_DefOutRouting::writeVia(const cdb::viaInst& via, const cdb::shape* next)
{
    const cdb::Point point = via.origin();
    const short first = via.getVia()->getFirstLayer();
    const short last = via.getVia()->getLastLayer();
    if (point == m_lastPoint && (m_layer == first || m_layer == last)) {
        m_lineFill += kViaFill;
    } else {
        // Start on the layer that lets the next shape go on behind the via.
        openStatement(continuesOn(next, point, first) && !continuesOn(next, point, last) ? last : first);
        m_out.point(point);
        m_lineFill = 1;
    }
    m_out.via(via);
    // A via moves the statement to its other layer. For a via between layers 3 and 5 with a wire
    // on 3 next, the new statement starts on 5 and stands on 3 from here, where the wire can join.
    m_layer = m_layer == first ? last : first;
    // Readers differ on whether a taper holds beyond a via, so nothing goes on behind one.
    m_lastPoint = m_taper.empty() ? std::optional(point) : std::nullopt;
    m_lastExtension.reset();
}
