// The calls that create shapes and instances.

#include "platform/cdb/cdb.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace cdb {

namespace {

// The layers of instances, via instances and multi-part paths hold nothing else, and walkers rely on that.
bool holdsPlainShapes(short layer)
{
    return layer >= 0 && layer < kLayerCount && layer != kInstanceLayer && layer != kViaInstLayer && layer != kMppLayer;
}

bool hasPoints(std::span<const Point> points, size_t least)
{
    // The upper bound refuses a list longer than a pointList may hold before anything is made.
    return points.size() >= least && points.size() <= pointList::kMaxPoints;
}

int magnitude(int value)
{
    // The most negative int has no positive counterpart, so the sign is dropped in 64 bits:
    // -2147483648 becomes 2147483648, which must then be clamped, while -5 simply becomes 5.
    return cppClampToInt(std::abs(int64_t{value}));
}

bool isBox(std::span<const Point> p)
{
    // Points 0 and 2 must be opposite corners, and the two cases are the two directions round the
    // box. (0,0), (10,0), (10,5), (0,5) meets the first case; with points 1 and 3 exchanged it
    // meets the second.
    return p.size() == 4 && ((p[1] == Point(p[2].x, p[0].y) && p[3] == Point(p[0].x, p[2].y)) ||
                             (p[1] == Point(p[0].x, p[2].y) && p[3] == Point(p[2].x, p[0].y)));
}

} // namespace

// Each create either makes its object whole or, when memory runs out, leaves the cellView as it was.

template <class Shape, class... Arguments>
Shape* cellView::addShape(short layer, Arguments&&... arguments)
{
    // An lpp opened here stays, empty, if the shape cannot be made; getLpp() and lpps() pass over
    // empty ones, so callers do not see it.
    lpp& pair = openLpp(layer);
    // Marking the boxes may fail, and is harmless for a shape that is not made after all.
    figuresChanged();
    return pair.create<Shape>(std::forward<Arguments>(arguments)...);
}

rectangle* cellView::dbCreateRect(const Rect& box, short layer)
{
    return holdsPlainShapes(layer) && box != Rect() ? addShape<rectangle>(layer, box, layer) : nullptr;
}

shape* cellView::dbCreatePolygon(std::span<const Point> ring, short layer, bool rectIfPossible)
{
    if (!holdsPlainShapes(layer) || !hasPoints(ring, 3)) return nullptr;
    // isBox() has shown that these two points are opposite corners, so they alone give the box.
    if (rectIfPossible && isBox(ring)) return addShape<rectangle>(layer, Rect(ring[0], ring[2]), layer);
    return addShape<polygon>(layer, ring, layer);
}

path* cellView::dbCreatePath(std::span<const Point> centreLine, short layer, int width, db_PathStyle style,
                             int beginExt, int endExt)
{
    if (!holdsPlainShapes(layer) || !hasPoints(centreLine, 1)) return nullptr;
    // Only the width loses its sign; the extensions are passed on as given.
    return addShape<path>(layer, centreLine, layer, stroke{magnitude(width), style, beginExt, endExt});
}

line* cellView::dbCreateLine(std::span<const Point> points, short layer)
{
    return holdsPlainShapes(layer) && hasPoints(points, 2) ? addShape<line>(layer, points, layer) : nullptr;
}

template <class Segment>
Segment* cellView::addSegment(Point from, Point to, short layer, net* onNet, stroke pen)
{
    if (!holdsPlainShapes(layer)) return nullptr;
    // Segments are stored with the lesser end first, and the extensions change places with the
    // ends. From (10,0) to (0,0) with extensions 3 and 0 is stored as (0,0) to (10,0) with 0 and
    // 3.
    if (to < from) {
        std::swap(from, to);
        std::swap(pen.beginExt, pen.endExt);
    }
    // The parameters are entered in the library after the swap, so they carry the extensions in
    // their stored order, and before the shape is made, so a failure there leaves no shape behind.
    Segment* created = addShape<Segment>(layer, from, to, m_lib->addSegParam({layer, pen}));
    // The net is joined last, and a failure destroys the segment again, so the caller is not left
    // with one that lacks its net.
    try {
        created->setNet(onNet);
    } catch (...) {
        findLpp(layer)->destroy(created);
        throw;
    }
    return created;
}

HSeg* cellView::dbCreateHSeg(Point from, Point to, short layer, net* onNet, int width, db_PathStyle style, int beginExt,
                             int endExt)
{
    // Ends that coincide pass this test and the one in dbCreateVSeg(), so a segment of no length
    // can be made either way.
    if (from.y != to.y) return nullptr;
    return addSegment<HSeg>(from, to, layer, onNet, {magnitude(width), style, beginExt, endExt});
}

VSeg* cellView::dbCreateVSeg(Point from, Point to, short layer, net* onNet, int width, db_PathStyle style, int beginExt,
                             int endExt)
{
    if (from.x != to.x) return nullptr;
    return addSegment<VSeg>(from, to, layer, onNet, {magnitude(width), style, beginExt, endExt});
}

label* cellView::dbCreateLabel(Point origin, cppText text, orient_t orient, double height, db_TextAlign align,
                               short layer)
{
    return holdsPlainShapes(layer) ? addShape<label>(layer, origin, text, orient, height, align, layer) : nullptr;
}

ellipse* cellView::dbCreateEllipse(Point centre, int xRadius, int yRadius, short layer, unsigned segments)
{
    if (!holdsPlainShapes(layer)) return nullptr;
    return addShape<ellipse>(layer, centre, magnitude(xRadius), magnitude(yRadius), layer, segments);
}

ellipse* cellView::dbCreateCircle(Point centre, int radius, short layer, unsigned segments)
{
    return dbCreateEllipse(centre, radius, radius, layer, segments);
}

arc* cellView::dbCreateArc(Point centre, int xRadius, int yRadius, double start, double sweep, short layer)
{
    // One test serves for both angles: a sum with an infinity or a NaN in it is not finite.
    if (!holdsPlainShapes(layer) || !std::isfinite(start + sweep)) return nullptr;
    return addShape<arc>(layer, centre, magnitude(xRadius), magnitude(yRadius), start, sweep, layer);
}

mpp* cellView::dbCreateMPP(cppText ruleName, std::span<const Point> centreLine)
{
    const mppRule* rule = m_lib->getMPPRule(ruleName);
    // The layer is fixed, so there is none to check; the rule must be known before it is
    // dereferenced.
    return rule && hasPoints(centreLine, 2) ? addShape<mpp>(kMppLayer, centreLine, *rule) : nullptr;
}

viaInst* cellView::dbCreateViaInst(cppText viaName, Point origin, orient_t orient)
{
    const via* definition = m_lib->getViaByName(viaName);
    return definition ? addShape<viaInst>(kViaInstLayer, definition, origin, orient) : nullptr;
}

template <class Instance, class Bind, class... Arguments>
Instance* cellView::addInstance(cppText name, Bind bind, Arguments&&... arguments)
{
    // A taken name is refused before anything changes. An empty one is not looked up, as it asks
    // for a generated name.
    if (!name.empty() && m_instances.find(name)) return nullptr;
    lpp& pair = openLpp(kInstanceLayer);
    Instance* const created = pair.create<Instance>(this, name, std::forward<Arguments>(arguments)...);
    // Tells the handler whether the name table holds the instance yet, since a failure may come
    // before or after that.
    bool named = false;
    try {
        // The lpp already owns the instance, so the table gets a pointer that does not delete it.
        const auto enterName = [&] {
            return named = m_instances.insert(std::unique_ptr<inst, Borrowed>(created)) != nullptr;
        };
        if (name.empty()) {
            // The counter moves on at each try and is not set back, so a generated name that is
            // already taken is passed over: if 4 is taken, 5 is tried, and the next instance
            // starts at 6.
            do created->generatedName(m_generatedNames++);
            while (!enterName());
        } else {
            CPP_ASSERT(enterName());
        }
        // An instance without a master, bound or named, is no instance: this is the last step that may fail.
        bind(*created);
    } catch (...) {
        // Undoes the steps in reverse. Binding may have counted a use before it failed, and that
        // has to go while the instance still knows its master.
        if (cellView* master = created->getMaster()) dropUse(master);
        if (named) m_instances.erase(created);
        pair.destroy(created);
        throw;
    }
    return created;
}

inst* cellView::dbCreateInst(cppText libName, cppText cellName, cppText viewName, Point origin, orient_t orient,
                             double magnification, cppText name)
{
    // Capturing by reference is enough, because addInstance() calls this before it returns.
    const auto bind = [&](inst& created) { created.setMasterName(libName, cellName, viewName); };
    return addInstance<inst>(name, bind, origin, orient, magnification);
}

inst* cellView::dbCreateInst(cellView* master, Point origin, orient_t orient, double magnification, cppText name)
{
    CPP_CHECK_NULL(master);
    // When setMaster() answers false, the instance still gets the master's three names, so it is
    // not left without a master altogether.
    const auto bind = [master](inst& created) {
        if (!created.setMaster(master))
            created.setMasterName(master->libName(), master->cellName(), master->viewName());
    };
    return addInstance<inst>(name, bind, origin, orient, magnification);
}

array* cellView::dbCreateArray(cppText libName, cppText cellName, cppText viewName, Point origin, orient_t orient,
                               double magnification, const array::Grid& grid, cppText name)
{
    // Counts of 0 are let through: 0 by 5 makes an array, -1 by 5 gives null. Testing first means
    // that a refusal uses up no generated name.
    if (std::min(grid.rows, grid.columns) < 0 || std::max(grid.rows, grid.columns) > array::kMaxCount) return nullptr;
    const auto bind = [&](inst& created) { created.setMasterName(libName, cellName, viewName); };
    return addInstance<array>(name, bind, origin, orient, magnification, grid);
}

} // namespace cdb
