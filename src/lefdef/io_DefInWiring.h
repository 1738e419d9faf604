#pragma once

#include "lefdef/io_DefIn.h"

// What the readers of regular and of special nets share: the net and layer in hand, masks and vias.
class io_DefInWiring {
protected:
    static constexpr const char* kStylesNotDrawn = "Wires are drawn without their STYLE";

    explicit io_DefInWiring(io_DefIn& reader) : m_reader(reader), m_cellView(reader.cellView()), m_tech(reader.tech())
    {}

    // For the net in hand.
    void reportOmission(const char* loss) const { m_reader.omissions().report(loss, "net", m_net->name()); }
    // For what the grammar allows in wiring and no shape is made of.
    void reportUnsupported(const LefDefParser::defiPathElement& element, bool special) const;
    // The purpose "nt<mask>" of the layer, made as a copy of it when missing.
    short maskLayer(short layer, int mask);
    // On the net. Null, with a message, for an unknown via.
    cdb::viaInst* createViaInst(const std::string& viaName, cdb::Point point, LefDefParser::defiOrient orient);
    // Where a wire goes on behind the via: its other layer, or the same one if the via doesn't stand on that.
    short layerBehind(const cdb::viaInst& via);
    // A horizontal or vertical segment on the net and the layer in hand.
    cdb::shape* createSegment(cdb::Point from, cdb::Point to, int width, cdb::db_PathStyle style, int extension);
    // What readers draw of a wire of no length: a square as wide as the wire, or as its extension reaches. On the
    // layer in hand, with the width in hand.
    cdb::shape* createSquare(cdb::Point centre, int extension);

    io_DefIn& m_reader;
    cdb::cellView& m_cellView;
    cdb::techFile& m_tech;
    cdb::net* m_net = nullptr;
    short m_layer = cdb::kNoLayer;
    int m_width = 0;

private:
    io_DefIn::ErrorCap m_viaFailures;
};
