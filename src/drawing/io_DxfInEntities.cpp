// Shapes and texts.

#include "drawing/drawingInput.h"
#include "drawing/io_DxfIn.h"
#include "platform/utility/cppNumber.h"

#include <cmath>
#include <numbers>

namespace {

using cdb::db_TextAlign;

constexpr int kClosedPolyline = 1;
constexpr int kSplineFrameVertex = 16;

double toDegrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

db_TextAlign textAlignment(int horizontal, int vertical)
{
    // Baseline, bottom, middle and top.
    constexpr int kRow[] = {2, 2, 1, 0};
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 3) return db_TextAlign::BottomLeft;
    return static_cast<db_TextAlign>(3 * horizontal + kRow[vertical]);
}

// Attachment points count from 1, row by row from the top left.
db_TextAlign attachmentAlignment(int point)
{
    if (point < 1 || point > 9) return db_TextAlign::BottomLeft;
    return static_cast<db_TextAlign>(3 * ((point - 1) % 3) + (point - 1) / 3);
}

} // namespace

void io_DxfIn::addLine(const DL_LineData& data)
{
    const std::optional<cdb::Point> from = toPoint(data.x1, data.y1);
    const std::optional<cdb::Point> to = toPoint(data.x2, data.y2);
    if (!accept("LINE", from && to)) return;
    checkCreated("LINE", m_current->dbCreateLine(std::array{*from, *to}, entityLayer()));
}

void io_DxfIn::addArc(const DL_ArcData& data)
{
    const std::optional<cdb::Point> centre = toPoint(data.cx, data.cy);
    const std::optional<int> radius = toLength(data.radius);
    if (!accept("ARC", centre && radius && cppFitsInt(data.angle1) && cppFitsInt(data.angle2))) return;
    double sweep = data.angle2 - data.angle1;
    if (sweep < 0) sweep = normalisedDegrees(sweep);
    checkCreated("ARC", m_current->dbCreateArc(*centre, *radius, *radius, data.angle1, sweep, entityLayer()));
}

void io_DxfIn::addCircle(const DL_CircleData& data)
{
    const std::optional<cdb::Point> centre = toPoint(data.cx, data.cy);
    const std::optional<int> radius = toLength(data.radius);
    if (!accept("CIRCLE", centre && radius)) return;
    checkCreated("CIRCLE", m_current->dbCreateCircle(*centre, *radius, withHatchFill(entityLayer()),
                                                     cdb::ellipse::kDefaultSegments));
}

// A DXF ellipse runs through centre + major × cos t + minor × sin t, the minor axis a quarter turn to the left of the
// major. Its start and end are values of t.
void io_DxfIn::addEllipse(const DL_EllipseData& data)
{
    const std::optional<cdb::Point> centre = toPoint(data.cx, data.cy);
    const std::optional<int> a = toLength(data.mx);
    const std::optional<int> b = toLength(data.my);
    const int major = std::max(std::abs(a.value_or(0)), std::abs(b.value_or(0)));
    // A ratio such as 0.29 lies just below its decimal value, which must not cost a whole unit.
    const double minor = std::abs(data.ratio) * major + 1e-6;
    if (!accept("ELLIPSE",
                centre && a && b && cppFitsInt(minor) && std::isfinite(data.angle1) && std::isfinite(data.angle2)))
        return;

    constexpr double kFullTurn = 2 * std::numbers::pi;
    double sweep = std::fmod(data.angle2 - data.angle1, kFullTurn);
    if (sweep <= 0) sweep += kFullTurn;
    const bool isWhole = sweep > kFullTurn - 1e-6;
    if (*a != 0 && *b != 0) return addTiltedEllipse(data, *centre, isWhole ? kFullTurn : sweep, isWhole);

    const bool alongX = *b == 0;
    const int xRadius = alongX ? major : static_cast<int>(minor);
    const int yRadius = alongX ? static_cast<int>(minor) : major;
    if (isWhole) {
        const short layer = withHatchFill(entityLayer());
        return checkCreated(
            "ELLIPSE", m_current->dbCreateEllipse(*centre, xRadius, yRadius, layer, cdb::ellipse::kDefaultSegments));
    }
    // The arc's angles are values of t too, counted from the x axis.
    const double majorDegrees = alongX ? (*a > 0 ? 0 : 180) : (*b > 0 ? 90 : 270);
    const double start = normalisedDegrees(toDegrees(data.angle1) + majorDegrees);
    checkCreated("ELLIPSE", m_current->dbCreateArc(*centre, xRadius, yRadius, start, toDegrees(sweep), entityLayer()));
}

// The database's ellipses and arcs don't turn: a whole one becomes a polygon, a part a line.
void io_DxfIn::addTiltedEllipse(const DL_EllipseData& data, cdb::Point centre, double sweep, bool isWhole)
{
    const unsigned numPoints = isWhole ? cdb::ellipse::kDefaultSegments : cdb::arc::kNumPoints;
    const double units = m_lib->dbuPerUU;
    const double ratio = std::abs(data.ratio);
    std::vector<cdb::Point> points;
    for (unsigned i = 0; i < numPoints; ++i) {
        const double t = data.angle1 + sweep * i / (isWhole ? numPoints : numPoints - 1);
        const double x = centre.x + units * (data.mx * std::cos(t) - ratio * data.my * std::sin(t));
        const double y = centre.y + units * (data.my * std::cos(t) + ratio * data.mx * std::sin(t));
        if (!accept("ELLIPSE", cppFitsInt(std::round(x)) && cppFitsInt(std::round(y)))) return;
        points.emplace_back(dbRound(x), dbRound(y));
    }
    if (isWhole) {
        checkCreated("ELLIPSE", m_current->dbCreatePolygon(points, withHatchFill(entityLayer())));
    } else {
        cdb::compressPathPoints(points);
        checkCreated("ELLIPSE", m_current->dbCreateLine(points, entityLayer()));
    }
}

void io_DxfIn::addSolid(const DL_SolidData& data)
{
    const bool isTriangle = m_record.lacksFourthCorner || (data.x[2] == data.x[3] && data.y[2] == data.y[3]);
    // The corners of a solid run in a zigzag.
    std::vector<cdb::Point> ring;
    for (const int corner : {0, 1, 3, 2}) {
        if (corner == 3 && isTriangle) continue;
        const std::optional<cdb::Point> p = toPoint(data.x[corner], data.y[corner]);
        if (!accept("SOLID", p.has_value())) return;
        ring.push_back(*p);
    }
    checkCreated("SOLID", m_current->dbCreatePolygon(ring, entityLayer()));
    cdb::compressPoints(ring);
    if (ring.size() < 3) db::errorNoPrompt("Bad solid!\n");
}

void io_DxfIn::addPolyline(const DL_PolylineData& data)
{
    m_polyline.isPending = true;
    m_polyline.isClosed = (data.flags & kClosedPolyline) != 0;
    m_polyline.isRepresentable = !m_record.hasBadNumber;
    m_polyline.isAllHalfCircles = true;
    m_polyline.startWidth = m_record.startWidth;
    m_polyline.endWidth = m_record.endWidth;
    m_polyline.attributes = attributes;
    m_polyline.points.clear();
}

void io_DxfIn::addVertex(const DL_VertexData& data)
{
    if (!m_polyline.isPending) return;
    // A smoothed polyline lists the corners it was made from among the points of its curve.
    if (m_record.type == "VERTEX" && (m_record.flags & kSplineFrameVertex) != 0) return;
    const std::optional<cdb::Point> p = toPoint(data.x, data.y);
    m_polyline.points.push_back(p.value_or(cdb::Point()));
    if (!p || m_record.hasBadNumber) m_polyline.isRepresentable = false;
    if (data.bulge != 1.0) m_polyline.isAllHalfCircles = false;
    // A POLYLINE may leave its width to its vertices.
    if (m_polyline.startWidth == 0 && m_polyline.endWidth == 0) {
        m_polyline.startWidth = m_record.startWidth;
        m_polyline.endWidth = m_record.endWidth;
    }
}

void io_DxfIn::endEntity()
{
    if (!std::exchange(m_polyline.isPending, false) || m_polyline.points.empty()) return;
    const std::optional<int> startWidth = toLength(std::abs(m_polyline.startWidth));
    const std::optional<int> endWidth = toLength(std::abs(m_polyline.endWidth));
    if (!accept("POLYLINE", m_polyline.isRepresentable && startWidth && endWidth)) return;

    const int width = *endWidth != 0 ? *endWidth : *startWidth;
    const short layer = withHatchFill(layerFor(m_polyline.attributes.getLayer(), m_polyline.attributes.getColor()));
    const std::vector<cdb::Point>& points = m_polyline.points;
    if (width == 0 || points.size() != 2 || !m_polyline.isAllHalfCircles)
        return checkCreated("POLYLINE", createPolylineShape(width, layer));

    // Two half circles with a width are how drawings make a round pad.
    const int64_t dx = int64_t{points[1].x} - points[0].x;
    const int64_t dy = int64_t{points[1].y} - points[0].y;
    const double radius = std::round((std::hypot(dx, dy) + width) / 2);
    if (!accept("POLYLINE", cppFitsInt(radius))) return;
    const cdb::Point centre = cdb::moved(points[0], dx / 2, dy / 2);
    checkCreated("POLYLINE", m_current->dbCreateCircle(centre, dbRound(radius), layer, cdb::ellipse::kDefaultSegments));
}

const cdb::shape* io_DxfIn::createPolylineShape(int width, short layer)
{
    std::vector<cdb::Point>& points = m_polyline.points;
    if (m_polyline.isClosed && width == 0) {
        auto* polygon = static_cast<cdb::polygon*>(m_current->dbCreatePolygon(points, layer));
        if (polygon) polygon->compressPoints();
        return polygon;
    }
    if (m_polyline.isClosed) points.push_back(points.front());
    cdb::compressPathPoints(points);
    return m_current->dbCreatePath(points, layer, width, cdb::db_PathStyle::Round, width / 2, width / 2);
}

void io_DxfIn::addText(const DL_TextData& data)
{
    // A justified text is anchored at its second point, which dxflib gives as NaN when the file has none.
    const bool isJustified =
        data.hJustification == 1 || data.hJustification == 2 || (data.hJustification == 0 && data.vJustification != 0);
    const bool atSecondPoint = isJustified && !std::isnan(data.apx) && !std::isnan(data.apy);
    addLabel(atSecondPoint ? toPoint(data.apx, data.apy) : toPoint(data.ipx, data.ipy), data.text,
             m_record.degrees.value_or(toDegrees(data.angle)), data.height,
             textAlignment(data.hJustification, data.vJustification));
}

void io_DxfIn::addMText(const DL_MTextData& data)
{
    // dxflib's angle is in degrees or radians by who wrote the file, and takes a direction to the left for 0.
    addLabel(toPoint(data.ipx, data.ipy), data.text,
             m_record.degrees.value_or(toDegrees(std::atan2(data.diry, data.dirx))), data.height,
             attachmentAlignment(data.attachmentPoint));
}

void io_DxfIn::addLabel(std::optional<cdb::Point> origin, const std::string& text, double degrees, double height,
                        db_TextAlign align)
{
    if (!accept("TEXT", origin && cppFitsInt(height))) return;
    const double angle = normalisedDegrees(degrees);
    const std::optional<int> turns = quarterTurns(angle);
    if (!turns) db::error("Unsupported orientation %f for text %s\n", angle, text.c_str());
    m_current->dbCreateLabel(*origin, text, cdb::makeOrient(turns.value_or(0), false), height, align, cdb::kLabelLayer);
}

void io_DxfIn::addHatch(const DL_HatchData& data)
{
    if (m_current) m_hatchSolid = data.solid || cppEqualsNoCase(data.pattern, "SOLID");
}
