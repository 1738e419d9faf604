#pragma once

#include "platform/lefdef/lefiRecords.h"

#include <string_view>

class cppStreamReader;

namespace LefDefParser {

// Hears the statements of a LEF file in their order. A record holds for the call alone.
class lefrCallbacks {
public:
    virtual ~lefrCallbacks() = default;

    virtual void parseBusBitChars(const std::string&) {}
    virtual void parseUnits(const lefiUnits&) {}
    virtual void parseManufacturingGrid(double) {}
    virtual void parsePropBegin() {}
    virtual void parseProp(const lefiProp&) {}
    virtual void parsePropEnd() {}
    virtual void parseLayer(const lefiLayer&) {}
    // Not for the vias within a rule.
    virtual void parseVia(const lefiVia&) {}
    virtual void parseNonDef(const lefiNonDefault&) {}
    virtual void parseSite(const lefiSite&) {}

    // A macro: its name and the line of it, then these five as they are met, then the rest of it.
    virtual void parseMacroBegin(const std::string&, long /*line*/) {}
    virtual void parseClassType(const std::string&) {}
    virtual void parseOrigin(Point) {}
    virtual void parseSize(Point) {}
    virtual void parsePin(const lefiPin&) {}
    virtual void parseGeomObs(const lefiGeometries&) {}
    virtual void parseMacro(const lefiMacro&) {}

    // A statement of `block` that the grammar doesn't know, at `line`: it is skipped to its ';'.
    virtual void parseUnknownStatement(std::string_view /*block*/, std::string_view /*keyword*/, long /*line*/) {}
};

// Reads LEF up to version 5.8, skipping a statement that it doesn't know, and throws a SyntaxError at the first fault.
// The callbacks' exceptions pass through.
void lefrRead(cppStreamReader& file, lefrCallbacks& callbacks);

} // namespace LefDefParser
