/*
 * Turns each shape of a blockage record into a shape of the design, on a layer chosen once per
 * record: a record without a layer name is a placement blockage.
 */
#include "lefdef/io_DefInBlockage.h"

void io_DefInBlockage::parse(const LefDefParser::defiBlockage& blockage)
{
    const bool placement = blockage.layer.empty();
    const short layer =
        placement ? m_reader.openLayer("PLACEMENT", "blockage") : m_reader.openLayer(blockage.layer, "boundary");
    for (const LefDefParser::defiShape& record : blockage.shapes) {
        // Wrapped shape by shape, so the range check concerns one shape and not the whole
        // blockage.
        m_reader.ifInRange("A blockage on layer", placement ? "PLACEMENT" : blockage.layer, [&] {
            cdb::shape* shape = m_reader.createShape(record, layer);
            if (!shape) return;
            if (!blockage.name.empty()) shape->dbAddProp("name", blockage.name);
            if (!blockage.component.empty()) shape->dbAddProp("component", blockage.component);
            if (blockage.pushdown) shape->dbAddProp("pushdown", true);
            if (!placement) return;
            if (blockage.soft) shape->dbAddProp("soft", true);
            // Tests whether a value is present, so a partial of 0 is stored too.
            if (blockage.partial) shape->dbAddProp("partial", *blockage.partial);
        });
    }
}
