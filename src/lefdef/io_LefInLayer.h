#pragma once

#include "lefdef/io_LefIn.h"
#include "platform/cdb/techFile.h"

// Turns one LAYER into the purposes "net", "pin", "drawing" and "boundary" of that name, and gives its rules to all
// but "drawing".
class io_LefInLayer {
public:
    io_LefInLayer(io_LefIn& reader, const LefDefParser::lefiLayer& layer)
        : m_reader(reader), m_tech(reader.tech()), m_layer(layer)
    {}

    void parse();

    // Finds the pair, or creates it with the colour and, if the technology has it, the stipple.
    static short openPair(io_LefIn& reader, const std::string& name, const char* purpose, const QColor& colour,
                          const char* stipple);

private:
    bool openPairs();
    void setTypes(cdb::lyrType net, cdb::lyrType pin, cdb::lyrType boundary);
    template <class Value>
    void setRule(Value cdb::Layer::*rule, const Value& value);
    void setLength(int cdb::Layer::*rule, std::optional<double> microns);
    void setArea(int cdb::Layer::*rule, std::optional<double> squareMicrons);
    std::optional<double> acrossTracks(std::optional<LefDefParser::Point> values) const;

    void parseCutLayer();
    void parseRoutingLayer();
    void parseWidth();
    void parseDirection();
    void parsePitch();
    void parseOffset();
    void parseSpacingTable();
    void parseSpacing();
    void parseHoleArea();
    void parseWidthTable(std::string_view text);

    io_LefIn& m_reader;
    cdb::techFile& m_tech;
    const LefDefParser::lefiLayer& m_layer;
    short m_net = cdb::kNoLayer;
    short m_pin = cdb::kNoLayer;
    short m_drawing = cdb::kNoLayer;
    short m_boundary = cdb::kNoLayer;
};
