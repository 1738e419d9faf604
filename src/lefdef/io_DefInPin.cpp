/*
 * Creates a pin, or finds it for an update, and gives it the shapes and via boxes of its ports.
 * parse sets m_pin, which the port methods then add to, and one pin may collect shapes from
 * several records. addPortShape makes the port and, by option, a copy on another purpose and a
 * label. deletePorts must recognise that copy and label by the same layer, place and text, so the
 * two methods have to change together.
 */
#include "lefdef/io_DefInPin.h"

#include "platform/cdb/techFile.h"

using LefDefParser::defiPinPort;

namespace {

// The suffix must be followed by digits and preceded by a name. "A.extra1" on net "A" gives "A",
// while "A.extra" and ".extra1" stay whole. A name equal to that of its net is also kept, since
// there the suffix is part of the real name.
std::string foldedName(const LefDefParser::defiPin& record)
{
    constexpr std::string_view kSuffix = ".extra";
    const std::string_view name = record.name;
    const std::string_view stem = name.substr(0, name.find_last_not_of("0123456789") + 1);
    const bool folds = stem.size() < name.size() && stem.size() > kSuffix.size() && stem.ends_with(kSuffix);
    return std::string(folds && name != record.net ? stem.substr(0, stem.size() - kSuffix.size()) : name);
}

// The layer is not compared, as the caller searches a single one. A shape that has a net is wiring
// and not a copy, because addPortShape gives its copies no net.
bool isCopyOf(const cdb::figure& candidate, const cdb::shape& port)
{
    return candidate.objType() == port.objType() && candidate.bBox() == port.bBox() && !candidate.getNet() &&
           std::ranges::equal(std::span(candidate.ptlist(), candidate.nPoints()),
                              std::span(port.ptlist(), port.nPoints()));
}

} // namespace

void io_DefInPin::parse(const LefDefParser::defiPin& record)
{
    const std::string name = foldedName(record);
    // An update creates neither pins nor nets, so a record without a match ends here with an
    // error.
    m_pin = m_reader.options().updatePlacement
                ? findForUpdate(name, record.net)
                : m_cellView.dbCreatePin(name, m_cellView.dbCreateNet(record.net), cdb::db_PinDirection::Input);
    if (!m_pin) return;

    // An unknown or absent direction leaves the pin as it is, which for a new one is Input.
    if (const auto direction = cdb::fromKeyword<cdb::db_PinDirection>(record.direction)) m_pin->pinDir(*direction);
    if (const auto use = io_LefDefBase::parseUse(record.use)) m_pin->pinUse(*use);
    // A port without a placement of its own takes that of the first port.
    for (const defiPinPort& port : record.ports)
        parsePort(port, port.placement.status.empty() ? record.ports.front().placement : port.placement);
}

cdb::pin* io_DefInPin::findForUpdate(const std::string& pinName, const std::string& netName)
{
    if (!m_cellView.dbFindNetByName(netName)) {
        m_missingNets.error("Net %s does not exist for pin %s!\n", netName.c_str(), pinName.c_str());
        return nullptr;
    }
    cdb::pin* pin = m_cellView.dbFindPinByName(pinName);
    if (!pin) m_missingPins.error("Pin %s does not exist in design!\n", pinName.c_str());
    // The old shapes go at the first record of a pin only. Without the set, "A.extra1" would
    // delete what the record "A" had just added.
    if (pin && m_refreshed.insert(pin).second) deletePorts(*pin);
    return pin;
}

// Each port goes with the copy and the label that were made for it.
void io_DefInPin::deletePorts(cdb::pin& pin)
{
    const auto deleteFirst = [&](short layer, const cdb::Rect& area, const auto& matches) {
        // The loop is left right after a deletion, so it does not go on over results that hold a
        // deleted figure, and one port removes one copy at most.
        for (cdb::figure* candidate : m_cellView.dbGetOverlaps(area, layer)) {
            if (matches(*candidate)) return m_cellView.dbDeleteObj(candidate);
        }
    };
    const cdb::techFile& tech = m_reader.tech();
    for (const cdb::shape* port : pin.ports()) {
        const char* layerName = tech.getLayerName(port->layer());
        // A matching shape that is itself a port is kept, for it belongs to a pin and is no copy.
        deleteFirst(tech.getLayerNum(layerName, m_reader.options().copyPurpose), port->bBox(), [&](cdb::figure& shape) {
            return isCopyOf(shape, *port) && !m_cellView.isPort(static_cast<cdb::shape*>(&shape));
        });
        const cdb::Point centre = io_centreOf(port->bBox());
        // The label may be on either layer, depending on labelsOnTextPurpose in the run that made
        // it, so both are searched.
        for (const short layer : {cdb::kLabelLayer, tech.getLayerNum(layerName, "text")}) {
            deleteFirst(layer, {centre, centre}, [&](const cdb::figure& text) {
                return text.objType() == cdb::ObjType::Label &&
                       static_cast<const cdb::label&>(text).theLabel() == pin.name();
            });
        }
    }
    // The ports go last, because their boxes are what the copies and labels are found by.
    m_cellView.deleteShapes(pin.ports());
}

void io_DefInPin::parsePort(const defiPinPort& port, const LefDefParser::defiPlacement& placement)
{
    const bool isPlaced = !placement.status.empty() && placement.status != "UNPLACED";
    if (!isPlaced && !(port.shapes.empty() && port.vias.empty()))
        m_reader.omissions().report("The shapes of unplaced pins are put at the origin", "pin", m_pin->name());
    // The placement is worked out inside the functions given to ifInRange, so that the conversion
    // of its point falls under the same range check as the shapes.
    const auto placed = [&] {
        return cdb::transform(io_DefIn::toOrient(placement.orient), m_reader.toPoint(placement.point));
    };
    // The first pass takes the rectangles and the second the polygons, so the ports of a pin are
    // not in the order of the record. Polygons of fewer than three points are skipped.
    for (const bool polygons : {false, true}) {
        for (const LefDefParser::defiShape& shape : port.shapes) {
            if (shape.isPolygon != polygons || (polygons && shape.points.size() < 3)) continue;
            m_reader.ifInRange("A shape of pin", m_pin->name(),
                               [&] { addPortShape(shape.layer, m_reader.toPoints(shape.points), polygons, placed()); });
        }
    }
    for (const defiPinPort::Via& via : port.vias)
        m_reader.ifInRange("A via of pin", m_pin->name(), [&] { addVia(via, placed()); });
}

void io_DefInPin::addVia(const defiPinPort::Via& record, const cdb::transform& placement)
{
    const std::string& name = m_reader.viaName(record.name);
    // The reader's own library goes first, then the others in their order; the first that has the
    // via stays the holder. If none has it, the lookup below gives null.
    const cdb::library* holder = &m_reader.lib();
    for (const cdb::library* lib : db::m_libs) {
        if (!holder->getViaByName(name)) holder = lib;
    }
    const cdb::via* via = holder->getViaByName(name);
    if (!via)
        return m_reader.viaMessages().error("Via %s not found for pin %s\n", record.name.c_str(),
                                            m_pin->name().c_str());

    const cdb::transform viaPlacement = placement * cdb::transform(cdb::orient_t::R0, m_reader.toPoint(record.point));
    // Layer numbers belong to the technology of the holder, which may not be the reader's. The
    // layer is therefore passed on by name.
    for (const cdb::viaLayer& entry : via->layers())
        addPortShape(holder->tech()->getLayerName(entry.layer), {entry.box.lowerLeft(), entry.box.upperRight()}, false,
                     viaPlacement);
}

void io_DefInPin::addPortShape(cppText layerName, std::vector<cdb::Point> points, bool isPolygon,
                               const cdb::transform& placement)
{
    // All points are mapped before anything is created, so a point out of range leaves no
    // half-made port behind.
    for (cdb::Point& point : points) {
        const std::optional<cdb::Point> mapped = placement.checked(point);
        if (!mapped) throw io_LefDefBase::OutOfRange();
        point = *mapped;
    }
    const auto createOn = [&](short layer) -> cdb::shape* {
        if (isPolygon) return m_cellView.dbCreatePolygon(points, layer);
        return m_cellView.dbCreateRect({points[0], points[1]}, layer);
    };
    cdb::shape* port = createOn(m_reader.openLayer(layerName, "pin"));
    if (!port) return;
    m_cellView.dbCreatePort(m_pin, port);

    const io_DefIn::Options& options = m_reader.options();
    // The copy is not registered as a port and gets no net, and deletePorts relies on both to find
    // it.
    if (options.pinCopyToPurpose && !createOn(m_reader.tech().getLayerNum(layerName, options.copyPurpose)))
        m_reader.messages().error("Can't find additional purpose %s for layer %s\n", options.copyPurpose.c_str(),
                                  std::string(layerName).c_str());
    // Centre and text are what deletePorts looks for in a later update.
    if (options.pinLabels)
        m_cellView.dbCreateLabel(
            io_centreOf(port->bBox()), m_pin->name(), cdb::orient_t::R0, options.labelHeight, cdb::db_TextAlign::Centre,
            options.labelsOnTextPurpose ? m_reader.openLayer(layerName, "text") : cdb::kLabelLayer);
}
