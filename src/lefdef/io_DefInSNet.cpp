/*
 * Turns a SPECIALNETS record into a net marked special, with its connections, paths, shapes and
 * vias. Unlike ordinary nets, the points of a path are collected in m_points and drawn together
 * when a via or the end of the path calls finishWire. The wiring type and wire shape are state:
 * they are set before the drawing, and markSpecial stamps them on what is created.
 */
#include "lefdef/io_DefInSNet.h"

#include "platform/cdb/techFile.h"

using cdb::db_PathStyle;
using LefDefParser::defiNet;
using LefDefParser::defiPathElement;

void io_DefInSNet::parse(const defiNet& record)
{
    // A net may also be in NETS.
    const DefNetLines::Definition definition = m_lines.define(record.name, record.line);
    m_net = definition.net;
    if (!m_reader.isFirstDefinition(definition.firstLine, record.line, "SPECIALNET", record.name)) return;
    m_net->setSpecial(true);
    parseConnections(record);
    if (const auto use = io_LefDefBase::parseUse(record.use)) m_net->sigType(*use);
    if (m_reader.options().readSNetRouting) parseWires(record);
}

void io_DefInSNet::parseConnections(const defiNet& record)
{
    for (const defiNet::Connection& connection : record.connections) {
        if (connection.component == "PIN") continue;
        // A plain name is looked up directly, and an instance that does not exist is passed over.
        // Only a name with "*" needs the walk over all instances.
        if (connection.component.find('*') == std::string::npos) {
            if (cdb::inst* instance = m_cellView.dbFindInstByName(connection.component))
                connectInst(*instance, connection.pin);
            continue;
        }
        for (cdb::inst* instance : m_cellView.instances()) {
            if (io_matchesPattern(instance->name(), connection.component)) connectInst(*instance, connection.pin);
        }
    }
}

void io_DefInSNet::connectInst(cdb::inst& instance, const std::string& pinName)
{
    const cdb::cellView* master = instance.getMaster();
    // The pin is checked against the master first, so that no connection is made to a pin that the
    // master lacks. Such pins are reported only if the options ask for it.
    if (!master)
        m_reader.messages().error("Can't find master for inst %s\n", instance.name().c_str());
    else if (master->dbFindPinByName(pinName))
        instance.dbCreateInstPin(m_net, pinName)->setSpecial(true);
    else if (m_reader.options().reportMissingPins)
        m_missingPins.error("Can't find pin %s in master %s (inst %s) for net %s\n", pinName.c_str(),
                            master->cellName().c_str(), instance.name().c_str(), m_net->name().c_str());
}

void io_DefInSNet::parseWires(const defiNet& record)
{
    for (const defiNet::Path& path : record.paths) {
        // The type must be set before the path is read, as markSpecial uses it. The wire shape is
        // not set here, because parsePath resets it and takes it from the elements.
        parseType(path.status);
        m_reader.ifInRange("A wire of net", record.name, [&] { parsePath(record.elementsOf(path)); });
    }

    for (const defiNet::Shape& shape : record.shapes) {
        parseType(shape.status);
        parseShape(shape.shape);
        const short layer = maskLayer(m_reader.openLayer(shape.geometry.layer, "net"), shape.geometry.mask);
        m_reader.ifInRange("A shape of net", record.name,
                           [&] { markSpecial(m_reader.createShape(shape.geometry, layer)); });
    }

    for (const defiNet::Vias& vias : record.vias) {
        parseType(vias.status);
        parseShape(vias.shape);
        // The range check is made for one point at a time, so that it concerns a single via and
        // not the whole list.
        for (const LefDefParser::Point& point : vias.points) {
            m_reader.ifInRange("A via of net", record.name,
                               [&] { markSpecial(createViaInst(vias.name, m_reader.toPoint(point), vias.orient)); });
        }
    }
}

void io_DefInSNet::parseType(const std::string& status)
{
    // An empty or unknown status counts as Routed, so the type of an earlier piece does not carry
    // over.
    m_wiringType = cdb::fromKeyword<cdb::WiringType>(status).value_or(cdb::WiringType::Routed);
}

void io_DefInSNet::parseShape(const std::string& word)
{
    m_wireShape = cdb::fromKeyword<cdb::WireShape>(word).value_or(cdb::WireShape::None);
}

void io_DefInSNet::parsePath(std::span<const defiPathElement> elements)
{
    // The collected points go as well, so a path that was left halfway adds nothing to this one.
    m_wireShape = cdb::WireShape::None;
    m_points.clear();
    m_repeatsPoint = false;
    for (const defiPathElement& element : elements) parseElement(element);
    finishWire();
}

void io_DefInSNet::parseElement(const defiPathElement& element)
{
    using Kind = defiPathElement::Kind;
    switch (element.kind) {
    case Kind::Layer: m_layer = m_reader.openLayer(element.name, "net"); return;
    // The stated width is also kept apart, since addVia may replace m_width by the default of a
    // layer.
    case Kind::Width: m_width = m_statedWidth = m_reader.unitsToDBU(element.value); return;
    case Kind::Point:
    case Kind::FlushPoint: return addPoint(m_reader.toPoint(element.point), m_reader.unitsToDBU(element.value));
    case Kind::Via: return addVia(element);
    case Kind::Shape: return parseShape(element.name);
    case Kind::Mask: m_layer = maskLayer(m_layer, static_cast<int>(element.value)); return;
    case Kind::Style: return reportOmission(kStylesNotDrawn);
    case Kind::Taper: return;
    default: return reportUnsupported(element, true);
    }
}

void io_DefInSNet::addPoint(cdb::Point point, int extension)
{
    // A repeated point is not stored, which keeps pieces of no length out of the wire. It still
    // sets the end extension, and the flag lets finishWire draw a square if no other point comes.
    if (m_points.empty() || m_points.back() != point) {
        m_points.push_back(point);
        if (m_points.size() == 1) m_beginExt = extension;
    } else {
        m_repeatsPoint = true;
    }
    m_endExt = extension;
}

// A via always follows a point. The wire goes on behind it at the width that the statement gave.
void io_DefInSNet::addVia(const defiPathElement& element)
{
    // The wire in front of the via needs the old layer and width, so it is drawn before they
    // change. finishWire leaves the last point in m_points, and that is where the via goes.
    finishWire();
    cdb::viaInst* via = createViaInst(element.name, m_points.back(), element.orient);
    if (!via) return;
    markSpecial(via);
    const short next = layerBehind(*via);
    // The layer changes in any case, but the width only if the layer is a new one and the
    // statement gave 0. A stated 400 thus stays 400 on the next layer, while a stated 0 becomes
    // the default width of that layer.
    if (std::exchange(m_layer, next) == next || m_statedWidth != 0) return;
    m_width = m_tech.getLayerWidth(next);
    if (m_width == 0) reportOmission("Special wires of width 0 behind a via on a layer without a WIDTH have no area");
}

// The next wire starts where this one ends. A wire of no length is a square, as wide as the wire.
void io_DefInSNet::finishWire()
{
    // Clearing the flag here keeps the square from being drawn again when the path ends right
    // after a via.
    if (m_points.size() == 1 && std::exchange(m_repeatsPoint, false))
        markSpecial(createSquare(m_points[0], std::max(m_beginExt, m_endExt)));
    if (m_points.size() < 2) return;
    markSpecial(createWire());
    // Of the points A, B and C only C is kept, as the start of the next wire, and its extension
    // becomes the begin extension.
    m_points.erase(m_points.begin(), m_points.end() - 1);
    m_beginExt = m_endExt;
    m_repeatsPoint = false;
}

cdb::shape* io_DefInSNet::createWire()
{
    const int half = m_width / 2;
    const bool straight = m_points.size() == 2;
    const auto isDiagonal = [](cdb::Point a, cdb::Point b) { return a.x != b.x && a.y != b.y; };
    // One diagonal piece makes the whole wire an octagon path, and the extensions of its points
    // are not used. A wire of two points then ends flush, one with bends goes on by half the
    // width.
    if (std::adjacent_find(m_points.begin(), m_points.end(), isDiagonal) != m_points.end()) {
        const int extension = straight ? 0 : half;
        return m_cellView.dbCreatePath(m_points, m_layer, m_width, db_PathStyle::Octagon, extension, extension);
    }

    db_PathStyle style = db_PathStyle::Variable;
    // Flush is tested last on purpose of the order: at width 0 or 1 half is 0, both tests hold for
    // extensions of 0, and Flush wins.
    if (m_beginExt == half && m_endExt == half) style = db_PathStyle::HalfWidth;
    if (m_beginExt == 0 && m_endExt == 0) style = db_PathStyle::Flush;
    // Only a straight flush wire becomes a segment. Other extensions, or bends, need a path.
    if (straight && style == db_PathStyle::Flush) return createSegment(m_points[0], m_points[1], m_width, style, 0);
    return m_cellView.dbCreatePath(m_points, m_layer, m_width, style, m_beginExt, m_endExt);
}

void io_DefInSNet::markSpecial(cdb::shape* shape) const
{
    // Null is accepted, so the callers can pass on the result of a creation that failed.
    if (!shape) return;
    shape->setNet(m_net);
    shape->setSpecial(true);
    shape->wiringType(m_wiringType);
    shape->wireShape(m_wireShape);
}
