#pragma once

#include "lefdef/io_LefIn.h"

// Stores what is known of a MACRO only at its end: FOREIGN, SITE and SYMMETRY.
class io_LefInMacro {
public:
    explicit io_LefInMacro(io_LefIn& reader) : m_reader(reader) {}

    void parse(cdb::cellView& cv, const LefDefParser::lefiMacro& macro);

private:
    void parseForeign(cdb::cellView& cv, const std::vector<LefDefParser::Point>& points);

    io_LefIn& m_reader;
};
