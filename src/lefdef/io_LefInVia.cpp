/*
 * Builds a via from its record and adds it to the library. An odd number of layers is reported but
 * does not stop the via.
 */
#include "lefdef/io_LefInVia.h"

void io_LefInVia::parse(const LefDefParser::lefiVia& record, const std::string& ruleName)
{
    if (!m_reader.isNewVia(record.name, record.line)) return;
    cdb::via via(record.name);
    // A DEFAULT via within a non-default rule belongs to that rule alone and does not become a
    // default of the library.
    via.setViaDefault(record.isDefault && ruleName.empty());
    via.ruleName = ruleName;
    via.fromLef = true;
    via.resistance = record.resistance.value_or(0);

    const int layerCount = static_cast<int>(record.layers.size());
    if (layerCount == 0 && !record.rule) m_reader.messages().error("Via %s has no layers!\n", record.name.c_str());
    if (layerCount > 3) m_reader.messages().warn("Via %s has %d layers!\n", record.name.c_str(), layerCount);
    if (record.hasPolygons) m_reader.omissions().report("The polygons of vias are not read", "via", record.name);
    parseViaLayers(record, via);
    m_reader.ifInRange("Via", record.name, [&] {
        // Must come before addVia(), which takes the via's contents away by the move.
        if (record.rule) m_reader.generateVia(*record.rule, via, false);
        m_reader.lib().addVia(std::move(via), false);
    });
}

void io_LefInVia::parseViaLayers(const LefDefParser::lefiVia& record, cdb::via& via)
{
    for (const LefDefParser::lefiVia::Layer& entry : record.layers) {
        for (const LefDefParser::Box& rect : entry.rects) {
            const short layer = m_reader.openLayer(entry.name, "net");
            // Leaves only this entry's rectangles, which all share the name that failed; the next
            // entry is still tried.
            if (layer == cdb::kNoLayer) break;
            m_reader.ifInRange("A rectangle of via", record.name,
                               [&] { via.addViaLayer(layer, m_reader.toBox(rect.from, rect.to)); });
        }
    }
}
