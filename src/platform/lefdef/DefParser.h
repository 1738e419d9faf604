#pragma once

#include "platform/lefdef/defiRecords.h"

class cppStreamReader;

namespace LefDefParser {

enum class defiSection {
    Vias,
    Styles,
    NonDefaultRules,
    Regions,
    Components,
    Pins,
    Blockages,
    SpecialNets,
    Nets,
    Groups
};

const char* sectionKeyword(defiSection section);

// Hears the statements of a DEF file in their order. A record holds for the call alone.
class defrCallbacks {
public:
    virtual ~defrCallbacks() = default;

    virtual void parseDividerChar(const std::string&) {}
    virtual void parseBusBitChars(const std::string&) {}
    virtual void parseDesign(const std::string&) {}
    virtual void parseDesignEnd() {}
    virtual void parseUnits(double) {}
    virtual void parseDieArea(const std::vector<Point>&) {}
    virtual void parseRows(const defiRow&) {}
    virtual void parseTracks(const defiGrid&) {}
    virtual void parseGcellGrid(const defiGrid&) {}
    // The keyword of a section that is skipped although it holds shapes: FILLS or SLOTS.
    virtual void parseSkippedShapes(const std::string&) {}

    // The items below come between these two. `count` is what the file announces, and may be wrong.
    virtual void parseSectionStart(defiSection, int /*count*/) {}
    virtual void parseSectionEnd(defiSection) {}
    virtual void parseVias(const defiVia&) {}
    virtual void parseStyle(const defiStyles&) {}
    virtual void parseNonDef(const defiNonDefault&) {}
    virtual void parseRegion(const defiRegion&) {}
    virtual void parseComponent(const defiComponent&) {}
    virtual void parsePin(const defiPin&) {}
    virtual void parseBlockage(const defiBlockage&) {}
    virtual void parseSpecialNet(const defiNet&) {}
    virtual void parseNet(const defiNet&) {}
    virtual void parseGroup(const defiGroup&) {}
};

// Reads DEF up to version 5.8, and throws a SyntaxError at the first fault. The callbacks' exceptions pass through.
void defrRead(cppStreamReader& file, defrCallbacks& callbacks);

} // namespace LefDefParser
