// The comparison of one pair of layers, and what the entries share.

#include "verify/io_Compare.h"

#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "verify/PolygonReporter.h"
#include "verify/ShapeGatherer.h"

using verify::LayerRef;
using verify::ShapeGatherer;

namespace {

// Gives the box in the units of the other cellView, corner by corner and rounded to whole database
// units. With a ratio of 2, (10, 20) to (30, 50) becomes (20, 40) to (60, 100).
cdb::Rect scaled(const cdb::Rect& box, double ratio)
{
    // An empty box goes back untouched, since multiplying and rounding its corners could make it
    // look like a real area.
    if (box.isEmpty()) return box;
    return {cdb::Point(dbRound(box.left * ratio), dbRound(box.bottom * ratio)),
            cdb::Point(dbRound(box.right * ratio), dbRound(box.top * ratio))};
}

// Only warns and leaves the result alone: the XOR compares covered area, so one rectangle can
// match two abutting ones although the counts are 1 and 2.
void warnOfCounts(const LayerRef& l1, const LayerRef& l2, int count1, int count2)
{
    if (count1 == count2) return;
    if (count2 == 0) {
        db::warn("%d shapes on layer %s purpose %s in 1st cellView, none in 2nd cellview\n", count1, l1.name,
                 l1.purpose);
    } else if (count1 == 0) {
        db::warn("%d shapes on layer %s purpose %s in 2nd cellView, none in 1st cellvew\n", count2, l2.name,
                 l2.purpose);
    } else {
        db::warn("Count on layer %s purpose %s in 1st cellview (%d) does not match count in 2nd cellview (%d)\n",
                 l1.name, l1.purpose, count1, count2);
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

// Null means that an error has been printed already, for the library or for the cellView, so
// callers just give up.
cdb::cellView* io_Compare::openCellView(const CellViewName& name)
{
    cdb::library* lib = findLibrary(name);
    if (!lib) return nullptr;
    cdb::cellView* cv = lib->dbOpenCellView(name.cell, name.view, 'r');
    return cv ? cv : failToOpen(name);
}

// Gathering goes through here so that shapes which could not be taken exactly are noted in
// m_blindSpots. Without that note, a later result of 0 would claim more than was compared.
int io_Compare::addShapes(ShapeGatherer& gatherer, geom_EdgeLayer& target)
{
    const unsigned count = gatherer.addShapes(target);
    m_blindSpots.addInexactShapes(gatherer.numInexact());
    return static_cast<int>(count);
}

// The operands are not merged first, since the rounding of a merge could hide a difference.
int io_Compare::plainXor(const geom_EdgeLayer& a, const geom_EdgeLayer& b, cdb::cellView* outCv, short outLayer,
                         verify::cmpPolygonReporter::Units units) const
{
    verify::cmpPolygonReporter reporter(outCv, outLayer, units);
    m_boolean.Xor(a, b, reporter, geom_Boolean::Slivers::Mark);
    reporter.finish();
    return reporter.count();
}

// Relies on the cellViews, units, grid and options left by the last compareNamed; the tiling alone
// comes from the caller. The blind spots are emptied first, or those of an earlier run could turn
// this result into -1.
int io_Compare::compareLayers(short l1, short l2, const verify::Tiling& tiling)
{
    CPP_CHECK_NULL(m_cv1);
    CPP_CHECK_NULL(m_cv2);
    m_blindSpots = {};
    return withBlindSpots(xorLayers({*m_cv1, l1}, {*m_cv2, l2}, tiling), *m_cv1, *m_cv2, m_options.hierarchical);
}

// Works in the units of the first cellView: the second gatherer gets m_dbuRatio, the first none.
// With 1000 units per user unit in the first and 2000 in the second, the ratio is 0.5 and a
// coordinate of 400 counts as 200.
int io_Compare::xorLayers(const LayerRef& l1, const LayerRef& l2, const verify::Tiling& tiling)
{
    if (l1.number >= cdb::kFirstReservedLayer) m_blindSpots.addLayer(l1);
    ShapeGatherer first(m_cv1, l1, {ShapeGatherer::Tool::Compare, m_options.hierarchical, m_grid});
    ShapeGatherer second(m_cv2, l2, {ShapeGatherer::Tool::Compare, m_options.hierarchical, m_grid, m_dbuRatio});
    const unsigned numShapes = std::max(first.shapesForCell(), second.shapesForCell());
    // Only automatic tiling stops here, as its plan depends on the number of shapes. With tiles
    // set by the caller, an empty pair of layers runs through the normal path.
    if (tiling.autoTiles && numShapes == 0) {
        db::warn("No shapes on layer %s %s in either cellview - ignoring.\n", l1.name, l1.purpose);
        return 0;
    }
    cdb::Rect area = m_cv1->bBox();
    // The second box must be scaled before it is joined, because the tiles are laid out in the
    // first cellView's units.
    area.extend(scaled(m_cv2->bBox(), m_dbuRatio));
    const std::optional<verify::TileGrid> plan = verify::TileGrid::plan(area, tiling, m_cv1->dbuPerUU(), numShapes);
    if (!plan) return -1;

    int differences = 0;
    if (plan->nx() == 1 && plan->ny() == 1) {
        // A single tile needs no tiling, so the shapes are gathered anew without the grid. The
        // empty braces for the second one stand in the grid's place, to reach the ratio behind it.
        ShapeGatherer flat1(m_cv1, l1, {ShapeGatherer::Tool::Compare, m_options.hierarchical});
        ShapeGatherer flat2(m_cv2, l2, {ShapeGatherer::Tool::Compare, m_options.hierarchical, {}, m_dbuRatio});
        geom_EdgeLayer a;
        geom_EdgeLayer b;
        addShapes(flat1, a);
        addShapes(flat2, b);
        differences = plainXor(a, b, m_outCv, markerLayer(l1, l2), markerUnits());
    } else {
        geom_Tiles tiles = plan->makeTiles(m_grid);
        tiles.threaded = m_options.numThreads > 1;
        tiles.numThreads = m_options.numThreads;
        db::processEvents();
        const int count1 = addShapes(first, tiles.operand(true));
        db::processEvents();
        // The second operand is filled by the argument of this call, so removing the warning would
        // also leave that side of the XOR empty.
        warnOfCounts(l1, l2, count1, addShapes(second, tiles.operand(false)));
        differences = geomXor(tiles, markerLayer(l1, l2));
    }
    // Stays set once a pair has written markers: 3 differences on one layer and 0 on the next
    // still leave it true for compareNamed.
    m_wroteMarkers = m_wroteMarkers || (m_outCv && differences > 0);
    return differences;
}

int io_Compare::geomXor(const geom_Tiles& tiles, short outLayer) const
{
    db::processEvents();
    verify::cmpPolygonReporter reporter(m_outCv, outLayer, markerUnits());
    tiles.TileBoolean(tiled_operation_type::Xor, reporter,
                      {.trapezoids = true, .slivers = geom_Boolean::Slivers::Mark});
    reporter.finish();
    if (m_outCv && m_outCv->getLpp(outLayer)) finishMarkers();
    return reporter.count();
}

short io_Compare::markerLayer(const LayerRef& l1, const LayerRef& l2) const
{
    // On the compared layer, a marker lies where the difference is in the cellView that gets it.
    const bool onSecond = m_outCv == m_cv2 && m_outCv != m_cv1;
    // A layer set in the options wins. Otherwise the marker goes on the compared layer, by its
    // number in the cellView that gets it.
    short layer = m_options.outLayer != cdb::kNoLayer ? m_options.outLayer
                  : onSecond                          ? l2.numberIn(*m_cv2)
                                                      : l1.numberIn(*m_cv1);
    // The compared layer may have no number on that side, for example when only the other
    // technology knows it.
    if (layer == cdb::kNoLayer) layer = cdb::kMarkerLayer;
    // Past this line m_outCv is not null, as the flag is set only after openMarkerCellView has
    // opened one.
    if (!m_mapMarkerLayers) return layer;
    cdb::techFile& marked = *m_outCv->tech();
    const cdb::techFile& compared = *m_cv1->tech();
    // The same number can mean another layer in the markers' technology, so the layer is carried
    // over by name and purpose.
    const short mapped = marked.createLayer(compared.getLayerName(layer), compared.getLayerPurpose(layer));
    // Without the stream numbers, the markers would not be written to a stream file. A pair that another layer holds
    // stays with it.
    if (marked.getLayerGDSPair(mapped).empty()) {
        for (const cdb::StreamPair pair : compared.getLayerGDSPair(layer)) {
            if (marked.getLayerNum(pair, false) == cdb::kNoLayer) marked.addLayerGDSPair(mapped, pair);
        }
    }
    return mapped;
}

verify::cmpPolygonReporter::Units io_Compare::markerUnits() const
{
    // Differences are found in the first cellView's units, whichever cellView gets them. Markers
    // for a second cellView of 2000 units, against a first of 1000, give {1000, 2000}; without a
    // marker cellView both numbers are the same.
    return {m_cv1->dbuPerUU(), m_outCv ? m_outCv->dbuPerUU() : m_cv1->dbuPerUU()};
}

// Needs a marker cellView: callers test m_outCv or m_wroteMarkers, which is set only together with
// one.
void io_Compare::finishMarkers() const
{
    m_outCv->updateBbox();
    m_outCv->setEdited(true);
    m_outCv->modDate(db_DateTime());
}

// Every entry's result passes through here before its verdict.
int io_Compare::withBlindSpots(int differences, cdb::cellView& cv1, cdb::cellView& cv2, bool hierarchical)
{
    if (differences < 0) return differences;
    if (hierarchical) m_blindSpots.addMasters(cv1, cv2);
    // The report comes first in the condition so that blind spots are also printed when
    // differences exist. With a blind spot, 3 stays 3 but 0 becomes -1; without one, 0 stays 0.
    if (!m_blindSpots.report() || differences > 0) return differences;
    db::error("No difference was found, but not everything could be compared\n");
    return -1;
}
