/*
 * Runs an operation tile by tile, as the counterpart of io_Boolean::run for large layouts.
 * tiledBoolean plans the tiles, fillTiles puts the flattened shapes of the operands into them, and
 * the tiles then write straight to the target through a PolygonReporter. The first source's
 * manufacturing grid serves throughout, for the tile sides and for multi-part paths.
 */
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "verify/PolygonReporter.h"
#include "verify/ShapeGatherer.h"
#include "verify/io_Boolean.h"

using verify::ShapeGatherer;

namespace {

struct TileOperation {
    tiled_operation_type type;
    const char* name;
};

// In the order of io_Boolean::Op.
constexpr TileOperation kTileOperations[] = {
    {tiled_operation_type::And, "AND"},     {tiled_operation_type::Or, "OR"},      {tiled_operation_type::Merge, "OR"},
    {tiled_operation_type::Not, "NOT"},     {tiled_operation_type::Invert, "NOT"}, {tiled_operation_type::Xor, "XOR"},
    {tiled_operation_type::Size, "sizing"},
};

} // namespace

void io_Boolean::tiledBoolean(short layer1, short layer2, short outLayer, Op op, const Options& options,
                              const TileOptions& tiling)
try {
    m_options = options;
    m_failed = false;
    db::processEvents();
    cdb::Rect area = m_cv1->bBox();
    // The tiles have to cover both sources, as the second can reach beyond the first.
    area.extend(m_cv2->bBox());
    const int grid = verify::manufacturingGrid(*m_cv1);
    // This only counts, without flattening; the number matters to the plan when the tiles are
    // automatic.
    const unsigned numShapes =
        ShapeGatherer(m_cv1, layer1, {.hierarchical = options.hierarchical, .tileGrid = grid}).shapesForCell();
    const std::optional<verify::TileGrid> plan = verify::TileGrid::plan(area, tiling, m_cv1->dbuPerUU(), numShapes);
    if (!plan) return;
    // Has to precede the lookup in kTileOperations, which ends at Size and would be read past its
    // end by a later operation.
    if (op < Op::And || op > Op::Size) {
        m_failed = true;
        return db::error("Operation %d not supported!\n", static_cast<int>(op));
    }

    geom_Tiles tiles = plan->makeTiles(grid);
    tiles.threaded = tiling.threaded;
    tiles.numThreads = tiling.nThreads;
    db::startTimer();
    if (!fillTiles(tiles, layer1, layer2, op)) return;
    db::infoNoPrompt("Tiling took %fs\n", db::getElapsed());

    const TileOperation& operation = kTileOperations[static_cast<int>(op)];
    db::infoNoPrompt("Start boolean %s operation\n", operation.name);
    db::processEvents();
    verify::PolygonReporter writer(m_cv3, outLayer);
    // The distance is passed for any operation, in database units: a size of 0.5 at 1000 units per
    // user unit gives 500.
    const size_t pastRange =
        tiles.TileBoolean(operation.type, writer, {options.trapezoids, dbRound(m_cv1->dbuPerUU() * options.size)});
    writer.finish();
    reportPastRange(pastRange, *m_cv3, outLayer);
    db::infoNoPrompt("Finish boolean %s operation\n", operation.name);
    db::infoNoPrompt("Elapsed time = %fs\n", db::getElapsed());
} catch (...) {
    reportFailure();
}

bool io_Boolean::fillTiles(geom_Tiles& tiles, short layer1, short layer2, Op op) const
{
    db::infoNoPrompt("Tiling layer 1...%s\n", op == Op::Invert ? " (bounding box)" : "");
    db::processEvents();
    // With a single operand, the shapes go in as the first one, though they come from `layer2`.
    if (op == Op::Merge || op == Op::Size) return addLayerShapes(m_cv1, layer2, tiles, true);
    // Invert runs as NOT: the bounding box is the first operand, and the layer is subtracted from
    // it as the second.
    if (op == Op::Invert)
        tiles.operand(true).AddRect(m_cv1->bBox());
    else if (!addLayerShapes(m_cv1, layer1, tiles, true))
        return false;
    if (op != Op::Or) db::infoNoPrompt("Tiling layer 2...\n");
    return addLayerShapes(op == Op::Invert ? m_cv1 : m_cv2, layer2, tiles, false);
}

bool io_Boolean::addLayerShapes(cdb::cellView* cv, short layer, geom_Tiles& tiles, bool firstOperand) const
{
    ShapeGatherer gatherer(cv, layer,
                           {.hierarchical = m_options.hierarchical, .tileGrid = verify::manufacturingGrid(*m_cv1)});
    if (gatherer.addShapes(tiles.operand(firstOperand)) > 0) return true;
    const verify::LayerRef names(*cv, layer);
    db::error("No shapes on layer %s purpose %s in %s layer\n", names.name, names.purpose,
              firstOperand ? "1st" : "2nd");
    return false;
}
