/*
 * Builds a via from a VIAS record and hands it to the reader. The rectangles are added first; if
 * the record names a rule, generateVia then works on the same via, and otherwise the number of
 * routing boxes is checked.
 */
#include "lefdef/io_DefInVia.h"

#include "platform/cdb/techFile.h"

using LefDefParser::defiVia;

void io_DefInVia::parse(const defiVia& record)
{
    cdb::via via(record.name);
    via.pattern = record.patternName;
    const int routingBoxes = parseLayers(record, via);
    if (record.rule)
        m_reader.generateVia(*record.rule, via, true);
    else if (routingBoxes == 0 || routingBoxes > 3)
        m_reader.viaMessages().warn("Via %s has %d layers\n", record.name.c_str(), routingBoxes);
    m_reader.addVia(std::move(via));
}

// Returns how many of the rectangles lie on routing layers.
int io_DefInVia::parseLayers(const defiVia& record, cdb::via& via)
{
    int routingBoxes = 0;
    for (const LefDefParser::defiShape& shape : record.shapes) {
        if (shape.isPolygon) {
            m_reader.omissions().report("The polygons of vias are not read", "via", record.name);
            continue;
        }
        const short layer = m_reader.openLayer(shape.layer, "net");
        // A rectangle whose layer could not be opened is left out of the via.
        if (layer != cdb::kNoLayer) via.addViaLayer(layer, m_reader.toBox(shape.points[0], shape.points[1]));
        // This counts boxes and not layers: two rectangles on one routing layer count as 2.
        if (m_reader.tech().getLayerType(layer) == cdb::lyrType::Routing) ++routingBoxes;
    }
    return routingBoxes;
}
