/*
 * Holds what the readers of ordinary and special nets share: layers for masks, vias, the layer
 * behind a via, segments, squares and reports. The methods work on the state of the derived
 * readers' current wire, so m_net, m_layer and m_width must be set before anything is drawn.
 */
#include "lefdef/io_DefInWiring.h"

#include "platform/cdb/techFile.h"

void io_DefInWiring::reportUnsupported(const LefDefParser::defiPathElement& element, bool special) const
{
    using Kind = LefDefParser::defiPathElement::Kind;
    struct Unsupported {
        Kind kind;
        const char* construct;
        const char* loss;
    };
    // An entry without a loss text brings the message only, the others also count as an omission.
    // A kind that is not in the table passes without a word.
    static constexpr Unsupported kUnsupported[] = {
        {Kind::Shape, "SHAPE", nullptr},
        {Kind::Style, "STYLE", kStylesNotDrawn},
        {Kind::TaperRule, "TAPERRULE", nullptr},
        {Kind::ViaData, "VIADATA", "Of a via array only the first via is placed"},
        {Kind::ViaMask, "VIAMASK, ignoring", "The masks of vias are not read"},
        {Kind::Rect, "RECT, ignoring", "A RECT within special wiring is not read"},
        {Kind::VirtualPoint, "VIRTUALPOINT, ignoring", "Special wiring is drawn as if it had no VIRTUAL points"},
    };
    for (const Unsupported& entry : kUnsupported) {
        if (entry.kind != element.kind) continue;
        m_reader.messages().msg("Unsupported DEF %s construct %s!\n", special ? "snet" : "net", entry.construct);
        if (entry.loss) reportOmission(entry.loss);
    }
}

short io_DefInWiring::maskLayer(short layer, int mask)
{
    // A layer that is missing or already has this mask needs no other. Otherwise the mask is put
    // into the purpose: mask 2 gives "nt2" under the same layer name.
    if (layer == cdb::kNoLayer || mask == m_tech.maskNum(layer)) return layer;
    const std::string purpose = "nt" + std::to_string(mask);
    const char* name = m_tech.getLayerName(layer);
    const short existing = m_tech.getLayerNum(name, purpose);
    if (existing != cdb::kNoLayer) return existing;

    const short created = m_reader.openLayer(name, purpose);
    // The new layer takes over the rules of the one it stands for; without them its width and
    // direction would not match.
    m_tech.setLayerTable(created, m_tech.layerTable(layer));
    return created;
}

cdb::viaInst* io_DefInWiring::createViaInst(const std::string& viaName, cdb::Point point,
                                            LefDefParser::defiOrient orient)
{
    cdb::viaInst* via = m_cellView.dbCreateViaInst(m_reader.viaName(viaName), point, io_DefIn::toOrient(orient));
    if (!via) {
        m_viaFailures.error("Via %s not found for net %s - ignored\n", viaName.c_str(), m_net->name().c_str());
        return nullptr;
    }
    via->setNet(m_net);
    // Such a via is still returned, and the caller places it like the others.
    if (via->getVia()->layers().empty())
        m_reader.omissions().report("Vias without shapes are placed, and wires keep their layer behind them", "via",
                                    viaName);
    return via;
}

short io_DefInWiring::layerBehind(const cdb::viaInst& via)
{
    const short other = via.getVia()->getOtherViaLayer(m_layer);
    // Without another layer the wire stays where it is.
    if (other == cdb::kNoLayer) return m_layer;
    // The vias of a technology file stand on other purposes than wires do.
    const bool carriesWires = cppText(m_tech.getLayerPurpose(other)) == "net";
    return carriesWires ? other : m_reader.openLayer(m_tech.getLayerName(other), "net");
}

cdb::shape* io_DefInWiring::createSegment(cdb::Point from, cdb::Point to, int width, cdb::db_PathStyle style,
                                          int extension)
{
    // Whatever is not horizontal is taken as vertical, so diagonal wires must be sorted out before
    // the call, as addWire and createWire do.
    if (from.y == to.y) return m_cellView.dbCreateHSeg(from, to, m_layer, m_net, width, style, extension, extension);
    return m_cellView.dbCreateVSeg(from, to, m_layer, m_net, width, style, extension, extension);
}

cdb::shape* io_DefInWiring::createSquare(cdb::Point centre, int extension)
{
    // The larger value wins: width 200 and extension 150 give a reach of 150, so a square of 300.
    // At width 1 the half is 0, and without an extension nothing is drawn.
    const int reach = std::max(m_width / 2, extension);
    if (reach <= 0) {
        m_reader.omissions().report("Wires of no length and no width have no area", "layer",
                                    m_tech.getLayerName(m_layer));
        return nullptr;
    }
    cdb::shape* square = m_cellView.dbCreateRect(cdb::Rect(centre, centre).grown(reach), m_layer);
    if (square) square->setNet(m_net);
    return square;
}
