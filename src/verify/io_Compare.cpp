// The comparison of one pair of layers, and what the entries share.

#include "verify/io_Compare.h"

#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "verify/Hierarchy.h"
#include "verify/PolygonReporter.h"
#include "verify/ShapeGatherer.h"

using verify::LayerNames;
using verify::ShapeGatherer;

namespace {

cdb::Rect scaled(const cdb::Rect& box, double ratio)
{
    if (box.isEmpty()) return box;
    return {cdb::Point(dbRound(box.left * ratio), dbRound(box.bottom * ratio)),
            cdb::Point(dbRound(box.right * ratio), dbRound(box.top * ratio))};
}

// The name of a missing master and where it stands in the top cell, in user units.
// An array is told by its counts and by three of its elements.
using UnboundPlacement = std::pair<std::string, std::vector<double>>;

std::map<UnboundPlacement, std::string> unboundPlacements(cdb::cellView& top)
{
    std::unordered_set<const cdb::cellView*> incomplete;
    for (const cdb::cellView* cv : verify::bottomUp(&top)) {
        for (const cdb::inst* instance : cv->instances()) {
            if (!instance->masterBound() || incomplete.contains(instance->getMaster())) incomplete.insert(cv);
        }
    }
    std::map<UnboundPlacement, std::string> names;
    const auto enter = [&](const cdb::inst& instance, const cdb::transform& toTop) {
        if (instance.masterBound()) return incomplete.contains(instance.getMaster());
        std::vector<double> place{static_cast<double>(instance.numRows()), static_cast<double>(instance.numCols())};
        for (const cdb::transform& element :
             {instance.placement(), instance.placement(1, 0), instance.placement(0, 1)}) {
            const cdb::transform map = toTop * element;
            place.insert(place.end(), {map.a, map.b, map.c, map.d, map.tx / top.dbuPerUU(), map.ty / top.dbuPerUU()});
        }
        names.try_emplace({instance.cellName(), std::move(place)}, instance.name());
        return false;
    };
    verify::forEachPlacement(top, enter, [](const cdb::cellView&, const cdb::transform&) {});
    return names;
}

// Masters are flattened by layer number, which in another library's technology may name another layer, or none.
void reportForeignLayers(cdb::cellView& top, db::MessageCap& cap)
{
    for (cdb::cellView* master : verify::bottomUp(&top)) {
        if (master->tech() == top.tech()) continue;
        for (const short layer : verify::layersReached(master, false)) {
            const LayerNames names(*master, layer);
            if (top.tech()->getLayerNum(names.name, names.purpose) == layer) continue;
            cap.error("Layer %s %s of cell %s in library %s has another number in library %s\n", names.name,
                      names.purpose, master->cellName().c_str(), master->libName().c_str(), top.libName().c_str());
        }
    }
}

} // namespace

cdb::library* io_Compare::findLibrary(const CellViewName& name)
{
    cdb::library* lib = db::getLibByName(name.lib);
    if (!lib) db::error("Unknown library %s\n", name.lib.c_str());
    return lib;
}

cdb::cellView* io_Compare::failToOpen(const CellViewName& name)
{
    db::error("Failed to open cellview %s\n", name.text().c_str());
    return nullptr;
}

cdb::cellView* io_Compare::openCellView(const CellViewName& name)
{
    cdb::library* lib = findLibrary(name);
    if (!lib) return nullptr;
    cdb::cellView* cv = lib->dbOpenCellView(name.cell, name.view, 'r');
    return cv ? cv : failToOpen(name);
}

int io_Compare::addShapes(ShapeGatherer& gatherer, geom_EdgeLayer& target)
{
    const unsigned count = gatherer.addShapes(target);
    m_numInexact += gatherer.numInexact();
    return static_cast<int>(count);
}

// The operands are not merged first, since the rounding of a merge could hide a difference.
int io_Compare::plainXor(const geom_EdgeLayer& a, const geom_EdgeLayer& b, cdb::cellView* outCv, short outLayer,
                         double scale) const
{
    verify::cmpPolygonReporter reporter(outCv, outLayer, scale);
    m_boolean.Xor(a, b, reporter, geom_Boolean::Slivers::Mark);
    reporter.finish();
    return reporter.count();
}

int io_Compare::compareLayers(short l1, short l2, const verify::Tiling& tiling)
{
    CPP_CHECK_NULL(m_cv1);
    CPP_CHECK_NULL(m_cv2);
    ShapeGatherer first(m_cv1, l1, {ShapeGatherer::Tool::Compare, m_options.hierarchical, m_grid});
    ShapeGatherer second(m_cv2, l2, {ShapeGatherer::Tool::Compare, m_options.hierarchical, m_grid, m_dbuRatio});
    const unsigned numShapes = std::max(first.shapesForCell(), second.shapesForCell());
    if (tiling.autoTiles && numShapes == 0) {
        const LayerNames names(*m_cv1, l1);
        db::warn("No shapes on layer %s %s in either cellview - ignoring.\n", names.name, names.purpose);
        return 0;
    }
    cdb::Rect area = m_cv1->bBox();
    area.extend(scaled(m_cv2->bBox(), m_dbuRatio));
    const std::optional<verify::TileGrid> plan = verify::TileGrid::plan(area, tiling, m_cv1->dbuPerUU(), numShapes);
    if (!plan) return -1;

    int differences = 0;
    if (plan->nx() == 1 && plan->ny() == 1) {
        ShapeGatherer flat1(m_cv1, l1, {ShapeGatherer::Tool::Compare, m_options.hierarchical});
        ShapeGatherer flat2(m_cv2, l2, {ShapeGatherer::Tool::Compare, m_options.hierarchical, {}, m_dbuRatio});
        geom_EdgeLayer a;
        geom_EdgeLayer b;
        addShapes(flat1, a);
        addShapes(flat2, b);
        differences = plainXor(a, b, m_outCv, markerLayer(l1), markerScale());
    } else {
        geom_Tiles tiles = plan->makeTiles(m_grid);
        tiles.threaded = m_options.numThreads > 1;
        tiles.numThreads = m_options.numThreads;
        db::processEvents();
        const int count1 = addShapes(first, tiles.operand(true));
        db::processEvents();
        warnOfCounts(l1, l2, count1, addShapes(second, tiles.operand(false)));
        differences = geomXor(tiles, markerLayer(l1));
    }
    m_wroteMarkers = m_wroteMarkers || (m_outCv && differences > 0);
    return differences;
}

int io_Compare::geomXor(const geom_Tiles& tiles, short outLayer) const
{
    db::processEvents();
    verify::cmpPolygonReporter reporter(m_outCv, outLayer, markerScale());
    tiles.TileBoolean(tiled_operation_type::Xor, reporter,
                      {.trapezoids = true, .slivers = geom_Boolean::Slivers::Mark});
    reporter.finish();
    if (m_outCv && m_outCv->getLpp(outLayer)) finishMarkers();
    return reporter.count();
}

void io_Compare::warnOfCounts(short l1, short l2, int count1, int count2) const
{
    if (count1 == count2) return;
    const LayerNames names = count1 > 0 ? LayerNames(*m_cv1, l1) : LayerNames(*m_cv2, l2);
    if (count2 == 0) {
        db::warn("%d shapes on layer %s purpose %s in 1st cellView, none in 2nd cellview\n", count1, names.name,
                 names.purpose);
    } else if (count1 == 0) {
        db::warn("%d shapes on layer %s purpose %s in 2nd cellView, none in 1st cellvew\n", count2, names.name,
                 names.purpose);
    } else {
        db::warn("Count on layer %s purpose %s in 1st cellview (%d) does not match count in 2nd cellview (%d)\n",
                 names.name, names.purpose, count1, count2);
    }
}

short io_Compare::markerLayer(short l1) const
{
    const short layer = m_options.outLayer != cdb::kNoLayer ? m_options.outLayer
                        : l1 != cdb::kNoLayer               ? l1
                                                            : cdb::kMarkerLayer;
    if (!m_mapMarkerLayers) return layer;
    return m_outCv->tech()->createLayer(m_cv1->tech()->getLayerName(layer), m_cv1->tech()->getLayerPurpose(layer));
}

double io_Compare::markerScale() const
{
    return m_outCv ? static_cast<double>(m_outCv->dbuPerUU()) / m_cv1->dbuPerUU() : 1.0;
}

void io_Compare::finishMarkers() const
{
    m_outCv->updateBbox();
    m_outCv->setEdited(true);
    m_outCv->modDate(db_DateTime());
}

void io_Compare::reportBlindSpots(cdb::cellView& cv1, cdb::cellView& cv2, bool hierarchical) const
{
    if (m_numInexact > 0) db::error("%zu shapes were skipped or rounded, which may hide differences\n", m_numInexact);
    if (!hierarchical) return;
    const std::map<UnboundPlacement, std::string> sides[] = {unboundPlacements(cv1), unboundPlacements(cv2)};
    db::MessageCap cap;
    reportForeignLayers(cv1, cap);
    reportForeignLayers(cv2, cap);
    for (const int side : {0, 1}) {
        for (const auto& [placement, name] : sides[side]) {
            if (sides[1 - side].contains(placement)) continue;
            cap.error("Instance %s of the missing cell %s is in cellView %d only\n", name.c_str(),
                      placement.first.c_str(), side + 1);
        }
    }
}
