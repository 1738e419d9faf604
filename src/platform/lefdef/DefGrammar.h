/*
 * Recursive descent over the statements of a DEF file, with the reading of tokens inherited
 * privately from Tokenizer. design() drives statement(), which hands a section's items to item()
 * and on to one production per kind; such a production fills a record and passes it to the
 * callbacks once the closing ';' is read. The productions share the reader's position, the last
 * point for "*" and one net record that is refilled for each net.
 */
#pragma once

#include "platform/lefdef/DefParser.h"
#include "platform/lefdef/Tokenizer.h"

namespace LefDefParser {

// The productions behind defrRead. Each starts after its keyword.
class DefGrammar : private Tokenizer {
public:
    DefGrammar(cppStreamReader& file, defrCallbacks& callbacks) : Tokenizer(file), m_callbacks(callbacks) {}

    void design();

private:
    bool nextOption();
    void refuseGluedOption();
    void skipOption(Keywords options, std::string_view expected);
    void skipToOption();
    std::string lastText();
    Point pair();
    Point coordinates();
    Point point();
    std::vector<Point> points(size_t least);
    std::optional<defiOrient> acceptOrient();
    defiOrient orient();
    bool acceptPlacement(defiPlacement& placement);
    defiShape shape(bool isPolygon, std::string_view layer);
    int maskOption();

    void statement();
    void skipDesignStatement();
    void row();
    defiGrid grid();
    void section(defiSection kind);
    void item(defiSection kind);

    void via();
    void style();
    void nonDefaultRule();
    void region();
    void component();
    void pin();
    void pinShape(defiPinPort& port);
    void blockage();
    void group();

    void startNet();
    void net();
    void specialNet();
    void specialGeometry();
    void wiring(const std::string& status, bool special);
    void regularPathHead();
    void specialPathHead();
    void routingPoints();
    void routingVia();
    // The reference holds until the next call, which may move the elements.
    defiPathElement& addElement(defiPathElement::Kind kind);

    defrCallbacks& m_callbacks;
    // What a "*" repeats.
    Point m_lastPoint;
    // Kept from net to net for its buffers.
    defiNet m_net;
};

} // namespace LefDefParser
