/*
 * Turns one LAYER into four layer and purpose pairs and writes its rules into the technology.
 * parse() opens the pairs first, as everything after it needs their numbers, then branches on the
 * TYPE, and last applies the width table properties. Values in microns pass through setLength or
 * setArea, which convert them and skip what is absent or out of range, and setRule writes the
 * result to the net, pin and boundary pairs. Several steps read back from the net pair what an
 * earlier one stored, so their order matters.
 */
#include "lefdef/io_LefInLayer.h"

#include "platform/utility/cppNumber.h"

using cdb::Layer;
using cdb::lyrType;
using LefDefParser::lefiLayer;

namespace {

constexpr const char* kRuleOfLayer = "A rule of layer";

} // namespace

short io_LefInLayer::openPair(io_LefIn& reader, const std::string& name, const char* purpose, const QColor& colour,
                              const char* stipple)
{
    cdb::techFile& tech = reader.tech();
    const short existing = tech.getLayerNum(name, purpose);
    // An existing pair is returned untouched, so the colour and fill that it already has survive
    // another read.
    if (existing != cdb::kNoLayer) return existing;

    const short layer = reader.openLayer(name, purpose);
    tech.color(layer, colour);
    if (stipple && tech.getStipple(stipple)) {
        tech.setFillType(layer, cdb::lyrFillType::Stipple);
        tech.setStipple(layer, stipple);
    }
    return layer;
}

void io_LefInLayer::parse()
{
    // One pair that can't be opened drops the whole layer, rules included.
    if (!openPairs()) return;
    if (m_layer.type == "CUT")
        parseCutLayer();
    else if (m_layer.type == "ROUTING")
        parseRoutingLayer();
    else if (m_layer.type == "MASTERSLICE")
        setTypes(lyrType::MasterSlice, lyrType::Other, lyrType::Other);
    else
        setTypes(m_layer.type == "OVERLAP" ? lyrType::Overlap : lyrType::Other, lyrType::Other, lyrType::Other);

    // These come after the rules of the type, because a width found here replaces the one that
    // WIDTH gave the net pair.
    for (const lefiLayer::Property& property : m_layer.properties) {
        if (property.name == "LEF58_WIDTHTABLE" || property.name == "LEF_CDN_WIDTHTABLE")
            parseWidthTable(property.value);
    }
}

bool io_LefInLayer::openPairs()
{
    const QColor colour = m_tech.getColour(m_layer.name);
    // Going through rgb() drops the transparency, so only the net pair keeps the alpha of the
    // layer's colour.
    const QColor opaque(colour.rgb());
    const bool routing = m_layer.type == "ROUTING";
    // Taken before the pairs are opened, so that the cross fill below goes to new CUT layers only
    // and leaves the look of existing ones alone.
    const short firstNew = m_tech.numUserLayers();
    m_net = openPair(m_reader, m_layer.name, "net", colour, routing ? "solid" : nullptr);
    m_pin = openPair(m_reader, m_layer.name, "pin", opaque, routing ? "dots2" : nullptr);
    m_drawing = openPair(m_reader, m_layer.name, "drawing", opaque, nullptr);
    m_boundary = openPair(m_reader, m_layer.name, "boundary", opaque, "brick");
    for (const short layer : {m_net, m_pin}) {
        if (m_layer.type == "CUT" && layer >= firstNew) m_tech.setFillType(layer, cdb::lyrFillType::Cross);
    }
    // The smallest of the four reveals a failure, which relies on kNoLayer being lower than real
    // layer numbers.
    return std::min({m_net, m_pin, m_drawing, m_boundary}) != cdb::kNoLayer;
}

void io_LefInLayer::setTypes(lyrType net, lyrType pin, lyrType boundary)
{
    m_tech.setLayerType(m_drawing, lyrType::Other);
    m_tech.setLayerType(m_net, net);
    m_tech.setLayerType(m_pin, pin);
    m_tech.setLayerType(m_boundary, boundary);
}

// Value is deduced from the member and from the argument, so their types must agree exactly; a
// braced list leaves the choice to the member.
template <class Value>
void io_LefInLayer::setRule(Value Layer::*rule, const Value& value)
{
    for (const short layer : {m_net, m_pin, m_boundary}) m_tech.edit(layer).*rule = value;
}

void io_LefInLayer::setLength(int Layer::*rule, std::optional<double> microns)
{
    // Without a value the rule keeps what the technology had. A value out of range loses only this
    // rule, not the rest of the layer.
    if (microns)
        m_reader.ifInRange(kRuleOfLayer, m_layer.name, [&] { setRule(rule, m_reader.micronsToDBU(*microns)); });
}

void io_LefInLayer::setArea(int Layer::*rule, std::optional<double> squareMicrons)
{
    // An area scales with the square of the resolution: at 1000 units per micron, 0.5 becomes
    // 500000. The result must fit in 32 bits, so there anything above about 2147 square microns is
    // reported and ignored.
    if (squareMicrons)
        m_reader.ifInRange(kRuleOfLayer, m_layer.name, [&] { setRule(rule, m_reader.areaToDBU(*squareMicrons)); });
}

std::optional<double> io_LefInLayer::acrossTracks(std::optional<LefDefParser::Point> values) const
{
    if (!values) return std::nullopt;
    // Vertical tracks lie side by side in x, others in y: a pitch of 0.2 and 0.3 gives 0.2 on a
    // vertical layer.
    return m_tech.getLayerDir(m_net) == cdb::db_RouteDir::Vertical ? values->x : values->y;
}

void io_LefInLayer::parseCutLayer()
{
    setTypes(lyrType::Cut, lyrType::Pin, lyrType::Boundary);
    parseWidth();
    parseSpacing();
}

void io_LefInLayer::parseRoutingLayer()
{
    setTypes(lyrType::Routing, lyrType::Pin, lyrType::Boundary);
    parseWidth();
    // Read back rather than converted again, so a LAYER without a usable WIDTH takes the width
    // that the technology already holds.
    const int width = m_tech.getLayerWidth(m_net);
    m_reader.lib().addSegParam({m_net, {width, cdb::db_PathStyle::HalfWidth, width / 2, width / 2}});

    parseSpacing();
    setArea(&Layer::area, m_layer.area);
    parseHoleArea();
    // The direction chooses among two pitches or offsets.
    parseDirection();
    parsePitch();
    parseOffset();
    if (m_layer.resistance) setRule(&Layer::resistance, *m_layer.resistance);
    if (m_layer.areaCap) setRule(&Layer::areaCap, *m_layer.areaCap);
    if (m_layer.edgeCap) setRule(&Layer::edgeCap, *m_layer.edgeCap);
}

void io_LefInLayer::parseWidth()
{
    setLength(&Layer::width, m_layer.width);
}

void io_LefInLayer::parseDirection()
{
    if (m_layer.direction.empty()) return;
    const bool vertical = m_layer.direction == "VERTICAL";
    setRule(&Layer::direction, vertical ? cdb::db_RouteDir::Vertical : cdb::db_RouteDir::Horizontal);
}

void io_LefInLayer::parsePitch()
{
    setLength(&Layer::pitch, acrossTracks(m_layer.pitch));
}

void io_LefInLayer::parseOffset()
{
    setLength(&Layer::offset, acrossTracks(m_layer.offset));
    // Without an OFFSET, half the stored pitch is used, so parsePitch must have run: a pitch of
    // 0.2 at 1000 units per micron is 200 and gives 100.
    if (m_layer.pitch && !m_layer.offset) setRule(&Layer::offset, m_tech.getLayerPitch(m_net) / 2);
}

void io_LefInLayer::parseSpacingTable()
{
    const auto converted = [&](const std::vector<double>& microns) {
        std::vector<int> values(microns.size());
        std::transform(microns.begin(), microns.end(), values.begin(),
                       [&](double value) { return m_reader.micronsToDBU(value); });
        return values;
    };
    for (const LefDefParser::lefiSpacingTable& table : m_layer.spacingTables) {
        // The first table with spacings is the only one used, as the loop returns at its end.
        if (table.spacings.empty()) continue;
        const std::vector<int> spacings = converted(table.spacings);
        bool accepted = true;
        // "&=" doesn't short-circuit, so all three pairs are offered the table even after a
        // refusal. A length or width out of range throws in the first round, before a pair has
        // received anything.
        for (const short layer : {m_net, m_pin, m_boundary})
            accepted &= m_tech.setLayerSpacingTable(layer, converted(table.lengths), converted(table.widths), spacings);
        if (!accepted)
            m_reader.messages().warn("Layer %s: SPACINGTABLE widths or lengths not ascending, table ignored\n",
                                     m_layer.name.c_str());
        // The first entry also serves as the plain spacing, even if the table was refused; a
        // negative one is passed over.
        if (spacings.front() >= 0) setRule(&Layer::spacing, spacings.front());
        return;
    }
}

void io_LefInLayer::parseSpacing()
{
    // The table goes first, so that a plain SPACING below replaces the spacing taken from it.
    m_reader.ifInRange("The SPACINGTABLE of layer", m_layer.name, [&] { parseSpacingTable(); });

    std::optional<double> plain;
    const lefiLayer::Spacing* endOfLine = nullptr;
    for (const lefiLayer::Spacing& rule : m_layer.spacings) {
        // The first plain rule wins. Among end-of-line rules, the first without a parallel edge
        // wins, and one with it is taken only if there is no other: given one with and then one
        // without, the second is kept.
        if (!rule.endOfLine && !plain) plain = rule.value;
        if (rule.endOfLine && (!endOfLine || (endOfLine->parallelEdge && !rule.parallelEdge))) endOfLine = &rule;
    }
    setLength(&Layer::spacing, plain);
    if (!endOfLine) return;
    // The three values are converted in one action, so if one is out of range none of them is
    // stored.
    m_reader.ifInRange(kRuleOfLayer, m_layer.name, [&] {
        setRule(&Layer::eolSpacing,
                {m_reader.micronsToDBU(endOfLine->value), m_reader.micronsToDBU(endOfLine->eolWidth),
                 m_reader.micronsToDBU(endOfLine->eolWithin)});
    });
}

void io_LefInLayer::parseHoleArea()
{
    std::optional<double> area;
    for (const lefiLayer::EnclosedArea& rule : m_layer.enclosedAreas) {
        // A rule without a width wins outright and ends the search; otherwise the smallest area
        // counts. Areas of 0.3 and 0.2, both with widths, give 0.2, but a following 0.5 without a
        // width gives 0.5.
        if (!rule.hasWidth || !area || rule.area < *area) area = rule.area;
        if (!rule.hasWidth) break;
    }
    setArea(&Layer::holeArea, area);
}

void io_LefInLayer::parseWidthTable(std::string_view text)
{
    for (const std::string_view rawLine : cppSplit(text, "\n")) {
        // The words are views into this copy, so it must live as long as they do. Dropping the
        // semicolons lets a last word written as "WRONGDIRECTION;" still match.
        std::string line(rawLine);
        std::erase(line, ';');
        const std::vector<std::string_view> words = cppSplit(line);
        if (words.size() < 2 || words[0] != "WIDTHTABLE") continue;
        const cppNumberRead<double> width = cppReadNumber<double>(words[1]);
        if (!width) {
            m_reader.messages().warn("%s line %ld: in LAYER %s, %s; that WIDTHTABLE is skipped\n",
                                     m_reader.fileName().c_str(), m_layer.line, m_layer.name.c_str(),
                                     cppNumberFaultText<double>("width", words[1], width.fault).c_str());
            continue;
        }
        // Only the first number of a line is used, and only on the net pair. At 1000 units per
        // micron, "WIDTHTABLE 0.05 0.1 WRONGDIRECTION" sets wrongWayWidth to 50; without the last
        // word it would set width. A later line of the same kind replaces an earlier one.
        int Layer::*rule = words.back() == "WRONGDIRECTION" ? &Layer::wrongWayWidth : &Layer::width;
        m_reader.ifInRange(kRuleOfLayer, m_layer.name,
                           [&] { m_tech.edit(m_net).*rule = m_reader.micronsToDBU(width.value); });
    }
}
