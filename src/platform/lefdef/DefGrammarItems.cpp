// The items of all sections but the nets.

#include "platform/lefdef/DefGrammar.h"

namespace LefDefParser {

void DefGrammar::via()
{
    defiVia record;
    // Parameters are gathered here whether or not VIARULE has been seen, since it may come after
    // them. They reach the record if VIARULE was among the options.
    defiVia::Rule rule;
    bool generated = false;
    record.name = name();
    while (nextOption()) {
        if (at("RECT") || at("POLYGON")) {
            // Read in a statement of its own, because the order in which function arguments are
            // evaluated is unspecified and the layer's name must be read second.
            const bool isPolygon = keyword() == "POLYGON";
            record.shapes.push_back(shape(isPolygon, name()));
        } else if (accept("PATTERNNAME")) {
            record.patternName = name();
        } else if (accept("VIARULE")) {
            name();
            generated = true;
        } else if (!acceptViaParameter(rule)) {
            fail("an option of a via");
        }
    }
    if (generated) record.rule = rule;
    m_callbacks.parseVias(record);
}

void DefGrammar::style()
{
    expect("STYLE");
    // The braces make sure that the number is read before the points. points(0) accepts a style
    // that has none.
    const defiStyles record{integer(), points(0)};
    expect(";");
    m_callbacks.parseStyle(record);
}

void DefGrammar::nonDefaultRule()
{
    defiNonDefault record;
    record.name = name();
    while (nextOption()) {
        if (!accept("LAYER")) {
            skipOption({"HARDSPACING", "VIA", "VIARULE", "MINCUTS", "PROPERTY"}, "an option of a rule");
            continue;
        }
        // The reference stays valid because nothing is appended to record.layers until this layer
        // is finished.
        RuleLayer& layer = record.layers.emplace_back();
        layer.name = name();
        expect("WIDTH");
        layer.width = number();
        // The values of a layer stand without a '+', so this loop stops in front of a '+' or ';'
        // and leaves it to nextOption().
        while (!at("+") && !at(";")) {
            if (accept("DIAGWIDTH"))
                layer.diagWidth = number();
            else if (accept("SPACING"))
                layer.spacing = number();
            else if (accept("WIREEXT") || accept("WIREEXTENSION"))
                layer.extension = number();
            else
                fail("DIAGWIDTH, SPACING or WIREEXT");
        }
    }
    m_callbacks.parseNonDef(record);
}

void DefGrammar::region()
{
    defiRegion record;
    record.name = name();
    record.line = line();
    while (at("(")) record.rects.push_back({point(), point()});
    while (nextOption()) {
        if (accept("TYPE"))
            record.type = keyword();
        else
            skipOption({"PROPERTY"}, "TYPE or PROPERTY");
    }
    m_callbacks.parseRegion(record);
}

void DefGrammar::component()
{
    defiComponent record;
    record.name = name();
    record.line = line();
    record.model = name();
    // Old files list the component's nets here.
    skipToOption();
    while (nextOption()) {
        if (acceptPlacement(record.placement)) continue;
        if (accept("SOURCE"))
            record.source = keyword();
        else
            skipOption(
                {"EEQMASTER", "GENERATE", "FOREIGN", "WEIGHT", "REGION", "MASKSHIFT", "HALO", "ROUTEHALO", "PROPERTY"},
                "an option of a component");
    }
    m_callbacks.parseComponent(record);
}

void DefGrammar::pin()
{
    defiPin record;
    record.name = name();
    record.line = line();
    // NET must be the first option of a pin; those after it may come in any order.
    expect("+");
    expect("NET");
    record.net = name();
    // Shapes and placements that come before any PORT need a port to go to. Each PORT then appends
    // another, and ports.back() is the current one. A pin whose options after NET start with its
    // single PORT thus ends up with an empty first port and its shapes in the second.
    record.ports.emplace_back();
    while (nextOption()) {
        if (accept("DIRECTION"))
            record.direction = keyword();
        else if (accept("USE"))
            record.use = keyword();
        else if (accept("PORT"))
            record.ports.emplace_back();
        else if (atAnyOf({"LAYER", "POLYGON", "VIA"}))
            pinShape(record.ports.back());
        else if (cppStartsWithNoCase(peek(), "ANTENNA"))
            skipToOption();
        else if (!acceptPlacement(record.ports.back().placement))
            skipOption({"SPECIAL", "NETEXPR", "SUPPLYSENSITIVITY", "GROUNDSENSITIVITY"}, "an option of a pin");
    }
    m_callbacks.parsePin(record);
}

void DefGrammar::pinShape(defiPinPort& port)
{
    const std::string kind = keyword();
    // Copied, because further tokens are read before the name is used.
    const std::string layerOrVia(name());
    while (accept("MASK") || accept("SPACING") || accept("DESIGNRULEWIDTH")) name();
    if (kind == "VIA")
        port.vias.push_back({layerOrVia, point()});
    else
        port.shapes.push_back(shape(kind == "POLYGON", layerOrVia));
}

void DefGrammar::blockage()
{
    defiBlockage record;
    if (accept("LAYER"))
        record.layer = name();
    else if (!accept("PLACEMENT"))
        fail("LAYER or PLACEMENT");
    // Shapes stand here without a '+', so nextOption() can't drive this loop: it would refuse
    // "RECT" after the layer's name. The closing ';' is consumed by the loop's own condition.
    while (!accept(";")) {
        if (at("RECT") || at("POLYGON")) {
            // Just one of the two arguments reads from the file, so their order doesn't matter
            // here. In a PLACEMENT blockage record.layer keeps its default, and the shapes take
            // that over.
            record.shapes.push_back(shape(keyword() == "POLYGON", record.layer));
            continue;
        }
        if (!accept("+")) fail("RECT, POLYGON, + or ;");
        if (accept("NAME"))
            record.name = name();
        else if (accept("COMPONENT"))
            record.component = name();
        else if (accept("PARTIAL"))
            record.partial = number();
        else if (accept("SOFT"))
            record.soft = true;
        else if (accept("PUSHDOWN"))
            record.pushdown = true;
        else if (accept("SPACING") || accept("DESIGNRULEWIDTH") || accept("MASK"))
            number();
        else if (atAnyOf({"SLOTS", "FILLS", "EXCEPTPGNET"}))
            drop();
        else
            fail("an option of a blockage");
    }
    m_callbacks.parseBlockage(record);
}

void DefGrammar::group()
{
    defiGroup record;
    record.name = name();
    record.line = line();
    while (!at("+") && !at(";")) {
        // Without this, "+REGION" would be stored as a member, since at("+") doesn't match it.
        refuseGluedOption();
        record.members.emplace_back(name());
    }
    // REGION takes a name or bracketed points. The name is kept; the points are skipped and leave
    // record.region as it was.
    while (nextOption()) {
        if (!accept("REGION"))
            skipOption({"SOFT", "PROPERTY"}, "an option of a group");
        else if (at("("))
            skipToOption();
        else
            record.region = name();
    }
    m_callbacks.parseGroup(record);
}

} // namespace LefDefParser
