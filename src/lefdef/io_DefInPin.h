#pragma once

#include "lefdef/io_DefIn.h"

// Makes the design's pins, with their shapes as ports on the "pin" purpose, or in an update renews those shapes.
// An entry "A.extra1" adds to the pin A.
class io_DefInPin {
public:
    explicit io_DefInPin(io_DefIn& reader) : m_reader(reader), m_cellView(reader.cellView()) {}

    void parse(const LefDefParser::defiPin& record);

private:
    cdb::pin* findForUpdate(const std::string& pinName, const std::string& netName);
    void deletePorts(cdb::pin& pin);
    void parsePort(const LefDefParser::defiPinPort& port, const LefDefParser::defiPlacement& placement);
    void addVia(const LefDefParser::defiPinPort::Via& record, const cdb::transform& placement);
    void addPortShape(cppText layerName, std::vector<cdb::Point> points, bool isPolygon,
                      const cdb::transform& placement);

    io_DefIn& m_reader;
    cdb::cellView& m_cellView;
    cdb::pin* m_pin = nullptr;
    std::unordered_set<const cdb::pin*> m_refreshed;
    io_DefIn::ErrorCap m_missingNets;
    io_DefIn::ErrorCap m_missingPins;
};
