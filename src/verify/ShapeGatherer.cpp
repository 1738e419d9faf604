/*
 * Counts one layer's shapes through the hierarchy of a cellView and flattens them into polygons in
 * an edge layer. The constructor does the counting, and its totals let addShapes reserve room and
 * let processInst pass over masters that have nothing to give. A shape is turned into points,
 * often in m_points, mapped into m_ring and handed to addRing, which filters duplicates unless the
 * run is tiled. Both buffers are reused from shape to shape, so a ring has to be added before the
 * next one is mapped.
 */
#include "verify/ShapeGatherer.h"

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "verify/Hierarchy.h"

#include <climits>
#include <cmath>

namespace verify {

using cdb::ObjType;
using cdb::Point;
using cdb::Rect;

namespace {

// Bounds only the room reserved in advance; more shapes than this can still be added.
constexpr unsigned kMaxExpectedShapes = 1U << 24;
constexpr unsigned kDefaultEllipsePoints = 256;
// What a scale such as 0.1, which a double can't hold, may be off by without having rounded anything.
constexpr double kScaleTolerance = 1e-5;

template <class Visit>
void forEachShape(const cdb::cellView& cv, short layer, Visit visit)
{
    for (cdb::figure* object : cv.objectsOn(layer)) visit(*object);
}

const char* vertexWord(size_t count)
{
    return count == 1 ? "vertex" : "vertices";
}

// The database leaves an instance unbound rather than close a cycle.
bool isRecursive(const cdb::inst& unbound)
{
    // A library name that is not found falls back on the library of the cellView that holds the
    // instance.
    const cdb::library* named = db::getLibByName(unbound.libName());
    const cdb::library* lib = named ? named : unbound.owner()->lib();
    const cdb::cellView* master = lib->dbFindCellViewByName(unbound.cellName(), unbound.viewName());
    return master && unbound.owner()->wouldRecurse(master);
}

} // namespace

int manufacturingGrid(const cdb::cellView& cv)
{
    return cv.tech()->gridInDbu(cv.dbuPerUU());
}

ShapeGatherer::ShapeGatherer(cdb::cellView* cv, const LayerRef& layer, const Options& options)
    : m_top(cv), m_layer(layer), m_options(options)
{
    if (!options.hierarchical) {
        // Only the top gets an entry here, which is all that shapesForCell needs; processInst,
        // which looks up masters, is not reached without the hierarchy.
        m_contents[cv].shapes = static_cast<double>(getShapesOnLayer(*cv));
        return;
    }
    // Masters have to come before the cellViews that place them, because at() throws for a master
    // that has no entry yet.
    for (const cdb::cellView* current : bottomUp(cv)) {
        Contents contents{static_cast<double>(getShapesOnLayer(*current))};
        for (const cdb::inst* instance : current->instances()) {
            const Contents below = instance->masterBound() ? m_contents.at(instance->getMaster()) : Contents{0, true};
            // An instance with 12 elements of a master that holds 5 shapes adds 60, without
            // visiting the elements.
            contents.shapes += static_cast<double>(numElements(*instance)) * below.shapes;
            // The flag passes up through the levels, so that addShapes can find its way down to an
            // unbound instance even where there are no shapes.
            contents.unbound = contents.unbound || below.unbound;
        }
        // Nested arrays multiply quickly. The sum is kept in a double and capped at each level, so
        // that the conversion in shapesForCell stays within an unsigned.
        contents.shapes = std::min<double>(contents.shapes, UINT_MAX);
        m_contents[current] = contents;
    }
}

unsigned ShapeGatherer::shapesForCell() const
{
    return static_cast<unsigned>(m_contents.at(m_top).shapes);
}

std::vector<cdb::mpp::Part> ShapeGatherer::partsOf(const cdb::cellView& cv, const cdb::figure& object,
                                                   short layer) const
{
    const auto& wire = static_cast<const cdb::mpp&>(object);
    const auto isOnLayer = [layer](const auto& part) { return part.layer == layer; };
    // The rule's layers are looked at first, which spares making polygons for a wire that has none
    // on this layer.
    if (std::none_of(wire.rule().layers.begin(), wire.rule().layers.end(), isOnLayer)) return {};
    // A tiled run uses one grid for the wires of all masters; otherwise the grid is that of the
    // cellView that holds the wire.
    const int grid = m_options.tileGrid.value_or(manufacturingGrid(cv));
    std::vector<cdb::mpp::Part> parts = wire.createPolygons(grid, grid);
    std::erase_if(parts, std::not_fn(isOnLayer));
    return parts;
}

// This has to count whatever addAllLppShapes would add: a master whose total is 0 is not entered
// for its shapes.
size_t ShapeGatherer::getShapesOnLayer(const cdb::cellView& cv) const
{
    const short layer = m_layer.numberIn(cv);
    if (layer == cdb::kNoLayer) return 0;
    size_t count = 0;
    forEachShape(cv, layer, [&](const cdb::figure& object) { count += object.objType() != ObjType::Label; });
    // A via counts once for each of its boxes on the layer, so one with two such boxes adds 2.
    for (const cdb::figure* object : cv.objectsOn(cdb::kViaInstLayer)) {
        for (const cdb::viaLayer& entry : static_cast<const cdb::viaInst*>(object)->getVia()->layers())
            count += entry.layer == layer;
    }
    for (const cdb::figure* object : cv.objectsOn(cdb::kMppLayer)) count += partsOf(cv, *object, layer).size();
    return count;
}

unsigned ShapeGatherer::addShapes(geom_EdgeLayer& target)
{
    // A total that was capped at UINT_MAX also ends up here, so the cap never passes for a true
    // count.
    if (shapesForCell() > INT_MAX) cppRaise(cppFormat("Too many shapes on layer %s\n", m_layer.name));
    m_target = &target;
    m_count = 0;
    const unsigned expected = std::min(shapesForCell(), kMaxExpectedShapes);
    target.reserve(expected);
    // The filter refers to the target, which belongs to the caller, so it is made for each call
    // and dropped before the return.
    if (!isTiled()) m_dedup.emplace(target, expected);
    addAllLppShapes(*m_top, {});
    if (m_options.hierarchical) {
        // The first callback decides whether a master is entered, the second adds the master's own
        // shapes under the placement.
        forEachPlacement(
            *m_top, [this](const cdb::inst& instance, const cdb::transform&) { return processInst(instance); },
            [this](const cdb::cellView& master, const cdb::transform& map) { addAllLppShapes(master, map); });
    }
    m_dedup.reset();
    return m_count;
}

// Whether the master is worth entering, for its shapes or for the messages about its instances.
bool ShapeGatherer::processInst(const cdb::inst& instance)
{
    if (instance.masterBound()) {
        const Contents& contents = m_contents.at(instance.getMaster());
        return contents.shapes > 0 || contents.unbound;
    }
    // Recursion is reported for either tool. A missing master is reported for Boolean, and for
    // Compare only in a tiled run when the instance lies directly in the top.
    if (isRecursive(instance))
        m_messages.error("Recursive placement involving cell %s!\n", instance.cellName().c_str());
    else if (m_options.tool == Tool::Boolean || (isTiled() && instance.owner() == m_top))
        m_messages.error("Instance %s has no master %s!\n", instance.name().c_str(), instance.cellName().c_str());
    return false;
}

void ShapeGatherer::addAllLppShapes(const cdb::cellView& cv, const cdb::transform& map)
{
    const short layer = m_layer.numberIn(cv);
    if (layer < 0 || layer > cdb::kFirstReservedLayer) return;
    forEachShape(cv, layer, [&](cdb::figure& object) { addShape(object, map); });
    for (const cdb::figure* object : cv.objectsOn(cdb::kViaInstLayer)) {
        const auto* placed = static_cast<const cdb::viaInst*>(object);
        for (const cdb::viaLayer& entry : placed->getVia()->layers()) {
            if (entry.layer == layer) addBox(entry.box, map * placed->placement());
        }
    }
    for (const cdb::figure* object : cv.objectsOn(cdb::kMppLayer)) {
        for (const cdb::mpp::Part& part : partsOf(cv, *object, layer)) {
            // A part that can't be mapped is left out alone; the wire's other parts are still
            // added. Compressing comes after the mapping, since rounding scaled points can make
            // neighbours fall together.
            if (!mapRing("polygon", part.points, map)) continue;
            cdb::compressPoints(m_ring);
            addRing(m_ring);
        }
    }
}

void ShapeGatherer::addShape(cdb::figure& object, const cdb::transform& map)
{
    const ObjType type = object.objType();
    if (type == ObjType::Label) return;
    // A path leaves before the test of the box, because addPath tests the extent of the outline it
    // creates.
    if (type == ObjType::Path) return addPath(static_cast<const cdb::path&>(object), map);

    const Rect box = object.bBox();
    if (!hasExtent(box)) return;
    switch (type) {
    case ObjType::Rectangle:
    case ObjType::HSeg:
    case ObjType::VSeg: return addBox(box, map);
    case ObjType::Polygon: return addPolygon(static_cast<const cdb::polygon&>(object), map);
    case ObjType::Ellipse: return addEllipse(static_cast<cdb::ellipse&>(object), map);
    default:
        if (isTiled()) m_messages.warn("Ignoring shape type %s\n", object.objName());
    }
}

void ShapeGatherer::addPath(const cdb::path& wire, const cdb::transform& map)
{
    wire.createPolygon(m_points);
    if (!hasExtent(cdb::boundingBox(m_points)) || wire.width() <= 0) return;
    // The outline is tested as well as the centre line: half the width can carry it past the limit
    // when the stored points are in range.
    if (m_options.tool == Tool::Compare && !(keepsOffLimits("path", wire.points()) && keepsOffLimits("path", m_points)))
        return;
    if (!mapRing("path", m_points, map)) return;
    cdb::compressPoints(m_ring);
    // Two points are enough for a path, where addPolygon asks for three.
    if (m_ring.size() > 1) return addRing(m_ring);
    m_messages.warn("Skipping path with %zu %s at (%d %d)\n", m_ring.size(), vertexWord(m_ring.size()),
                    wire.points()[0].x, wire.points()[0].y);
}

void ShapeGatherer::addPolygon(const cdb::polygon& shape, const cdb::transform& map)
{
    const std::span<const Point> points = shape.points(m_points);
    if (m_options.tool == Tool::Compare && !isTiled() && !keepsOffLimits("polygon", points)) return;
    if (!mapRing("polygon", points, map)) return;
    cdb::compressPoints(m_ring);
    if (m_ring.size() > 2) return addRing(m_ring);
    m_messages.warn("Skipping polygon with %zu %s at (%d %d)\n", m_ring.size(), vertexWord(m_ring.size()), points[0].x,
                    points[0].y);
}

void ShapeGatherer::addEllipse(cdb::ellipse& shape, const cdb::transform& map)
{
    // hasExtent lets through a box that is flat in one direction, so a single zero radius has to
    // be caught here.
    if (shape.xRadius() == 0 || shape.yRadius() == 0)
        return m_messages.warn("Skipping ellipse with zero radius at (%d %d)\n", shape.centre().x, shape.centre().y);
    // The default is stored in the ellipse itself, which is why this method takes it as non-const.
    if (shape.numSegments() == 0) shape.numSegments(kDefaultEllipsePoints);
    shape.createPolygon(m_points, shape.numSegments());
    if (m_options.tool == Tool::Compare && !keepsOffLimits("polygon", m_points)) return;
    if (!mapRing("polygon", m_points, map)) return;
    cdb::compressPoints(m_ring);
    addRing(m_ring);
}

void ShapeGatherer::addBox(const Rect& box, const cdb::transform& map)
{
    if (map.identity && m_options.scale == 1.0)
        addRing(geom_corners(box));
    else if (mapRing("polygon", geom_corners(box), map))
        addRing(geom_corners({m_ring[0], m_ring[2]}));
}

bool ShapeGatherer::hasExtent(const Rect& box) const
{
    // A box fails only when neither side is positive: one of 10 by 0 passes.
    if (box.width() > 0 || box.height() > 0) return true;
    if (isTiled())
        m_messages.warn("Skipping tile shape with zero area at (%d %d)!\n", box.left, box.bottom);
    else if (m_options.tool == Tool::Compare)
        m_messages.warn("Skipping shape with zero area at (%d %d)!\n", box.left, box.bottom);
    else
        m_messages.warn("Skipping shape with zero area with bbox (%d %d) (%d %d)!\n", box.left, box.bottom, box.right,
                        box.top);
    return false;
}

// A coordinate at a limit of 32 bits is taken for one that has overflowed.
bool ShapeGatherer::keepsOffLimits(const char* kind, std::span<const Point> points)
{
    constexpr Rect kSound(INT_MIN + 1, INT_MIN + 1, INT_MAX - 1, INT_MAX - 1);
    const auto bad = std::find_if(points.begin(), points.end(), [&](Point p) { return !kSound.contains(p); });
    if (bad != points.end()) skipBadVertex(kind, points.size(), *bad);
    return bad == points.end();
}

// Fills m_ring.
bool ShapeGatherer::mapRing(const char* kind, std::span<const Point> points, const cdb::transform& map)
{
    if (map.identity && m_options.scale == 1.0) {
        m_ring.assign(points.begin(), points.end());
        return true;
    }
    m_ring.clear();
    bool isExact = true;
    for (const Point p : points) {
        std::optional<Point> mapped = map.checked(p);
        if (mapped && m_options.scale != 1.0) {
            const double x = mapped->x * m_options.scale;
            const double y = mapped->y * m_options.scale;
            mapped = Point(dbRound(x), dbRound(y));
            // With a scale of 0.1, 30 becomes 3 within the tolerance, while 25 becomes 2.5 and is
            // off by 0.5, which makes the shape inexact but keeps it.
            const double error = std::max(std::abs(x - mapped->x), std::abs(y - mapped->y));
            isExact = isExact && error < kScaleTolerance;
            // Rounding alone is off by 0.5 at most, so a larger error means that the scaled value
            // did not fit in a coordinate.
            if (error > 0.5) mapped.reset();
        }
        if (!mapped) {
            // The message gives the vertex as stored, not as mapped. m_ring is left partly filled,
            // so the caller must not use it.
            skipBadVertex(kind, points.size(), p);
            return false;
        }
        m_ring.push_back(*mapped);
    }
    // Counts the shape once, however many of its points were rounded.
    if (!isExact) ++m_numInexact;
    return true;
}

void ShapeGatherer::skipBadVertex(const char* kind, size_t count, Point vertex)
{
    ++m_numInexact;
    m_messages.warn("Skipping %s with %zu vertices with bad vertex (%d %d)\n", kind, count, vertex.x, vertex.y);
}

void ShapeGatherer::addRing(std::span<const Point> ring)
{
    ++m_count;
    // When seen returns false it has noted where this ring will be stored, so the ring must be
    // added before anything else goes into the target.
    if (!m_dedup || !m_dedup->seen(ring)) m_target->AddPolygon(ring);
}

bool hasShapes(cdb::cellView* cv, const LayerRef& layer, bool hierarchical)
{
    return ShapeGatherer(cv, layer, {.hierarchical = hierarchical}).shapesForCell() > 0;
}

} // namespace verify
