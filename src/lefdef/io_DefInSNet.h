#pragma once

#include "lefdef/DefNetLines.h"
#include "lefdef/io_DefInWiring.h"

// Reads the nets of the SPECIALNETS section. The points from one via to the next become one shape.
class io_DefInSNet : private io_DefInWiring {
public:
    explicit io_DefInSNet(io_DefIn& reader) : io_DefInWiring(reader) {}

    void parse(const LefDefParser::defiNet& record);

private:
    void parseConnections(const LefDefParser::defiNet& record);
    void connectInst(cdb::inst& instance, const std::string& pinName);
    void parseWires(const LefDefParser::defiNet& record);
    void parseType(const std::string& status);
    void parseShape(const std::string& word);
    void parsePath(std::span<const LefDefParser::defiPathElement> elements);
    void parseElement(const LefDefParser::defiPathElement& element);
    void addPoint(cdb::Point point, int extension);
    void addVia(const LefDefParser::defiPathElement& element);
    void finishWire();
    cdb::shape* createWire();
    void markSpecial(cdb::shape* shape) const;

    // Where each special net was defined.
    DefNetLines m_lines{m_cellView};
    cdb::WiringType m_wiringType = cdb::WiringType::Routed;
    cdb::WireShape m_wireShape = cdb::WireShape::None;
    int m_statedWidth = 0;
    // The wire being collected, and whether a point of it was given twice.
    std::vector<cdb::Point> m_points;
    bool m_repeatsPoint = false;
    int m_beginExt = 0;
    int m_endExt = 0;
    io_DefIn::ErrorCap m_missingPins;
};
