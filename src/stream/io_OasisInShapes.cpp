// Shapes, labels and properties.

#include "stream/io_OasisIn.h"
#include "stream/streamGeometry.h"

#include <cinttypes>

using cdb::db_PathStyle;
using oa::Delta;

namespace {

// `count` is 3 or 4, or 0 for an unknown type; points from `count` on are filler and must not be
// used as corners.
struct Corners {
    size_t count;
    std::array<Delta, 4> points;
};

// The standard's table, counter-clockwise. No corners for an unknown type.
Corners ctrapezoidCorners(unsigned type, int64_t w, int64_t h)
{
    // The sides come in as int64_t, so that w - h can go below zero and 2 * w cannot wrap as it
    // could in unsigned arithmetic.
    const auto four = [](Delta a, Delta b, Delta c, Delta d) { return Corners{4, {a, b, c, d}}; };
    const auto three = [](Delta a, Delta b, Delta c) { return Corners{3, {a, b, c}}; };
    switch (type) {
    // With w = 10 and h = 4 this gives (0,0), (10,0), (6,4), (0,4): the right side leans in by the
    // height, which makes it a 45 degree edge.
    case 0: return four({0, 0}, {w, 0}, {w - h, h}, {0, h});
    case 1: return four({0, 0}, {w - h, 0}, {w, h}, {0, h});
    case 2: return four({0, 0}, {w, 0}, {w, h}, {h, h});
    case 3: return four({h, 0}, {w, 0}, {w, h}, {0, h});
    case 4: return four({0, 0}, {w, 0}, {w - h, h}, {h, h});
    case 5: return four({h, 0}, {w - h, 0}, {w, h}, {0, h});
    case 6: return four({0, 0}, {w - h, 0}, {w, h}, {h, h});
    case 7: return four({h, 0}, {w, 0}, {w - h, h}, {0, h});
    case 8: return four({0, 0}, {w, 0}, {w, h - w}, {0, h});
    case 9: return four({0, 0}, {w, 0}, {w, h}, {0, h - w});
    case 10: return four({0, 0}, {w, w}, {w, h}, {0, h});
    case 11: return four({0, w}, {w, 0}, {w, h}, {0, h});
    case 12: return four({0, 0}, {w, w}, {w, h - w}, {0, h});
    case 13: return four({0, w}, {w, 0}, {w, h}, {0, h - w});
    case 14: return four({0, 0}, {w, w}, {w, h}, {0, h - w});
    case 15: return four({0, w}, {w, 0}, {w, h - w}, {0, h});
    // From here to type 23 one side sets the whole triangle: h for types 20 and 21, w for the
    // others. Type 25 is likewise a square of side w.
    case 16: return three({0, 0}, {w, 0}, {0, w});
    case 17: return three({0, 0}, {w, w}, {0, w});
    case 18: return three({0, 0}, {w, 0}, {w, w});
    case 19: return three({w, 0}, {w, w}, {0, w});
    case 20: return three({0, 0}, {2 * h, 0}, {h, h});
    case 21: return three({h, 0}, {2 * h, h}, {0, h});
    case 22: return three({0, 0}, {w, w}, {0, 2 * w});
    case 23: return three({w, 0}, {w, 2 * w}, {0, w});
    case 24: return four({0, 0}, {w, 0}, {w, h}, {0, h});
    case 25: return four({0, 0}, {w, 0}, {w, w}, {0, w});
    default: return {};
    }
}

// Corners as offsets from the lower left of the w by h bounding box. The sign of `a` and of `b`
// tells which end of a slanted side is pulled inwards; the other end stays on the box.
std::array<Delta, 4> trapezoidCorners(int64_t w, int64_t h, int64_t a, int64_t b, bool vertical)
{
    const auto above0 = [](int64_t value) { return std::max<int64_t>(value, 0); };
    // With w = 4, h = 10, a = 2 and b = -3: (0,2), (4,0), (4,10), (0,7).
    if (vertical) return {{{0, above0(a)}, {w, above0(-a)}, {w, h - above0(b)}, {0, h - above0(-b)}}};
    // With w = 10, h = 4, a = 2 and b = -3: (0,0), (10,0), (7,4), (2,4).
    return {{{above0(-a), 0}, {w - above0(b), 0}, {w - above0(-b), h}, {above0(a), h}}};
}

// Flush is tested first, so a path of zero width without extensions is Flush and not HalfWidth.
// For a half width of 5, extensions 5 and 5 give HalfWidth, 5 and 0 give Variable.
db_PathStyle styleOf(int halfWidth, int startExt, int endExt)
{
    if (startExt == 0 && endExt == 0) return db_PathStyle::Flush;
    return startExt == halfWidth && endExt == halfWidth ? db_PathStyle::HalfWidth : db_PathStyle::Variable;
}

void listProperty(const char* name, const oaModalPropList& values)
{
    db::msgNoPrompt("# Property %s values ( ", name);
    for (const oaPropValue& value : values.value()) {
        if (value.isInteger())
            db::msgNoPrompt("%" PRId64 " ", value.integer);
        else if (value.type == oaPropValue::Type::Real)
            db::msgNoPrompt("%f ", value.real);
        else
            db::msgNoPrompt("%s ", value.text.c_str());
    }
    db::msgNoPrompt(" ) ignored\n");
}

} // namespace

void io_OasisIn::oaText(const char* text, unsigned textlayer, unsigned texttype, int x, int y)
{
    // A negative layer means that the record makes no object. The test for it can wait, but
    // inRange() has to be asked after the scaling, which is what may set the mark.
    const short on = beginShape(textlayer, texttype);
    const cdb::Point origin = scaledPoint(x, y);
    if (on < 0 || !inRange()) return;
    m_lastObj =
        m_cellView->dbCreateLabel(origin, caseConverted(text), cdb::orient_t::R0, 1.0, cdb::db_TextAlign::Centre, on);
}

void io_OasisIn::oaRectangle(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h)
{
    const short on = beginShape(layer, datatype);
    const cdb::Point corner = scaledPoint(x, y);
    // Sides are kept in 64 bits until they are added to the corner: 2000000000 + 1000000000 does
    // not fit an int, and narrowed() then marks the record instead of letting the sum wrap.
    const int64_t width = scaledSide(w);
    const int64_t height = scaledSide(h);
    const cdb::Rect box(corner, {narrowed(corner.x + width), narrowed(corner.y + height)});
    if (on < 0 || !inRange()) return;
    // Tests the scaled sides, so a side that scaling brings down to zero counts too. The rectangle
    // is created all the same.
    if (warnDegenerate && (width == 0 || height == 0)) {
        m_rectangleWarnings.warn("Rectangle with zero width/height (%d/%d) on layer %d in cell %s at (%d %d)\n",
                                 cppClampToInt(width), cppClampToInt(height), layer, cellName(), x, y);
    }
    m_lastObj = m_cellView->dbCreateRect(box, on);
}

// Fills m_points, the one buffer that polygons, paths and trapezoids share; its contents last only
// until the next of these records. `xs` and `ys` must each hold n values.
void io_OasisIn::takePoints(unsigned n, const int* xs, const int* ys)
{
    m_points.resize(n);
    std::transform(xs, xs + n, ys, m_points.begin(), [](int x, int y) { return cdb::Point(x, y); });
    // Without scale or offset the copied points are final, and the second pass is spared. A new
    // term in scaledPoint has to be tested here as well, or it would be passed over for polygons
    // and paths.
    if (scaleFactor != 1.0 || m_unitScale != 1.0 || coordOffset != cdb::Point()) scalePoints();
}

void io_OasisIn::scalePoints()
{
    for (cdb::Point& point : m_points) point = scaledPoint(point.x, point.y);
}

void io_OasisIn::oaPolygon(unsigned layer, unsigned datatype, unsigned n, int* xs, int* ys)
{
    const short on = beginShape(layer, datatype);
    takePoints(n, xs, ys);
    if (on < 0 || !inRange()) return;
    // Counts the points as the file gave them, before compressPoints can remove some. The record
    // goes on to dbCreatePolygon even so, and n may be 0, hence the guard on m_points[0].
    if (warnDegenerate && n <= 2) {
        const cdb::Point first = n == 0 ? cdb::Point() : m_points[0];
        m_polygonWarnings.warn("Polygon with %d points on layer %d in cell %s at (%d %d)\n", n, layer, cellName(),
                               first.x, first.y);
    }
    cdb::compressPoints(m_points);
    m_lastObj = m_cellView->dbCreatePolygon(m_points, on);
}

void io_OasisIn::oaPath(unsigned layer, unsigned datatype, unsigned halfwidth, int startExt, int endExt, unsigned n,
                        int* xs, int* ys)
{
    const short on = beginShape(layer, datatype);
    takePoints(n, xs, ys);
    const int halfWidth = scaled(halfwidth);
    // The full width is doubled in 64 bits, as a half width that fits an int may not fit when
    // doubled: 1500000000 gives 3000000000, which narrowed() marks.
    cdb::stroke pen{narrowed(int64_t{2} * halfWidth), db_PathStyle::Flush, scaled(startExt), scaled(endExt)};
    // The style is derived from scaled values on both sides, since styleOf compares the extensions
    // with the half width for equality.
    pen.style = styleOf(halfWidth, pen.beginExt, pen.endExt);
    if (on < 0 || !inRange()) return;

    const cdb::Point first = n == 0 ? cdb::Point() : m_points[0];
    if (warnDegenerate && n < 2) {
        m_pathWarnings.warn("Path with %d points found on layer %d in %s at (%d %d)\n", n, layer, cellName(), first.x,
                            first.y);
    } else if (warnDegenerate && n == 2 && m_points[1] == first) {
        m_colinearPathWarnings.warn("Path with 2 colinear vertices at (%d %d) on layer %d in cell %s\n", first.x,
                                    first.y, layer, cellName());
    }
    createPath(on, pen);
}

// Turns the scaled points in m_points into the kind of object that pathMode asks for. Rectangles
// and segments need two points on an axis; other paths leave the switch by `break` and become a
// path object.
void io_OasisIn::createPath(short layer, const cdb::stroke& pen)
{
    const bool vertical = m_points.size() == 2 && m_points[0].x == m_points[1].x;
    const bool horizontal = m_points.size() == 2 && m_points[0].y == m_points[1].y;
    switch (pathMode) {
    case gdsPathConv::Rectangle:
        // Equal flags mean a slanted path or one without exactly two points (both false), or two
        // points that coincide (both true). Neither has a direction from which to build a
        // rectangle.
        if (vertical == horizontal) break;
        if (const auto box = pathRectangle(m_points[0], m_points[1], pen.width / 2, pen.beginExt, pen.endExt))
            m_lastObj = m_cellView->dbCreateRect(box->normalised(), layer);
        else
            reportOutOfRange();
        return;
    case gdsPathConv::Segment: {
        // Two coinciding points set both flags and pass this test, unlike the one for rectangles;
        // the choice below then makes them a vertical segment.
        if (!vertical && !horizontal) break;
        // Only a Variable pen hands on its own extensions. For the other styles those of a default
        // stroke are passed.
        const cdb::stroke ends = pen.style == db_PathStyle::Variable ? pen : cdb::stroke();
        const auto create = [&](auto segment) {
            m_lastObj = (m_cellView->*segment)(m_points[0], m_points[1], layer, nullptr, pen.width, pen.style,
                                               ends.beginExt, ends.endExt);
        };
        return vertical ? create(&cdb::cellView::dbCreateVSeg) : create(&cdb::cellView::dbCreateHSeg);
    }
    case gdsPathConv::Path: cdb::compressPathPoints(m_points); break;
    default: return;
    }
    m_lastObj = m_cellView->dbCreatePath(m_points, layer, pen.width, pen.style, pen.beginExt, pen.endExt);
}

void io_OasisIn::createFromCorners(short layer, int x, int y, std::span<const Delta> corners)
{
    m_points.clear();
    // The corner is added before scaling, so two shapes that share a corner in the file get the
    // same scaled point, however it is rounded.
    for (const Delta corner : corners) m_points.push_back(scaledPoint(x + corner.x, y + corner.y));
    if (inRange()) m_lastObj = m_cellView->dbCreatePolygon(m_points, layer);
}

void io_OasisIn::oaTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h, int deltaA,
                             int deltaB, bool vertical)
{
    const short on = beginShape(layer, datatype);
    // Can return at once, as nothing has been scaled yet; createFromCorners does the scaling and
    // asks inRange() itself.
    if (on < 0) return;
    if (warnDegenerate && (w == 0 || h == 0)) {
        m_trapezoidWarnings.warn("Trapezoid with zero width/height (%d/%d) on layer %d in cell %s\n", w, h, layer,
                                 cellName());
    }
    createFromCorners(on, x, y, trapezoidCorners(w, h, deltaA, deltaB, vertical));
}

void io_OasisIn::oaCTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h, unsigned type)
{
    const short on = beginShape(layer, datatype);
    if (on < 0) return;
    if (warnDegenerate && (w == 0 || h == 0)) {
        m_ctrapezoidWarnings.warn("CTrapezoid with zero width/height (%d/%d) on layer %d in cell %s\n", w, h, layer,
                                  cellName());
    }
    const Corners corners = ctrapezoidCorners(type, w, h);
    // Reported whether or not warnDegenerate is set, because here the shape is dropped and not
    // just odd.
    if (corners.count == 0) return m_ctrapezoidWarnings.warn("Invalid CTrapezoid type %d!\n", type);
    // The span ends at `count`, which keeps the unused fourth point of a triangle from becoming a
    // corner at (x, y).
    createFromCorners(on, x, y, {corners.points.data(), corners.count});
}

void io_OasisIn::oaCircle(unsigned layer, unsigned datatype, int x, int y, unsigned r)
{
    const short on = beginShape(layer, datatype);
    const cdb::Point centre = scaledPoint(x, y);
    const int radius = scaled(r);
    // Centre and radius can each fit where the edge of the circle does not. Setting the mark lets
    // inRange() refuse the circle as it does any other shape.
    if (!ellipseFits(centre, radius, radius)) m_outOfRange = true;
    if (on >= 0 && inRange())
        m_lastObj = m_cellView->dbCreateCircle(centre, radius, on, cdb::ellipse::kDefaultSegments);
}

// A property belongs to whatever m_lastObj points to: the last object created, or the cell view
// before there is one. Those that cannot be kept are counted through dropProperty, while standard
// ones without a use here pass silently.
void io_OasisIn::oaProperty(const char* name, const oaModalPropList* values, bool isStandard)
{
    if (m_skipCell) return;
    const cppText property(name);
    if (isVerbose() && property != "S_CELL_OFFSET") listProperty(name, *values);

    // Some writers leave the mark of a standard property off, but its name tells it.
    isStandard = isStandard || property.starts_with("S_");
    const char* text = values->getStringProp();
    if (!m_lastObj) {
        if (property == "S_TOP_CELL" && text) topCellName = text;
        // The properties of a shape that was skipped go with it; those of the file are dropped.
        else if (!isStandard && !m_cellView)
            dropProperty(property);
    } else if (property == "S_GDS_PROPERTY") {
        // Needs an integer, the attribute number, and a string, its value. If either is missing,
        // the number is negative or gdsProperty refuses, the property is dropped, under its number
        // when it has one.
        const int64_t* attribute = values->getIntegerProp();
        if (!attribute || !text || *attribute < 0 || !gdsProperty(*attribute, text))
            dropProperty(property, attribute ? std::optional(*attribute) : std::nullopt);
    } else if (!isStandard) {
        dropProperty(property);
    }
}

// Returns false for a property that has no place on the object, and oaProperty then counts it as
// dropped.
bool io_OasisIn::gdsProperty(int64_t attribute, const char* text)
{
    // No object has been created in this cell yet. This has to be ruled out before layer() is
    // asked.
    if (m_lastObj == m_cellView) return false;
    if (m_lastObj->layer() == cdb::kInstanceLayer) {
        if (attribute != instNameAttr) return false;
        // The layer test above is what permits the cast.
        static_cast<cdb::inst*>(m_lastObj)->instName(text);
    } else if (attribute == netNameAttr) {
        m_lastObj->setNet(m_cellView->dbCreateNet(text));
    } else if (attribute == devNameAttr) {
        m_lastObj->dbAddProp("devName", std::string(text));
    } else {
        return false;
    }
    return true;
}

void io_OasisIn::dropProperty(cppText name, std::optional<int64_t> attribute)
{
    // Counts every drop, while the sets keep each kind once: five drops of one name add five here
    // and one name to the list.
    ++m_droppedProperties;
    if (attribute) {
        m_droppedAttributes.insert(*attribute);
    } else if (!m_droppedNames.contains(name)) {
        m_droppedNames.emplace(name);
    }
}

void io_OasisIn::reportDroppedProperties() const
{
    std::vector<std::string> kinds(m_droppedNames.begin(), m_droppedNames.end());
    // Numbers are listed beside the names, so attribute 5 appears as "S_GDS_PROPERTY 5".
    for (const int64_t attribute : m_droppedAttributes) kinds.push_back("S_GDS_PROPERTY " + std::to_string(attribute));
    warnDroppedProperties(m_droppedProperties, kinds, "name");
}
