#include "lefdef/io_DefInBlockage.h"

void io_DefInBlockage::parse(const LefDefParser::defiBlockage& blockage)
{
    if (blockage.layer.empty()) return;
    const short layer = m_reader.openLayer(blockage.layer, "boundary");
    for (const LefDefParser::defiShape& record : blockage.shapes) {
        m_reader.ifInRange("A blockage on layer", blockage.layer, [&] {
            cdb::shape* shape = m_reader.createShape(record, layer);
            if (shape && !blockage.name.empty()) shape->dbAddProp("name", blockage.name);
        });
    }
}
