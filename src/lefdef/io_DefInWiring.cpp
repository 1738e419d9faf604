#include "lefdef/io_DefInWiring.h"

#include "platform/cdb/techFile.h"

short io_DefInWiring::maskLayer(short layer, int mask)
{
    if (layer == cdb::kNoLayer || mask == m_tech.maskNum(layer)) return layer;
    const std::string purpose = "nt" + std::to_string(mask);
    const char* name = m_tech.getLayerName(layer);
    const short existing = m_tech.getLayerNum(name, purpose);
    if (existing != cdb::kNoLayer) return existing;

    const short created = m_reader.openLayer(name, purpose);
    m_tech.setLayerTable(created, m_tech.layerTable(layer));
    return created;
}

cdb::viaInst* io_DefInWiring::createViaInst(const std::string& viaName, cdb::Point point,
                                            LefDefParser::defiOrient orient)
{
    cdb::viaInst* via = m_cellView.dbCreateViaInst(viaName, point, io_DefIn::toOrient(orient));
    if (via)
        via->setNet(m_net);
    else if (m_viaFailures.admit())
        db::errorNoPrompt("Via %s not found for net %s - ignored\n", viaName.c_str(), m_net->name().c_str());
    return via;
}

short io_DefInWiring::layerBehind(const cdb::viaInst& via)
{
    const short other = via.getVia()->getOtherViaLayer(m_layer);
    if (other == cdb::kNoLayer) return m_layer;
    // The vias of a technology file stand on other purposes than wires do.
    const bool carriesWires = cppText(m_tech.getLayerPurpose(other)) == "net";
    return carriesWires ? other : m_reader.openLayer(m_tech.getLayerName(other), "net");
}

cdb::shape* io_DefInWiring::createSegment(cdb::Point from, cdb::Point to, int width, cdb::db_PathStyle style,
                                          int extension)
{
    if (from.y == to.y) return m_cellView.dbCreateHSeg(from, to, m_layer, m_net, width, style, extension, extension);
    return m_cellView.dbCreateVSeg(from, to, m_layer, m_net, width, style, extension, extension);
}
