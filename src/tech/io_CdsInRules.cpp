// Width, spacing, area, enclosure and extension rules. All constraint groups apply, and the last value holds.

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "tech/io_CdsIn.h"

#include <algorithm>

using namespace tech;

namespace {

// The tokens of a value, or of a pair of values in parentheses.
Tokens valueTokens(const Tokens& words, size_t next)
{
    Tokens values;
    // `open` counts unclosed parentheses. For `( 0.1 0.2 )` it stays at 1 until two values are
    // held; for a bare `0.3` it is 0 after the first word, which ends the loop with one value. The
    // values keep their parentheses, which valueField() strips.
    for (ptrdiff_t open = 0; next < words.size() && values.size() < 2; ++next) {
        const std::string& word = words[next];
        // A lone parenthesis is no value, but still counts towards the nesting below.
        if (!without(word, "()").empty()) values.push_back(word);
        open += std::count(word.begin(), word.end(), '(') - std::count(word.begin(), word.end(), ')');
        if (open <= 0) break;
    }
    return values;
}

// A name is quoted, or followed by the rule's value.
bool isLayerName(const Tokens& words, size_t next)
{
    const std::string bare = without(words[next], "()");
    if (bare.starts_with('"')) return true;
    // In `( minSpacing Metal1 0.2 )` the word after Metal1 is a number, so there is no second
    // layer. In `( minSpacing Metal1 Metal2 0.3 )` Metal2 is a name because 0.3 follows it. An
    // unquoted last word can't be a name, as no value is left for it.
    if (realOf(bare) || holdsTechParam(bare) || next + 1 >= words.size()) return false;
    const std::string following = without(words[next + 1], "()");
    return realOf(following) || holdsTechParam(following);
}

} // namespace

void io_CdsIn::parseConstraints()
{
    for (const int section = m_lines.section(); m_lines.readLineIn(section);) {
        // Lines that open a group match nothing and are read past, so the rule sections inside are
        // found at any depth.
        if (!parseRuleSection() && m_lines.startsWith("spacingTables"))
            m_messages.error("spacingTables not yet supported, ignored!\n");
    }
}

// parseTech() calls this as well, so a rule section is read the same way inside and outside
// constraintGroups.
bool io_CdsIn::parseRuleSection()
{
    if (m_lines.startsWith("spacings") || m_lines.startsWith("spacingRules"))
        parseSpacingRules();
    else if (m_lines.startsWith("orderedSpacings") || m_lines.startsWith("orderedSpacingRules"))
        parseOrderedSpacingRules();
    else
        return false;
    return true;
}

std::optional<int> io_CdsIn::ruleUnits(const std::string& rule, std::optional<double> value) const
{
    // An area scales by the square of the resolution: at 1000 units, a width of 0.1 becomes 100
    // but an area of 0.1 becomes 100000. An area of 3000 would be 3000000000, which checked()
    // refuses. The product starts with a double, so it can't overflow an int on the way.
    if (value) return checked(*value * m_dbuPerUU * (rule == "minArea" ? m_dbuPerUU : 1));
    m_messages.warn("Line %d: No value for %s rule, ignored!\n", m_lines.lineNum(), rule.c_str());
    return std::nullopt;
}

// ( rule layer [layer] value )
void io_CdsIn::parseSpacingRules()
{
    parseSection("spacing rules", [this] {
        // Five words are the shortest complete entry with one layer, both parentheses included.
        const Tokens words = entryTokens(5, "spacing rules");
        if (words.empty() || words[0] != "(") return false;
        const std::string& rule = words[1];
        if (rule != "minSpacing" && rule != "minWidth" && rule != "minArea") return false;

        size_t next = 2;
        // takeLayerName() moves `next` past what it takes, so the calls must keep the order of the
        // words in the line.
        const short first = findLayer(takeLayerName(words, next).value_or(LayerName()));
        const bool twoLayers = isLayerName(words, next);
        // With one layer, `second` repeats `first`, so the test for unknown layers below serves
        // both forms.
        const short second = twoLayers ? findLayer(takeLayerName(words, next).value_or(LayerName())) : first;
        if (next >= words.size()) return false;
        const std::optional<double> value = valueField("value", words[next]);
        if (!value || first < 0 || second < 0) return false;
        // Only spacing has a two-layer form to store; a width or area for two layers is accepted
        // without setting anything.
        if (twoLayers && rule != "minSpacing") return true;

        const std::optional<int> units = ruleUnits(rule, value);
        if (!units) return false;
        if (twoLayers)
            m_techFile->set2LayerSpacing(first, second, *units, false);
        else if (rule == "minSpacing")
            m_techFile->setLayerSpacing(first, *units);
        else if (rule == "minWidth")
            m_techFile->setLayerWidth(first, *units);
        else
            m_techFile->setLayerArea(first, *units);
        return true;
    });
}

// ( rule layer layer value ), or with (value value), of which the larger holds
void io_CdsIn::parseOrderedSpacingRules()
{
    parseSection("ordered spacing rules", [this] {
        const Tokens words = entryTokens(3, "spacing rules");
        if (words.empty()) return false;
        // The parenthesis may stand apart or touch the rule: `( minOverlap` gives words[1] and
        // `(minOverlap` gives words[0] without its first character.
        size_t next = words[0] == "(" ? 2 : 1;
        const std::string rule = next == 2 ? words[1] : words[0].substr(1);
        const short first = findLayer(takeLayerName(words, next).value_or(LayerName()));
        const short second = findLayer(takeLayerName(words, next).value_or(LayerName()));
        if (next >= words.size()) return false;

        const Tokens values = valueTokens(words, next);
        const std::optional<double> p = values.empty() ? std::nullopt : valueField("value", values[0]);
        // A single value is paired with 0, so that the larger of the two is the value itself
        // unless it is negative.
        const std::optional<double> q = values.size() < 2 ? 0.0 : valueField("second value", values[1]);
        // An unreadable value has been reported by valueField() and ends the entry here. An entry
        // with no value at all passes on purpose, so that ruleUnits() can warn of it.
        if (first < 0 || second < 0 || (!values.empty() && (!p || !q))) return false;
        const bool isEnclosure = rule == "minEnclosure" || rule == "minOppExtension";
        if (!isEnclosure && rule != "minOverlap" && rule != "minExtensionDistance") return true;

        // For `(0.05 0.1)` the larger, 0.1, is taken, which is 100 at 1000 units.
        const std::optional<int> units = ruleUnits(rule, p && q ? std::optional(std::max(*p, *q)) : std::nullopt);
        if (!units) return false;
        if (isEnclosure)
            m_techFile->setLayerEnc(first, second, *units);
        else
            m_techFile->setLayerExt(first, second, *units);
        return true;
    });
}
