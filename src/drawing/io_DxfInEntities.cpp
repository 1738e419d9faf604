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
    if (ring.size() < 3) m_errors.error("Bad solid!\n");
}

void io_DxfIn::addPolyline(const DL_PolylineData& data)
{
    const bool isLight = m_record.type == "LWPOLYLINE";
    m_polyline.isPending = true;
    m_record.isJudged = true;
    m_polyline.isClosed = (data.flags & kClosedPolyline) != 0;
    m_polyline.line = m_record.line;
    m_polyline.fault = m_record.fault;
    m_polyline.isRepresentable = true;
    m_polyline.isAllHalfCircles = true;
    m_polyline.defaultStartWidth = isLight ? m_record.constantWidth.value_or(0) : m_record.widths.start.value_or(0);
    m_polyline.defaultEndWidth = isLight ? m_record.constantWidth.value_or(0) : m_record.widths.end.value_or(0);
    m_polyline.attributes = attributes;
    m_polyline.points.clear();
    m_polyline.widths.clear();
}

void io_DxfIn::addVertex(const DL_VertexData& data)
{
    if (!m_polyline.isPending) return;
    m_record.isJudged = true;
    if (!m_polyline.fault) m_polyline.fault = m_record.fault;
    // A smoothed polyline lists the corners it was made from among the points of its curve.
    if (m_record.type == "VERTEX" && (m_record.flags & kSplineFrameVertex) != 0) return;
    const std::optional<cdb::Point> p = toPoint(data.x, data.y);
    const size_t index = m_polyline.points.size();
    m_polyline.points.push_back(p.value_or(cdb::Point()));
    if (!p) m_polyline.isRepresentable = false;
    if (data.bulge != 1.0) m_polyline.isAllHalfCircles = false;

    const std::vector<Widths>& perVertex = m_record.vertexWidths;
    const Widths& own = m_record.type == "VERTEX"  ? m_record.widths
                        : index < perVertex.size() ? perVertex[index]
                                                   : Widths{};
    const auto toWidth = [&](std::optional<double> given, double fallback) {
        return toLength(std::abs(given.value_or(fallback))).value_or(-1);
    };
    m_polyline.widths.emplace_back(toWidth(own.start, m_polyline.defaultStartWidth),
                                   toWidth(own.end, m_polyline.defaultEndWidth));
}

void io_DxfIn::endEntity()
{
    if (!std::exchange(m_polyline.isPending, false) || m_polyline.points.empty()) return;
    // The record that ends a POLYLINE is its SEQEND.
    m_record.isJudged = true;
    if (!m_polyline.fault) m_polyline.fault = std::exchange(m_record.fault, std::nullopt);
    if (!m_current) return;
    if (m_polyline.fault) return skip("POLYLINE", *m_polyline.fault);
    const auto isOutOfRange = [](std::pair<int, int> widths) { return widths.first < 0 || widths.second < 0; };
    if (!m_polyline.isRepresentable || std::ranges::any_of(m_polyline.widths, isOutOfRange))
        return skip("POLYLINE", DxfFault{m_polyline.line, kBeyondUnits});

    const short layer = withHatchFill(layerFor(m_polyline.attributes.getLayer(), m_polyline.attributes.getColor()));
    const std::vector<cdb::Point>& points = m_polyline.points;
    const int width = m_polyline.widths[0].second != 0 ? m_polyline.widths[0].second : m_polyline.widths[0].first;
    if (width == 0 || points.size() != 2 || !m_polyline.isAllHalfCircles)
        return checkCreated("POLYLINE", createPolylineShape(layer));

    // Two half circles with a width are how drawings make a round pad, and a ring where the width leaves a hole.
    const int64_t dx = int64_t{points[1].x} - points[0].x;
    const int64_t dy = int64_t{points[1].y} - points[0].y;
    const double diameter = std::hypot(dx, dy);
    const double radius = std::round((diameter + width) / 2);
    if (!accept("POLYLINE", cppFitsInt(radius))) return;
    const cdb::Point centre = cdb::moved(points[0], dx / 2, dy / 2);
    const int holeRadius = dbRound((diameter - width) / 2);
    if (holeRadius <= 0) {
        return checkCreated("POLYLINE",
                            m_current->dbCreateCircle(centre, dbRound(radius), layer, cdb::ellipse::kDefaultSegments));
    }
    const auto circle = [&](int r) {
        std::vector<cdb::Point> outline(cdb::ellipse::kDefaultSegments);
        for (size_t i = 0; i < outline.size(); ++i)
            outline[i] = cdb::pointOnEllipse(centre, r, r, 360.0 * static_cast<double>(i) / outline.size());
        return outline;
    };
    cdb::shape* ring = m_current->dbCreatePolygon(circle(dbRound(radius)), layer);
    const std::vector<cdb::Point> hole = circle(holeRadius);
    checkCreated("POLYLINE", ring ? m_current->dbCreateHole(hole, layer, ring) : nullptr);
}

// DXF draws the ends of a wide polyline flush and mitres its bends, as a path of flush ends does.
const cdb::shape* io_DxfIn::createPolylineShape(short layer)
{
    std::vector<cdb::Point>& points = m_polyline.points;
    std::vector<std::pair<int, int>>& widths = m_polyline.widths;
    // A segment of no length has no direction, and so no width.
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t next = i + 1 < points.size() ? i + 1 : 0;
        if (points.size() > 1 && points[next] == points[i] && (next != 0 || m_polyline.isClosed)) continue;
        points[kept] = points[i];
        widths[kept++] = widths[i];
    }
    if (kept == 0) kept = 1;
    points.resize(kept);
    widths.resize(kept);

    const size_t numSegments = m_polyline.isClosed ? points.size() : points.size() - 1;
    const int width = widths[0].first;
    const bool isTapered =
        points.size() > 1 && std::any_of(widths.begin(), widths.begin() + static_cast<ptrdiff_t>(numSegments),
                                         [&](std::pair<int, int> w) { return w.first != width || w.second != width; });
    if (isTapered) return createTaperedPolyline(layer);

    if (m_polyline.isClosed && width == 0) {
        auto* polygon = static_cast<cdb::polygon*>(m_current->dbCreatePolygon(points, layer));
        if (polygon) polygon->compressPoints();
        return polygon;
    }
    if (m_polyline.isClosed) {
        cdb::compressPoints(points);
        // The two flush ends meet in the middle of the longest segment, where nothing bends; one with a middle of
        // whole units keeps it straight.
        const auto seamOf = [&](size_t i) {
            const cdb::Point a = points[i];
            const cdb::Point b = points[(i + 1) % points.size()];
            const int64_t dx = int64_t{b.x} - a.x;
            const int64_t dy = int64_t{b.y} - a.y;
            const bool isWhole = dx % 2 == 0 && dy % 2 == 0;
            return std::pair(isWhole, dx * static_cast<double>(dx) + dy * static_cast<double>(dy));
        };
        size_t seam = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            if (seamOf(i) > seamOf(seam)) seam = i;
        }
        const cdb::Point a = points[seam];
        const cdb::Point b = points[(seam + 1) % points.size()];
        const cdb::Point middle = cdb::moved(a, (int64_t{b.x} - a.x) / 2, (int64_t{b.y} - a.y) / 2);
        std::rotate(points.begin(), points.begin() + static_cast<ptrdiff_t>(seam + 1), points.end());
        points.insert(points.begin(), middle);
        points.push_back(middle);
    }
    cdb::compressPathPoints(points);
    return m_current->dbCreatePath(points, layer, width, cdb::db_PathStyle::Flush);
}

namespace {

// One straight segment of a polyline whose width changes along it.
struct TaperedSegment {
    TaperedSegment(cdb::Point from, cdb::Point to, std::pair<int, int> widths)
        : start(cdb::toPointF(from)), end(cdb::toPointF(to)), halfStart(widths.first / 2.0),
          halfEnd(widths.second / 2.0)
    {
        const double length = std::hypot(end.x - start.x, end.y - start.y);
        along = (end + start * -1) * (1 / length);
        left = {-along.y, along.x};
    }

    // `side` is 1 for the left edge, -1 for the right one.
    cdb::PointF startCorner(int side) const { return start + left * (side * halfStart); }
    cdb::PointF endCorner(int side) const { return end + left * (side * halfEnd); }

    cdb::PointF start;
    cdb::PointF end;
    double halfStart;
    double halfEnd;
    cdb::PointF along;
    cdb::PointF left;
};

cdb::Point rounded(cdb::PointF p)
{
    return {cppClampToInt(std::round(p.x)), cppClampToInt(std::round(p.y))};
}

// Where the lines through a, b and through c, d cross; nothing when they don't.
std::optional<cdb::PointF> crossing(cdb::PointF a, cdb::PointF b, cdb::PointF c, cdb::PointF d)
{
    const cdb::PointF ab = b + a * -1;
    const cdb::PointF cd = d + c * -1;
    const double denominator = ab.x * cd.y - ab.y * cd.x;
    if (std::abs(denominator) < 1e-12) return std::nullopt;
    const double s = ((c.x - a.x) * cd.y - (c.y - a.y) * cd.x) / denominator;
    return a + ab * s;
}

// What fills the outside of a bend between two segments: up to a right angle the mitre, beyond it a square, as the
// paths of the database do.
std::vector<cdb::Point> bendBetween(const TaperedSegment& in, const TaperedSegment& out)
{
    const double sine = in.along.x * out.along.y - in.along.y * out.along.x;
    const double cosine = in.along.x * out.along.x + in.along.y * out.along.y;
    if (std::abs(sine) < 1e-9) return {};
    const int outside = sine > 0 ? -1 : 1;
    const cdb::PointF arrival = in.endCorner(outside);
    const cdb::PointF departure = out.startCorner(outside);
    std::vector<cdb::Point> fill{rounded(in.end), rounded(arrival)};
    const std::optional<cdb::PointF> mitre =
        crossing(in.startCorner(outside), arrival, departure, out.endCorner(outside));
    const double reach = 2 * std::max(in.halfEnd, out.halfStart);
    if (cosine >= 0 && mitre && std::hypot(mitre->x - in.end.x, mitre->y - in.end.y) <= reach) {
        fill.push_back(rounded(*mitre));
    } else if (cosine < 0) {
        fill.push_back(rounded(arrival + in.along * in.halfEnd));
        fill.push_back(rounded(departure + out.along * -out.halfStart));
    }
    fill.push_back(rounded(departure));
    return fill;
}

} // namespace

// Each segment becomes a polygon of its own, and so does the outside of each bend.
const cdb::shape* io_DxfIn::createTaperedPolyline(short layer)
{
    const std::vector<cdb::Point>& points = m_polyline.points;
    std::vector<TaperedSegment> segments;
    const size_t numSegments = m_polyline.isClosed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < numSegments; ++i)
        segments.emplace_back(points[i], points[(i + 1) % points.size()], m_polyline.widths[i]);

    std::vector<std::vector<cdb::Point>> pieces;
    for (size_t i = 0; i < segments.size(); ++i) {
        const TaperedSegment& segment = segments[i];
        pieces.push_back({rounded(segment.startCorner(-1)), rounded(segment.endCorner(-1)),
                          rounded(segment.endCorner(1)), rounded(segment.startCorner(1))});
        if (i > 0 || m_polyline.isClosed)
            pieces.push_back(bendBetween(segments[(i + segments.size() - 1) % segments.size()], segment));
    }
    const cdb::shape* created = nullptr;
    for (std::vector<cdb::Point>& piece : pieces) {
        cdb::compressPoints(piece);
        if (piece.size() < 3 || cdb::doubleArea(piece) == 0) continue;
        created = m_current->dbCreatePolygon(piece, layer);
        if (!created) return nullptr;
    }
    return created;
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
    if (!turns) m_errors.error("Unsupported orientation %f for text %s\n", angle, text.c_str());
    m_current->dbCreateLabel(*origin, text, cdb::makeOrient(turns.value_or(0), false), height, align, cdb::kLabelLayer);
}

void io_DxfIn::addHatch(const DL_HatchData& data)
{
    if (m_current && !m_record.fault) m_hatchSolid = data.solid || cppEqualsNoCase(data.pattern, "SOLID");
}
