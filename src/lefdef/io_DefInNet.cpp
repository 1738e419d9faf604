/*
 * Turns a NETS record into a net with its attributes, its instance connections and its routing.
 * parse settles m_net and the net's own rule first, because the wiring code reads both. A path is
 * then worked through element by element: layer, width, rule and last point are state that later
 * elements build on. moveTo draws from the last point to the new one, and finishRun draws the
 * square of a run that only repeated its point. Layer and width live in the base class, where the
 * helpers for vias, segments and squares read them too.
 */
#include "lefdef/io_DefInNet.h"

#include "platform/cdb/techFile.h"

using cdb::db_PathStyle;
using LefDefParser::defiNet;
using LefDefParser::defiPathElement;

void io_DefInNet::parse(const defiNet& record)
{
    // Without a name there is no net to define, so this comes before m_lines.define.
    if (record.name.empty()) {
        if (!record.paths.empty())
            m_reader.omissions().report("The wiring of MUSTJOIN entries is not read", "design", m_cellView.cellName());
        return;
    }
    // A net may also be in SPECIALNETS.
    const DefNetLines::Definition definition = m_lines.define(record.name, record.line);
    m_net = definition.net;
    // On a false result the net stays as it is, and neither the connections nor the wiring of this
    // record are read.
    if (!m_reader.isFirstDefinition(definition.firstLine, record.line, "NET", record.name)) return;
    if (record.hasSubnets) reportOmission("The connections and wiring of a SUBNET are not read");
    parseConnections(record);
    // A word that is no known keyword leaves the type that the net already has.
    if (!record.use.empty()) m_net->sigType(cdb::fromKeyword<cdb::SigType>(record.use).value_or(m_net->sigType()));
    if (!record.source.empty())
        m_net->netSource(cdb::fromKeyword<cdb::NetSource>(record.source).value_or(m_net->netSource()));
    // This has to precede parseWires, since parsePath starts from m_netRule.
    m_netRule = record.nonDefaultRule.empty() ? nullptr : findRule(record.nonDefaultRule);
    if (m_netRule) m_net->ruleIndex(m_netRule->index);
    if (m_reader.options().readNetRouting) parseWires(record);
}

void io_DefInNet::parseWires(const defiNet& record)
{
    for (const defiNet::Path& path : record.paths)
        m_reader.ifInRange("A wire of net", record.name, [&] { parsePath(record.elementsOf(path)); });
}

void io_DefInNet::parseConnections(const defiNet& record)
{
    // Anything but exactly two characters falls back to "[]", so that the indexes 0 and 1 below
    // exist.
    const auto orDefault = [](std::string_view busBits) { return busBits.size() == 2 ? busBits : "[]"; };
    const std::string_view def = orDefault(m_reader.lib().defBusBitChars);
    const std::string_view lef = orDefault(m_reader.lib().lefBusBitChars);
    for (const defiNet::Connection& connection : record.connections) {
        // "PIN" stands for a pin of the design itself, not for an instance. io_DefInPin gives
        // those pins their net.
        if (connection.component == "PIN") continue;
        std::string pin = connection.pin;
        // Pin names are looked up with the delimiters of the library. With "<>" in the DEF and
        // "[]" in the LEF, "A<3>" becomes "A[3]".
        for (char& c : pin) c = c == def[0] ? lef[0] : c == def[1] ? lef[1] : c;
        if (!m_net->dbCreateInstPin(connection.component, pin))
            reportOmission("Connections to unknown components or to wildcards are left out");
    }
}

const cdb::nonDefRule* io_DefInNet::findRule(const std::string& name) const
{
    const cdb::nonDefRule* rule = m_reader.lib().getNonDefRule(name);
    if (!rule) m_reader.messages().error("NONDEFAULT rule %s not found!\n", name.c_str());
    return rule;
}

void io_DefInNet::parsePath(std::span<const defiPathElement> elements)
{
    // A taper, a run or a last point must not reach into the next path, even if the path before
    // was left halfway.
    m_rule = m_netRule;
    m_tapered = false;
    m_last.reset();
    m_run = {};
    for (const defiPathElement& element : elements) parseElement(element);
    // The last run has no via or virtual point behind it to end it.
    finishRun();
}

// A wire of no length, which readers draw as a square, ends where a via, a virtual point or the statement ends.
void io_DefInNet::finishRun()
{
    // The run is cleared before the early return, so that the next one starts fresh whether or not
    // a square is drawn.
    const Run run = std::exchange(m_run, {});
    if (!run.repeatsPoint || run.hasWire) return;
    cdb::shape* square = createSquare(m_last->point, run.reach);
    // m_tapered is set only together with a rule that was found, and cleared when the rule is, so
    // m_rule is not null here.
    if (square && m_tapered) square->dbAddProp("taper", m_rule->name());
}

// A via or a rectangle always follows a point.
void io_DefInNet::parseElement(const defiPathElement& element)
{
    using Kind = defiPathElement::Kind;
    switch (element.kind) {
    case Kind::Layer: return enterLayer(m_reader.openLayer(element.name, "net"));
    case Kind::Width: m_width = m_reader.unitsToDBU(element.value); return;
    case Kind::Point: return moveTo({m_reader.toPoint(element.point)});
    case Kind::FlushPoint: return moveTo({m_reader.toPoint(element.point), m_reader.unitsToDBU(element.value)});
    case Kind::VirtualPoint:
        // The square of the run before is drawn first, as it needs the old m_last. Setting m_last
        // directly, without moveTo, leaves the gap to the virtual point undrawn.
        finishRun();
        m_last = Vertex{m_reader.toPoint(element.point)};
        return;
    case Kind::Rect: return addRect(element);
    case Kind::Via: return addVia(element);
    case Kind::Taper:
        // The rule is dropped before enterLayer, which then finds the layer's default width and
        // not that of the net's rule.
        m_rule = nullptr;
        m_tapered = false;
        return enterLayer(m_layer);
    case Kind::TaperRule: return parseTaperRule(element.name);
    // The width stays as it was, because this does not go through enterLayer.
    case Kind::Mask: m_layer = maskLayer(m_layer, static_cast<int>(element.value)); return;
    default: return reportUnsupported(element, false);
    }
}

void io_DefInNet::parseTaperRule(const std::string& name)
{
    const cdb::nonDefRule* rule = findRule(name);
    // An unknown rule leaves the rule, the taper state and the width of the path unchanged.
    if (!rule) return;
    m_rule = rule;
    m_tapered = true;
    if (const cdb::nonDefRule::LayerRule* entry = rule->findLayer(m_layer)) m_width = entry->width;
}

int io_DefInNet::layerWidth(short layer) const
{
    // The rule in force goes before the technology, but an entry without a positive width does not
    // count. With an entry of 300 and a default of 200 the result is 300; with an entry of 0 it is
    // 200.
    const cdb::nonDefRule::LayerRule* entry = m_rule ? m_rule->findLayer(layer) : nullptr;
    return entry && entry->width > 0 ? entry->width : m_tech.getLayerWidth(layer);
}

void io_DefInNet::enterLayer(short layer)
{
    m_layer = layer;
    m_width = layerWidth(layer);
}

void io_DefInNet::moveTo(Vertex next)
{
    // Past its first wire a run makes no square.
    if (!m_run.hasWire) m_run.reach = std::max(m_run.reach, next.extension < 0 ? m_width / 2 : next.extension);
    // A repeated point draws nothing yet, but it still becomes m_last below, so its extension
    // replaces the earlier one for the wire that follows.
    if (m_last && m_last->point == next.point) {
        m_run.repeatsPoint = true;
    } else if (m_last) {
        m_run.hasWire = true;
        if (m_width == 0)
            m_reader.omissions().report("Wires on a layer without a WIDTH have no area", "layer",
                                        m_tech.getLayerName(m_layer));
        if (cdb::shape* wire = addWire(*m_last, next)) {
            wire->setNet(m_net);
            if (m_tapered) wire->dbAddProp("taper", m_rule->name());
        }
    }
    m_last = next;
}

cdb::shape* io_DefInNet::addWire(Vertex from, Vertex to)
{
    const int half = m_width / 2;
    const cdb::Point ends[] = {from.point, to.point};
    const bool horizontal = from.point.y == to.point.y;
    // A diagonal wire gets half the width at both ends, whatever extensions its points state.
    if (!horizontal && from.point.x != to.point.x)
        return m_cellView.dbCreatePath(ends, m_layer, m_width, db_PathStyle::Octagon, half, half);

    const int begin = from.extension < 0 ? half : from.extension;
    const int end = to.extension < 0 ? half : to.extension;
    // A segment takes one extension for both ends, so unequal or unusual ones need a path. At
    // width 200, a plain point and a flush point of 0 give 100 and 0, hence a path; a stated 100
    // equals the half and still gives a segment.
    if (begin != half || end != half)
        return m_cellView.dbCreatePath(ends, m_layer, m_width, db_PathStyle::Variable, begin, end);
    return createSegment(from.point, to.point, segmentWidth(horizontal), db_PathStyle::HalfWidth, half);
}

// A wire of the default width is drawn at the wrong-way width where it crosses the layer's direction.
int io_DefInNet::segmentWidth(bool horizontal) const
{
    // A negative wrongWayWidth means that the layer has none. For a horizontal wire on a vertical
    // layer with width 100 and wrongWayWidth 120, a wire of 100 is drawn at 120, while one of 200
    // keeps its width.
    const cdb::Layer& rules = m_tech.layerTable(m_layer);
    const bool wrongWay = rules.direction != (horizontal ? cdb::db_RouteDir::Horizontal : cdb::db_RouteDir::Vertical);
    return wrongWay && rules.wrongWayWidth >= 0 && m_width == rules.width ? rules.wrongWayWidth : m_width;
}

void io_DefInNet::addVia(const defiPathElement& element)
{
    // The square of the run belongs to the layer and width in front of the via, and enterLayer
    // changes both.
    finishRun();
    // If the via cannot be made, the wire goes on with its present layer and width.
    if (const cdb::viaInst* via = createViaInst(element.name, m_last->point, element.orient))
        enterLayer(layerBehind(*via));
    // The wire behind the via starts at the same point, but with the usual half width and not with
    // an extension stated for the wire before.
    m_last->extension = -1;
}

void io_DefInNet::addRect(const defiPathElement& element)
{
    // The corners are offsets from the last point: from (1000, 2000), offsets (-50, -50) and (50,
    // 50) give (950, 1950) and (1050, 2050). The sum is formed in double, as two int coordinates
    // can add up to more than an int holds.
    const auto fromLastPoint = [&](LefDefParser::Point delta) {
        const cdb::Point offset = m_reader.toPoint(delta);
        return cdb::Point(io_LefDefBase::rounded(1.0 * m_last->point.x + offset.x),
                          io_LefDefBase::rounded(1.0 * m_last->point.y + offset.y));
    };
    const cdb::Rect box(fromLastPoint(element.point), fromLastPoint(element.corner));
    if (cdb::shape* rect = m_cellView.dbCreateRect(box, m_layer)) rect->setNet(m_net);
}
