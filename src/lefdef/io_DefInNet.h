#pragma once

#include "lefdef/DefNetLines.h"
#include "lefdef/io_DefInWiring.h"

// Reads the nets of the NETS section. Each straight piece of routing becomes a segment, or a path of two points
// where it is diagonal or has extensions of its own.
class io_DefInNet : private io_DefInWiring {
public:
    explicit io_DefInNet(io_DefIn& reader) : io_DefInWiring(reader) {}

    void parse(const LefDefParser::defiNet& record);

private:
    struct Vertex {
        cdb::Point point;
        // Negative for half the width.
        int extension = -1;
    };

    void parseConnections(const LefDefParser::defiNet& record);
    const cdb::nonDefRule* findRule(const std::string& name) const;
    void parseWires(const LefDefParser::defiNet& record);
    void parsePath(std::span<const LefDefParser::defiPathElement> elements);
    void finishRun();
    void parseElement(const LefDefParser::defiPathElement& element);
    void parseTaperRule(const std::string& name);
    int layerWidth(short layer) const;
    void enterLayer(short layer);
    void moveTo(Vertex next);
    cdb::shape* addWire(Vertex from, Vertex to);
    int segmentWidth(bool horizontal) const;
    void addVia(const LefDefParser::defiPathElement& element);
    void addRect(const LefDefParser::defiPathElement& element);

    // Where each net was defined.
    DefNetLines m_lines{m_cellView};
    const cdb::nonDefRule* m_netRule = nullptr;
    // Of the path being read: the rule that gives the widths, and whether a TAPERRULE named it.
    const cdb::nonDefRule* m_rule = nullptr;
    bool m_tapered = false;
    std::optional<Vertex> m_last;
    // The points since the last via or virtual point.
    struct Run {
        bool repeatsPoint = false;
        bool hasWire = false;
        // The largest extension of its points.
        int reach = 0;
    } m_run;
};
