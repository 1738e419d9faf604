// Figures become shapes on the current layer, which is never restored.

#include "logic/io_EdifIn.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"

#include <cmath>
#include <numbers>
#include <set>

using cdb::Point;

namespace {

constexpr int kDotRadius = 2;
constexpr int kSolderDotRadius = 4;

struct Arc {
    cdb::PointF centre;
    double radius;
    double start;
    double sweep;
};

// The counter-clockwise arc between the first and last point that passes the second. They must not be collinear.
Arc arcThrough(Point p1, Point p2, Point p3)
{
    // Measured from the first point, so that large coordinates cost no precision.
    const auto relative = [p1](Point p) {
        return cdb::PointF{static_cast<double>(p.x) - p1.x, static_cast<double>(p.y) - p1.y};
    };
    const cdb::PointF b = relative(p2);
    const cdb::PointF c = relative(p3);
    const auto turn = static_cast<double>(cdb::crossProduct(p1, p2, p3));
    const double squareB = b.x * b.x + b.y * b.y;
    const double squareC = c.x * c.x + c.y * c.y;
    const cdb::PointF centre{(squareB * c.y - squareC * b.y) / (2 * turn),
                             (squareC * b.x - squareB * c.x) / (2 * turn)};

    const auto angleOf = [&](cdb::PointF p) {
        return std::atan2(p.y - centre.y, p.x - centre.x) * 180 / std::numbers::pi;
    };
    const double from = angleOf(turn > 0 ? cdb::PointF() : c);
    const double to = angleOf(turn > 0 ? c : cdb::PointF());
    return {{centre.x + p1.x, centre.y + p1.y}, std::hypot(centre.x, centre.y), from, std::fmod(to - from + 720, 360)};
}

bool circleFits(cdb::PointF centre, double radius)
{
    return cppFitsInt(std::max(std::abs(centre.x), std::abs(centre.y)) + radius + 1);
}

} // namespace

void io_EdifIn::selectFigureGroup(std::string_view identifier)
{
    if (m_lib) m_layer = m_lib->tech()->getLayerNum(fullName(m_libraryScope->figureGroups, identifier), "drawing");
}

void io_EdifIn::keyFigure(Args args)
{
    if (!m_lib) return;
    const std::string_view group = identifierOf(args.front());
    if (group.empty()) return reportMissingArguments();
    selectFigureGroup(group == "instance" ? "device" : group);
    walk(args.rest());
}

void io_EdifIn::keyFigureGroupOverride(Args args)
{
    static constexpr std::pair<std::string_view, short> kTextLayers[] = {
        {"instance", cdb::kInstanceTextLayer}, {"device", cdb::kDeviceTextLayer}, {"pin", cdb::kPinFigureLayer}};
    const std::string_view group = identifierOf(args.front());
    if (group.empty()) return reportMissingArguments();
    selectFigureGroup(group);
    for (const auto& [name, layer] : kTextLayers) {
        if (group == name) m_layer = layer;
    }
}

void io_EdifIn::keyBoundingBox(Args args)
{
    m_layer = cdb::kBoundaryLayer;
    walk(args);
}

void io_EdifIn::keyPt(Args args)
{
    readPoint(args);
}

bool io_EdifIn::readPoint(Args args)
{
    const std::span<const std::string_view> xy = words(args, 2);
    if (xy.empty()) return false;
    const std::optional<int> x = toInteger(xy[0]);
    const std::optional<int> y = x ? toInteger(xy[1]) : std::nullopt;
    if (y) m_point = {*x, *y};
    return y.has_value();
}

// The middle of an arc may lie off the grid, as two e forms.
bool io_EdifIn::readNumberPoint(Args args)
{
    const std::optional<std::vector<double>> xy = numbers(args);
    if (!xy) return false;
    if (xy->size() < 2) {
        reportMissingArguments();
        return false;
    }
    m_point = {dbRound((*xy)[0]), dbRound((*xy)[1])};
    return true;
}

// The first `count` arguments as m_points. The current point stays.
bool io_EdifIn::readPoints(Args args, size_t count)
{
    const Point current = m_point;
    m_points.clear();
    for (EdifArguments rest = args; m_points.size() < count; ++rest) {
        const EdifArgument& point = rest.front();
        if (!(point.is("numberPoint") ? readNumberPoint(point.arguments()) : readPoint(point.arguments()))) break;
        m_points.push_back(m_point);
    }
    m_point = current;
    return m_points.size() == count;
}

// A pointList form as m_points. Its last point becomes the current one.
bool io_EdifIn::readPointList(Args args)
{
    if (args.empty()) {
        reportMissingArguments();
        return false;
    }
    if (!args.front().is("pointList")) CPP_UNREACHABLE("");
    m_points.clear();
    for (const EdifArgument& point : args.front().arguments()) {
        if (!point.is("pt")) CPP_UNREACHABLE("");
        if (!readPoint(point.arguments())) return false;
        m_points.push_back(m_point);
    }
    return true;
}

bool io_EdifIn::checkLayer(const char* kind) const
{
    if (m_layer < 0) m_messages.error("Invalid layer for %s: %d\n", kind, m_layer);
    return m_layer >= 0;
}

void io_EdifIn::usePinShapeLayer()
{
    if (m_implementedPort && m_layer == cdb::kSymbolLayer) m_layer = cdb::kPinShapeLayer;
}

void io_EdifIn::addShape(cdb::shape* made, bool mayBePort)
{
    m_lastObj = made;
    if (!made) {
        return m_messages.error("Can't create %s on layer %d in cell %s, skipped\n", std::string(m_keyword).c_str(),
                                m_layer, m_cellName.c_str());
    }
    if (made->objType() != cdb::ObjType::Arc) made->setNet(m_net);
    if (mayBePort) offerAsPort(made);
}

void io_EdifIn::keyRectangle(Args args)
{
    if (!m_cellView || !readPoints(args, 2)) return;
    usePinShapeLayer();
    if (!checkLayer("rectangle")) return;
    addShape(m_cellView->dbCreateRect({m_points[0], m_points[1]}, m_layer), m_layer == cdb::kPinShapeLayer);
}

void io_EdifIn::keyCircle(Args args)
{
    if (!m_cellView || !readPoints(args, 2) || !checkLayer("circle")) return;
    const int64_t dx = int64_t{m_points[1].x} - m_points[0].x;
    const int64_t dy = int64_t{m_points[1].y} - m_points[0].y;
    const Point centre = cdb::moved(m_points[0], dx / 2, dy / 2);
    const double radius = std::floor(std::hypot(dx, dy) / 2);
    const bool fits = circleFits(cdb::transform().exact(centre), radius);
    addShape(fits ? m_cellView->dbCreateCircle(centre, dbRound(radius), m_layer, cdb::ellipse::kDefaultSegments)
                  : nullptr,
             true);
}

void io_EdifIn::keyArc(Args args)
{
    if (!m_cellView || !readPoints(args, 3)) return;
    if (cdb::crossProduct(m_points[0], m_points[1], m_points[2]) == 0)
        return m_messages.error("Arc points are colinear, arc skipped\n");
    if (!checkLayer("arc")) return;

    const Arc arc = arcThrough(m_points[0], m_points[1], m_points[2]);
    const Point centre(dbRound(arc.centre.x), dbRound(arc.centre.y));
    const int radius = dbRound(arc.radius);
    const bool fits = circleFits(arc.centre, arc.radius);
    addShape(fits ? m_cellView->dbCreateArc(centre, radius, radius, arc.start, arc.sweep, m_layer) : nullptr, false);
}

void io_EdifIn::addLine(Args args, const char* kind)
{
    if (!m_cellView || !readPointList(args) || !checkLayer(kind)) return;
    addShape(m_cellView->dbCreateLine(m_points, m_layer), false);
}

void io_EdifIn::keyPolygon(Args args)
{
    if (!m_cellView || !readPointList(args)) return;
    usePinShapeLayer();
    if (!checkLayer("polygon")) return;
    addShape(m_cellView->dbCreatePolygon(m_points, m_layer), m_layer == cdb::kPinShapeLayer);
}

void io_EdifIn::keyDot(Args args)
{
    if (!m_cellView || !readPoint(args.front().arguments()) || !checkLayer("dot")) return;
    addShape(m_cellView->dbCreateCircle(m_point, kDotRadius, m_layer, cdb::ellipse::kDefaultSegments), true);
}

// A dot goes where a wire ends on another, three or more come together, and there is none yet.
void io_EdifIn::addSolderDots(cdb::cellView* cv)
{
    const auto isLine = [](const cdb::figure* object) { return object->objType() == cdb::ObjType::Line; };
    const auto isDot = [](const cdb::figure* object) { return object->objType() == cdb::ObjType::Ellipse; };
    std::set<Point> junctions;
    for (const cdb::figure* object : cv->objectsOn(cdb::kWireLayer)) {
        if (!isLine(object)) continue;
        const std::span<const Point> points = static_cast<const cdb::line*>(object)->points();
        for (const Point end : {points.front(), points.back()}) {
            if (junctions.contains(end)) continue;
            const std::vector<cdb::figure*> near = cv->dbGetOverlaps(cdb::Rect(end, end).grown(1), cdb::kWireLayer);
            const auto takesTheEnd = [&](const cdb::figure* other) {
                return other != object && isLine(other) && static_cast<const cdb::line*>(other)->ptInPoly(end);
            };
            if (std::count_if(near.begin(), near.end(), isLine) < 3 ||
                std::none_of(near.begin(), near.end(), takesTheEnd))
                continue;
            junctions.insert(end);
            if (std::none_of(near.begin(), near.end(), isDot))
                cv->dbCreateCircle(end, kSolderDotRadius, cdb::kWireLayer, cdb::ellipse::kDefaultSegments)
                    ->setNet(object->getNet());
        }
    }
}
