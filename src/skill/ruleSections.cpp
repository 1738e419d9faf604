// Rules of one layer and between two. Qualifiers after a value are ignored.

#include "skill/sections.h"

#include <algorithm>

namespace skill {

namespace {

// rule "layer" ["layer"], with the layers created.
struct RuleHead {
    // Each takeIf moves the caller's entry on, so afterwards it stands at the value. Members are
    // initialised in the order they are declared, and the layers need the names to be read first.
    RuleHead(Skill* interp, Elements& entry)
        : rule(symbolOf(entry.takeIf(SKILL_SYMBOL))), name(stringOf(entry.takeIf(SKILL_STRING))),
          otherName(stringOf(entry.takeIf(SKILL_STRING))), layer(drawingLayer(interp, name)),
          other(drawingLayer(interp, otherName))
    {}

    bool isOneOf(std::initializer_list<std::string_view> rules) const
    {
        return std::find(rules.begin(), rules.end(), cppText(rule)) != rules.end();
    }

    // Warns of a value that is missing or out of range.
    std::optional<int> units(const Skill* interp, std::optional<double> value) const
    {
        // toUnits multiplies by the database units once more, which makes the result an area in
        // square units. At 1000 units, 0.5 becomes 500 and then 500000; anything above about
        // 2147.48 no longer fits and the rule is ignored.
        if (value && isOneOf({"minArea", "minHoleArea"})) *value *= dbuPerUU(interp);
        const std::optional<int> result = toUnits(interp, value);
        if (!result) warnIgnoredRule(rule, name);
        return result;
    }

    // Keep these fields in this order: the constructor takes the words from the entry in the order
    // of declaration.
    const char* rule;
    const char* name;
    const char* otherName;
    short layer;
    // Also negative for a rule of one layer, so look at otherName before treating a negative value
    // as a failure.
    short other;
};

// A list counts as an expression when it starts with a symbol, so `(1.5 2)` is plain data and is
// not evaluated.
bool isExpression(const SkillObj* object)
{
    return isSymbol(skill_car(skill_list_head(object)));
}

// A number or an expression; nothing for any other list.
std::optional<double> singleValue(Skill* interp, SkillObj* value)
{
    return isExpression(value) ? evaluatedNumber(interp, value) : numberOf(value);
}

// One or two numbers; the second is 0 when missing.
std::optional<std::pair<double, double>> pairOf(Elements numbers)
{
    // A missing second number differs from an unusable one: `(3)` gives 3 and 0, while `(3 "x")`
    // gives nothing.
    const std::optional<double> a = numberOf(numbers.take());
    const std::optional<double> b = numbers.atEnd() ? 0.0 : numberOf(numbers.take());
    return a && b ? std::optional(std::pair(*a, *b)) : std::nullopt;
}

// Reports a number after the value. A qualifier is a word; a second number is more likely the rest of a decimal
// comma, as `1,5` reads as the two numbers 1 and 5.
bool hasSecondValue(Skill* interp, const RuleHead& head, const Elements& entry)
{
    // Only looks ahead, so the caller can still take the value. It has to run after RuleHead has
    // passed the names and before the value is taken.
    const SkillObj* written = entry.peek();
    const SkillObj* following = skill_cadr(entry.rest());
    if (!isNumber(written) || !isNumber(following)) return false;
    interp->messages.error("%s: The %s rule on layer %s has a second value %s after its value %s, entry ignored!\n",
                           placeOf(interp, following, written).c_str(), head.rule ? head.rule : "?", head.name,
                           following->text.c_str(), written->text.c_str());
    return true;
}

// ---- spacings

std::optional<double> twoLayerValue(Skill* interp, Elements entry)
{
    SkillObj* value = entry.take();
    // The quoted word is passed over and the element after it is evaluated as the value. This test
    // must come first, because a call of quote also starts with a symbol and would otherwise be
    // evaluated itself.
    if (isCallOf(value, "quote")) return evaluate(interp, entry.take()) ? numberOf(interp->result) : std::nullopt;
    // Of a plain list only the first number counts: `(1.5 2.0)` gives 1.5.
    if (isList(value) && !isExpression(value)) return numberOf(Elements(value).take());
    return singleValue(interp, value);
}

std::optional<double> oneLayerValue(Skill* interp, const RuleHead& head, SkillObj* value)
{
    // The count is dropped and the larger distance wins: `(3 0.2 0.25)` gives 0.25, and `(3 0.2)`
    // gives 0.2 as the missing distance is 0. An expression in this place gives nothing.
    if (isList(value) && head.isOneOf({"viaSpacing"})) {
        // (count a b)
        const auto distances = isExpression(value) ? std::nullopt : pairOf(Elements(skill_cdr(value->head)));
        return distances ? std::optional(std::max(distances->first, distances->second)) : std::nullopt;
    }
    // The values of these rules are not evaluated, so they can't fail. As kRules lacks these
    // words, readSpacing then passes over them without a warning.
    if (head.isOneOf({"minAreaEdgeLength", "maxNumMinEdges", "allowedWidthRanges", "allowedPRBoundaryDimensions",
                      "minEdgeAdjacentLength"}))
        return std::nullopt;
    return singleValue(interp, value);
}

// Returns whether the rule was used.
bool readSpacing(Skill* interp, Elements entry)
{
    using cdb::Layer;
    // Maps a rule to the layer field it sets. With a null field, as for maxWidth, the value is
    // still checked and the rule counts as used, but nothing is stored.
    static constexpr std::pair<std::string_view, int Layer::*> kRules[] = {{"minWidth", &Layer::width},
                                                                           {"minDiagonalWidth", &Layer::diagWidth},
                                                                           {"maxWidth", nullptr},
                                                                           {"minSpace", &Layer::spacing},
                                                                           {"minSpacing", &Layer::spacing},
                                                                           {"minSameNetSpacing", &Layer::spacing},
                                                                           {"viaSpacing", &Layer::spacing},
                                                                           {"minViaSpacing", &Layer::spacing},
                                                                           {"minDiagonalSpacing", &Layer::diagSpacing},
                                                                           {"minArea", &Layer::area},
                                                                           {"minHoleArea", &Layer::holeArea}};

    const RuleHead head(interp, entry);
    if (!head.name) return false;
    if (hasSecondValue(interp, head, entry)) return false;
    // The two-layer form gets the whole rest of the entry, since a quoted word may come before its
    // value.
    const auto value = head.otherName ? twoLayerValue(interp, entry) : oneLayerValue(interp, head, entry.take());
    if (!skill_ok(interp)) {
        // A failure in a one-layer rule goes to dropFailure, and the rule is warned of when that
        // succeeds. In a two-layer rule the failure stands, which makes readEntries stop at this
        // entry.
        if (!head.otherName && dropFailure(interp)) warnIgnoredRule(head.rule, head.name);
        return false;
    }

    cdb::techFile& tech = *interp->techfile;
    const auto* known = std::find_if(std::begin(kRules), std::end(kRules),
                                     [&](const auto& rule) { return rule.first == cppText(head.rule); });
    if (known == std::end(kRules) || head.layer < 0 || (head.otherName && head.other < 0)) return false;
    // The same-net spacing only fills a gap. After a minSpacing of 0.2, a minSameNetSpacing of 0.1
    // changes nothing; in the opposite order the later minSpacing replaces it. Either way 0.2
    // remains.
    if (head.isOneOf({"minSameNetSpacing"}) && (head.otherName || tech.getLayerSpacing(head.layer) != 0)) return false;
    const std::optional<int> units = head.units(interp, value);
    if (!units) return false;

    // Tested before the table's field is used, because kRules maps the same words to the spacing
    // of a single layer.
    if (head.otherName && head.isOneOf({"minSpace", "minSpacing"}))
        tech.set2LayerSpacing(head.layer, head.other, *units, true);
    else if (known->second)
        tech.edit(head.layer).*known->second = *units;
    return true;
}

// ---- orderedSpacings

std::optional<double> orderedValue(Skill* interp, const RuleHead& head, SkillObj* value)
{
    std::optional<std::pair<double, double>> values;
    if (isList(value) && !isExpression(value))
        values = pairOf(Elements(value));
    else if (const std::optional<double> only = singleValue(interp, value))
        values = {*only, 0.0};
    if (!values) return std::nullopt;

    const auto [a, b] = *values;
    // A second value of 0 stands for a missing one and must not win as the smaller: `(0.05 0.1)`
    // and a lone 0.05 both give 0.05. The other rules take the larger, here 0.1.
    if (head.isOneOf({"minOppExtension"})) return b > 0 ? std::min(a, b) : a;
    return std::max(a, b);
}

bool readOrderedSpacing(Skill* interp, Elements entry)
{
    const RuleHead head(interp, entry);
    // Both layers are required here. The check for a second value comes last, so an entry without
    // usable layers doesn't cause its error message.
    if (head.layer < 0 || head.other < 0 || hasSecondValue(interp, head, entry)) return false;
    const std::optional<double> value = orderedValue(interp, head, entry.take());
    // An unlisted rule is dropped without a warning, but only after its value was evaluated, so a
    // failure in that value still ends the section.
    if (!skill_ok(interp) ||
        !head.isOneOf({"minExtensionDistance", "minOverlapDistance", "minSpacing", "minEnclosure", "minOppExtension"}))
        return false;
    const std::optional<int> units = head.units(interp, value);
    if (!units) return false;

    cdb::techFile& tech = *interp->techfile;
    // The last branch takes both minEnclosure and minOppExtension. A rule added to the list above
    // needs its own branch, or it would be stored as an enclosure.
    if (head.isOneOf({"minExtensionDistance"}))
        tech.setLayerExt(head.layer, head.other, *units);
    else if (head.isOneOf({"minOverlapDistance"}))
        tech.setLayerOvlp(head.layer, head.other, *units);
    else if (head.isOneOf({"minSpacing"}))
        tech.set2LayerSpacing(head.layer, head.other, *units, false);
    else
        tech.setLayerEnc(head.layer, head.other, *units);
    return true;
}

void readRules(Skill* interp, const SkillObj* call, const char* what, bool (*readRule)(Skill*, Elements))
{
    // Counts the entries whose reader returned true. After a failed evaluation readEntries gives
    // no count, and the summary is left out.
    int used = 0;
    if (const auto count = readEntries(interp, call, [&](Elements entry) { used += readRule(interp, entry); }))
        db::info("Found %d %s, %d used.\n", *count, what, used);
}

void skill_spacings_func(void*, Skill* interp, SkillObj* call)
{
    readRules(interp, call, "spacingRules", readSpacing);
}

void skill_orderedspacings_func(void*, Skill* interp, SkillObj* call)
{
    readRules(interp, call, "orderedSpacingRules", readOrderedSpacing);
}

} // namespace

void addRuleSections(Skill* interp)
{
    addSectionBuiltins(interp, {{"spacings", skill_spacings_func},
                                {"spacingRules", skill_spacings_func},
                                {"orderedSpacings", skill_orderedspacings_func},
                                {"orderedSpacingRules", skill_orderedspacings_func}});
}

} // namespace skill
