/*
 * Turns a PIN record into a net and a pin of the same name, with one port for each shape. The pin
 * is created first, because the flags, the ports and the overrides all work through m_pin. For
 * each PORT, the number and class are set before parseGeometry() runs, since shapeMade() takes
 * both from the members.
 */
#include "lefdef/io_LefInPin.h"

#include "lefdef/io_LefInLayer.h"

namespace {

// Metal layers get a colour by the lowest digit in their names.
QColor pinColour(std::string_view layerName)
{
    // The table's order decides, not the order of digits in the name: '1' is tried first and '0'
    // last, so "M10" gets the colour of '1' and only a name like "m0" reaches the last entry.
    static constexpr std::pair<char, QRgb> kMetalColours[] = {
        {'1', qRgb(0, 0, 255)},    {'2', qRgb(255, 0, 0)},    {'3', qRgb(0, 255, 0)},   {'4', qRgb(170, 85, 255)},
        {'5', qRgb(255, 170, 0)},  {'6', qRgb(85, 255, 255)}, {'7', qRgb(255, 255, 0)}, {'8', qRgb(255, 170, 255)},
        {'9', qRgb(255, 170, 85)}, {'0', qRgb(85, 255, 0)}};
    if (cppStartsWithNoCase(layerName, "m")) {
        for (const auto& [digit, colour] : kMetalColours) {
            if (layerName.find(digit) != std::string_view::npos) return colour;
        }
    }
    return Qt::white;
}

} // namespace

void io_LefInPin::parse(cdb::cellView& macro, const LefDefParser::lefiPin& record)
{
    // Input holds only until parseFlags() finds a direction that it knows; otherwise it stays.
    m_pin = macro.dbCreatePin(record.name, macro.dbCreateNet(record.name), cdb::db_PinDirection::Input);
    parseFlags(record);
    parsePorts(record.ports);
}

void io_LefInPin::parsePorts(const std::vector<LefDefParser::lefiGeometries>& ports)
{
    // Set anew for each pin, because shapeMade() may have cleared it for the pin before.
    m_labelPending = true;
    for (m_accessPoint = 0; m_accessPoint < ports.size(); ++m_accessPoint) {
        const LefDefParser::lefiGeometries& port = ports[m_accessPoint];
        const auto isClass = [](const LefDefParser::lefiGeometry& item) {
            return item.kind == LefDefParser::lefiGeometry::Kind::Class;
        };
        const auto portClass = std::ranges::find_if(port, isClass);
        // Looked up before any shape of the port is made, so the CLASS may stand anywhere in it.
        // The empty string keeps the last port's class from carrying over.
        m_portClass = portClass == port.end() ? std::string() : portClass->name;
        parseGeometry(*m_pin->owner(), port);
    }
    if (ports.empty()) warnOfNoPorts();
}

void io_LefInPin::parseFlags(const LefDefParser::lefiPin& record)
{
    if (const std::optional<cdb::SigType> use = io_LefDefBase::parseUse(record.use)) {
        m_pin->pinUse(*use);
        m_pin->getNet()->sigType(*use);
    }
    if (const auto shape = cdb::fromKeyword<cdb::PinShape>(record.shape)) m_pin->pinShape(*shape);
    if (const auto direction = cdb::fromKeyword<cdb::db_PinDirection>(record.direction)) m_pin->pinDir(*direction);
}

void io_LefInPin::warnOfNoPorts()
{
    m_pinsWithoutPorts.warn("LEF macro %s : pin %s has no port shapes!\n", m_pin->owner()->cellName().c_str(),
                            m_pin->name().c_str());
}

short io_LefInPin::openLayer(const std::string& name)
{
    return io_LefInLayer::openPair(m_reader, name, "pin", pinColour(name), "dots2");
}

void io_LefInPin::shapeMade(cdb::shape& port)
{
    cdb::cellView& macro = *m_pin->owner();
    macro.dbCreatePort(m_pin, &port, m_accessPoint);
    if (!m_portClass.empty()) port.dbAddProp("portClass", m_portClass);

    const io_LefIn::Options& options = m_reader.options();
    if (!options.pinLabels || !m_labelPending) return;
    short labelLayer = cdb::kLabelLayer;
    if (options.labelsOnTextPurpose) {
        // This return leaves m_labelPending set, so a later shape of the pin that has a layer can
        // still carry the label.
        if (m_layer == cdb::kNoLayer)
            return m_reader.messages().warn("LEF macro %s : a via of pin %s has no LAYER for its label\n",
                                            macro.cellName().c_str(), m_pin->name().c_str());
        labelLayer = m_reader.openLayer(m_reader.tech().getLayerName(m_layer), "text");
    }
    const bool isVia = port.objType() == cdb::ObjType::ViaInst;
    const cdb::Point place = isVia ? static_cast<cdb::viaInst&>(port).origin() : io_centreOf(port.bBox());
    macro.dbCreateLabel(place, m_pin->name(), cdb::orient_t::R0, options.labelHeight, cdb::db_TextAlign::Centre,
                        labelLayer);
    m_labelPending = options.labelEveryShape;
}
