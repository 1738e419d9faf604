// NETS and SPECIALNETS.

#include "platform/lefdef/DefGrammar.h"

namespace LefDefParser {

using Kind = defiPathElement::Kind;

void DefGrammar::startNet()
{
    // m_net is reused, so whatever net() and specialNet() fill must be reset here. A field that is
    // added to them but not to this list would carry over into the next net.
    m_net.connections.clear();
    m_net.use.clear();
    m_net.source.clear();
    m_net.nonDefaultRule.clear();
    m_net.hasSubnets = false;
    m_net.paths.clear();
    m_net.elements.clear();
    m_net.shapes.clear();
    m_net.vias.clear();

    m_net.name = name();
    m_net.line = line();
    while (accept("(")) {
        // Each connection is a pair in brackets, its first name read before the second.
        // SYNTHESIZED is checked but not kept.
        m_net.connections.push_back({std::string(name()), std::string(name())});
        if (accept("+")) expect("SYNTHESIZED");
        expect(")");
    }
}

void DefGrammar::net()
{
    startNet();
    // "- MUSTJOIN ( ..." begins a net without a name of its own, so the callback gets an empty
    // name.
    if (m_net.name == "MUSTJOIN") m_net.name.clear();
    while (nextOption()) {
        if (atAnyOf({"ROUTED", "FIXED", "COVER", "NOSHIELD"})) {
            const std::string status = keyword();
            // Old files give NOSHIELD without any wiring.
            if (status != "NOSHIELD" || !(at("+") || at(";"))) wiring(status, false);
        } else if (accept("USE")) {
            m_net.use = keyword();
        } else if (accept("SOURCE")) {
            m_net.source = keyword();
        } else if (accept("NONDEFAULTRULE")) {
            m_net.nonDefaultRule = name();
        } else if (accept("SUBNET")) {
            // The subnet's text up to the next '+' or ';' is dropped; this flag is what remains of
            // it.
            m_net.hasSubnets = true;
            skipToOption();
        } else {
            skipOption({"SHIELDNET", "VPIN", "XTALK", "FIXEDBUMP", "FREQUENCY", "ORIGINAL", "PATTERN", "ESTCAP",
                        "WEIGHT", "PROPERTY", "STYLE"},
                       "an option of a net");
        }
    }
    m_callbacks.parseNet(m_net);
}

void DefGrammar::specialNet()
{
    startNet();
    while (nextOption()) {
        if (atAnyOf({"ROUTED", "FIXED", "COVER", "SHIELD", "SHAPE", "MASK", "RECT", "POLYGON", "VIA"}))
            specialGeometry();
        else if (accept("USE"))
            m_net.use = keyword();
        else
            skipOption({"VOLTAGE", "SOURCE", "FIXEDBUMP", "ORIGINAL", "PATTERN", "ESTCAP", "WEIGHT", "PROPERTY",
                        "WIDTH", "SPACING", "STYLE"},
                       "an option of a special net");
    }
    m_callbacks.parseSpecialNet(m_net);
}

// Wiring, or one shape with the status, SHAPE and MASK options that lead up to it.
void DefGrammar::specialGeometry()
{
    std::string status;
    if (atAnyOf({"ROUTED", "FIXED", "COVER", "SHIELD"})) {
        status = keyword();
        // The name after SHIELD is read but not kept.
        if (status == "SHIELD") name();
        // A status may stand alone at the end of the net. The ';' is left for nextOption() in
        // specialNet().
        if (at(";")) return;
        // A '+' after the status leads to a single shape; anything else begins wiring. "ROUTED +
        // SHAPE STRIPE + RECT M1 ( 0 0 ) ( 10 10 )" takes the first way and gives one shape with
        // the status ROUTED and the wire shape STRIPE.
        if (!accept("+")) return wiring(status, true);
    }
    std::string wireShape;
    int mask = 0;
    while (at("SHAPE") || at("MASK")) {
        if (keyword() == "SHAPE")
            wireShape = keyword();
        else
            mask = integer();
        expect("+");
    }

    if (accept("VIA")) {
        const std::string viaName(name());
        maskOption();
        // Evaluated from left to right: the optional orientation stands before the points. One VIA
        // can place the same via at several points.
        m_net.vias.push_back({viaName, status, wireShape, acceptOrient().value_or(defiOrient::N), points(1)});
    } else if (at("RECT") || at("POLYGON")) {
        const bool isPolygon = keyword() == "POLYGON";
        // The reference stays valid because shape() doesn't append to m_net.shapes.
        defiShape& geometry = m_net.shapes.emplace_back(defiNet::Shape{{}, status, wireShape}).geometry;
        geometry = shape(isPolygon, name());
        // Set after the assignment above, which replaces the whole geometry. A mask given ahead of
        // the shape wins over one read by shape().
        if (mask != 0) geometry.mask = mask;
    } else {
        fail("RECT, POLYGON or VIA");
    }
}

defiPathElement& DefGrammar::addElement(Kind kind)
{
    defiPathElement& element = m_net.elements.emplace_back();
    element.kind = kind;
    return element;
}

void DefGrammar::wiring(const std::string& status, bool special)
{
    do {
        // A path is the half-open range [begin, end) of m_net.elements. "M1 ( 0 0 ) ( * 100 ) NEW
        // M2 ( 0 100 ) VIA1" in a regular net gives the ranges [0, 3) and [3, 6), both with the
        // same status.
        const size_t begin = m_net.elements.size();
        addElement(Kind::Layer).name = name();
        if (special)
            specialPathHead();
        else
            regularPathHead();
        routingPoints();
        m_net.paths.push_back({status, begin, m_net.elements.size()});
    } while (accept("NEW"));
}

void DefGrammar::regularPathHead()
{
    // Runs up to the first '(', so a path without a point in brackets is an error.
    while (!at("(")) {
        if (accept("TAPER"))
            addElement(Kind::Taper);
        else if (accept("TAPERRULE"))
            addElement(Kind::TaperRule).name = name();
        else if (accept("STYLE"))
            addElement(Kind::Style).value = integer();
        else
            fail("a point");
    }
}

void DefGrammar::specialPathHead()
{
    // In special wiring the width comes right after the layer, ahead of any option. After the '+'
    // options, regularPathHead() still takes a STYLE or taper without a '+'.
    addElement(Kind::Width).value = number();
    while (accept("+")) {
        if (accept("SHAPE"))
            addElement(Kind::Shape).name = keyword();
        else if (accept("STYLE"))
            addElement(Kind::Style).value = integer();
        else if (accept("MASK"))
            addElement(Kind::Mask).value = integer();
        else
            fail("SHAPE or STYLE");
    }
    regularPathHead();
}

void DefGrammar::routingPoints()
{
    while (true) {
        if (accept("(")) {
            // Added as a plain point; a third number before the ')' turns the same element into a
            // FlushPoint with that number as its value.
            defiPathElement& element = addElement(Kind::Point);
            element.point = coordinates();
            if (accept(")")) continue;
            element.kind = Kind::FlushPoint;
            element.value = number();
            expect(")");
        } else if (at("NEW") || at(";") || at("+") || at("-") || atEnd()) {
            return;
        } else if (accept("MASK")) {
            const int mask = integer();
            // What follows decides the kind: in front of a '(' or RECT the mask is for the wire,
            // otherwise for a via. The number must be read first for at() to see that token.
            addElement(at("(") || at("RECT") ? Kind::Mask : Kind::ViaMask).value = mask;
        } else if (accept("VIRTUAL")) {
            addElement(Kind::VirtualPoint).point = point();
        } else if (accept("RECT")) {
            // The corners are read by pair(), so they take no "*" and a later "*" still repeats
            // the last point before the RECT.
            defiPathElement& element = addElement(Kind::Rect);
            expect("(");
            element.point = pair();
            element.corner = pair();
            expect(")");
        } else {
            routingVia();
        }
    }
}

void DefGrammar::routingVia()
{
    // Any other word counts as a via's name, so "+USE" would become a via if it weren't refused
    // here.
    refuseGluedOption();
    defiPathElement& element = addElement(Kind::Via);
    element.name = name();
    element.orient = acceptOrient().value_or(defiOrient::N);
    if (!accept("DO")) return;
    // `element` isn't used from here on, since this call may move it. The ViaData element records
    // that an array was given; the counts and steps are read for their syntax and dropped.
    addElement(Kind::ViaData);
    count();
    expect("BY");
    count();
    expect("STEP");
    pair();
}

} // namespace LefDefParser
