/*
 * Carries the blocks of a brace-dialect technology file into the technology: units, layers with
 * their look, stream numbers and connections. parseTech gets a line that opens a block and hands
 * it to a parser, which reads on through the shared m_lines until that block closes. Layer entries
 * name colours, stipples, line styles and groups that the display file must have defined before.
 * Stream and connection entries only look layers up, so those must exist by the time their blocks
 * are read.
 */
#include "tech/io_LakerIn.h"

#include "platform/cdb/geometry.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"

using namespace tech;

// The text after the keyword must begin with the brace once trimmed, so a longer word that merely
// starts with the keyword is refused. The prefix test comes first because substr raises when the
// line is shorter than the keyword.
bool io_LakerIn::opensBlock(std::string_view keyword) const
{
    return m_lines.startsWith(keyword) && cppTrim(m_lines.line().substr(keyword.size())).starts_with('{');
}

// Reads the first word unchecked, so callers rule out an empty list beforehand.
bool io_LakerIn::isDefinition(const Tokens& words, const char* what) const
{
    if (words[0] != "def") m_messages.error("Line %d: Expecting %s definition\n", m_lines.lineNum(), what);
    return words[0] == "def";
}

void io_LakerIn::reportStray(const char* what) const
{
    // A single empty word can't equal "def", so isDefinition reports the line whatever it holds. A
    // line of braces alone has no words and stays silent.
    if (!entryTokens().empty()) isDefinition({""}, what);
}

void io_LakerIn::parseTech()
{
    static const LinePattern units(R"(^tfLayoutSystemUnit\s*\{)", LinePattern::Case::Exact);
    static const LinePattern spacingRules(R"(^spacingRules\s+\{)");
    if (units.matches(m_lines.line()))
        parseTechnology();
    else if (opensBlock("tfLayoutLayerTable"))
        parseLayerTable();
    else if (opensBlock("tfStreamIoTable"))
        parseStreamLayers();
    else if (spacingRules.matches(m_lines.line()))
        parseSpacingRules();
    else if (opensBlock("tfLayoutConnection"))
        parseConnections();
    else
        passOver({});
}

// dbScale userUnitsPerDatabaseUnit
void io_LakerIn::parseTechnology()
{
    for (const int block = m_lines.section(); m_lines.readLineIn(block);) {
        const Tokens words = tokensOf(m_lines.line());
        if (words[0] != "dbScale") continue;
        // A missing or unreadable value becomes 0, which skips the division and ends in the error
        // below.
        const double scale = words.size() > 1 ? realOf(words[1]).value_or(0) : 0;
        // The file gives user units per database unit, and the inverse is what counts: 0.001 gives
        // 1000. An inverse that rounds to 0, as for 5, is invalid too.
        const int dbuPerUU = scale > 0 ? dbRoundIfFits(1 / scale).value_or(0) : 0;
        if (dbuPerUU > 0)
            setUnits(dbuPerUU);
        else
            m_messages.error("Line %d: Invalid dbScale, ignored!\n", m_lines.lineNum());
    }
}

// def { layer purpose number group visible selectable - }
// def { layer purpose number fill stipple outline lineStyle visible selectable - }
void io_LakerIn::parseLayerTable()
{
    // Both counts include the leading "def".
    constexpr size_t kGroupForm = 8;
    constexpr size_t kExplicitForm = 11;
    parseSection("layers", [this] {
        if (!opensBlock("def")) {
            reportStray("layer table");
            return false;
        }
        const Tokens words = entryTokens();
        if (words.size() != kGroupForm && words.size() != kExplicitForm) {
            // Up to 9 words are measured against the short form, 10 or more against the long one.
            const int nearest = words.size() < kExplicitForm - 1 ? kGroupForm : kExplicitForm;
            m_messages.error("%s\n", expecting(nearest, "display name", words).c_str());
            return false;
        }
        if (!isDefinition(words, "layer table")) return false;
        // From here on the layer exists: an unknown group below leaves it in place, but without
        // its flags and out of the count.
        const short layer = createLayer({words[1], words[2]});
        if (layer < 0) return false;

        if (words.size() == kExplicitForm)
            applyAttributes(layer, words);
        else if (!applyGroup(layer, words[4]))
            return false;
        // Counting from the end fits both forms: the flags are words[5] and words[6] of 8, or
        // words[8] and words[9] of 11. Any text but an exact "yes" means no.
        m_techFile->edit(layer).visible = words[words.size() - 3] == "yes";
        m_techFile->edit(layer).selectable = words[words.size() - 2] == "yes";
        return true;
    });
}

// Its indices are those of the long form, so a short entry must not come here. Each lookup stands
// alone: a missing stipple or line style is reported and the rest is still applied.
void io_LakerIn::applyAttributes(short layer, const Tokens& words)
{
    setColour(layer, words[4]);
    if (const auto found = m_stipples.find(words[5]); found != m_stipples.end())
        setStipple(layer, found->second);
    else
        m_messages.error("Line %d: Did not find stipple %s.\n", m_lines.lineNum(), words[5].c_str());
    setLineWidth(layer, words[7]);
}

bool io_LakerIn::applyGroup(short layer, const std::string& group)
{
    const auto found = m_packets.find(group);
    if (found == m_packets.end()) {
        m_messages.warn("Line %d: Group %s not found in display.dsp.\n", m_lines.lineNum(), group.c_str());
        return false;
    }
    const packet& look = found->second;
    setFill(layer, look.stipple);
    setColour(layer, look.fill);
    setLineWidth(layer, look.lineStyle);
    // The style name serves twice: setLineWidth looks it up among the display file's styles,
    // setPenByName in a fixed list of names.
    setPenByName(layer, look.lineStyle);
    return true;
}

void io_LakerIn::setLineWidth(short layer, const std::string& lineStyle)
{
    if (const auto found = m_lineStyles.find(lineStyle); found != m_lineStyles.end())
        m_techFile->setLineWidth(layer, found->second.width);
    else
        m_messages.error("Line %d: Did not find linestyle %s.\n", m_lines.lineNum(), lineStyle.c_str());
}

// def { layer purpose stream datatype [kind] }
void io_LakerIn::parseStreamLayers()
{
    static const LinePattern fourFields(R"(^def\s*\{\s*\w+\s+\w+\s+\d+\s+\d+\s*\})");
    static const LinePattern fiveFields(R"(^def\s*\{\s*\w+\s+\w+\s+\d+\s+\d+\s+\w+\s*\})", LinePattern::Case::Exact);
    parseSection("stream layers", [this] {
        const bool hasFour = fourFields.matches(m_lines.line());
        const bool hasFive = !hasFour && fiveFields.matches(m_lines.line());
        const Tokens words = entryTokens();
        if (words.empty()) return false;
        // At least five words, "def" included, also guarantee the four that streamPairOf and
        // mapExistingLayer index after it.
        if (const int needed = hasFive ? 6 : 5; std::ssize(words) < needed) {
            m_messages.error("%s\n", expecting(needed, "tfSreamIoTable", words).c_str());
            return false;
        }
        if (!isDefinition(words, "stream table")) return false;
        if (hasFour || hasFive) {
            mapExistingLayer(std::span(words).subspan(1));
            return true;
        }
        // There are enough words, but the line has another shape. streamPairOf reports a bad
        // number itself, so this message is added only when both numbers are good.
        if (streamPairOf(std::span(words).subspan(1))) {
            m_messages.error("Line %d of %s: Expecting def { layer purpose stream datatype [kind] }, ignored!\n",
                             m_lines.lineNum(), m_lines.fileName().c_str());
        }
        return false;
    });
}

// def { layer via layer }
void io_LakerIn::parseConnections()
{
    static const LinePattern entry(R"(^def\s*\{\s*\W|\w\s+\W|\w\s*\})");
    parseSection("layout connections", [this] {
        const Tokens words = entryTokens();
        if (words.empty()) return false;
        if (words.size() != 4) {
            m_messages.error("%s\n", expecting(4, "tfLayoutConnection", words).c_str());
            return false;
        }
        if (!entry.matches(m_lines.line()) || !isDefinition(words, "tfLayoutConnection")) return false;

        std::array<short, 3> layers{};
        // One unknown layer drops the whole connection, so that no negative number reaches
        // addConnLayer.
        for (size_t i = 0; i < layers.size(); ++i) {
            const LayerName name{words[i + 1]};
            layers[i] = findLayer(name);
            if (layers[i] >= 0) continue;
            m_messages.warn("Line %d: Invalid layer %s purpose %s, ignored!\n", m_lines.lineNum(), name.name.c_str(),
                            name.purpose.c_str());
            return false;
        }
        // The entry has the via in the middle, the call has it last: "def { M1 V1 M2 }" passes M1,
        // M2, V1.
        m_techFile->addConnLayer({layers[0], layers[2], layers[1]});
        return true;
    });
}

// Creates nothing: for an unknown layer the negative result makes mapLayer warn and look for a
// name that differs only in case.
short io_LakerIn::layerToMap(const LayerName& layer, cdb::StreamPair)
{
    return findLayer(layer);
}
