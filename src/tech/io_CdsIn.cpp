/*
 * Reads the top level of a technology file, its controls and its manufacturing grid, and holds the
 * helpers that turn words into checked numbers for the other sections. parseTech() compares the
 * current line with the known keywords and hands over to the parser of the section it opens.
 * Values from techParams gather in m_techParams, where valueOf() and valueField() look them up, so
 * they must be read before any entry that refers to them. Lengths are scaled by m_dbuPerUU as
 * doubles and pass through checked() before they are used as integers.
 */
#include "tech/io_CdsIn.h"

#include "platform/cdb/geometry.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"

using namespace tech;

// The purposes listed here count as defined from the start, so a techPurposes entry for "drawing"
// gets the duplicate warning.
io_CdsIn::io_CdsIn()
    : io_TechIn(TechLines::Syntax::Parentheses, TechLines::Syntax::Columns),
      m_purposes{"subnode",  "extract",  "fatal",    "critical", "soCritical", "soError",  "ackWarn",
                 "info",     "track",    "blockage", "grid",     "fillOPC",    "warning",  "tool1",
                 "tool0",    "label",    "flight",   "error",    "annotate",   "drawing1", "drawing2",
                 "drawing3", "drawing4", "drawing5", "drawing6", "drawing7",   "drawing8", "drawing9",
                 "boundary", "pin",      "drawing",  "net",      "cell",       "all"}
{}

namespace {

// Sections at the top of a technology file that hold nothing this reader takes, unless one named in parseTech() stands
// inside them.
constexpr std::string_view kPassedOver[] = {"layerRules",  "physicalRules", "electricalRules",        "leRules",
                                            "lxRules",     "devices",       "tcCreateCDSDeviceClass", "siteDefs",
                                            "techVersion", "include"};

} // namespace

// A section that is not named here is searched line by line, so those that are may stand at any depth.
void io_CdsIn::parseTech()
{
    // The first match takes the line. parseRuleSection() both tests and parses, so passOver() sees
    // only lines that no parser has taken.
    if (m_lines.startsWith("controls"))
        parseControls();
    else if (m_lines.startsWith("layerDefinitions"))
        parseLayerDefs();
    else if (m_lines.startsWith("streamLayers"))
        parseStreamLayers();
    else if (m_lines.startsWith("functions") || m_lines.startsWith("layerFunctions"))
        parseLayerFuncs();
    else if (m_lines.startsWith("constraintGroups"))
        parseConstraints();
    else if (m_lines.startsWith("viaDefs"))
        parseViaDefs();
    else if (m_lines.startsWith("mfgGridResolution"))
        parseMfgGrid();
    else if (m_lines.startsWith("multipartPathTemplates") || m_lines.line().starts_with("lxMPPTemplates"))
        parseMPPs();
    else if (!parseRuleSection())
        passOver(kPassedOver);
}

void io_CdsIn::parseControls()
{
    // The section is taken while the keyword's line is still current, because readLineIn() moves
    // on from it.
    for (const int section = m_lines.section(); m_lines.readLineIn(section);) {
        if (m_lines.startsWith("techParams")) parseTechParams();
    }
}

void io_CdsIn::parseTechParams()
{
    parseSection("techParams", [this] {
        if (const Tokens withComment = tokensOf(m_lines.line(), "()"); withComment.size() < 2)
            m_messages.warn("%s\n", expecting(2, "techParams", withComment).c_str());
        const Tokens words = tokensOf(m_lines.code(), "()");
        // A parameter may name a text, which no rule uses.
        if (words.size() >= 2 && words[1].starts_with('"')) return false;
        const std::optional<double> value =
            words.size() >= 2 ? numberField<double>("techParam value", words[1]) : std::nullopt;
        if (!value) return false;
        // The first value of a name holds; `defined` is there only because Lookup() needs
        // somewhere to put what it finds.
        if (double defined = 0; m_techParams.Lookup(words[0], defined)) return warnDuplicate("techParam", words[0]);
        m_techParams.Insert(words[0], *value);
        return true;
    });
}

void io_CdsIn::parseMfgGrid()
{
    parseSection("manufacturing grid", [this] {
        const Tokens words = tokensOf(m_lines.code());
        const std::optional<double> grid =
            words.size() >= 2 ? numberField<double>("manufacturing grid", without(words[1], "()")) : std::nullopt;
        // The grid is stored in user units, and the product serves only as a range check: at 1000
        // units, 0.005 is checked as 5 but kept as 0.005.
        if (!grid || !checked(*grid * m_dbuPerUU)) return false;
        m_techFile->manufacturingGrid = *grid;
        return true;
    });
}

bool io_CdsIn::isEntry() const
{
    static const LinePattern entry(R"(^\(\s*\w)");
    return entry.matches(m_lines.line());
}

Tokens io_CdsIn::entryTokens(int least, const char* what) const
{
    if (!isEntry()) return {};
    Tokens words = tokensOf(m_lines.code());
    // Parentheses that stand apart count as words, so `( minWidth Metal1 0.5 )` has five. Callers
    // see the same empty result for a line that is no entry and for one that is too short; only
    // the latter is reported.
    if (std::ssize(words) >= least) return words;
    m_messages.error("%s\n", expecting(least, what, words).c_str());
    return {};
}

std::optional<double> io_CdsIn::getTechParam(const std::string& name) const
{
    double value = 0;
    if (m_techParams.Lookup(name, value)) return value;
    m_messages.error("No value for techParam %s\n", name.c_str());
    return std::nullopt;
}

std::optional<double> io_CdsIn::valueOf(std::string_view token) const
{
    if (!holdsTechParam(token)) return realOf(without(token, "()"));
    // An operator or factor stays in the name, so that an expression has no value instead of a wrong one.
    std::string name(token);
    // From `techParam("w")` this leaves `("w")`, which bareName() and the trim reduce to w, the
    // key in m_techParams.
    name.erase(findTechParam(token), kTechParam.size());
    return getTechParam(std::string(cppTrim(bareName(name))));
}

std::optional<double> io_CdsIn::valueField(const char* field, std::string_view token) const
{
    // A missing parameter is reported by getTechParam() under its own name; numberField() would
    // complain of a malformed number instead.
    if (holdsTechParam(token)) return valueOf(token);
    return numberField<double>(field, without(token, "()"));
}

std::optional<int> io_CdsIn::checked(double units) const
{
    // The argument is a double so that a product too large for an int arrives here intact. The
    // message says that the entry is ignored, so a caller must drop it when nothing comes back.
    const std::optional<int> rounded = dbRoundIfFits(units);
    if (!rounded) m_messages.error("Line %d: Value out of range, entry ignored!\n", m_lines.lineNum());
    return rounded;
}
