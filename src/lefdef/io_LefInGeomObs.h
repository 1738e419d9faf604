#pragma once

#include "lefdef/io_LefInGeometry.h"

// Puts the shapes of an OBS on the "boundary" purpose of their layers.
class io_LefInGeomObs final : public io_LefInGeometry {
public:
    explicit io_LefInGeomObs(io_LefIn& reader) : io_LefInGeometry(reader) {}

    void parse(cdb::cellView& macro, const LefDefParser::lefiGeometries& items) { parseGeometry(macro, items); }

private:
    short openLayer(const std::string& name) override;
};
