#pragma once

#include "lefdef/io_LefIn.h"

// Makes the shapes of a PORT or an OBS. The layer carries over from one to the next.
class io_LefInGeometry {
public:
    virtual ~io_LefInGeometry() = default;

protected:
    explicit io_LefInGeometry(io_LefIn& reader) : m_reader(reader) {}

    void parseGeometry(cdb::cellView& cv, const LefDefParser::lefiGeometries& items);
    virtual short openLayer(const std::string& name) = 0;
    virtual void shapeMade(cdb::shape&) {}

    io_LefIn& m_reader;
    short m_layer = cdb::kNoLayer;

private:
    void parseShapes(cdb::cellView& cv, const LefDefParser::lefiGeometry& item);
    cdb::shape* createShape(cdb::cellView& cv, const LefDefParser::lefiGeometry& item, LefDefParser::Point shift);

    // In microns; without it, the layer's default width.
    std::optional<double> m_pathWidth;
    int m_defaultWidth = 0;
    db::MessageCap m_shapesWithoutLayer{db::MessageCap::AtCap::Replaced};
};
