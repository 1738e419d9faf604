// Layers and purposes, with their display, function and stream numbers.

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "tech/io_CdsIn.h"

#include <algorithm>

using namespace tech;

namespace {

// The layers on which an editor draws its own things; every kit lists them.
bool isReservedLayer(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "Unrouted",   "Row",     "Group",      "Cannotoccupy", "hardFence", "softFence", "y0",     "y1",
        "y2",         "y3",      "y4",         "y5",           "y6",        "y7",        "y8",     "y9",
        "designFlow", "stretch", "edgeLayer",  "changedLayer", "unset",     "unknown",   "spike",  "hiz",
        "resist",     "drive",   "supply",     "wire",         "pin",       "text",      "device", "border",
        "snap",       "align",   "prBoundary", "instance",     "annotate",  "marker",    "select", "grid",
        "axis",       "hilite",  "background"};
    // Only the whole name in the same case matches: "text" is reserved, "Text" is not.
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

cdb::lyrType typeOfFunction(std::string_view function)
{
    using cdb::lyrType;
    // The whole word has to match, so "metal" gives Routing but "metal1" falls through to Other.
    // Only plain "diff" is Diffusion; "ndiff" and "pdiff" count as implants.
    static constexpr std::pair<std::string_view, lyrType> kFunctions[] = {
        {"nwell", lyrType::Well},     {"pwell", lyrType::Well},   {"well", lyrType::Well},
        {"diff", lyrType::Diffusion}, {"poly", lyrType::Poly},    {"cut", lyrType::Cut},
        {"metal", lyrType::Routing},  {"nimp", lyrType::Implant}, {"ndiff", lyrType::Implant},
        {"pimp", lyrType::Implant},   {"pdiff", lyrType::Implant}};
    for (const auto& [word, type] : kFunctions) {
        if (word == function) return type;
    }
    return lyrType::Other;
}

} // namespace

void io_CdsIn::warnKnown(const char* what, const std::string& name) const
{
    m_messages.warn("Line %d of %s: %s %s already exists, ignored\n", m_lines.lineNum(), m_lines.fileName().c_str(),
                    what, name.c_str());
}

void io_CdsIn::parseLayerDefs()
{
    // Each parser called here consumes its own subsection, including those that merely skip it, so
    // their entries are never compared with the keywords below. techDisplays looks up packets by
    // name, so m_packets must be filled before this section is read.
    for (const int section = m_lines.section(); m_lines.readLineIn(section);) {
        if (m_lines.startsWith("techPurposes"))
            parseLayerPurposes();
        else if (m_lines.startsWith("techLayers"))
            parseLayerNums();
        else if (m_lines.startsWith("techDisplays"))
            parseDisplayName();
        else if (m_lines.startsWith("techLayerPurposePriorities"))
            parseLayerPurposePriorities();
        else if (m_lines.startsWith("techLayerProperties"))
            parseLayerProperties();
        else if (m_lines.startsWith("techDerivedLayers"))
            parseDerivedLayers();
    }
}

// ( name number ... ); the technology numbers its layers and purposes itself.
void io_CdsIn::parseLayerPurposes()
{
    parseSection("purpose names", [this] {
        // The three words include the opening parenthesis, which stands apart as words[0] and
        // leaves the name in words[1].
        const Tokens words = entryTokens(3, "layer purposes");
        if (words.empty()) return false;
        const bool isNew = m_purposes.insert(words[1]).second;
        if (!isNew) warnKnown("Purpose", words[1]);
        return isNew;
    });
}

void io_CdsIn::parseLayerNums()
{
    parseSection("layer names", [this] {
        const Tokens words = entryTokens(3, "layer names");
        // Reserved names are dropped without a message, unlike duplicates. For other names only
        // m_layers changes here; the layer itself is created when a techDisplays entry or a stream
        // mapping asks for it.
        if (words.empty() || isReservedLayer(words[1])) return false;
        const bool isNew = m_layers.insert(words[1]).second;
        if (!isNew) warnKnown("Layer", words[1]);
        return isNew;
    });
}

// ( layer purpose packet visible selectable changeable draggable valid )
void io_CdsIn::parseDisplayName()
{
    // All eight words and a space before the closing parenthesis are required; a line that differs
    // is skipped silently. The pattern has no end anchor, so text after the parenthesis does no
    // harm.
    static const LinePattern entry(R"(^\(\s*\w+\s+\w+\s+\w+\s+\w+\s+\w+\s+\w+\s+\w+\s+\w+\s+\))");
    parseSection("displays", [this] {
        if (!entry.matches(m_lines.line())) return false;
        // The pattern allows the parenthesis to touch the layer's name.
        const Tokens words = tokensOf(m_lines.line().substr(1));
        if (isReservedLayer(words[0])) return false;
        // Names seen only in this section become known too. A repeat is normal here, since a layer
        // has one line for each purpose, so the result of insert() is not looked at.
        m_layers.insert(words[0]);
        m_purposes.insert(words[1]);

        // The layer is created before its packet is looked up, so an entry with an unknown packet
        // still leaves the layer behind, without the look and flags set below.
        const short layer = createLayer({words[0], words[1]});
        if (layer < 0) return false;
        const auto found = m_packets.find(words[2]);
        if (found == m_packets.end()) {
            m_messages.error("Line %d: Packet %s not found in display.drf.\n", m_lines.lineNum(), words[2].c_str());
            return false;
        }
        applyPacket(layer, found->second);
        cdb::Layer& settings = m_techFile->edit(layer);
        // Only "t" switches a flag on; "nil" or any other word switches it off. The changeable and
        // draggable words, words[5] and words[6], are not used.
        settings.visible = words[3] == "t";
        settings.selectable = words[4] == "t";
        settings.valid = words[7] == "t";
        return true;
    });
}

void io_CdsIn::applyPacket(short layer, const packet& look)
{
    // "solid", "X" and "empty" are fills in their own right, so the packet's stipple is ignored
    // for them. It counts only for the two stipple styles, of which "outlineStipple" is what
    // parsePackets() assumes when a packet names none. An unknown style is reported, but the
    // colour and line are still applied.
    if (look.fillStyle == "solid" || look.fillStyle == "X" || look.fillStyle == "empty")
        setFill(layer, look.fillStyle);
    else if (look.fillStyle == "outline")
        m_techFile->setFillType(layer, cdb::lyrFillType::Outline);
    else if (look.fillStyle == "outlineStipple" || look.fillStyle == "stipple")
        setFill(layer, look.stipple);
    else
        m_messages.error("Line %d: Unknown fill style %s.\n", m_lines.lineNum(), look.fillStyle.c_str());
    setColour(layer, look.fill);

    // The line's width comes from the style's definition in the display file. A style that isn't
    // defined there gives a warning and no pen, instead of failing the layer.
    if (const auto found = m_lineStyles.find(look.lineStyle); found != m_lineStyles.end()) {
        m_techFile->setLineWidth(layer, found->second.width);
    } else {
        m_messages.warn("Line %d: Setting linestyle %s to none.\n", m_lines.lineNum(), look.lineStyle.c_str());
        m_techFile->setLineStyle(layer, Qt::NoPen, {});
    }
    setPenByName(layer, look.lineStyle);
}

// ( layer "function" mask )
void io_CdsIn::parseLayerFuncs()
{
    // The function must be quoted and a mask must follow, as in `( Metal1 "metal" 30 )`; other
    // lines are skipped silently.
    static const LinePattern entry(R"(^\(\s*\w+\s*"\w+"\s*\w+\s+\))");
    parseSection("layer functions", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = tokensOf(m_lines.line(), "()");
        if (words.size() < 2) {
            m_messages.warn("%s\n", expecting(2, "layer function", words).c_str());
            return false;
        }
        // The name carries no purpose, since a function entry names only the layer. In the example
        // `( Metal1 "metal" 30 )`, bareName() takes the quotes off the second word, and
        // typeOfFunction() then finds Routing.
        const LayerName name{bareName(words[0])};
        if (const short layer = findLayer(name); layer >= 0)
            m_techFile->setLayerType(layer, typeOfFunction(bareName(words[1])));
        else
            m_messages.warn("Line %d: Invalid layer %s, ignored!\n", m_lines.lineNum(), name.name.c_str());
        return true;
    });
}

// ( ( layer purpose ) stream datatype translate )
void io_CdsIn::parseStreamLayers()
{
    // An entry is recognised by its two opening parentheses, the second of which starts the layer
    // and purpose pair.
    static const LinePattern entry(R"(^\(\s*\()");
    parseSection("stream layers", [this] {
        if (!entry.matches(m_lines.line())) return false;
        // With parentheses as separators, `( ( Metal1 drawing ) 31 0 t )` becomes Metal1, drawing,
        // 31, 0, t. The translate flag is therefore words[4], and an entry without "t" there is
        // left unmapped.
        Tokens words = tokensOf(m_lines.code(), "()");
        if (words.size() < 5) {
            m_messages.warn("%s\n", expecting(5, "stream layer", words).c_str());
            return false;
        }
        if (words[4] != "t") return false;
        words[0] = bareName(words[0]);
        words[1] = bareName(words[1]);
        mapExistingLayer(words);
        return true;
    });
}

short io_CdsIn::layerToMap(const LayerName& layer, cdb::StreamPair pair)
{
    // The test must come before createLayer(), after which an unknown layer could no longer be
    // told from a known one. Being unknown doesn't stop the mapping: the layer is reported, then
    // created all the same.
    if (findLayer(layer) < 0) {
        m_messages.warn("Line %d: Unknown layer %s purpose %s for stream layer %d datatype %d\n", m_lines.lineNum(),
                        layer.name.c_str(), layer.purpose.c_str(), pair.layer, pair.datatype);
        suggestPair(layer);
    }
    return createLayer(layer);
}
